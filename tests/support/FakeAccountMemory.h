#pragma once

#include "settings/AccountMemory.h"
#include "settings/RememberedAccount.h"

#include <QString>
#include <QStringList>

namespace torvane::testing {

// An account memory for the windows' tests: load gives stored; save and
// forget succeed and write "save <account> <password>" and "forget" to log.
class FakeAccountMemory final : public settings::AccountMemory {
public:
    explicit FakeAccountMemory(QStringList& log, settings::RememberedAccount stored = {})
        : stored(std::move(stored)), m_log(log)
    {
    }

    settings::RememberedAccount load() override { return stored; }
    bool save(const QString& account, const QString& password) override
    {
        m_log << QStringLiteral("save ") + account + QStringLiteral(" ") + password;
        return true;
    }
    bool forget() override
    {
        m_log << QStringLiteral("forget");
        return true;
    }

    settings::RememberedAccount stored;

private:
    QStringList& m_log;
};

} // namespace torvane::testing
