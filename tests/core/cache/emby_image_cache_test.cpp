/*
 * Drives the artwork cache through real HTTP on the loopback address and judges it by three
 * things: what the caller received, how many requests reached the server, and which bytes lie in
 * the cache folder. The fixture gives its tests an empty temporary cache root, which is what makes
 * exact request counts meaningful. Small pictures come from a stub server, oversized or slow ones
 * from a streaming server that makes its bytes while sending. Requests go straight through a
 * network manager or through Image elements of a QML engine. The streaming server lives on the
 * test thread, so a wait has to run the event loop or nothing is ever answered.
 */
#include "core/cache/emby_image_cache_manager.h"

#include "support/coro_wait.h"
#include "support/stub_http_server.h"

#include <QBuffer>
#include <QDirIterator>
#include <QImage>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QFile>
#include <QFileInfo>
#include <QNetworkReply>
#include <QPointer>
#include <QSettings>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>

#include <QThread>

#include <gtest/gtest.h>

#include <atomic>

using namespace noxa;
using noxa::test::awaitTask;

namespace {

// Blocks in a nested event loop until the reply ends. The error code is not looked at, so callers
// notice a failed load only by the size of the body; a timeout after 5 s marks the test as failed
// but still returns what has arrived.
QByteArray fetch(QNetworkAccessManager &nam, const QString &url) {
    QNetworkReply *reply = nam.get(QNetworkRequest(QUrl(url)));
    // wait() needs a signal emitted after the spy is connected, so the spy is set up before the
    // event loop runs again.
    QSignalSpy done(reply, &QNetworkReply::finished);
    EXPECT_TRUE(done.wait(5000));
    const QByteArray body = reply->readAll();
    reply->deleteLater();
    return body;
}

// Joins the contents of the files at any depth, metadata included, so that one contains() can tell
// whether an address or a token was written anywhere. A missing folder gives an empty array.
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

// Answers every request with an image body made up as it is sent: `total`
// bytes in 64 KiB pieces (the next one once the last has left), or, with a
// trickle interval, one byte per interval. Nothing of the size is held.
class StreamingImageServer : public QObject {
public:
    struct Mode {
        qint64 total = 0;
        // When false no Content-Length is sent, and the client learns the end of the body only
        // from the closed connection.
        bool announceLength = true;
        // Zero means full speed; above zero, one byte is sent per this many milliseconds.
        int trickleMs = 0;
    };

    explicit StreamingImageServer(Mode mode) : m_mode(mode) {
        m_server.listen(QHostAddress::LocalHost);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            // One newConnection signal may stand for several waiting connections, so the queue is
            // emptied each time.
            while (QTcpSocket *socket = m_server.nextPendingConnection())
                serve(socket);
        });
    }
    QString baseUrl() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort()); }
    int requests() const { return m_requests; }
    // Counts bytes handed to the socket, which can be ahead of what the client has read.
    qint64 bytesSent() const { return m_sent; }
    int openConnections() const { return m_open; }

