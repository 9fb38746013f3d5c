#include "settings/DudAccountMemory.h"

#include "settings/SettingsFile.h"

namespace torvane::settings {

DudAccountMemory::DudAccountMemory(platform::CredentialStore& credentials, std::function<QString()> settingsPath)
    : m_access{m_ini, credentials, settingsPath ? std::move(settingsPath) : std::function<QString()>(&SettingsFilePath)}
{
}

RememberedAccount DudAccountMemory::load()
{
    return LoadRememberedAccount(m_access);
}

bool DudAccountMemory::save(const QString& account, const QString& password)
{
    return SaveRememberedAccount(m_access, account, password);
}

bool DudAccountMemory::forget()
{
    return ForgetRememberedAccount(m_access);
}

} // namespace torvane::settings
