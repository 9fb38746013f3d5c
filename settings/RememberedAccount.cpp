#include "settings/RememberedAccount.h"

#include "platform/Log.h"
#include "settings/Scramble.h"

#include <optional>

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
    const QString path = access.settingsPath();
    const bool written = access.ini.writeString(Section, key, value, path);
    if (!written)
        qCWarning(platform::log::settings) << "could not write" << key << "to" << path;
    return written;
}

QString passwordEntry(const SettingsAccess& access)
{
    return RememberedPasswordEntry(access.settingsPath());
}

// The settings files whose entries have held account's password, as the
// store's list for the account says (one path a line).
QStringList placesOf(const SettingsAccess& access, const QString& account)
{
    const std::optional<QString> places = access.credentials.read(RememberedPasswordPlacesEntry(account));
    return places ? places->split(u'\n', Qt::SkipEmptyParts) : QStringList();
}

void keepPlaces(const SettingsAccess& access, const QString& account, const QStringList& places)
{
    if (places.isEmpty())
        access.credentials.remove(RememberedPasswordPlacesEntry(account));
    else if (!access.credentials.write(RememberedPasswordPlacesEntry(account), places.join(u'\n')))
        qCWarning(platform::log::settings) << "the list of the files that remember the account could not be kept";
}

} // namespace

QString RememberedPasswordEntry(const QString& settingsPath)
{
    return QStringLiteral("RememberedPassword:") + settingsPath;
}

QString RememberedPasswordEntryOfAccount(const QString& account)
{
    return QStringLiteral("RememberedPasswordOfAccount:") + account;
}

QString RememberedPasswordPlacesEntry(const QString& account)
{
    return QStringLiteral("RememberedPasswordPlacesOfAccount:") + account;
}

bool RemembersAccount(platform::ProfileFile& ini, const QString& settingsPath)
{
    return !ini.readString(Section, AccountKey, QString(), settingsPath).isEmpty();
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
    if (loaded.remember != 1) {
        qCDebug(platform::log::settings) << "no account remembered";
        return loaded;
    }
    // The file's own password first: the entry named after its path, or
    // what an earlier copy scrambled into it. Only then the one kept for the
    // account, which is how a copy whose folder was moved finds its password.
    const char* source = "none";
    if (const std::optional<QString> stored = access.credentials.read(passwordEntry(access))) {
        loaded.password = *stored;
        source = "from the credential store";
    } else if (!legacyPassword.isEmpty()) {
        loaded.password = UnscrambleText(legacyPassword);
        source = "from the file (earlier form)";
    } else if (!loaded.account.isEmpty()) {
        if (const std::optional<QString> stored = access.credentials.read(
                RememberedPasswordEntryOfAccount(loaded.account))) {
            loaded.password = *stored;
            source = "from the credential store, by its account (the settings file has moved)";
        }
    }
    qCDebug(platform::log::settings).nospace() << "remembered account loaded; password " << source;
    return loaded;
}

bool SaveRememberedAccount(const SettingsAccess& access, const QString& account, const QString& password)
{
    const QString former = UnscrambleText(read(access, AccountKey, QString()));
    if (!write(access, AccountKey, ScrambleText(account)))
        return false; // the file is as it was, and so is the store
    if (!write(access, PasswordKey, QString()) || !write(access, RememberKey, QStringLiteral("1"))) {
        // The file now names the new account, perhaps still flagged as
        // remembered from before: the old password must not come back beside it.
        access.credentials.remove(passwordEntry(access));
        return false;
    }
    const QString path = access.settingsPath();
    if (access.credentials.write(RememberedPasswordEntry(path), password)) {
        if (QStringList places = placesOf(access, account); !places.contains(path))
            keepPlaces(access, account, places << path);
        if (!access.credentials.write(RememberedPasswordEntryOfAccount(account), password))
            qCWarning(platform::log::settings)
                << "the password was kept for this settings file only: moving its folder will lose it";
    } else {
        // An earlier password must not stay beside the new account either.
        qCWarning(platform::log::settings) << "the password could not be kept in the credential store";
        access.credentials.remove(passwordEntry(access));
        access.credentials.remove(RememberedPasswordEntryOfAccount(account));
    }
    // The account this file remembered before is no longer remembered here,
    // and this file's entry no longer holds its password.
    if (!former.isEmpty() && former != account) {
        access.credentials.remove(RememberedPasswordEntryOfAccount(former));
        if (QStringList places = placesOf(access, former); places.removeAll(path))
            keepPlaces(access, former, places);
    }
    qCDebug(platform::log::settings) << "account remembered";
    return true;
}

bool ForgetRememberedAccount(const SettingsAccess& access)
{
    const QString former = UnscrambleText(read(access, AccountKey, QString()));
    bool written = write(access, AccountKey, QString());
    written = write(access, PasswordKey, QString()) && written;
    access.credentials.remove(passwordEntry(access));
    if (!former.isEmpty()) {
        // Every entry that has held the account's password goes: those of
        // the places this file was at before it moved, and of other copies.
        for (const QString& place : placesOf(access, former))
            access.credentials.remove(RememberedPasswordEntry(place));
        access.credentials.remove(RememberedPasswordPlacesEntry(former));
        access.credentials.remove(RememberedPasswordEntryOfAccount(former));
    }
    written = write(access, RememberKey, QStringLiteral("0")) && written;
    qCDebug(platform::log::settings) << "remembered account cleared";
    return written;
}

} // namespace torvane::settings
