#include "platform/schedule/DailyTaskName.h"

#include <QCryptographicHash>

namespace torvane::platform {

namespace {

// Task Scheduler keeps a task as a file under %SystemRoot%\System32\Tasks,
// whose path must stay within Windows' 260 characters.
constexpr qsizetype MaxNameLength = 200;
constexpr qsizetype HashLength = 8;

QString spelled(QString path)
{
    path = path.trimmed();
    if (path.size() >= 2 && path.startsWith(u'"') && path.endsWith(u'"'))
        path = path.mid(1, path.size() - 2);
    path.replace(u'/', u'\\');
    // "C:\" keeps its slash: "C:" alone is the drive's current folder.
    while (path.size() > 1 && path.endsWith(u'\\') && !(path.size() == 3 && path[1] == u':'))
        path.chop(1);
    return path;
}

} // namespace

QString PlainDailyTaskName(const QString& user)
{
    return QStringLiteral("Torvane daily (%1)").arg(user);
}

QString DailyTaskName(const QString& user, const QString& programFolder, bool installedCopy)
{
    const QString plain = PlainDailyTaskName(user);
    if (installedCopy)
        return plain;
    const QString folder = spelled(programFolder);
    QString part = folder;
    for (QChar& c : part)
        if (QStringView(u"\\/:*?\"<>|").contains(c))
            c = u'_';
    // Only a folder's separators (and the drive's colon) become _: a folder
    // without a _ of its own can be read back from its name. One with a _
    // ("D:\My_Tools" and "D:\My\Tools" read alike) is told apart by its hash,
    // as is one too long to be named whole.
    const qsizetype room = MaxNameLength - plain.size() - 1;
    if (folder.contains(u'_') || part.size() > room) {
        const QByteArray hash = QCryptographicHash::hash(folder.toLower().toUtf8(), QCryptographicHash::Sha256).toHex();
        part = part.right(qMax(room - HashLength - 1, qsizetype(0))) + u'~'
            + QString::fromLatin1(hash.left(HashLength));
    }
    return plain + u' ' + part;
}

bool SameWindowsPath(const QString& a, const QString& b)
{
    return spelled(a).compare(spelled(b), Qt::CaseInsensitive) == 0;
}

} // namespace torvane::platform
