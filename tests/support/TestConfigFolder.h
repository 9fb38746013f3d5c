#pragma once

#include <QByteArray>
#include <QString>

namespace torvane::testing {

// The user's configuration folder, kept apart for a test while this lives,
// with the program's application name (Torvane): under root where the
// system takes the folder from the environment (XDG_CONFIG_HOME), the
// toolkit's test folders, emptied before and after, where it has no such
// variable (Windows). The name and the variable are put back afterwards.
class TestConfigFolder {
public:
    explicit TestConfigFolder(const QString& root);
    ~TestConfigFolder();
    TestConfigFolder(const TestConfigFolder&) = delete;
    TestConfigFolder& operator=(const TestConfigFolder&) = delete;

    // Where an installed copy keeps Dud.ini.
    QString settingsFile() const;

private:
    // This system's part of keeping the folder apart, and of giving it back.
    void keepApart();
    void giveBack();

    QString m_root;
    QString m_savedName;
    QByteArray m_savedConfig;
};

} // namespace torvane::testing
