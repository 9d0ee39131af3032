/*
 * Runs the SQLite cache on a worker thread: a statement is queued as a job, and the first job to
 * run opens the connection, checks the schema version and migrates if needed. If the file cannot
 * be used, opening falls back to a fresh file or to memory. The opening steps report failure as
 * text, where an empty string means success. Statement failures are thrown as DatabaseError,
 * travel back as text in the job's Result and are thrown again on the waiting side.
 */
#include "core/cache/app_database.h"

#include "core/logging/app_logger.h"
#include "core/utils/owner_only.h"

#include <QAtomicInteger>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStandardPaths>

namespace noxa {

QString AppDatabase::defaultPath() {
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/noxa_cache.sqlite");
}

AppDatabase::AppDatabase(QString path, QObject *parent) : QObject(parent), m_path(std::move(path)) {
    static QAtomicInteger<int> counter;
    // Qt keeps connections in one registry for the whole process, by name, so the counter keeps
    // two instances from sharing or replacing each other's connection.
    m_connectionName = QStringLiteral("noxa_cache_%1").arg(counter.fetchAndAddRelaxed(1));
    m_thread.setObjectName(QStringLiteral("noxa-database"));
    // Created without a parent, because Qt does not move an object that has one to another thread.
    m_worker = new QObject;
    m_worker->moveToThread(&m_thread);
    connect(&m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
    m_thread.start();
}

AppDatabase::~AppDatabase() {
    // The connection is closed on its own thread before the thread ends.
    const QString name = m_connectionName;
    // The blocking call waits behind jobs already queued, so they finish first. It would deadlock
    // if the destructor ran on the database thread itself.
    QMetaObject::invokeMethod(m_worker, [name] {
        if (QSqlDatabase::contains(name)) {
            // The false argument keeps Qt from opening a closed connection just to close it again.
            QSqlDatabase::database(name, false).close();
            QSqlDatabase::removeDatabase(name);
        }
    }, Qt::BlockingQueuedConnection);
    m_thread.quit();
    m_thread.wait();
}

QString AppDatabase::openAt(const QString &path) {
    // A second attempt reuses the connection name, so the earlier connection is removed first. The
    // handles of that attempt were local to it and are gone by now, as removeDatabase requires.
    if (QSqlDatabase::contains(m_connectionName)) {
        QSqlDatabase::database(m_connectionName, false).close();
        QSqlDatabase::removeDatabase(m_connectionName);
    }
    // What was cached (servers, items, what was watched) is the user's alone.
    if (path != QLatin1String(kInMemory)) {
        // Done before SQLite opens the file. The side files can hold database content too, so
        // those that exist get the same restriction; the in-memory name is no file and is skipped.
        makeOwnerOnlyFile(path);
        for (const char *companion : {"-wal", "-shm", "-journal"})
            if (QFileInfo::exists(path + QLatin1String(companion)))
                QFile::setPermissions(path + QLatin1String(companion), QFile::ReadOwner | QFile::WriteOwner);
    }
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
    db.setDatabaseName(path);
    // Reset for each attempt, so the flag speaks only of the latest one.
    m_damaged = false;
    if (!db.open()) {
        m_damaged = QFileInfo(path).isFile(); // an unreadable file; a folder is never moved
        return QStringLiteral("Cannot open %1: %2").arg(path, db.lastError().text());
    }
    return openOnWorker(db);
}

namespace {
// Keeps the bad file beside the new one: "noxa_cache.sqlite.broken-20260101-120000".
bool moveAside(const QString &path) {
    if (!QFileInfo(path).isFile())
        return false;
    const QString aside = path + QStringLiteral(".broken-") +
                          QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    // If the rename fails, the old file stays where it is and the caller goes on to the in-memory
    // database.
    if (!QFile::rename(path, aside))
        return false;
    // The side files belong to the old database and must not be left for the new file of the same
    // name. Often they do not exist, so a failed rename is ignored.
    for (const char *suffix : {"-wal", "-shm", "-journal"})
        QFile::rename(path + QLatin1String(suffix), aside + QLatin1String(suffix));
    AppLogger::storage().warning(QStringLiteral("缓存数据库已移至一旁"), aside);
    return true;
}
} // namespace

// Makes up to three attempts: the file, the file again after a damaged one was moved aside, then
// memory. A failure that is not damage, such as a locked file, skips the second attempt and leaves
// the file in place.
QSqlDatabase AppDatabase::connection() {
    if (m_opened)
        return QSqlDatabase::database(m_connectionName, false);
    // The cache holds nothing the server does not: a file that will not open
    // must never keep the program from starting.
    QString error = openAt(m_path);
    if (!error.isEmpty() && m_damaged) {
        AppLogger::storage().warning(QStringLiteral("缓存数据库无法打开或已损坏，重新创建"), error);
        if (moveAside(m_path))
            error = openAt(m_path);
    }
    if (!error.isEmpty()) {
        AppLogger::storage().warning(QStringLiteral("缓存数据库不可写入，本次运行仅在内存中缓存"), error);
        m_inMemory = true;
        error = openAt(QLatin1String(kInMemory));
    }
    if (!error.isEmpty())
        throw DatabaseError(error.toStdString());
    // Set only after success, so when even memory fails and the call throws, the next job tries to
    // open again.
    m_opened = true;
    return QSqlDatabase::database(m_connectionName, false);
}

QFuture<AppDatabase::Result<QVariant>> AppDatabase::submitScalar(QString sql, QVariantList binds) {
    return submit<QVariant>([sql = std::move(sql), binds = std::move(binds)](QSqlDatabase &db) {
        QSqlQuery query(db);
        // An exception thrown in here does not leave the worker thread; submit() catches it and
        // stores its text in the Result.
        if (!query.prepare(sql))
            throw DatabaseError(query.lastError().text().toStdString());
        for (const auto &value : binds)
            query.addBindValue(value);
        if (!query.exec())
            throw DatabaseError(query.lastError().text().toStdString());
        // No row and a null in the first column both come back as a null QVariant.
        return query.next() ? query.value(0) : QVariant();
    });
}

QCoro::Task<QVariant> AppDatabase::scalar(QString sql, QVariantList binds) {
    return awaitResult<QVariant>(submitScalar(std::move(sql), std::move(binds)));
}

namespace {
// Callers read an empty string as success, so a blank driver message is replaced; otherwise a
// failure would pass unnoticed.
QString errorText(const QSqlError &e) {
    return e.text().trimmed().isEmpty() ? QStringLiteral("unknown SQLite error") : e.text().trimmed();
}
} // namespace

QString AppDatabase::openOnWorker(QSqlDatabase &db) {
    QSqlQuery q(db);
    // SQLite reads the file only when a statement needs it, so a file that is no database can open
    // without error and fail here first.
    if (!q.exec(QStringLiteral("PRAGMA user_version")) || !q.next()) {
        // Not a database, or a damaged one; a busy or locked file is left alone.
        const QString code = q.lastError().nativeErrorCode();
        m_damaged = code == QLatin1String("26") || code == QLatin1String("11");
        return errorText(q.lastError());
    }
    const int stored = q.value(0).toInt();
    // Ends the read before the transaction starts.
    q.finish();
    if (stored == schemaVersion)
        return {};
    // A failed step leaves the file exactly as it was.
    if (!db.transaction())
        return errorText(db.lastError());
    // The schema changes and the new version number share one transaction, so the file cannot end
    // up with one and not the other.
    const QString error = migrate(db, stored);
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

// Expects the caller to hold the transaction. It stops at the first failing statement and returns
// its text; the rollback is the caller's task.
QString AppDatabase::migrate(QSqlDatabase &db, int stored) {
    QSqlQuery q(db);
    auto exec = [&](const QString &sql) -> QString { return q.exec(sql) ? QString() : errorText(q.lastError()); };

    // A new SQLite file has user_version 0. Its tables are created in the current layout at once,
    // without passing through the older one.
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
                // Relies on expires_at being the last column of both tables, here and at
                // removeLast() below. A column declared after it would make this step add the
                // wrong one.
                const SqlColumn expires = t->columns.last();
                const QString name = QLatin1String(t->name);
                if (!exec(QStringLiteral("SELECT 1 FROM \"%1\" LIMIT 1").arg(name)).isEmpty())
                    return errorText(q.lastError());
                // Only whether a row exists matters. The query is finished before the table is
                // altered, since an open read can block that.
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
                // The order matters: createSql() says IF NOT EXISTS, so without the rename first
                // it would leave the old table in place. For "libraries" the rows move to
                // "libraries_v1", are copied into the new table and the old one is dropped. The
                // copy reads cached_at twice, once for itself and once for expires_at.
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

QCoro::Task<QList<QVariantMap>> AppDatabase::select(QString sql, QVariantList binds) {
    return run<QList<QVariantMap>>([sql = std::move(sql), binds = std::move(binds)](QSqlDatabase &db) {
        QSqlQuery q(db);
        // Rows are read once from first to last, so the driver need not keep earlier ones.
        q.setForwardOnly(true);
        if (!q.prepare(sql))
            throw DatabaseError(errorText(q.lastError()).toStdString());
        for (const QVariant &b : binds)
            q.addBindValue(b);
        if (!q.exec())
            throw DatabaseError(errorText(q.lastError()).toStdString());
        QList<QVariantMap> rows;
        // A statement that yields no rows gives an empty list, which lets customStatement() share
        // this path.
        while (q.isSelect() && q.next()) {
            const QSqlRecord rec = q.record();
            QVariantMap row;
            // Keyed by column name: if a join returns two columns of the same name, the later one
            // replaces the earlier.
            for (int i = 0; i < rec.count(); ++i)
                row.insert(rec.fieldName(i), rec.value(i));
            rows.append(std::move(row));
        }
        return rows;
    });
}

QCoro::Task<> AppDatabase::customStatement(QString sql, QVariantList binds) {
    co_await select(std::move(sql), std::move(binds));
}

// The clause is inserted as it stands, so it must be SQL written in the program, with a ? for each
// value.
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

QCoro::Task<> AppDatabase::updateUserData(QString itemId) {
    const QString where = QString::fromUtf8("\"id\" = ?");
    QVariantList binds;
    binds << itemId;
    const auto rows = co_await selectRows<MediaItemRow>(where, binds);
    // The table's key is id plus server_id, so two servers can each have a row with this id; that
    // ends in an error.
    if (rows.size() > 1)
        throw DatabaseError(std::string("More than one cached item has the id ") + itemId.toStdString());
    if (rows.size() == 1)
        AppLogger::emby().debug(QString::fromUtf8("更新用户数据: ") + itemId);
}

// The deletes are separate jobs without a common transaction: if one fails, the tables before it
// stay empty and the rest are untouched. VACUUM comes last to release the space they freed, and
// SQLite refuses it inside a transaction. A new table needs its own line here.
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
