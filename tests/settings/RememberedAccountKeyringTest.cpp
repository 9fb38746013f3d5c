// The remembered-account cases against the user's real keyring (GNOME Keyring
// in the test session). A keyring that cannot be reached fails them.
#include "platform/keychain/KeychainCredentialStore.h"
#include "tests/settings/RememberedAccountCases.h"

using namespace torvane;
using namespace torvane::settings::testing;

namespace {

INSTANTIATE_TEST_SUITE_P(Real, RememberedAccountTest,
                         ::testing::Values(StoreUnderTest{
                             "Keyring", [] { return std::make_unique<platform::KeychainCredentialStore>(); },
                             platform::KeychainCredentialStore::DefaultTimeLimit}),
                         StoreName);

} // namespace
