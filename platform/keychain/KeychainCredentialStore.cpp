#include "platform/keychain/KeychainCredentialStore.h"

#include <qt6keychain/keychain.h>

#include <QEventLoop>
#include <QTimer>

namespace torvane::platform {

namespace {

// Starts job and waits for it for at most timeLimit; onFinished sees the job
// if it finishes in time. A job is never deleted here: the keyring's callbacks
// hold on to it until it finishes, possibly long after we stopped waiting, and
// it deletes itself then. One that never finishes stays behind.
template <typename OnFinished>
void run(QKeychain::Job* job, std::chrono::milliseconds timeLimit, OnFinished onFinished)
{
    QEventLoop loop;
    bool finished = false;
    QObject::connect(job, &QKeychain::Job::finished, &loop, [&](QKeychain::Job* done) {
        finished = true;
        onFinished(*done);
        loop.quit();
    });
    QTimer::singleShot(timeLimit, &loop, &QEventLoop::quit);
    job->setAutoDelete(true);
    job->start();
    // A job that finished inside start() has nothing left to wait for.
    if (!finished)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
}

} // namespace

KeychainCredentialStore::KeychainCredentialStore(QString service, std::chrono::milliseconds timeLimit)
    : m_service(std::move(service)), m_timeLimit(timeLimit)
{
}

std::optional<QString> KeychainCredentialStore::read(const QString& entry)
{
    auto* job = new QKeychain::ReadPasswordJob(m_service);
    job->setKey(entry);
    std::optional<QString> secret;
    run(job, m_timeLimit, [&](QKeychain::Job& done) {
        if (done.error() == QKeychain::NoError)
            secret = static_cast<QKeychain::ReadPasswordJob&>(done).textData();
    });
    return secret;
}

bool KeychainCredentialStore::write(const QString& entry, const QString& secret)
{
    auto* job = new QKeychain::WritePasswordJob(m_service);
    job->setKey(entry);
    job->setTextData(secret);
    bool stored = false;
    run(job, m_timeLimit, [&](QKeychain::Job& done) { stored = done.error() == QKeychain::NoError; });
    return stored;
}

bool KeychainCredentialStore::remove(const QString& entry)
{
    auto* job = new QKeychain::DeletePasswordJob(m_service);
    job->setKey(entry);
    bool removed = false;
    run(job, m_timeLimit, [&](QKeychain::Job& done) {
        removed = done.error() == QKeychain::NoError || done.error() == QKeychain::EntryNotFound;
    });
    return removed;
}

} // namespace torvane::platform
