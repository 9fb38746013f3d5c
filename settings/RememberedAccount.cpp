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

bool write(const SettingsAccess& access, const QString& key, const QString& value)
{
    return access.ini.writeString(Section, key, value, access.settingsPath());
}

QString passwordEntry(const SettingsAccess& access)
{
    return RememberedPasswordEntry(access.settingsPath());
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
    loaded.remember = remember.toInt();
    // A password belongs to the account only while the file says that
    // account is remembered.
    if (loaded.remember == 1)
        loaded.password = access.credentials.read(passwordEntry(access)).value_or(UnscrambleText(legacyPassword));
    return loaded;
}

bool SaveRememberedAccount(const SettingsAccess& access, const QString& account, const QString& password)
{
    if (!write(access, AccountKey, ScrambleText(account)))
        return false; // the file is as it was, and so is the store
    if (!write(access, PasswordKey, QString()) || !write(access, RememberKey, QStringLiteral("1"))) {
        // The file now names the new account, perhaps still flagged as
        // remembered from before: the old password must not come back beside it.
        access.credentials.remove(passwordEntry(access));
        return false;
    }
    // An earlier password must not stay beside the new account either.
    if (!access.credentials.write(passwordEntry(access), password))
        access.credentials.remove(passwordEntry(access));
    return true;
}

bool ForgetRememberedAccount(const SettingsAccess& access)
{
    bool written = write(access, AccountKey, QString());
    written = write(access, PasswordKey, QString()) && written;
    access.credentials.remove(passwordEntry(access));
    written = write(access, RememberKey, QStringLiteral("0")) && written;
    return written;
}

} // namespace torvane::settings