private:
    // Sends one answer per connection. The state lives in shared pointers because the handlers
    // outlive this call and sendMore is copied into them: the copies have to count down the same
    // number.
    void serve(QTcpSocket *socket) {
        ++m_open;
        auto remaining = std::make_shared<qint64>(m_mode.total);
        auto started = std::make_shared<bool>(false);
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            --m_open;
            socket->deleteLater();
        });
        const auto sendMore = [this, socket, remaining] {
            static const QByteArray piece(64 * 1024, '\xff');
            // A timer tick can still come between the client hanging up and the deferred deletion
            // of the socket; nothing may be written or counted then.
            if (socket->state() != QAbstractSocket::ConnectedState)
                return;
            // disconnectFromHost() still delivers what is queued, then closes, which ends a body
            // sent without a length.
            if (*remaining <= 0) {
                socket->disconnectFromHost();
                return;
            }
            // The last piece is cut to what is left: a total of 100000 goes out as 65536 and then
            // 34464 bytes.
            const qint64 n = m_mode.trickleMs > 0 ? 1 : std::min<qint64>(*remaining, piece.size());
            socket->write(piece.constData(), n);
            *remaining -= n;
            m_sent += n;
        };
        // The empty line that ends a request head starts the answer, and the flag keeps later data
        // on the same connection from starting a second one.
        connect(socket, &QTcpSocket::readyRead, this, [this, socket, started, sendMore] {
            if (*started || !socket->readAll().contains("\r\n\r\n"))
                return;
            *started = true;
            ++m_requests;
            // "Connection: close" stops the client from reusing the connection, so a repeated
            // download shows up as a new connection and a new request.
            QByteArray head = "HTTP/1.1 200 OK\r\nContent-Type: image/jpeg\r\nConnection: close\r\n";
            if (m_mode.announceLength)
                head += "Content-Length: " + QByteArray::number(m_mode.total) + "\r\n";
            socket->write(head + "\r\n");
            if (m_mode.trickleMs > 0) {
                // Owned by the socket, so the trickle ends with the connection.
                auto *timer = new QTimer(socket);
                connect(timer, &QTimer::timeout, socket, sendMore);
                timer->start(m_mode.trickleMs);
            } else {
                // Waiting for an empty buffer keeps no more than the head and one piece queued
                // here. The sent count therefore stops growing soon after the client stops
                // reading, which the size limit test relies on.
                connect(socket, &QTcpSocket::bytesWritten, socket, [socket, sendMore] {
                    if (socket->bytesToWrite() == 0)
                        sendMore();
                });
                sendMore();
            }
        });
    }

    Mode m_mode;
    QTcpServer m_server;
    int m_requests = 0;
    int m_open = 0;
    qint64 m_sent = 0;
};

struct FetchResult {
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    qint64 bytes = 0;
};

// Like fetch(), but keeps the error and lets the caller choose the patience. The expectation is
// that the manager ends the reply, by refusal or deadline, before timeoutMs; if it does not, the
// result describes an unfinished reply.
FetchResult fetchWithin(QNetworkAccessManager &nam, const QString &url, int timeoutMs) {
    QNetworkReply *reply = nam.get(QNetworkRequest(QUrl(url)));
    QSignalSpy done(reply, &QNetworkReply::finished);
    EXPECT_TRUE(done.wait(timeoutMs)) << "the download ended by itself";
    FetchResult result{reply->error(), reply->readAll().size()};
    reply->deleteLater();
    return result;
}

// Counts files of any kind at any depth, so a leftover partial download counts as well. The
// iterator moves only through next() in the loop's last clause. A missing folder counts as 0.
int cachedEntries(const QString &dir) {
    int files = 0;
    for (QDirIterator it(dir, QDir::Files, QDirIterator::Subdirectories); it.hasNext(); it.next())
        ++files;
    return files;
}

// An Image becomes ready only for data it can decode, so tests that show pictures need a real PNG
// rather than filler bytes.
QByteArray pngPicture() {
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QImage(8, 8, QImage::Format_RGB32).save(&buffer, "PNG");
    return png;
}

// Shows `url` in an Image as the pages show one and gives its final status
// (1 ready, 3 error). `cache: false`, so a repeat is not served from the
// decoded pictures in memory but through the network.
int showPicture(QQmlEngine &engine, const QString &url) {
    QQmlComponent component(&engine);
    component.setData(QStringLiteral("import QtQuick\nImage { cache: false; source: \"%1\" }").arg(url).toUtf8(), QUrl());
    std::unique_ptr<QObject> image(component.create());
    EXPECT_TRUE(image) << component.errorString().toStdString();
    // 2 is the loading status. A load still running after 30 s fails here and gives 2 to the
    // caller, so a comparison with 1 fails too.
    EXPECT_TRUE(image && QTest::qWaitFor([&] { return image->property("status").toInt() != 2; }, 30000));
    // -1 is no Image status; it stands for a component that could not be created.
    return image ? image->property("status").toInt() : -1;
}

// Gives each test its own cache root. The root is reset in TearDown, before the member `root` is
// destroyed and removes its folder, so the cache is not left pointing at a deleted place.
class ArtworkCacheTest : public ::testing::Test {
protected:
    void SetUp() override { EmbyImageCacheManager::setCacheRootForTesting(root.path()); }
    void TearDown() override { EmbyImageCacheManager::setCacheRootForTesting({}); }
    QTemporaryDir root;
};

} // namespace

