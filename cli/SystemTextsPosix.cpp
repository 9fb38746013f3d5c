#include "cli/SystemTexts.h"

namespace torvane::cli {

const QString CredentialStoreName = QStringLiteral("系统密钥环");

const QString LogFilePlace = QStringLiteral("~/.local/state/Torvane/torvane.log\n"
                                            "（设置了 XDG_STATE_HOME 时是 $XDG_STATE_HOME/Torvane/torvane.log）");

const QString StoragePlacesHelp = QStringLiteral(
    "记住的帐号保存在 Dud.ini：程序旁边已有 Dud.ini 时用它；安装的程序用\n"
    "~/.config/Torvane/Dud.ini；从可写的文件夹直接运行的副本用程序旁边的 Dud.ini。\n"
    "密码保存在系统的密钥环里，不写进文件。\n");

} // namespace torvane::cli
