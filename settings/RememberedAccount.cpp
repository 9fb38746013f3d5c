#include "settings/RememberedAccount.h"

#include "settings/Scramble.h"

namespace torvane::settings {
namespace {

const QString Section = QStringLiteral("User");
const QString AccountKey = QStringLiteral("Uname");
const QString PasswordKey = QStringLiteral("Upass");
const QString RememberKey = QStringLiteral("RemUser");

QString read(const SettingsAccess& access, const QString& key, const QString& defaultValue)
{
    return access.ini.readString(Section, key, defaultValue, access.settingsPath());
}

void write(const SettingsAccess& access, const QString& key, const QString& value)
{
    access.ini.writeString(Section, key, value, access.settingsPath());
}

} // namespace

QString RememberedPasswordEntry(const QString& settingsPath)
{
    return QStringLiteral("RememberedPassword:") + settingsPath;
}

RememberedAccount LoadRememberedAccount(const SettingsAccess& access)
{
    const QString account = read(access, AccountKey, QString());
    const QString legacyPassword = read(access, PasswordKey, QString());
    const QString remember = read(access, RememberKey, QStringLiteral("0"));

    RememberedAccount loaded;
    loaded.account = UnscrambleText(account);
    loaded.password = access.credentials.read(RememberedPasswordEntry(access.settingsPath()))
                          .value_or(UnscrambleText(legacyPassword));
    loaded.remember = remember.toInt();
    return loaded;
}

void SaveRememberedAccount(const SettingsAccess& access, const QString& account, const QString& password)
{
    write(access, AccountKey, ScrambleText(account));
    access.credentials.write(RememberedPasswordEntry(access.settingsPath()), password);
    write(access, PasswordKey, QString());
    write(access, RememberKey, QStringLiteral("1"));
}

void ForgetRememberedAccount(const SettingsAccess& access)
{
    write(access, AccountKey, QString());
    write(access, PasswordKey, QString());
    access.credentials.remove(RememberedPasswordEntry(access.settingsPath()));
    write(access, RememberKey, QStringLiteral("0"));
}

} // namespace torvane::settings
