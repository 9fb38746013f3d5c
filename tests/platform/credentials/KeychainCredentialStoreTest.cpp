/*
 * Runs the shared credential store contract's tests against KeychainCredentialStore, under the
 * prefix Keychain.
 */
#include "platform/credentials/KeychainCredentialStore.h"
#include "tests/platform/credentials/CredentialStoreContract.h"

namespace torvane::testing {

INSTANTIATE_TYPED_TEST_SUITE_P(Keychain, CredentialStoreContract, platform::KeychainCredentialStore);

} // namespace torvane::testing
