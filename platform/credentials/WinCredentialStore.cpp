#include "platform/credentials/WinCredentialStore.h"

#include "platform/Log.h"

#include <windows.h>
#include <wincred.h>

namespace torvane::platform {

namespace {

const wchar_t* wide(const QString& text)
{
    return reinterpret_cast<const wchar_t*>(text.utf16());
}

} // namespace

WinCredentialStore::WinCredentialStore(QString service) : m_service(std::move(service))
{
}

QString WinCredentialStore::target(const QString& entry) const
{
    return m_service + u'/' + entry;
}

std::optional<QString> WinCredentialStore::read(const QString& entry)
{
    PCREDENTIALW credential = nullptr;
    if (!CredReadW(wide(target(entry)), CRED_TYPE_GENERIC, 0, &credential)) {
        // Taken before the log's stream is built, which may set another.
        const DWORD error = GetLastError();
        if (error != ERROR_NOT_FOUND)
            qCWarning(log::keyring) << "the credential manager could not be read: error" << error;
        return std::nullopt;
    }
    // The secret is kept as UTF-16, as the credential manager shows it.
    const QString secret = QString::fromUtf16(reinterpret_cast<const char16_t*>(credential->CredentialBlob),
                                              qsizetype(credential->CredentialBlobSize / sizeof(char16_t)));
    SecureZeroMemory(credential->CredentialBlob, credential->CredentialBlobSize);
    CredFree(credential);
    return secret;
}

bool WinCredentialStore::write(const QString& entry, const QString& secret)
{
    const QString name = target(entry);
    CREDENTIALW credential{};
    credential.Type = CRED_TYPE_GENERIC;
    credential.TargetName = const_cast<wchar_t*>(wide(name));
    // The caller's own text, read and never written by CredWriteW: no copy
    // of the secret is made here, so none is left behind.
    credential.CredentialBlobSize = DWORD(secret.size() * sizeof(char16_t));
    credential.CredentialBlob = reinterpret_cast<LPBYTE>(const_cast<ushort*>(secret.utf16()));
    credential.Persist = CRED_PERSIST_LOCAL_MACHINE;
    credential.UserName = const_cast<wchar_t*>(wide(m_service));
    const bool written = CredWriteW(&credential, 0);
    const DWORD error = written ? ERROR_SUCCESS : GetLastError();
    if (!written)
        qCWarning(log::keyring) << "the credential manager refused to keep a secret: error" << error;
    return written;
}

bool WinCredentialStore::remove(const QString& entry)
{
    if (CredDeleteW(wide(target(entry)), CRED_TYPE_GENERIC, 0))
        return true;
    return GetLastError() == ERROR_NOT_FOUND;
}

} // namespace torvane::platform