// The parameter's name and place stay in the key and only "=SECRET" goes. Two tokens thus share
// one entry, while other parameters such as maxHeight still tell pictures apart.
TEST(ArtworkCacheKeyTest, DropsOnlyTheTokenValue) {
    EXPECT_EQ(artworkCacheKey(QUrl("http://h/emby/Items/1/Images/Primary?maxHeight=300&api_key=SECRET&tag=x"))
                  .toString()
                  .toStdString(),
              "http://h/emby/Items/1/Images/Primary?maxHeight=300&api_key&tag=x");
    EXPECT_EQ(artworkCacheKey(QUrl("http://h/a?b=1")).toString().toStdString(), "http://h/a?b=1");
}

TEST_F(ArtworkCacheTest, ServesRepeatsFromDiskWithoutStoringTheToken) {
    test::StubHttpServer server([](const test::StubRequest &) {
        // Filler bytes are enough, since nothing decodes the body in this test.
        auto r = test::StubResponse::bytes(QByteArray(2048, 'p'));
        r.contentType = "image/png";
        return r;
    });
    auto nam = EmbyImageCacheManager::instance().createNetworkAccessManager();
    const QString dir = EmbyImageCacheManager::cacheDirectory();
    // Neither the group nor others may read the folder, and others may not enter it.
    EXPECT_EQ(QFileInfo(dir).permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::ExeOther), 0);

    const QString url = server.baseUrl() + QStringLiteral("/emby/Items/7/Images/Primary?api_key=SECRET-TOKEN");
    EXPECT_EQ(fetch(*nam, url).size(), 2048);
    // Strictly more than the 2048 bytes of the body, because the address and headers are stored
    // with it.
    EXPECT_GT(allCacheBytes(dir).size(), 2048);
    EXPECT_EQ(fetch(*nam, url).size(), 2048);
    // Stops the test on failure, because the next check reads requests()[0].
    ASSERT_EQ(server.requests().size(), 1) << "the second load comes from the disk cache";
    EXPECT_EQ(server.requests()[0].query(QStringLiteral("api_key")), QStringLiteral("SECRET-TOKEN"))
        << "the download itself carries the token";
    // Another token for the same image hits the same entry.
    fetch(*nam, server.baseUrl() + QStringLiteral("/emby/Items/7/Images/Primary?api_key=OTHER"));
    EXPECT_EQ(server.requests().size(), 1);

    const QByteArray stored = allCacheBytes(dir);
    // Finding the path shows that addresses are searchable as plain text in the files; without
    // that, the missing token on the next line would prove nothing.
    EXPECT_TRUE(stored.contains("/emby/Items/7/Images/Primary"));
    EXPECT_FALSE(stored.contains("SECRET-TOKEN"));

    // The walk and the removal run off the UI thread.
    std::atomic<int> onUiThread{0}, onWorker{0};
    QThread *ui = QThread::currentThread();
    // The observer holds references to local variables, so it has to be taken out again before the
    // test returns.
    EmbyImageCacheManager::setFileWorkObserverForTesting([&] { ++(QThread::currentThread() == ui ? onUiThread : onWorker); });
    EXPECT_GT(awaitTask(EmbyImageCacheManager::getCacheSizeBytes()), 2048);
    // Cleared under the live manager, as the window's are.
    awaitTask(EmbyImageCacheManager::clearCache());
    EmbyImageCacheManager::setFileWorkObserverForTesting({});
    EXPECT_EQ(onUiThread.load(), 0);
    // One size walk and one removal. The later size query is not counted, as the observer is gone
    // by then.
    EXPECT_EQ(onWorker.load(), 2);
    EXPECT_FALSE(QFileInfo::exists(dir));
    // The folder does not exist at this point, and asking for its size must give 0 rather than
    // fail.
    EXPECT_EQ(awaitTask(EmbyImageCacheManager::getCacheSizeBytes()), 0);
    EmbyImageCacheManager::instance();
    EXPECT_TRUE(QFileInfo::exists(dir)) << "the next use makes the folder again";
}

