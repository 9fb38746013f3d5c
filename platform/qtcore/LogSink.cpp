#include "platform/qtcore/LogSink.h"

#include "platform/Console.h"
#include "platform/Log.h"
#include "platform/UserFolders.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <mutex>

namespace torvane::platform::log {

namespace {

struct Sink {
    std::mutex mutex; // messages come from the fetches' worker threads too
    QString path;
    qint64 maxBytes = MaxLogFileBytes;
    Echo echo = Echo::StandardError;
};

// Never destroyed: a message may still come from another thread while the
// process ends.
Sink& sink()
{
    static Sink* s = new Sink;
    return *s;
}

const char* levelName(QtMsgType type)
{
    switch (type) {
    case QtDebugMsg:
        return "debug";
    case QtInfoMsg:
        return "info";
    case QtWarningMsg:
        return "warning";
    case QtCriticalMsg:
        return "critical";
    case QtFatalMsg:
        return "fatal";
    }
    return "?";
}

// Appends line to the file. The file is opened for each line and closed
// again: another copy of the program (the daily run beside the windows) may
// write to it and move it aside too, and on Windows a file held open cannot
// be renamed. When the line would take the file past the limit, the file
// becomes the older one first; if it cannot be moved (another copy holds it
// on Windows), the line goes to standard error only (if anywhere), so the file never grows
// past its limit. The file is the user's alone (OpenUserFile), however it was found.
void appendToFile(const Sink& s, const QByteArray& line)
{
    const qint64 size = QFileInfo(s.path).size();
    if (size > 0 && size + line.size() > s.maxBytes) {
        const QString older = s.path + QStringLiteral(".1");
        QFile::remove(older);
        // Not QFile::rename, which copies a file it cannot move: a copy of a
        // held file each line would fill the disk.
        if (!QDir().rename(s.path, older))
            return;
    }
    QFile file(s.path);
    if (!OpenUserFile(file, QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
        return;
    file.write(line);
}

// Toolkit warnings a user would take for an error but that say nothing
// anyone can act on. Qt WebEngine 6.4 registers value types for QML that QML
// cannot hold ("QWebEngineCertificateError is neither a QObject, nor default-
// and copy-constructible. ..."), three lines at every sign-in.
bool isToolkitNoise(const QMessageLogContext& context, const QString& message)
{
    const bool fromQt = !context.category || qstrcmp(context.category, "default") == 0;
    return fromQt && message.startsWith(QLatin1String("QWebEngine"))
        && message.contains(QLatin1String(" is neither a QObject, nor default- and copy-constructible."));
}

void handle(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (isToolkitNoise(context, message))
        return;
    const QString line = QStringLiteral("%1 %2 %3: %4\n")
                             .arg(QDateTime::currentDateTime().toString(Qt::ISODateWithMs),
                                  QLatin1String(levelName(type)),
                                  LogLineText(QLatin1String(context.category ? context.category : "default")),
                                  LogLineText(message));
    Sink& s = sink();
    const std::lock_guard lock(s.mutex);
    if (s.echo == Echo::StandardError)
        WriteStandardError(line);
    if (!s.path.isEmpty())
        appendToFile(s, line.toUtf8());
}

} // namespace

QString LogFilePath()
{
    return QDir(UserStateFolder()).filePath(QStringLiteral("torvane.log"));
}

void InstallLogSink(const QString& filePath, qint64 maxBytes, Echo echo)
{
    Sink& s = sink();
    {
        const std::lock_guard lock(s.mutex);
        s.path = filePath;
        s.maxBytes = maxBytes;
        s.echo = echo;
        if (!filePath.isEmpty())
            MakeUserFolder(QFileInfo(filePath).absolutePath());
    }
    qInstallMessageHandler(&handle);
}

} // namespace torvane::platform::log
