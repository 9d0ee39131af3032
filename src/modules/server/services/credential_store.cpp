#include "modules/server/services/credential_store.h"

#include "core/api/reply_await.h"
#include "core/logging/app_logger.h"
#include "core/utils/program_exit.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <qt6keychain/keychain.h>

#include <memory>

namespace noxa {

QCoro::Task<std::optional<QString>> InMemoryCredentialStore::read(QString key) {
    if (!m_entries.contains(key))
        co_return std::nullopt;
    co_return m_entries.value(key);
}

QCoro::Task<> InMemoryCredentialStore::write(QString key, QString secret) {
    m_entries.insert(key, secret);
    co_return;
}

QCoro::Task<> InMemoryCredentialStore::remove(QString key) {
    m_entries.remove(key);
    co_return;
}

namespace {

struct JobOutcome {
    QKeychain::Error error = QKeychain::NoError;
    QString errorString;
    QString text;         // what a read found
    bool leaving = false; // the program's leaving ended the wait
};

// Held by a job for as long as it exists, so leaving the program waits for
// the jobs it abandoned to end.
class JobWork : public QObject {
public:
    using QObject::QObject;

private:
    ProgramExit::Work m_work;
};

JobOutcome leavingOutcome() { return {QKeychain::OtherError, QStringLiteral("the program is leaving"), {}, true}; }

// Runs one keychain job to its end, or until the program leaves. The job is
// deleted here, not by itself, so its result can be read after the wait. A
// job the leaving abandoned is not deleted (the platform's store may still
// call back into it): it goes by itself once it has finished.
QCoro::Task<JobOutcome> runJob(QKeychain::Job *job) {
    if (ProgramExit::begun()) {
        delete job;
        co_return leavingOutcome();
    }
    job->setAutoDelete(false);
    job->setInsecureFallback(false);
    new JobWork(job);
    job->start();
    const WaitEnd end =
        co_await SignalOrGone(job, &QKeychain::Job::finished, nullptr, std::nullopt, ProgramExit::token());
    if (end == WaitEnd::Cancelled)
        job->setAutoDelete(true);
    if (end != WaitEnd::Fired)
        co_return leavingOutcome();
    JobOutcome outcome{job->error(), job->errorString(), {}, false};
    if (auto *read = qobject_cast<QKeychain::ReadPasswordJob *>(job))
        outcome.text = read->textData();
    // Resumed inside the job's own `finished`, which goes on to read the job.
    job->deleteLater();
    co_return outcome;
}

// Whether a failed job means the platform has no secure store at all (as
// opposed to a store that refused or broke): no backend, no session bus, or
// no Secret Service running on it after the job tried to reach it. A service
// that is only activatable but failed to start (a keyring package without a
// session to run in: D-Bus answers "Timeout was reached") is no store either;
// the user would otherwise see a raw D-Bus text and never sign in.
bool noSecureStore(QKeychain::Error error) {
    if (error == QKeychain::NoBackendAvailable)
        return true;
    if (error == QKeychain::AccessDenied || error == QKeychain::EntryNotFound)
        return false;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface())
        return true;
    const QString service = QStringLiteral("org.freedesktop.secrets");
    return !bus.interface()->isServiceRegistered(service).value();
}

} // namespace

KeychainCredentialStore::KeychainCredentialStore(QString service) : m_service(std::move(service)) {}

void KeychainCredentialStore::fallBack(const QString &reason) {
    if (m_fallback)
        return;
    m_fallback = true;
    AppLogger::storage().warning(
        QStringLiteral("系统凭据存储不可用，登录令牌仅保存在本次运行的内存中"), reason);
}

QCoro::Task<std::optional<QString>> KeychainCredentialStore::read(QString key) {
    if (m_fallback)
        co_return co_await m_memory.read(key);
    auto *job = new QKeychain::ReadPasswordJob(m_service);
    job->setKey(key);
    const JobOutcome outcome = co_await runJob(job);
    if (outcome.leaving)
        throw CredentialStoreError(outcome.errorString);
    if (outcome.error == QKeychain::NoError)
        co_return outcome.text;
    if (outcome.error == QKeychain::EntryNotFound)
        co_return std::nullopt;
    if (noSecureStore(outcome.error)) {
        fallBack(outcome.errorString);
        co_return co_await m_memory.read(key);
    }
    throw CredentialStoreError(outcome.errorString);
}

QCoro::Task<> KeychainCredentialStore::write(QString key, QString secret) {
    if (m_fallback) {
        co_await m_memory.write(key, secret);
        co_return;
    }
    auto *job = new QKeychain::WritePasswordJob(m_service);
    job->setKey(key);
    job->setTextData(secret);
    const JobOutcome outcome = co_await runJob(job);
    if (outcome.leaving)
        throw CredentialStoreError(outcome.errorString);
    if (outcome.error == QKeychain::NoError)
        co_return;
    if (noSecureStore(outcome.error)) {
        fallBack(outcome.errorString);
        co_await m_memory.write(key, secret);
        co_return;
    }
    throw CredentialStoreError(outcome.errorString);
}

QCoro::Task<> KeychainCredentialStore::remove(QString key) {
    co_await m_memory.remove(key);
    if (m_fallback)
        co_return;
    auto *job = new QKeychain::DeletePasswordJob(m_service);
    job->setKey(key);
    const JobOutcome outcome = co_await runJob(job);
    if (outcome.leaving)
        throw CredentialStoreError(outcome.errorString);
    if (outcome.error == QKeychain::NoError || outcome.error == QKeychain::EntryNotFound)
        co_return;
    if (noSecureStore(outcome.error)) {
        fallBack(outcome.errorString);
        co_return;
    }
    throw CredentialStoreError(outcome.errorString);
}

} // namespace noxa
