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
    int remember = 0; // the RemUser value: 1 checked, 0 not checked
};

// Where the remembered account lives.
struct SettingsAccess {
    platform::ProfileFile& ini;
    platform::CredentialStore& credentials;
    // The path of Dud.ini, worked out afresh for every read and write.
    std::function<QString()> settingsPath;
};

RememberedAccount LoadRememberedAccount(const SettingsAccess& access);
void SaveRememberedAccount(const SettingsAccess& access, const QString& account, const QString& password);
void ForgetRememberedAccount(const SettingsAccess& access);

} // namespace torvane::settings
