// Test helper: rewrites Uname in the given INI file for ever, printing one line
// after each whole write, until it is killed.
#include "settings/ini/IniProfileFile.h"

#include <QString>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 3)
        return 2;
    const QString path = QString::fromLocal8Bit(argv[1]);
    const QString run = QString::fromLocal8Bit(argv[2]);
    torvane::settings::IniProfileFile ini;
    for (long i = 0;; ++i) {
        ini.writeString(QStringLiteral("User"), QStringLiteral("Uname"), QStringLiteral("value-%1%2").arg(run).arg(i),
                        path);
        std::printf("%ld\n", i);
        std::fflush(stdout);
    }
}
