#pragma once

#include "core/cache/cache_tables.h"

#include <QtConcurrent/QtConcurrentRun>

#include <QCoroFuture>
#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QSqlDatabase>
#include <QThreadPool>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <stdexcept>

namespace noxa {

// A failed statement; the text is SQLite's own message.
class DatabaseError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The local cache database ("noxa_cache.sqlite"). The SQLite connection belongs
// to one worker thread and is opened by the first statement, which also creates
// or upgrades the schema; callers on the UI thread only ever await results.
// Every value reaches SQLite as a bound parameter.
class AppDatabase : public QObject {
    Q_OBJECT

public:
    static constexpr int schemaVersion = 2;
    static constexpr auto fileName = "noxa_cache.sqlite";

    // The file inside the application's own data folder.
    static QString defaultPath();

    explicit AppDatabase(QString path = defaultPath(), QObject *parent = nullptr);
    ~AppDatabase() override;

    const QString &path() const { return m_path; }

    // First column of the first row (null when there is none).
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

    // Runs `work` with the (opened, current) connection on the database thread.
    // A DatabaseError thrown there is thrown again to the awaiting caller.
    template <typename T>
    QCoro::Task<T> run(std::function<T(QSqlDatabase &)> work) {
        auto future = QtConcurrent::run(m_pool.get(), [this, work = std::move(work)]() -> Value<T> {
            try {
                QSqlDatabase db = connection();
                return Value<T>{work(db), {}};
            } catch (const std::exception &e) {
                return Value<T>{T{}, QString::fromUtf8(e.what())};
            }
        });
        Value<T> result = co_await future;
        if (!result.error.isEmpty())
            throw DatabaseError(result.error.toStdString());
        co_return result.value;
    }

    // The server reported new user data for an item: look its cached rows up.
    QCoro::Task<> updateUserData(QString itemId);
    // Empties all seven tables, then compacts the file.
    QCoro::Task<> clearAllCache();

    // Statements that ran the creation or upgrade step, for tests and diagnostics:
    // "created", "upgraded N -> 2" or empty when the file was current.
    QString openOutcome() const;

private:
    template <typename Row>
    static QList<Row> mapRows(const QList<QVariantMap> &maps) {
        QList<Row> rows;
        rows.reserve(maps.size());
        for (const auto &m : maps)
            rows.append(Row::fromRow(m));
        return rows;
    }

    template <typename T>
    struct Value {
        T value;
        QString error;
    };
    struct Result {
        QList<QVariantMap> rows;
        QString error;
    };
    QCoro::Task<Result> exec(QString sql, QVariantList binds);
    // On the worker: the connection, opened and migrated on first use.
    QSqlDatabase connection();
    Result runOnWorker(const QString &sql, const QVariantList &binds);
    QString openOnWorker();
    QString migrate(int stored);

    QString m_path;
    QString m_connectionName;
    std::unique_ptr<QThreadPool> m_pool;
    bool m_opened = false;  // touched on the worker only
    QString m_openOutcome;  // written on the worker before the result is delivered
};

} // namespace noxa
