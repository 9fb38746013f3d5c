#pragma once

#include <chrono>

namespace torvane::service {

// How long each fetch object waits for its whole reply before the fetch
// counts as getting no response. The windows and the run without windows use
// the same objects for the same requests.
inline constexpr std::chrono::milliseconds UserInetTimeout{60000}; // version and login requests
inline constexpr std::chrono::milliseconds RegInetTimeout{60000}; // registration request
inline constexpr std::chrono::milliseconds WorkInetsTimeout{60000}; // work poll
inline constexpr std::chrono::milliseconds WorkInetTimeout{30000}; // search ping

} // namespace torvane::service
