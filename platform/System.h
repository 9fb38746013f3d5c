#pragma once

// The implementations of the seams that this system's build links (the
// targets torvane_platform_fetch and torvane_platform_credentials).
#include "platform/fetch/CurlFetch.h"
#ifdef _WIN32
#include "platform/credentials/WinCredentialStore.h"
#else
#include "platform/credentials/KeychainCredentialStore.h"
#endif

namespace torvane::platform {

using SystemFetch = CurlFetch;
#ifdef _WIN32
using SystemCredentialStore = WinCredentialStore;
#else
using SystemCredentialStore = KeychainCredentialStore;
#endif

} // namespace torvane::platform
