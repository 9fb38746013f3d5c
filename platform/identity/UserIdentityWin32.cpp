#include "platform/UserIdentity.h"

#include <windows.h>

#include <memory>

namespace torvane::platform {

// Windows files carry no numeric owner (QFileInfo::ownerId answers -2 for
// all), so nothing on Windows compares this with a file's owner: the
// program's private folders are in the user's own profile, which only that
// user may open. The number is the last part of the user's security id,
// the same in every process of that user and different for every other
// account of the machine.
uint CurrentUserId()
{
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token))
        return 0;
    DWORD size = 0;
    GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    auto buffer = std::make_unique<char[]>(size ? size : 1);
    uint id = 0;
    if (size && GetTokenInformation(token, TokenUser, buffer.get(), size, &size)) {
        PSID sid = reinterpret_cast<TOKEN_USER*>(buffer.get())->User.Sid;
        if (IsValidSid(sid) && *GetSidSubAuthorityCount(sid) > 0)
            id = *GetSidSubAuthority(sid, *GetSidSubAuthorityCount(sid) - 1);
    }
    CloseHandle(token);
    return id;
}

} // namespace torvane::platform
