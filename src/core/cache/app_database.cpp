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
    m_thread.setObjectName(QStringLiteral("noxa-database"));
    m_worker = new QObject;
    m_worker->moveToThread(&m_thread);
    connect(&m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
    m_thread.start();
}

AppDatabase::~AppDatabase() {
    // The connection is closed on its own thread before the thread ends.
    const QString name = m_connectionName;
    QMetaObject::invokeMethod(m_worker, [name] {
        if (QSqlDatabase::contains(name)) {
            QSqlDatabase::database(name, false).close();
            QSqlDatabase::removeDatabase(name);
        }
    }, Qt::BlockingQueuedConnection);
    m_thread.quit();
    m_thread.wait();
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
    return run<QVariant>([sql = std::move(sql), binds = std::move(binds)](QSqlDatabase &db) {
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
