#include "core/cache/app_database.h"

#include <QAtomicInteger>
#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>

namespace noxa {

QString AppDatabase::defaultPath() {
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/noxa_cache.sqlite");
}

AppDatabase::AppDatabase(QString path, QObject *parent) : QObject(parent), m_path(std::move(path)) {
    static QAtomicInteger<int> counter;
    m_connectionName = QStringLiteral("noxa_cache_%1").arg(counter.fetchAndAddRelaxed(1));
    // One thread that never expires: the connection belongs to it for the
    // database's whole life.
    m_pool.setMaxThreadCount(1);
    m_pool.setExpiryTimeout(-1);
}

AppDatabase::~AppDatabase() {
    // The connection is closed on its own thread. waitForDone, unlike a
    // future's wait, never runs the job on this thread instead.
    const QString name = m_connectionName;
    m_pool.start([name] {
        if (QSqlDatabase::contains(name)) {
            QSqlDatabase::database(name, false).close();
            QSqlDatabase::removeDatabase(name);
        }
    });
    m_pool.waitForDone();
}

QSqlDatabase AppDatabase::connection() {
    QSqlDatabase db;
    if (QSqlDatabase::contains(m_connectionName)) {
        db = QSqlDatabase::database(m_connectionName, false);
    } else {
        QDir().mkpath(QFileInfo(m_path).absolutePath());
        db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
        db.setDatabaseName(m_path);
    }
    if (!db.isOpen() && !db.open())
        throw DatabaseError(QStringLiteral("Cannot open %1: %2").arg(m_path, db.lastError().text()).toStdString());
    return db;
}

QCoro::Task<QVariant> AppDatabase::scalar(QString sql, QVariantList binds) {
    co_return co_await run<QVariant>([sql = std::move(sql), binds = std::move(binds)](QSqlDatabase &db) {
        QSqlQuery query(db);
        if (!query.prepare(sql))
            throw DatabaseError(query.lastError().text().toStdString());
        for (const auto &value : binds)
            query.addBindValue(value);
        if (!query.exec())
            throw DatabaseError(query.lastError().text().toStdString());
        return query.next() ? query.value(0) : QVariant();
    });
}

} // namespace noxa
