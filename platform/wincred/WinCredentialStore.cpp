#include "platform/wincred/WinCredentialStore.h"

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

WinCredentialStore::WinCredentialStore(QString service) : m_service(std::move(service)) {}

QString WinCredentialStore::target(const QString& entry) const
{
    return m_service + u'/' + entry;
}

std::optional<QString> WinCredentialStore::read(const QString& entry)
{
    PCREDENTIALW credential = nullptr;
    if (!CredReadW(wide(target(entry)), CRED_TYPE_GENERIC, 0, &credential)) {
        if (GetLastError() != ERROR_NOT_FOUND)
            qCWarning(log::keyring) << "the credential manager could not be read: error" << GetLastError();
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
    QString blob = secret;
    CREDENTIALW credential{};
    credential.Type = CRED_TYPE_GENERIC;
    credential.TargetName = const_cast<wchar_t*>(wide(name));
    credential.CredentialBlobSize = DWORD(blob.size() * sizeof(char16_t));
    credential.CredentialBlob = reinterpret_cast<LPBYTE>(blob.data());
    credential.Persist = CRED_PERSIST_LOCAL_MACHINE;
    credential.UserName = const_cast<wchar_t*>(wide(m_service));
    const bool written = CredWriteW(&credential, 0);
    if (!written)
        qCWarning(log::keyring) << "the credential manager refused to keep a secret: error" << GetLastError();
    SecureZeroMemory(blob.data(), size_t(blob.size()) * sizeof(char16_t));
    return written;
}

bool WinCredentialStore::remove(const QString& entry)
{
    if (CredDeleteW(wide(target(entry)), CRED_TYPE_GENERIC, 0))
        return true;
    return GetLastError() == ERROR_NOT_FOUND;
}

} // namespace torvane::platform
