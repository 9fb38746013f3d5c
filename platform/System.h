#pragma once

// The implementations of the seams that this system's build links (the
// targets torvane_platform_fetch and torvane_platform_credentials).
#ifdef _WIN32
#include "platform/qtnetwork/QtNetworkFetch.h"
#include "platform/wincred/WinCredentialStore.h"
#else
#include "platform/curl/CurlFetch.h"
#include "platform/keychain/KeychainCredentialStore.h"
#endif

namespace torvane::platform {

#ifdef _WIN32
using SystemFetch = QtNetworkFetch;
using SystemCredentialStore = WinCredentialStore;
#else
using SystemFetch = CurlFetch;
using SystemCredentialStore = KeychainCredentialStore;
#endif

} // namespace torvane::platform
