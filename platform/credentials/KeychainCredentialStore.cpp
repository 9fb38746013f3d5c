#include "platform/credentials/KeychainCredentialStore.h"

#include "platform/Log.h"

#include <qt6keychain/keychain.h>

#include <QEventLoop>
#include <QTimer>

namespace torvane::platform {

namespace {

// Set once a job has run out of time. QtKeychain runs its jobs one at a time,
// so every later job would queue behind the stalled one and wait its whole
// time limit too: from then on, for the rest of the run, the store counts as
// unreachable and is not asked again.
bool s_stalled = false;

// Starts job and waits for it for at most timeLimit; onFinished sees the job
// if it finishes in time. A job is never deleted here: the keyring's callbacks
// hold on to it until it finishes, possibly long after we stopped waiting, and
// it deletes itself then. One that never finishes stays behind.
template <typename OnFinished>
void run(QKeychain::Job* job, const char* what, std::chrono::milliseconds timeLimit, OnFinished onFinished)
{
    if (s_stalled) {
        delete job; // never started
        qCDebug(log::keyring) << what << "skipped: the credential store is unavailable in this run";
        return;
    }
    QEventLoop loop;
    bool finished = false;
    QObject::connect(job, &QKeychain::Job::finished, &loop, [&](QKeychain::Job* done) {
        finished = true;
        if (done->error() == QKeychain::NoError || done->error() == QKeychain::EntryNotFound)
            qCDebug(log::keyring) << what << "done:" << (done->error() == QKeychain::NoError ? "ok" : "no entry");
        else
            qCWarning(log::keyring) << what << "failed: QtKeychain error" << int(done->error()) << done->errorString();
        onFinished(*done);
        loop.quit();
    });
    bool timedOut = false;
    QTimer::singleShot(timeLimit, &loop, [&] {
        timedOut = true;
        loop.quit();
    });
    job->setAutoDelete(true);
    job->start();
    // A job that finished inside start() has nothing left to wait for.
    if (!finished)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    // Without a time-out the loop ended because the program is ending: the
    // job counts as failed, but says nothing about the store.
    if (!finished && timedOut) {
        s_stalled = true;
        qCWarning(log::keyring).noquote()
            << QStringLiteral("The credential store (keyring) did not answer within %1 s (locked, or its service "
                              "hangs). It counts as unavailable for the rest of this run: the password is "
                              "neither read from it nor kept in it.")
                   .arg(double(timeLimit.count()) / 1000.0);
    }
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
    run(job, "read", m_timeLimit, [&](QKeychain::Job& done) {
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
    run(job, "write", m_timeLimit, [&](QKeychain::Job& done) { stored = done.error() == QKeychain::NoError; });
    return stored;
}

bool KeychainCredentialStore::remove(const QString& entry)
{
    auto* job = new QKeychain::DeletePasswordJob(m_service);
    job->setKey(entry);
    bool removed = false;
    run(job, "remove", m_timeLimit, [&](QKeychain::Job& done) {
        removed = done.error() == QKeychain::NoError || done.error() == QKeychain::EntryNotFound;
    });
    return removed;
}

} // namespace torvane::platform
