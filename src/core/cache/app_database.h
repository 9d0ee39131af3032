#pragma once

#include "core/cache/cache_tables.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <memory>
#include <stdexcept>

class QThreadPool;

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
class AppDatabase {
public:
    static constexpr int schemaVersion = 2;
    static constexpr auto fileName = "noxa_cache.sqlite";

    // The file inside the application's own data folder.
    static QString defaultPath();

    explicit AppDatabase(QString path = defaultPath());
    ~AppDatabase();
    AppDatabase(const AppDatabase &) = delete;
    AppDatabase &operator=(const AppDatabase &) = delete;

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

    struct Result {
        QList<QVariantMap> rows;
        QString error;
    };
    QCoro::Task<Result> run(QString sql, QVariantList binds);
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
