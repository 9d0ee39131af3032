#include "modules/server/services/credential_store.h"

#include "core/logging/app_logger.h"

#include <QCoroSignal>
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

// Runs one keychain job to its end. The job is deleted here, not by itself, so
// its result can be read after the wait.
QCoro::Task<std::pair<QKeychain::Error, QString>> runJob(QKeychain::Job *job) {
    std::unique_ptr<QKeychain::Job> owned(job);
    job->setAutoDelete(false);
    job->setInsecureFallback(false);
    job->start();
    co_await qCoro(job, &QKeychain::Job::finished);
    co_return std::make_pair(job->error(), job->errorString());
}

// Whether a failed job means the platform has no secure store at all (as
// opposed to a store that refused or broke): no backend, no session bus, or
// no Secret Service on it, running or activatable.
bool noSecureStore(QKeychain::Error error) {
    if (error == QKeychain::NoBackendAvailable)
        return true;
    if (error == QKeychain::AccessDenied || error == QKeychain::EntryNotFound)
        return false;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface())
        return true;
    const QString service = QStringLiteral("org.freedesktop.secrets");
    if (bus.interface()->isServiceRegistered(service).value())
        return false;
    const QStringList activatable = bus.interface()->activatableServiceNames().value();
    return !activatable.contains(service);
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
    QString secret;
    QObject::connect(job, &QKeychain::Job::finished, job, [job, &secret] { secret = job->textData(); });
    const auto [error, text] = co_await runJob(job);
    if (error == QKeychain::NoError)
        co_return secret;
    if (error == QKeychain::EntryNotFound)
        co_return std::nullopt;
    if (noSecureStore(error)) {
        fallBack(text);
        co_return co_await m_memory.read(key);
    }
    throw CredentialStoreError(text);
}

QCoro::Task<> KeychainCredentialStore::write(QString key, QString secret) {
    if (m_fallback) {
        co_await m_memory.write(key, secret);
        co_return;
    }
    auto *job = new QKeychain::WritePasswordJob(m_service);
    job->setKey(key);
    job->setTextData(secret);
    const auto [error, text] = co_await runJob(job);
    if (error == QKeychain::NoError)
        co_return;
    if (noSecureStore(error)) {
        fallBack(text);
        co_await m_memory.write(key, secret);
        co_return;
    }
    throw CredentialStoreError(text);
}

QCoro::Task<> KeychainCredentialStore::remove(QString key) {
    co_await m_memory.remove(key);
    if (m_fallback)
        co_return;
    auto *job = new QKeychain::DeletePasswordJob(m_service);
    job->setKey(key);
    const auto [error, text] = co_await runJob(job);
    if (error == QKeychain::NoError || error == QKeychain::EntryNotFound)
        co_return;
    if (noSecureStore(error)) {
        fallBack(text);
        co_return;
    }
    throw CredentialStoreError(text);
}

} // namespace noxa
