#include "core/cache/emby_image_cache_manager.h"

#include "support/coro_wait.h"
#include "support/stub_http_server.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <QThread>

#include <gtest/gtest.h>

#include <atomic>

using namespace noxa;
using noxa::test::awaitTask;

namespace {

QByteArray fetch(QNetworkAccessManager &nam, const QString &url) {
    QNetworkReply *reply = nam.get(QNetworkRequest(QUrl(url)));
    QSignalSpy done(reply, &QNetworkReply::finished);
    EXPECT_TRUE(done.wait(5000));
    const QByteArray body = reply->readAll();
    reply->deleteLater();
    return body;
}

QByteArray allCacheBytes(const QString &dir) {
    QByteArray all;
    QDirIterator it(dir, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        if (f.open(QIODevice::ReadOnly))
            all += f.readAll();
    }
    return all;
}

class ArtworkCacheTest : public ::testing::Test {
protected:
    void SetUp() override { EmbyImageCacheManager::setCacheRootForTesting(root.path()); }
    void TearDown() override { EmbyImageCacheManager::setCacheRootForTesting({}); }
    QTemporaryDir root;
};

} // namespace

TEST(ArtworkCacheKeyTest, DropsOnlyTheTokenValue) {
    EXPECT_EQ(artworkCacheKey(QUrl("http://h/emby/Items/1/Images/Primary?maxHeight=300&api_key=SECRET&tag=x"))
                  .toString()
                  .toStdString(),
              "http://h/emby/Items/1/Images/Primary?maxHeight=300&api_key&tag=x");
    EXPECT_EQ(artworkCacheKey(QUrl("http://h/a?b=1")).toString().toStdString(), "http://h/a?b=1");
}

TEST_F(ArtworkCacheTest, ServesRepeatsFromDiskWithoutStoringTheToken) {
    test::StubHttpServer server([](const test::StubRequest &) {
        auto r = test::StubResponse::bytes(QByteArray(2048, 'p'));
        r.contentType = "image/png";
        return r;
    });
    auto nam = EmbyImageCacheManager::instance().createNetworkAccessManager();
    const QString dir = EmbyImageCacheManager::cacheDirectory();
    EXPECT_EQ(QFileInfo(dir).permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::ExeOther), 0);

    const QString url = server.baseUrl() + QStringLiteral("/emby/Items/7/Images/Primary?api_key=SECRET-TOKEN");
    EXPECT_EQ(fetch(*nam, url).size(), 2048);
    EXPECT_GT(allCacheBytes(dir).size(), 2048);
    EXPECT_EQ(fetch(*nam, url).size(), 2048);
    ASSERT_EQ(server.requests().size(), 1) << "the second load comes from the disk cache";
    EXPECT_EQ(server.requests()[0].query(QStringLiteral("api_key")), QStringLiteral("SECRET-TOKEN"))
        << "the download itself carries the token";
    // Another token for the same image hits the same entry.
    fetch(*nam, server.baseUrl() + QStringLiteral("/emby/Items/7/Images/Primary?api_key=OTHER"));
    EXPECT_EQ(server.requests().size(), 1);

    const QByteArray stored = allCacheBytes(dir);
    EXPECT_TRUE(stored.contains("/emby/Items/7/Images/Primary"));
    EXPECT_FALSE(stored.contains("SECRET-TOKEN"));

    // The walk and the removal run off the UI thread.
    std::atomic<int> onUiThread{0}, onWorker{0};
    QThread *ui = QThread::currentThread();
    EmbyImageCacheManager::setFileWorkObserverForTesting([&] { ++(QThread::currentThread() == ui ? onUiThread : onWorker); });
    EXPECT_GT(awaitTask(EmbyImageCacheManager::getCacheSizeBytes()), 2048);
    nam.reset();
    awaitTask(EmbyImageCacheManager::clearCache());
    EmbyImageCacheManager::setFileWorkObserverForTesting({});
    EXPECT_EQ(onUiThread.load(), 0);
    EXPECT_EQ(onWorker.load(), 2);
    EXPECT_FALSE(QFileInfo::exists(dir));
    EXPECT_EQ(awaitTask(EmbyImageCacheManager::getCacheSizeBytes()), 0);
    EmbyImageCacheManager::instance();
    EXPECT_TRUE(QFileInfo::exists(dir)) << "the next use makes the folder again";
}

TEST_F(ArtworkCacheTest, KeepsAtMostTheObjectLimitAndDropsStaleFiles) {
    test::StubHttpServer server([](const test::StubRequest &r) {
        auto resp = test::StubResponse::bytes(r.path.toUtf8());
        resp.contentType = "image/jpeg";
        return resp;
    });
    const QString dir = root.filePath(QStringLiteral("limited"));
    ArtworkNetworkAccessManager nam;
    auto *cache = new ArtworkDiskCache(dir, 3, 7LL * 24 * 3600 * 1000);
    nam.setCache(cache);
    for (int i = 0; i < 6; ++i)
        fetch(nam, server.baseUrl() + QStringLiteral("/img/%1").arg(i));
    cache->cleanUp();
    int files = 0;
    for (QDirIterator it(dir, {QStringLiteral("*.d")}, QDir::Files, QDirIterator::Subdirectories); it.hasNext();
         it.next())
        ++files;
    EXPECT_EQ(files, 3);

    ArtworkDiskCache staleAtOnce(dir, 500, -1);
    staleAtOnce.cleanUp();
    EXPECT_EQ(staleAtOnce.cacheSize(), 0);
}
