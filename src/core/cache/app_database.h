#pragma once

#include "core/cache/cache_tables.h"

#include <QList>
#include <QObject>
#include <QSqlDatabase>
#include <QString>
#include <QPromise>
#include <QThread>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <QCoroFuture>
#include <QCoroTask>

#include <atomic>
#include <functional>
#include <stdexcept>


namespace noxa {

class DatabaseError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The local cache database ("noxa_cache.sqlite"). Its one SQLite connection
// lives on a worker thread of its own; every statement runs there and the
// awaiting coroutine resumes on its own thread.
class AppDatabase : public QObject {
    Q_OBJECT

public:
    static constexpr int schemaVersion = 2;
    static constexpr auto fileName = "noxa_cache.sqlite";

    // The application data folder + "/noxa_cache.sqlite".
    static QString defaultPath();

    // Nothing is opened until the first statement, which also creates or
    // upgrades the schema (in one transaction).
    explicit AppDatabase(QString path = defaultPath(), QObject *parent = nullptr);
    ~AppDatabase() override;

    QString path() const { return m_path; }

    // The first column of the first row of `sql` (null when there is none).
    // Values are bound positionally; outside text never becomes SQL.
    QCoro::Task<QVariant> scalar(QString sql, QVariantList binds = {});
    // Runs one statement and drops its rows.
    QCoro::Task<> customStatement(QString sql, QVariantList binds = {});
    // Every row as column name -> value.
    QCoro::Task<QList<QVariantMap>> select(QString sql, QVariantList binds = {});

    // Rows of one table, optionally narrowed by a WHERE clause whose values are binds.
    template <typename Row>
    QCoro::Task<QList<Row>> selectRows(QString where = {}, QVariantList binds = {}) {
        const QList<QVariantMap> maps = co_await select(selectSql(Row::table(), where), std::move(binds));
        co_return mapRows<Row>(maps);
    }
    template <typename Row>
    QCoro::Task<> deleteAll() {
        co_await customStatement(deleteSql(Row::table()));
    }
    static QString selectSql(const SqlTable &table, const QString &where);
    static QString deleteSql(const SqlTable &table);

    // The server reported new user data for an item: look its cached rows up.
    QCoro::Task<> updateUserData(QString itemId);
    // Empties all seven tables, then compacts the file.
    QCoro::Task<> clearAllCache();

    // What opening did: "created", "upgraded N -> 2", or empty for a current file.
    QString openOutcome() const;
    // True when the file could not be opened or made: the cache lives in
    // memory for this run. (A damaged file is moved aside and made afresh.)
    bool isInMemory() const { return m_inMemory; }

    // The value of a job run on the database thread, or the text of its failure.
    template <typename T> struct Result {
        T value;
        QString error;
        // The value, or DatabaseError with the failure's text.
        T take() && {
            if (!error.isEmpty())
                throw DatabaseError(error.toStdString());
            return std::move(value);
        }
    };

    // Queues `work` with the connection on the database thread. Waiting on the
    // future blocks without running the event loop (start-up uses that);
    // program logic awaits `run` instead.
    template <typename T> QFuture<Result<T>> submit(std::function<T(QSqlDatabase &)> work) {
        auto promise = std::make_shared<QPromise<Result<T>>>();
        QFuture<Result<T>> future = promise->future();
        promise->start();
        QMetaObject::invokeMethod(m_worker, [this, promise, work = std::move(work)] {
            Result<T> result{};
            try {
                QSqlDatabase db = connection();
                result.value = work(db);
            } catch (const std::exception &e) {
                result.error = QString::fromUtf8(e.what());
            }
            promise->addResult(std::move(result));
            promise->finish();
        });
        return future;
    }

    // Runs `work` with the connection on the database thread. A DatabaseError
    // thrown there is thrown again to the awaiting caller. (Posting happens in
    // this plain function; only the wait is a coroutine.)
    template <typename T> QCoro::Task<T> run(std::function<T(QSqlDatabase &)> work) {
        return awaitResult<T>(submit<T>(std::move(work)));
    }

    // The future of `scalar`, for callers that must not run the event loop.
    QFuture<Result<QVariant>> submitScalar(QString sql, QVariantList binds = {});

private:
    template <typename Row>
    static QList<Row> mapRows(const QList<QVariantMap> &maps) {
        QList<Row> rows;
        rows.reserve(maps.size());
        for (const auto &m : maps)
            rows.append(Row::fromRow(m));
        return rows;
    }
    static constexpr auto kInMemory = ":memory:";
    // (Re)opens the connection on `path`; the error text, or empty.
    QString openAt(const QString &path);
    QString openOnWorker(QSqlDatabase &db);
    QString migrate(QSqlDatabase &db, int stored);

    template <typename T> static QCoro::Task<T> awaitResult(QFuture<Result<T>> future) {
        Result<T> result = co_await future;
        co_return std::move(result).take();
    }

    // The connection of the database thread, opened on first use. Callers
    // hold the handle only for one job, so closing it at the end is clean.
    QSqlDatabase connection();

    QString m_path;
    QString m_connectionName;
    QThread m_thread;
    QObject *m_worker = nullptr; // lives on m_thread; jobs are queued to it
    bool m_opened = false;       // touched on the worker only
    bool m_damaged = false;      // the last open failed on the file itself (worker only)
    std::atomic<bool> m_inMemory = false;
    QString m_openOutcome;       // written on the worker before the first result
};

} // namespace noxa
