#include "core/cache/app_database.h"

#include "core/logging/app_logger.h"

#include <QAtomicInteger>
#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStandardPaths>
#include <QThreadPool>
#include <QtConcurrent>

#include <QCoroFuture>

namespace noxa {

namespace {

QAtomicInteger<int> g_connectionCounter;

QString errorText(const QSqlError &e) {
    return e.text().trimmed().isEmpty() ? QStringLiteral("unknown SQLite error") : e.text().trimmed();
}

} // namespace

QString AppDatabase::defaultPath() {
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    return QDir(dir).filePath(QLatin1String(fileName));
}

AppDatabase::AppDatabase(QString path, QObject *parent)
    : QObject(parent), m_path(std::move(path)),
      m_connectionName(QStringLiteral("noxa_cache_%1").arg(g_connectionCounter.fetchAndAddRelaxed(1))),
      m_pool(std::make_unique<QThreadPool>()) {
    // One thread that never retires: the SQLite handle must stay on the thread that opened it.
    m_pool->setMaxThreadCount(1);
    m_pool->setExpiryTimeout(-1);
}

AppDatabase::~AppDatabase() {
    const QString name = m_connectionName;
    // Queued behind every pending statement and run on the worker, never stolen
    // by this thread: the connection may only be closed where it lives.
    m_pool->start([name] {
        {
            QSqlDatabase db = QSqlDatabase::database(name, false);
            if (db.isValid())
                db.close();
        }
        QSqlDatabase::removeDatabase(name);
    });
    m_pool->waitForDone();
}

QString AppDatabase::selectSql(const SqlTable &table, const QString &where) {
    QString sql = QStringLiteral("SELECT * FROM \"%1\"").arg(QLatin1String(table.name));
    if (!where.isEmpty())
        sql += QStringLiteral(" WHERE ") + where;
    return sql;
}

QString AppDatabase::deleteSql(const SqlTable &table) {
    return QStringLiteral("DELETE FROM \"%1\"").arg(QLatin1String(table.name));
}

QString AppDatabase::openOutcome() const { return m_openOutcome; }

QCoro::Task<QVariant> AppDatabase::scalar(QString sql, QVariantList binds) {
    const Result r = co_await exec(std::move(sql), std::move(binds));
    if (!r.error.isEmpty())
        throw DatabaseError(r.error.toStdString());
    if (r.rows.isEmpty() || r.rows.first().isEmpty())
        co_return QVariant();
    co_return r.rows.first().first();
}

QCoro::Task<> AppDatabase::customStatement(QString sql, QVariantList binds) {
    const Result r = co_await exec(std::move(sql), std::move(binds));
    if (!r.error.isEmpty())
        throw DatabaseError(r.error.toStdString());
}

QCoro::Task<QList<QVariantMap>> AppDatabase::select(QString sql, QVariantList binds) {
    Result r = co_await exec(std::move(sql), std::move(binds));
    if (!r.error.isEmpty())
        throw DatabaseError(r.error.toStdString());
    co_return std::move(r.rows);
}

QCoro::Task<AppDatabase::Result> AppDatabase::exec(QString sql, QVariantList binds) {
    QFuture<Result> future = QtConcurrent::run(m_pool.get(), [this, sql, binds] { return runOnWorker(sql, binds); });
    Result result = co_await future;
    co_return result;
}

AppDatabase::Result AppDatabase::runOnWorker(const QString &sql, const QVariantList &binds) {
    Result result;
    QSqlDatabase db;
    try {
        db = connection();
    } catch (const DatabaseError &e) {
        result.error = QString::fromUtf8(e.what());
        return result;
    }
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.prepare(sql)) {
        result.error = errorText(q.lastError());
        return result;
    }
    for (const QVariant &b : binds)
        q.addBindValue(b);
    if (!q.exec()) {
        result.error = errorText(q.lastError());
        return result;
    }
    while (q.isSelect() && q.next()) {
        const QSqlRecord rec = q.record();
        QVariantMap row;
        for (int i = 0; i < rec.count(); ++i)
            row.insert(rec.fieldName(i), rec.value(i));
        result.rows.append(std::move(row));
    }
    return result;
}

QSqlDatabase AppDatabase::connection() {
    if (!m_opened) {
        const QString error = openOnWorker();
        if (!error.isEmpty())
            throw DatabaseError(error.toStdString());
        m_opened = true;
    }
    return QSqlDatabase::database(m_connectionName, false);
}

