#pragma once

// The log file of a test: where it is written, and its text.
#include "platform/qtcore/LogSink.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QLoggingCategory>
#include <QString>
#include <QTemporaryDir>

namespace torvane::testing {

// The file's text, its lines ending in "\n" (on Windows the file has CR LF).
inline QString readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly | QIODevice::Text) ? QString::fromUtf8(file.readAll()) : QString();
}

class LogFileTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    void TearDown() override
    {
        QLoggingCategory::setFilterRules({});
        platform::log::InstallLogSink(); // back to standard error only
    }
    QString path() const { return m_dir.filePath(QStringLiteral("state/Torvane/torvane.log")); }

    QTemporaryDir m_dir;
};

} // namespace torvane::testing