// Two pictures of one address loading at once (one picture shown at two
// sizes) make one download: the second waits for it and reads the cache. A
// dropped first load leaves the second to download itself; a dropped second
// leaves the first alone.
TEST_F(ArtworkCacheTest, LoadsOfOneAddressAtOnceMakeOneDownload) {
    test::StubHttpServer server([](const test::StubRequest &) {
        auto r = test::StubResponse::bytes(QByteArray(4096, 'p'));
        r.contentType = "image/png";
        return r;
    });
    auto nam = EmbyImageCacheManager::instance().createNetworkAccessManager();
    // Each scenario below uses its own item number, so it starts uncached and has its own request
    // count.
    const auto address = [&](const char *item) {
        return QUrl(server.baseUrl() + QStringLiteral("/emby/Items/%1/Images/Backdrop?api_key=T").arg(item));
    };
    const auto requestsFor = [&](const char *item) {
        return server.requestsTo(QStringLiteral("/emby/Items/%1/Images/Backdrop").arg(item)).size();
    };
    // Polls the state instead of waiting for the signal: one reply may finish while the other is
    // being waited for, and a signal missed that way would never come again.
    const auto ended = [](QNetworkReply *reply) {
        return QTest::qWaitFor([reply] { return reply->isFinished(); }, 30000);
    };

    // Both loads start without a return to the event loop in between, so the second meets a
    // running download and not a finished entry.
    std::unique_ptr<QNetworkReply> first(nam->get(QNetworkRequest(address("1"))));
    std::unique_ptr<QNetworkReply> second(nam->get(QNetworkRequest(address("1"))));
    ASSERT_TRUE(ended(first.get()) && ended(second.get()));
    // The load that waited must look like an ordinary one: no error, status 200 and the whole
    // body.
    for (QNetworkReply *reply : {first.get(), second.get()}) {
        EXPECT_EQ(reply->error(), QNetworkReply::NoError);
        EXPECT_EQ(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
        EXPECT_EQ(reply->readAll().size(), 4096);
    }
    EXPECT_EQ(requestsFor("1"), 1);

    first.reset(nam->get(QNetworkRequest(address("2"))));
    second.reset(nam->get(QNetworkRequest(address("2"))));
    // The load the second one is waiting for disappears. The second must still end with all 4096
    // bytes, which it can get only by downloading them itself. How many requests the server saw is
    // left open here.
    first->abort();
    ASSERT_TRUE(ended(second.get()));
    EXPECT_EQ(second->error(), QNetworkReply::NoError);
    EXPECT_EQ(second->readAll().size(), 4096);

    first.reset(nam->get(QNetworkRequest(address("3"))));
    second.reset(nam->get(QNetworkRequest(address("3"))));
    // The reverse case: closing the waiting load gives it the cancelled error, while the first
    // still gets its full body from the single request.
    second->close();
    ASSERT_TRUE(ended(first.get()) && ended(second.get()));
    EXPECT_EQ(second->error(), QNetworkReply::OperationCanceledError);
    EXPECT_EQ(first->error(), QNetworkReply::NoError);
    EXPECT_EQ(first->readAll().size(), 4096);
    EXPECT_EQ(requestsFor("3"), 1);
}

// A program that ends with one picture's two loads done, and the second not
// yet let go, takes both replies down with the manager, each once (the second
// once held the answer it read as a child of its own, which the manager then
// deleted again). A load dropped early lets its answer go with it.
TEST_F(ArtworkCacheTest, AManagerGoesCleanlyWithJoinedLoadsStillHeld) {
    test::StubHttpServer server([](const test::StubRequest &) {
        auto r = test::StubResponse::bytes(QByteArray(4096, 'p'));
        r.contentType = "image/png";
        return r;
    });
    const QUrl address(server.baseUrl() + QStringLiteral("/emby/Items/1/Images/Primary?api_key=T"));
    const auto ended = [](QNetworkReply *reply) {
        return QTest::qWaitFor([reply] { return reply->isFinished(); }, 30000);
    };
    for (const bool firstLetGo : {false, true}) {
        SCOPED_TRACE(firstLetGo ? "the first load let go" : "both loads held");
        auto nam = EmbyImageCacheManager::instance().createNetworkAccessManager();
        // The replies stay owned by the manager, and QPointer turns null when its object is
        // deleted. That shows after the manager is gone whether the replies went with it.
        QPointer<QNetworkReply> first(nam->get(QNetworkRequest(address)));
        QPointer<QNetworkReply> second(nam->get(QNetworkRequest(address)));
        ASSERT_TRUE(ended(first) && ended(second));
        EXPECT_EQ(second->readAll().size(), 4096);
        if (firstLetGo) {
            first->deleteLater();
            // deleteLater() takes effect only in the event loop, so the test waits until the reply
            // is really gone before it destroys the manager.
            ASSERT_TRUE(QTest::qWaitFor([&] { return !first; }, 30000));
        }
        nam.reset();
        EXPECT_FALSE(first);
        EXPECT_FALSE(second);
    }

    auto nam = EmbyImageCacheManager::instance().createNetworkAccessManager();
    // Without the query this is a key the loop above has not stored: a token loses its value in
    // the key but not its name. The two loads therefore join over a real download again.
    QNetworkReply *loading = nam->get(QNetworkRequest(address.adjusted(QUrl::RemoveQuery)));
    QPointer<QNetworkReply> joined(nam->get(QNetworkRequest(address.adjusted(QUrl::RemoveQuery))));
    ASSERT_TRUE(ended(loading) && ended(joined));
    delete joined.data();
    // findChildren() searches all levels, so an answer left under any other child would be found
    // as well. Only the first reply may remain.
    EXPECT_TRUE(QTest::qWaitFor([&] { return nam->findChildren<QNetworkReply *>() == QList<QNetworkReply *>{loading}; }, 30000))
        << "the dropped load's answer went with it";
}

// The window's pictures load through the managers its QML engine made when
// the first one was shown; they live as long as the window. "Clear Image
// Cache" removes the folder under them: the next picture must be stored
// again, in a folder only the owner reads, and its next view read from it.
TEST_F(ArtworkCacheTest, AClearUnderTheWindowsManagersStoresTheNextPictureAgain) {
    const QByteArray png = pngPicture();
    test::StubHttpServer server([&](const test::StubRequest &) {
        auto r = test::StubResponse::bytes(png);
        r.contentType = "image/png";
        return r;
    });
    QQmlEngine engine;
    EmbyImageNetworkAccessManagerFactory factory;
    // Set before the first picture is shown, because the engine makes its network managers through
    // the factory when it needs them.
    engine.setNetworkAccessManagerFactory(&factory);
    const auto show = [&](const QString &item) {
        return showPicture(engine, QStringLiteral("%1/emby/Items/%2/Images/Primary?api_key=T").arg(server.baseUrl(), item));
    };
    const auto requestsFor = [&](const QString &item) {
        return server.requestsTo(QStringLiteral("/emby/Items/%1/Images/Primary").arg(item)).size();
    };
    const QString dir = EmbyImageCacheManager::cacheDirectory();
    constexpr int kReady = 1;

    ASSERT_EQ(show(QStringLiteral("1")), kReady);
    ASSERT_TRUE(allCacheBytes(dir).contains("/emby/Items/1/Images/Primary")) << "stored before the clear";

    awaitTask(EmbyImageCacheManager::clearCache());
    // The engine and its managers are still alive here, now without a folder under them.
    ASSERT_FALSE(QFileInfo::exists(dir));

    ASSERT_EQ(show(QStringLiteral("2")), kReady);
    EXPECT_TRUE(allCacheBytes(dir).contains("/emby/Items/2/Images/Primary")) << "stored again after the clear";
    EXPECT_EQ(QFileInfo(dir).permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::ExeOther), 0);
    ASSERT_EQ(show(QStringLiteral("2")), kReady);
    // Two views and one request: the first view stored the picture, the second read it.
    EXPECT_EQ(requestsFor(QStringLiteral("2")), 1) << "the next view is read from the disk";
    // A picture stored before the clear is fetched again, once.
    ASSERT_EQ(show(QStringLiteral("1")), kReady);
    ASSERT_EQ(show(QStringLiteral("1")), kReady);
    // One request from before the clear and one after it. The last view adds none, which shows the
    // picture was stored again.
    EXPECT_EQ(requestsFor(QStringLiteral("1")), 2);
}

