#pragma once

#include <QCoroTask>
#include <QHash>
#include <QSet>
#include <QString>
#include <QVariant>

#include <nlohmann/json.hpp>

#include <memory>

namespace noxa {

class AppDatabase;

// The program's handle on the cache database, plus a memory map of cached
// values keyed "media_item_<id>" and "library_<id>". Server events invalidate
// entries; the about page measures and clears the database.
class MediaCacheService {
public:
    explicit MediaCacheService(std::shared_ptr<AppDatabase> database);
    virtual ~MediaCacheService() = default;

    QCoro::Task<> invalidateMediaItem(QString itemId);
    QCoro::Task<> invalidateLibraryCache(QString libraryId);
    // Virtual so a test can watch what the server events hand it.
    virtual QCoro::Task<> updateUserData(QString itemId, nlohmann::ordered_json userData);
    QCoro::Task<> clearAllCache();
    // The database file plus its "-wal" and "-shm" companions; 0 on any failure.
    QCoro::Task<qint64> getDatabaseFileSize() const;

    // For tests and future writers of the memory map.
    void putInMemory(const QString &key, const QVariant &value);
    bool hasInMemory(const QString &key) const { return m_memoryKeys.contains(key); }
    qsizetype memorySize() const { return m_memoryCache.size(); }

    const std::shared_ptr<AppDatabase> &database() const { return m_database; }

private:
    void removeFromMemory(const QString &key);

    std::shared_ptr<AppDatabase> m_database;
    QHash<QString, QVariant> m_memoryCache;
    QSet<QString> m_memoryKeys;
};

} // namespace noxa
