// The real keyring store with the session bus address pointing at nothing: the
// account is still remembered, the password is not, and nothing waits.
#include "platform/credentials/KeychainCredentialStore.h"
#include "tests/settings/RememberedAccountCases.h"

#include <QtGlobal>

using namespace torvane;
using namespace torvane::settings::testing;

namespace {

// Set before main, so no D-Bus connection of this process ever saw another address.
const bool BusPointsNowhere = qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/torvane-test/bus");

INSTANTIATE_TEST_SUITE_P(NoBus, UnreachableStoreTest,
                         ::testing::Values(StoreUnderTest{
                             "KeyringWithoutBus",
                             [] {
                                 EXPECT_TRUE(BusPointsNowhere);
                                 return std::make_unique<platform::KeychainCredentialStore>();
                             },
                             platform::KeychainCredentialStore::DefaultTimeLimit}),
                         StoreName);

} // namespace