// The cache is shared by every sign-in (its keys hold no token). A picture
// the server marks as not to be stored, or as one user's own, is never kept:
// each view, under any token, asks the server. Any other answer is kept, as
// artwork is kept by use.
TEST_F(ArtworkCacheTest, PicturesTheServerForbidsToStoreAreAskedForEveryTime) {
    // The third row checks that a directive is found among others and in any letter case, the
    // fourth that "private" counts even when it names a header field. The last two rows are the
    // answers that must be kept.
    const struct {
        const char *control; // none: no such header
        bool kept;
    } cases[] = {
        {"no-store", false},
        {"private", false},
        {"public, max-age=0, No-Store", false},
        {"private=\"Set-Cookie\", max-age=60", false},
        {"public, max-age=31536000", true},
        {nullptr, true},
    };
    const QByteArray png = pngPicture();
    // The picture's index (its last path segment) picks the case.
    test::StubHttpServer server([&](const test::StubRequest &r) {
        auto response = test::StubResponse::bytes(png);
        response.contentType = "image/png";
        if (const char *control = cases[r.path.section(QLatin1Char('/'), -1).toInt()].control)
            response.headers.append(qMakePair(QByteArray("Cache-Control"), QByteArray(control)));
        return response;
    });
    QQmlEngine engine;
    EmbyImageNetworkAccessManagerFactory factory;
    engine.setNetworkAccessManagerFactory(&factory);
    for (int i = 0; i < int(std::size(cases)); ++i) {
        SCOPED_TRACE(cases[i].control ? cases[i].control : "no Cache-Control");
        const QString path = QStringLiteral("/emby/Items/7/Images/Backdrop/%1").arg(i);
        // The token is not part of the key, so the second view would be served from an entry left
        // by the first. Two tokens also make the two requests distinguishable.
        for (const char *token : {"FIRST", "SECOND"})
            ASSERT_EQ(showPicture(engine, server.baseUrl() + path + QStringLiteral("?api_key=") + QLatin1String(token)), 1);
        const auto asked = server.requestsTo(path);
        if (cases[i].kept) {
            EXPECT_EQ(asked.size(), 1) << "the second view is read from the disk";
            continue;
        }
        // Guards the asked[1] access below.
        ASSERT_EQ(asked.size(), 2) << "the second token's view was served from the disk";
        EXPECT_EQ(asked[1].query(QStringLiteral("api_key")), QStringLiteral("SECOND"));
        // The stored address would contain this path, so its absence shows that no entry was
        // written for the picture.
        EXPECT_FALSE(allCacheBytes(EmbyImageCacheManager::cacheDirectory()).contains(path.toUtf8()));
    }
}

