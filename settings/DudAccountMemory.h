#pragma once

#include "platform/CredentialStore.h"
#include "settings/AccountMemory.h"
#include "settings/RememberedAccount.h"
#include "settings/ini/IniProfileFile.h"

#include <QString>

#include <functional>

namespace torvane::settings {

// The program's account memory: Dud.ini (read and written by IniProfileFile)
// and the user's credential store, exactly as LoadRememberedAccount,
// SaveRememberedAccount and ForgetRememberedAccount keep them.
class DudAccountMemory final : public AccountMemory {
public:
    // settingsPath gives the path of Dud.ini, asked afresh for every read and
    // write: by default SettingsFilePath, which needs a QCoreApplication
    // whose application name is "Torvane". credentials must outlive this.
    explicit DudAccountMemory(platform::CredentialStore& credentials, std::function<QString()> settingsPath = {});

    DudAccountMemory(const DudAccountMemory&) = delete;
    DudAccountMemory& operator=(const DudAccountMemory&) = delete;

    RememberedAccount load() override;
    bool save(const QString& account, const QString& password) override;
    bool forget() override;

private:
    IniProfileFile m_ini;
    SettingsAccess m_access;
};

} // namespace torvane::settings
