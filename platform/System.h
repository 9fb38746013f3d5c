#pragma once

// The implementations of the seams that this system's build links (the
// targets torvane_platform_fetch and torvane_platform_credentials).
#include "platform/curl/CurlFetch.h"
#ifdef _WIN32
#include "platform/wincred/WinCredentialStore.h"
#else
#include "platform/keychain/KeychainCredentialStore.h"
#endif

namespace torvane::platform {

using SystemFetch = CurlFetch;
#ifdef _WIN32
using SystemCredentialStore = WinCredentialStore;
#else
using SystemCredentialStore = KeychainCredentialStore;
#endif

} // namespace torvane::platform
