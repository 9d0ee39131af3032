#pragma once

#include <QCoroTask>
#include <QNetworkAccessManager>
#include <QHash>
#include <QNetworkDiskCache>
#include <QPointer>
#include <QQmlNetworkAccessManagerFactory>
#include <QString>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>

class QNetworkReply;
class QSettings;

namespace noxa {

// Bounds of one image download, so a hostile or broken server can neither
// fill the memory and the cache folder nor hold a connection for the life of
// the program. Artwork is at most a few megabytes; an answer over the size is
// refused as soon as it announces or delivers more, and one still arriving at
// the deadline (even a byte now and then) ends. Neither is cached.
struct ArtworkLimits {
    qint64 maxBytes = 32LL * 1024 * 1024;
    std::chrono::milliseconds deadline{std::chrono::seconds(60)};
    std::chrono::milliseconds idleTimeout{std::chrono::seconds(30)};

    // Settings "image_max_response_mb" and "image_deadline_s"; missing or
    // invalid values keep the defaults.
    static ArtworkLimits fromSettings(const QSettings &settings);
};

// Ends `reply` (an error, so the cache drops what it had begun to store) once
// it passes the size or the deadline of `limits`.
void guardArtworkReply(QNetworkReply *reply, const ArtworkLimits &limits);

// Removes the value of every "api_key" query key: the cache's entry key and
// its stored metadata never hold an access token.
QUrl artworkCacheKey(const QUrl &url);

// The disk cache behind every network image: entries keyed without tokens,
// files unused for the stale period removed, and at most `maxObjects` files
// kept (the least recently used go first).
class ArtworkDiskCache : public QNetworkDiskCache {
    Q_OBJECT
public:
    ArtworkDiskCache(const QString &directory, int maxObjects, qint64 stalePeriodMs, QObject *parent = nullptr);

    QNetworkCacheMetaData metaData(const QUrl &url) override;
    void updateMetaData(const QNetworkCacheMetaData &metaData) override;
    QIODevice *data(const QUrl &url) override;
    bool remove(const QUrl &url) override;
    QIODevice *prepare(const QNetworkCacheMetaData &metaData) override;
    void insert(QIODevice *device) override;

    // Applies the stale period and the object limit now.
    void cleanUp();

protected:
    qint64 expire() override;

private:
    // Makes the removed folder and its layout again; false when it cannot.
    bool layOutAgain();

    int m_maxObjects;
    qint64 m_stalePeriodMs;
    int m_insertsSinceCleanUp = 0;
};

// The network access of QML images: GET answers come from the artwork cache
// when it has them, and the full address (token included) is what is fetched.
// Every download is bounded by the limits. A GET for an address that is being
// downloaded already waits for that download and is then read from the cache:
// one picture shown at two sizes at once (pixmaps are kept per size) costs
// one download.
class ArtworkNetworkAccessManager : public QNetworkAccessManager {
    Q_OBJECT
public:
    explicit ArtworkNetworkAccessManager(QObject *parent = nullptr);
    explicit ArtworkNetworkAccessManager(ArtworkLimits limits, QObject *parent = nullptr);

    const ArtworkLimits &limits() const { return m_limits; }

protected:
    QNetworkReply *createRequest(Operation op, const QNetworkRequest &request, QIODevice *outgoingData) override;

private:
    QNetworkReply *fetch(const QNetworkRequest &request);

    ArtworkLimits m_limits;
    // The downloads under way, by address.
    QHash<QUrl, QPointer<QNetworkReply>> m_downloading;
};

// Settings of the one artwork cache and the operations of the about page.
class EmbyImageCacheManager {
public:
    static constexpr auto cacheKey = "emby_image_cache";
    static constexpr qint64 stalePeriodMs = 7LL * 24 * 3600 * 1000;
    static constexpr int maxNrOfCacheObjects = 500;

    // "emby_image_cache" inside the user's own cache folder.
    static QString cacheDirectory();
    // Tests point the cache at a temporary folder (empty restores the default).
    static void setCacheRootForTesting(const QString &root);

    // The manager, created on first use (folder made owner-only, stale files
    // removed). Throws when creating it failed; no new attempt follows until
    // clearCache().
    static EmbyImageCacheManager &instance();

    // A network access manager over the cache, for one QML engine or a test.
    std::unique_ptr<QNetworkAccessManager> createNetworkAccessManager(ArtworkLimits limits = {}) const;
    const QString &directory() const { return m_directory; }

    // Both walk the folder on a worker thread, never the UI thread.
    static QCoro::Task<qint64> getCacheSizeBytes();
    // Never throws: false when the folder (or some of it) could not be
    // removed, which is logged and is for the caller to tell.
    static QCoro::Task<bool> clearCache();
    // Removes every cached picture of one item ("/Items/<id>/Images/..."), so
    // a replaced image is fetched again even where its address stayed the
    // same. Returns how many entries went.
    static QCoro::Task<int> evictItemImages(QString itemId);
    // Runs where that file work runs (tests check the thread). Set it before
    // the work starts, and clear it after.
    static void setFileWorkObserverForTesting(std::function<void()> observer);

private:
    explicit EmbyImageCacheManager(QString directory);
    static std::unique_ptr<EmbyImageCacheManager> createCacheManager();

    QString m_directory;
};

// Installed on the QML engine so every Image with a server address uses the cache.
class EmbyImageNetworkAccessManagerFactory : public QQmlNetworkAccessManagerFactory {
public:
    explicit EmbyImageNetworkAccessManagerFactory(ArtworkLimits limits = {}) : m_limits(limits) {}
    QNetworkAccessManager *create(QObject *parent) override;

private:
    const ArtworkLimits m_limits;
};

} // namespace noxa
