#include "cli/SystemTexts.h"

namespace torvane::cli {

const QString CredentialStoreName = QStringLiteral("Windows 凭据管理器");

const QString LogFilePlace = QStringLiteral("%LOCALAPPDATA%\\Torvane\\torvane.log");

const QString StoragePlacesHelp = QStringLiteral(
    "记住的帐号保存在 Dud.ini：安装的程序，以及放在不能写入的文件夹里的副本，用\n"
    "%LOCALAPPDATA%\\Torvane\\Dud.ini；其他副本用程序旁边的 Dud.ini。\n"
    "密码保存在 Windows 凭据管理器里（普通凭据“Torvane/…”），不写进文件。\n"
    "\n"
    "在 cmd 或 PowerShell 里输入 torvane 运行的是 torvane.com：它等到命令完成，\n"
    "把输出和退出码（%ERRORLEVEL%、$LASTEXITCODE）留在命令行里；不带参数时它\n"
    "打开窗口程序 torvane.exe 后立即返回。\n"
    "\n"
    "每日工作（先在登录窗口勾选“记住用户信息”登录一次）：\n"
    "  torvane --schedule-daily 09:30   在任务计划程序里安排每天 09:30 运行 --work-once\n"
    "  torvane --unschedule-daily       取消它\n"
    "每个副本有自己的任务：安装的程序用“Torvane daily (用户名)”，其他副本的任务名\n"
    "后面加上它的文件夹。没有记住的帐号或密码时不安排（每次运行都会以退出码 3\n"
    "结束）；加 --force 仍然安排。退出码：0 完成；1 任务计划程序拒绝；2 命令行有误；\n"
    "3 其他用户也能写入程序文件夹（请用安装包装到 %LOCALAPPDATA%\\Programs\\Torvane，\n"
    "或放到只有您能写入的文件夹）；4 没有记住的帐号或密码。\n");

} // namespace torvane::cli