QString AppDatabase::openOnWorker() {
    QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
    if (!db.isValid()) {
        db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
        db.setDatabaseName(m_path);
    }
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    if (!db.isOpen() && !db.open())
        return errorText(db.lastError());
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("PRAGMA user_version")) || !q.next())
        return errorText(q.lastError());
    const int stored = q.value(0).toInt();
    q.finish();
    if (stored == schemaVersion)
        return {};
    // A failed step leaves the file exactly as it was.
    if (!db.transaction())
        return errorText(db.lastError());
    const QString error = migrate(stored);
    if (!error.isEmpty()) {
        db.rollback();
        return error;
    }
    if (!db.commit()) {
        const QString e = errorText(db.lastError());
        db.rollback();
        return e;
    }
    return {};
}

QString AppDatabase::migrate(int stored) {
    QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
    QSqlQuery q(db);
    auto exec = [&](const QString &sql) -> QString { return q.exec(sql) ? QString() : errorText(q.lastError()); };

    if (stored == 0) {
        for (const SqlTable *t : cacheTables())
            if (auto e = exec(t->createSql()); !e.isEmpty())
                return e;
        AppLogger::emby().info(QStringLiteral("数据库创建成功"));
        m_openOutcome = QStringLiteral("created");
    } else {
        AppLogger::emby().info(QStringLiteral("数据库升级: %1 -> %2").arg(stored).arg(schemaVersion));
        m_openOutcome = QStringLiteral("upgraded %1 -> %2").arg(stored).arg(schemaVersion);
        if (stored < 2) {
            for (const SqlTable *t : {&Library::table(), &ImageCacheData::table()}) {
                const SqlColumn expires = t->columns.last();
                const QString name = QLatin1String(t->name);
                if (!exec(QStringLiteral("SELECT 1 FROM \"%1\" LIMIT 1").arg(name)).isEmpty())
                    return errorText(q.lastError());
                const bool hasRows = q.next();
                q.finish();
                if (!hasRows) {
                    if (auto e = exec(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2")
                                          .arg(name, SqlTable::columnSql(expires)));
                        !e.isEmpty())
                        return e;
                    continue;
                }
                // SQLite cannot add a NOT NULL column without a default to a table
                // that holds rows, so the table is rebuilt in the new layout. Old
                // rows get expires_at = cached_at: they count as stale at once.
                QStringList old = t->columnNames();
                old.removeLast();
                const QString oldCols = QStringLiteral("\"") + old.join(QStringLiteral("\", \"")) +
                                        QStringLiteral("\"");
                const QString tmp = name + QStringLiteral("_v1");
                const QStringList steps{QStringLiteral("ALTER TABLE \"%1\" RENAME TO \"%2\"").arg(name, tmp), t->createSql(),
                      QStringLiteral("INSERT INTO \"%1\" (%2, \"expires_at\") SELECT %2, \"cached_at\" FROM \"%3\"")
                          .arg(name, oldCols, tmp),
                      QStringLiteral("DROP TABLE \"%1\"").arg(tmp)};
                for (const QString &sql : steps)
                    if (auto e = exec(sql); !e.isEmpty())
                        return e;
            }
        }
    }
    if (auto e = exec(QStringLiteral("PRAGMA user_version = %1").arg(schemaVersion)); !e.isEmpty())
        return e;
    return {};
}

QCoro::Task<> AppDatabase::updateUserData(QString itemId) {
    const QString where = QString::fromUtf8("\"id\" = ?");
    QVariantList binds;
    binds << itemId;
    const auto rows = co_await selectRows<MediaItemRow>(where, binds);
    if (rows.size() > 1)
        throw DatabaseError(std::string("More than one cached item has the id ") + itemId.toStdString());
    if (rows.size() == 1)
        AppLogger::emby().debug(QString::fromUtf8("更新用户数据: ") + itemId);
}

QCoro::Task<> AppDatabase::clearAllCache() {
    co_await deleteAll<MediaItemRow>();
    co_await deleteAll<EpisodeRow>();
    co_await deleteAll<SeasonRow>();
    co_await deleteAll<Library>();
    co_await deleteAll<LibraryItem>();
    co_await deleteAll<PlaybackInfoRow>();
    co_await deleteAll<ImageCacheData>();
    co_await customStatement(QString::fromUtf8("VACUUM"));
    AppLogger::emby().info(QString::fromUtf8("所有缓存已清空"));
}

} // namespace noxa
