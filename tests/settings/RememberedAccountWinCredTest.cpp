// The remembered-account cases against the Windows Credential Manager (Wine's
// in this build's tests). A store that cannot be reached fails them. Each
// test keeps its entries under a service name of its own: the tests run side
// by side in one store, and the entries named after an account ("abc") would
// otherwise be shared between them.
#include "platform/credentials/WinCredentialStore.h"
#include "tests/settings/RememberedAccountCases.h"

#include <QUuid>

using namespace torvane;
using namespace torvane::settings::testing;

namespace {

INSTANTIATE_TEST_SUITE_P(Real, RememberedAccountTest,
                         ::testing::Values(StoreUnderTest{"CredentialManager",
                                                          [] {
                                                              return std::make_unique<platform::WinCredentialStore>(
                                                                  QStringLiteral("TorvaneTest-")
                                                                  + QUuid::createUuid().toString(QUuid::WithoutBraces));
                                                          },
                                                          std::chrono::seconds(5)}),
                         StoreName);

} // namespace
