#pragma once

#include "platform/CredentialStore.h"
#include "platform/ProfileFile.h"

#include <QString>

#include <functional>

// The remembered account of the login window: the account name scrambled in
// Dud.ini beside the executable, the password in the user's credential store.
namespace torvane::settings {

struct RememberedAccount {
    QString account;
    QString password;
    // The RemUser value read as an integer: "1" gives 1, "0" or a missing key
    // 0. Other values come through as they read ("2" gives 2, "-1" gives -1;
    // a value that is not a whole number gives 0). The login window shows the
    // check box checked only for exactly 1 and unchecked for every other
    // value, matching the login attempt, which saves only when it is exactly 1.
    int remember = 0;
};

// Where the remembered account lives.
struct SettingsAccess {
    platform::ProfileFile& ini;
    platform::CredentialStore& credentials;
    // The path of Dud.ini, worked out afresh for every read and write.
    std::function<QString()> settingsPath;
};

// Reads Uname, Upass and RemUser from section User. Only when RemUser is 1
// does a password come back, the first there is of: the store's entry for
// this settings file; the scrambled Upass an earlier copy may have left; the
// store's entry for the account (RememberedPasswordEntryOfAccount), which a
// copy whose folder was moved or renamed finds its password by. Otherwise
// the store is not asked. Never creates the file.
RememberedAccount LoadRememberedAccount(const SettingsAccess& access);

// Writes Uname (scrambled account), an empty Upass and RemUser=1, stopping at
// the first write that fails; only once all three are in the file does the
// password go into the credential store, under the file's entry and the
// account's, and the file's path onto the account's list of places
// (RememberedPasswordPlacesEntry). A password the store does not take is not remembered (earlier
// ones are removed); it never goes into the file. The account the file named
// before, if another, loses its account's entry. False when the file could
// not be written (or refused the account, as one with a line break): the
// store then keeps no password that the file does not stand for. A store that
// refuses the password is not a failure of the file and still answers true.
bool SaveRememberedAccount(const SettingsAccess& access, const QString& account, const QString& password);

// Writes an empty Uname, an empty Upass, removes the store's entries for the
// file and for the account it named, and every entry on that account's list
// of places (the file's earlier paths, before it moved, and other copies that
// remembered the account), then writes RemUser=0. The entries go even when
// the file cannot be written. False when a write to the file failed.
bool ForgetRememberedAccount(const SettingsAccess& access);

// Whether the settings file at settingsPath names a remembered account (a
// Uname that is not empty).
bool RemembersAccount(platform::ProfileFile& ini, const QString& settingsPath);

// The credential-store entry holding the password remembered for the settings
// file at settingsPath, so that copies in two folders keep two passwords.
QString RememberedPasswordEntry(const QString& settingsPath);

// The credential-store entry holding the password last remembered for
// account by any copy, kept beside the settings file's own entry. Two copies
// that remember different accounts never share one.
QString RememberedPasswordEntryOfAccount(const QString& account);

// The credential-store entry listing the settings files (one path a line)
// whose own entries this program has put account's password under, so that
// forgetting the account reaches each of them.
QString RememberedPasswordPlacesEntry(const QString& account);

} // namespace torvane::settings
