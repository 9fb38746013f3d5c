// The remembered-account cases against the user's real keyring (GNOME Keyring
// in the test session). A keyring that cannot be reached fails them. Each
// test keeps its entries under a service name of its own: the tests run side
// by side in one keyring, and the entries named after an account ("abc")
// would otherwise be shared between them.
#include "platform/credentials/KeychainCredentialStore.h"
#include "tests/settings/RememberedAccountCases.h"

#include <QUuid>

using namespace torvane;
using namespace torvane::settings::testing;

namespace {

INSTANTIATE_TEST_SUITE_P(Real, RememberedAccountTest,
                         ::testing::Values(StoreUnderTest{
                             "Keyring",
                             [] {
                                 return std::make_unique<platform::KeychainCredentialStore>(
                                     QStringLiteral("TorvaneTest-")
                                     + QUuid::createUuid().toString(QUuid::WithoutBraces));
                             },
                             platform::KeychainCredentialStore::DefaultTimeLimit}),
                         StoreName);

} // namespace