TEST_F(ArtworkCacheTest, KeepsAtMostTheObjectLimitAndDropsStaleFiles) {
    test::StubHttpServer server([](const test::StubRequest &r) {
        auto resp = test::StubResponse::bytes(r.path.toUtf8());
        resp.contentType = "image/jpeg";
        return resp;
    });
    const QString dir = root.filePath(QStringLiteral("limited"));
    ArtworkNetworkAccessManager nam;
    // An entry limit of 3 and an age limit of seven days in milliseconds, long enough that only
    // the count can remove anything. setCache() hands ownership to the manager, hence the bare
    // pointer.
    auto *cache = new ArtworkDiskCache(dir, 3, 7LL * 24 * 3600 * 1000);
    nam.setCache(cache);
    for (int i = 0; i < 6; ++i)
        fetch(nam, server.baseUrl() + QStringLiteral("/img/%1").arg(i));
    // Called directly, so the count below does not depend on when the cache tidies up by itself.
    cache->cleanUp();
    int files = 0;
    // Only the *.d files are entries. Six pictures went in, so three must have been dropped.
    for (QDirIterator it(dir, {QStringLiteral("*.d")}, QDir::Files, QDirIterator::Subdirectories); it.hasNext();
         it.next())
        ++files;
    EXPECT_EQ(files, 3);

    // A second cache over the same folder: an age limit below zero makes even a file just written
    // too old, while 500 entries leave the count limit out of play.
    ArtworkDiskCache staleAtOnce(dir, 500, -1);
    staleAtOnce.cleanUp();
    EXPECT_EQ(staleAtOnce.cacheSize(), 0);
}

