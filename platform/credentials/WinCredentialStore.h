#pragma once

#include "platform/CredentialStore.h"

#include <QString>

namespace torvane::platform {

// CredentialStore over the Windows Credential Manager: generic credentials
// of the signed-in user, kept on this machine and protected by the user's
// logon, named "<service>/<entry>". Nothing is ever kept in a plain file.
// The calls return at once (there is no unlock prompt), so no time limit is
// needed.
class WinCredentialStore final : public CredentialStore {
public:
    explicit WinCredentialStore(QString service = QStringLiteral("Torvane"));

    std::optional<QString> read(const QString& entry) override;
    bool write(const QString& entry, const QString& secret) override;
    bool remove(const QString& entry) override;

private:
    QString target(const QString& entry) const;

    QString m_service;
};

} // namespace torvane::platform
