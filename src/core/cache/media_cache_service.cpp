/*
 * Keeps cached values in memory beside the cache database and drops them on request. The values
 * live in a map and their keys also in a set, and both change together so that lookups by key and
 * the reported size agree. A full clear empties memory before it waits for the database, so
 * nothing that runs meanwhile finds an old value.
 */
#include "core/cache/media_cache_service.h"

#include "core/cache/app_database.h"
#include "core/logging/app_logger.h"

#include <QFileInfo>

namespace noxa {

MediaCacheService::MediaCacheService(std::shared_ptr<AppDatabase> database) : m_database(std::move(database)) {}

void MediaCacheService::putInMemory(const QString &key, const QVariant &value) {
    m_memoryCache.insert(key, value);
    m_memoryKeys.insert(key);
}

void MediaCacheService::removeFromMemory(const QString &key) {
    m_memoryCache.remove(key);
    m_memoryKeys.remove(key);
}

QCoro::Task<> MediaCacheService::invalidateMediaItem(QString itemId) {
    removeFromMemory(QString::fromUtf8("media_item_") + itemId);
    co_return;
}

QCoro::Task<> MediaCacheService::invalidateLibraryCache(QString libraryId) {
    AppLogger::emby().info(QString::fromUtf8("使媒体库缓存失效: ") + libraryId);
    const QString libraryKey = QString::fromUtf8("library_") + libraryId;
    // Removal changes the key set being walked, so the doomed keys are collected first.
    QStringList doomed;
    // An item key carries no library id, so invalidating one library drops every cached item.
    for (const QString &key : std::as_const(m_memoryKeys))
        if (key.contains(QLatin1String("media_item_")) || key.contains(libraryKey))
            doomed << key;
    for (const QString &key : doomed)
        removeFromMemory(key);
    co_return;
}

QCoro::Task<> MediaCacheService::updateUserData(QString itemId, nlohmann::ordered_json userData) {
    Q_UNUSED(userData);
    AppLogger::emby().debug(QString::fromUtf8("更新用户数据: ") + itemId);
    co_await m_database->updateUserData(itemId);
}

QCoro::Task<> MediaCacheService::clearAllCache() {
    m_memoryCache.clear();
    m_memoryKeys.clear();
    co_await m_database->clearAllCache();
    AppLogger::emby().info(QString::fromUtf8("所有缓存已清空"));
}

QCoro::Task<qint64> MediaCacheService::getDatabaseFileSize() const {
    const QString path = m_database ? m_database->path() : AppDatabase::defaultPath();
    qint64 size = 0;
    // A companion file may be absent and then adds nothing; recent writes can still sit in "-wal"
    // alone.
    for (const QString &p : {path, path + QString::fromUtf8("-wal"), path + QString::fromUtf8("-shm")}) {
        const QFileInfo info(p);
        if (info.exists())
            size += info.size();
    }
    co_return size;
}

} // namespace noxa
