/*
 * Runs the shared credential store contract's tests against WinCredentialStore, under the prefix
 * WinCred.
 */
#include "platform/credentials/WinCredentialStore.h"
#include "tests/platform/credentials/CredentialStoreContract.h"

namespace torvane::testing {

INSTANTIATE_TYPED_TEST_SUITE_P(WinCred, CredentialStoreContract, platform::WinCredentialStore);

} // namespace torvane::testing
