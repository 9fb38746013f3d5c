#include "platform/qt/LogSink.h"

#include "platform/Log.h"

#include <QDateTime>
#include <QDir>
#include <QStandardPaths>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <mutex>

namespace torvane::platform::log {

namespace {

struct Sink {
    std::mutex mutex; // messages come from the fetches' worker threads too
    QString path;
    qint64 maxBytes = MaxLogFileBytes;
    QFile file;
};

// Never destroyed: a message may still come from another thread while the
// process ends. Every line is flushed as it is written.
Sink& sink()
{
    static Sink* s = new Sink;
    return *s;
}

const char* levelName(QtMsgType type)
{
    switch (type) {
    case QtDebugMsg: return "debug";
    case QtInfoMsg: return "info";
    case QtWarningMsg: return "warning";
    case QtCriticalMsg: return "critical";
    case QtFatalMsg: return "fatal";
    }
    return "?";
}

// Opens the file for appending, first moving it aside when adding bytes would
// take it past the limit.
bool openFor(Sink& s, qint64 bytes)
{
    if (s.file.isOpen() && s.file.size() + bytes <= s.maxBytes)
        return true;
    s.file.close();
    if (QFileInfo(s.path).size() + bytes > s.maxBytes && QFileInfo::exists(s.path)) {
        const QString older = s.path + QStringLiteral(".1");
        QFile::remove(older);
        QFile::rename(s.path, older);
    }
    s.file.setFileName(s.path);
    return s.file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text);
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
    const QByteArray line =
        QStringLiteral("%1 %2 %3: %4\n")
            .arg(QDateTime::currentDateTime().toString(Qt::ISODateWithMs), QLatin1String(levelName(type)),
                 QLatin1String(context.category ? context.category : "default"), MaskCredentials(message))
            .toUtf8();
    Sink& s = sink();
    const std::lock_guard lock(s.mutex);
    std::fwrite(line.constData(), 1, std::size_t(line.size()), stderr);
    std::fflush(stderr);
    if (!s.path.isEmpty() && openFor(s, line.size())) {
        s.file.write(line);
        s.file.flush();
    }
}

} // namespace

QString LogFilePath()
{
#ifdef Q_OS_WIN
    // %LOCALAPPDATA%\Torvane, beside the instance lock: the user's own.
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
        .filePath(QStringLiteral("Torvane/torvane.log"));
#else
    QString state = qEnvironmentVariable("XDG_STATE_HOME");
    // Only an absolute path counts, as the base directory rules say.
    if (state.isEmpty() || QDir::isRelativePath(state))
        state = QDir::homePath() + QStringLiteral("/.local/state");
    return QDir(state).filePath(QStringLiteral("Torvane/torvane.log"));
#endif
}

void InstallLogSink(const QString& filePath, qint64 maxBytes)
{
    Sink& s = sink();
    {
        const std::lock_guard lock(s.mutex);
        s.file.close();
        s.path = filePath;
        s.maxBytes = maxBytes;
        if (!filePath.isEmpty()) {
            const QString folder = QFileInfo(filePath).absolutePath();
            if (!QDir(folder).exists() && QDir().mkpath(folder))
                QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
    }
    qInstallMessageHandler(&handle);
}

} // namespace torvane::platform::log