// The ini file does not exist at first, so the first check covers missing keys. The two bounds
// after it keep the defaults themselves from growing beyond 64 MiB or three minutes.
TEST(ArtworkLimitsTest, SettingsChangeTheBoundsAndBadValuesKeepTheDefaults) {
    QTemporaryDir dir;
    QSettings settings(dir.filePath(QStringLiteral("s.ini")), QSettings::IniFormat);
    const ArtworkLimits defaults;
    EXPECT_EQ(ArtworkLimits::fromSettings(settings).maxBytes, defaults.maxBytes);
    EXPECT_LE(defaults.maxBytes, 64LL * 1024 * 1024);
    EXPECT_LE(defaults.deadline, std::chrono::minutes(3));

    settings.setValue(QStringLiteral("image_max_response_mb"), 5);
    settings.setValue(QStringLiteral("image_deadline_s"), 12);
    EXPECT_EQ(ArtworkLimits::fromSettings(settings).maxBytes, 5LL * 1024 * 1024);
    EXPECT_EQ(ArtworkLimits::fromSettings(settings).deadline, std::chrono::seconds(12));

    // One value is not a number and the other is negative; each setting falls back to its own
    // default.
    settings.setValue(QStringLiteral("image_max_response_mb"), QStringLiteral("lots"));
    settings.setValue(QStringLiteral("image_deadline_s"), -1);
    EXPECT_EQ(ArtworkLimits::fromSettings(settings).maxBytes, defaults.maxBytes);
    EXPECT_EQ(ArtworkLimits::fromSettings(settings).deadline, defaults.deadline);
}

TEST_F(ArtworkCacheTest, AHugeImageIsRefusedAndNeverCached) {
    constexpr qint64 kHuge = 500LL * 1024 * 1024;
    // An announced length can be refused from the header alone. Without one the limit has to be
    // noticed by counting bytes as they arrive.
    for (const bool announced : {true, false}) {
        SCOPED_TRACE(announced ? "length announced" : "no length, only bytes");
        StreamingImageServer server({kHuge, announced, 0});
        auto nam = EmbyImageCacheManager::instance().createNetworkAccessManager();
        const QString dir = EmbyImageCacheManager::cacheDirectory();
        const QString url = server.baseUrl() + QStringLiteral("/emby/Items/9/Images/Backdrop?api_key=T");

        const FetchResult first = fetchWithin(*nam, url, 60000);
        EXPECT_EQ(first.error, QNetworkReply::OperationCanceledError);
        EXPECT_EQ(first.bytes, 0) << "nothing of a refused image reaches the view";
        // Leaves room for data already under way when the download is stopped. With a limit of at
        // most 64 MiB the bound is at most 2 * 64 + 16 = 144 MiB, far below the 500 MiB on offer.
        EXPECT_LT(server.bytesSent(), 2 * ArtworkLimits{}.maxBytes + 16 * 1024 * 1024)
            << "the download stopped near the limit, not at the end";
        EXPECT_EQ(cachedEntries(dir), 0) << "a refused image leaves nothing in the cache folder";

        fetchWithin(*nam, url, 60000);
        EXPECT_EQ(server.requests(), 2) << "the next view asks the server again";
        // The manager goes first, and then no connection to the server may stay open.
        nam.reset();
        EXPECT_TRUE(QTest::qWaitFor([&] { return server.openConnections() == 0; }, 30000));
    }
}

TEST_F(ArtworkCacheTest, ATrickledImageEndsAtTheDeadline) {
    // 1000 bytes at one per 200 ms would take 200 s, and the steady bytes mean the transfer is
    // never idle. Only a limit on the whole duration ends it: at 1.5 s about 7 bytes have been
    // sent.
    StreamingImageServer server({1000, true, 200});
    ArtworkLimits limits;
    limits.deadline = std::chrono::milliseconds(1500);
    auto nam = EmbyImageCacheManager::instance().createNetworkAccessManager(limits);
    const QString url = server.baseUrl() + QStringLiteral("/emby/Items/9/Images/Primary");

    const FetchResult result = fetchWithin(*nam, url, 30000);
    EXPECT_EQ(result.error, QNetworkReply::OperationCanceledError);
    EXPECT_LT(server.bytesSent(), 1000);
    // The manager is still alive here, so the connection must have been closed by the ended load
    // itself.
    EXPECT_TRUE(QTest::qWaitFor([&] { return server.openConnections() == 0; }, 30000))
        << "the connection is let go, not held until the program ends";
    EXPECT_EQ(cachedEntries(EmbyImageCacheManager::cacheDirectory()), 0);
}
