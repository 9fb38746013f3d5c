// torvane-test-remember FOLDER [ACCOUNT [PASSWORD]]: remembers an account
// for the copy of the program in FOLDER as its login window does with
// "记住用户信息" checked (through the account memory the program hands the
// window, DudAccountMemory: Dud.ini where that copy keeps it, the password in
// the user's credential store), for the scripts that run the Windows build
// under Wine. Without a password the account is remembered and the credential
// store then loses its password, as when the user removed it there; without
// an account the copy forgets the one it remembers, with every password kept
// for it. Exits 0 when done.
#include "platform/ApplicationTitle.h"
#include "platform/SystemServices.h"
#include "settings/DudAccountMemory.h"
#include "settings/RememberedAccount.h"
#include "settings/SettingsFile.h"

#include <QCoreApplication>
#include <QDir>

#include <cstdio>

using namespace torvane;

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(platform::ApplicationTitle);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() < 2 || arguments.size() > 4) {
        std::fprintf(stderr, "usage: torvane-test-remember FOLDER [ACCOUNT [PASSWORD]]\n");
        return 2;
    }
    const QString folder = QDir::fromNativeSeparators(arguments[1]);
    const QString path = settings::SettingsFilePathFor(folder);
    const auto credentials = platform::MakeSystemCredentialStore();
    settings::DudAccountMemory memory(*credentials, [path] { return path; });
    if (arguments.size() == 2) {
        if (!memory.forget()) {
            std::fprintf(stderr, "torvane-test-remember: %s could not be written\n", qPrintable(path));
            return 1;
        }
        return 0;
    }
    const QString account = arguments[2];
    if (!memory.save(account, arguments.value(3, QStringLiteral("-")))) {
        std::fprintf(stderr, "torvane-test-remember: %s could not be written\n", qPrintable(path));
        return 1;
    }
    if (arguments.size() == 3
        && !(credentials->remove(settings::RememberedPasswordEntry(path))
             && credentials->remove(settings::RememberedPasswordEntryOfAccount(account)))) {
        std::fprintf(stderr, "torvane-test-remember: the password could not be removed\n");
        return 1;
    }
    std::printf("remembered %s in %s\n", qPrintable(account), qPrintable(QDir::toNativeSeparators(path)));
    return 0;
}
