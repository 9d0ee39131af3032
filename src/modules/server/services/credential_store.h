#pragma once

#include <QCoroTask>
#include <QHash>
#include <QString>

#include <optional>
#include <stdexcept>

namespace noxa {

// The secure store refused or broke. what() is "Exception: <message>", as the
// client's errors read.
class CredentialStoreError : public std::runtime_error {
public:
    explicit CredentialStoreError(const QString &message)
        : std::runtime_error(("Exception: " + message).toStdString()), m_message(message) {}
    const QString &message() const { return m_message; }

private:
    QString m_message;
};

// Where sign-in tokens live, keyed by server id. Never the settings file.
class CredentialStore {
public:
    virtual ~CredentialStore() = default;
    virtual QCoro::Task<std::optional<QString>> read(QString key) = 0;
    virtual QCoro::Task<> write(QString key, QString secret) = 0;
    virtual QCoro::Task<> remove(QString key) = 0;
};

// Tokens kept in memory only, for tests and for a run without a secure store.
class InMemoryCredentialStore : public CredentialStore {
public:
    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<> write(QString key, QString secret) override;
    QCoro::Task<> remove(QString key) override;
    const QHash<QString, QString> &entries() const { return m_entries; }

private:
    QHash<QString, QString> m_entries;
};

// The platform's secure store through QtKeychain (Secret Service on Linux).
// When the platform has no secure store at all, tokens are kept in memory for
// this run only and a warning is logged once; they are never written in the clear.
class KeychainCredentialStore : public CredentialStore {
public:
    explicit KeychainCredentialStore(QString service = QStringLiteral("Noxa"));
    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<> write(QString key, QString secret) override;
    QCoro::Task<> remove(QString key) override;
    // True once the store fell back to memory for this run.
    bool usingMemoryFallback() const { return m_fallback; }

private:
    void fallBack(const QString &reason);

    QString m_service;
    bool m_fallback = false;
    InMemoryCredentialStore m_memory;
};

} // namespace noxa
