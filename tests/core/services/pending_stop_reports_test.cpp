#include "core/services/pending_stop_reports.h"

#include "support/coro_wait.h"
#include "support/fake_emby_server.h"
#include "support/manual_clock.h"
#include "support/wait_until.h"

#include <QLocale>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimeZone>

#include <gtest/gtest.h>

using namespace noxa;
using noxa::test::awaitTask;
using noxa::test::FakeEmbyServer;
using noxa::test::FakeResponse;

namespace {

class PendingStopTest : public ::testing::Test {
protected:
    void SetUp() override {
        settings = std::make_shared<QSettings>(dir.filePath("settings.ini"), QSettings::IniFormat);
        EmbyApiOptions options;
        options.retry.maxRetries = 0;
        clock->set(QDateTime::currentMSecsSinceEpoch());
        options.clock = clock;
        api = std::make_unique<EmbyApi>("device-1", "test", server.baseUrl(), options);
        api->accessToken = QStringLiteral("secret-token");
        api->userId = QStringLiteral("user-1");
        server.on("GET", "/System/Info/Public", FakeResponse::json(Json{{"ServerName", "s"}}));
        // Every item exists, never played on any device.
        server.on("GET", "/Users/*/Items/*", [](const test::RecordedRequest &r) {
            return FakeResponse::json(Json{{"Id", r.path.section('/', -1).toStdString()}, {"Type", "Movie"}});
        });
    }
    // Fails the report, as an unreachable or failing server does.
    void failStop(const QString &item, const std::optional<QString> &session, qint64 ticks) {
        EXPECT_THROW(awaitTask(api->reportPlaybackStopped(item, "src", session, ticks)), EmbyException);
    }
    QList<test::RecordedRequest> stops() const { return server.requestsTo("POST", "/Sessions/Playing/Stopped"); }

    std::shared_ptr<noxa::testing::ManualClock> clock = std::make_shared<noxa::testing::ManualClock>();
    QTemporaryDir dir;
    FakeEmbyServer server;
    std::shared_ptr<QSettings> settings;
    std::unique_ptr<EmbyApi> api;
};

} // namespace

// Kept per play session (the newest position wins), at most kMaxKept, in the
// settings without the token; a refusal of the content itself (400) is final,
// a forgotten sign-in (401) is not.
TEST_F(PendingStopTest, KeepsTheNewestReportOfEachSessionWithoutSecrets) {
    PendingStopReports keeper(settings, api.get());
    server.on("POST", "/Sessions/Playing/Stopped", FakeResponse::text("down", 500));
    failStop("a", "s1", 10);
    failStop("a", "s1", 20);
    failStop("b", std::nullopt, 30);
    ASSERT_EQ(keeper.pending().size(), 2);
    EXPECT_EQ(keeper.pending()[0].positionTicks, 20);
    EXPECT_EQ(keeper.pending()[1].itemId, "b");

    server.on("POST", "/Sessions/Playing/Stopped", FakeResponse::text("no", 401));
    awaitTask(api->reportPlaybackStopped("c", "src", "s3", 40));
    server.on("POST", "/Sessions/Playing/Stopped", FakeResponse::text("bad", 400));
    awaitTask(api->reportPlaybackStopped("d", "src", "s4", 50));
    ASSERT_EQ(keeper.pending().size(), 3);
    EXPECT_EQ(keeper.pending()[2].itemId, "c");

    server.on("POST", "/Sessions/Playing/Stopped", FakeResponse::text("down", 500));
    for (int i = 0; i < PendingStopReports::kMaxKept + 5; ++i)
        failStop(QStringLiteral("many-%1").arg(i), QStringLiteral("m%1").arg(i), i);
    ASSERT_EQ(keeper.pending().size(), PendingStopReports::kMaxKept);
    EXPECT_EQ(keeper.pending().last().itemId, QStringLiteral("many-%1").arg(PendingStopReports::kMaxKept + 4));

    QSettings stored(settings->fileName(), QSettings::IniFormat);
    const QString text = stored.value(PendingStopReports::kSettingsKey).toString();
    EXPECT_TRUE(text.contains("many-24"));
    EXPECT_FALSE(text.contains("secret-token"));

    // What another run reads back; a damaged value is skipped, not fatal.
    PendingStopReports again(settings, nullptr);
    EXPECT_EQ(again.pending(), keeper.pending());
    settings->setValue(PendingStopReports::kSettingsKey, "[{\"ItemId\":5},");
    EXPECT_TRUE(PendingStopReports(settings, nullptr).pending().isEmpty());
}

// The server answering again (any successful request of the same server and
// user) sends what was kept, in order, and forgets it once it arrived.
TEST_F(PendingStopTest, SentWhenTheServerAnswersAgain) {
    PendingStopReports keeper(settings, api.get());
    server.on("POST", "/Sessions/Playing/Stopped", FakeResponse::dropped());
    failStop("a", "s1", 100);
    failStop("b", "s2", 200);
    ASSERT_EQ(keeper.pending().size(), 2);

    server.clearRequests();
    server.on("POST", "/Sessions/Playing/Stopped", FakeResponse::empty());
    // Another user signed in to the same server sends nothing of user-1's.
    api->userId = QStringLiteral("user-2");
    awaitTask(api->getPublicSystemInfo());
    EXPECT_TRUE(stops().isEmpty());

    api->userId = QStringLiteral("user-1");
    awaitTask(api->getPublicSystemInfo());
    ASSERT_TRUE(noxa::testing::waitUntil([&] { return stops().size() == 2; }, 30000));
    EXPECT_EQ(stops()[0].json(), Json::parse(R"({"ItemId":"a","MediaSourceId":"src","PositionTicks":100,"PlaySessionId":"s1"})"));
    EXPECT_EQ(stops()[1].json()["ItemId"], "b");
    EXPECT_EQ(stops()[0].header("X-Emby-Token"), "secret-token");
    ASSERT_TRUE(noxa::testing::waitUntil([&] { return keeper.pending().isEmpty(); }, 30000));
    EXPECT_FALSE(QSettings(settings->fileName(), QSettings::IniFormat).contains(PendingStopReports::kSettingsKey));
}

namespace {

QByteArray httpDate(qint64 ms) {
    return QLocale::c()
        .toString(QDateTime::fromMSecsSinceEpoch(ms, QTimeZone::utc()), QStringLiteral("ddd, dd MMM yyyy hh:mm:ss 'GMT'"))
        .toLatin1();
}

QString isoDate(qint64 ms) { return QDateTime::fromMSecsSinceEpoch(ms, QTimeZone::utc()).toString(Qt::ISODateWithMs); }

} // namespace

// A kept stop goes out only while it is still the last word on the item: not
// when the server dates a playback after it (on its own clock, read from its
// answer), not for an item it no longer has, not once it is a day old; an
// item that cannot be read keeps it for later.
TEST_F(PendingStopTest, AReportThePlaybackOutlivedIsDroppedUnsent) {
    using namespace std::chrono;
    constexpr qint64 minute = 60 * 1000;
    struct Case {
        const char *name;
        std::optional<qint64> lastPlayedAfter; // server's LastPlayedDate - the report's time, in ms
        qint64 serverClockAhead;               // what the server's clock is ahead of ours, in ms
        int itemStatus;
        qint64 waited;                         // between keeping and the server answering again
        const char *outcome;                   // "sent", "dropped" or "kept"
    };
    const Case cases[] = {
        {"never played by the server's account", std::nullopt, 0, 200, minute, "sent"},
        {"last played before it", -minute, 0, 200, minute, "sent"},
        {"its own playback dated a moment later", 3000, 0, 200, minute, "sent"},
        {"played since on another device", 30 * minute, 0, 200, 40 * minute, "dropped"},
        {"server clock an hour ahead, played before", -minute, 60 * minute, 200, minute, "sent"},
        {"server clock an hour behind, played since", 30 * minute, -60 * minute, 200, 40 * minute, "dropped"},
        {"the item is gone", std::nullopt, 0, 404, minute, "dropped"},
        {"the item cannot be read", std::nullopt, 0, 500, minute, "kept"},
        {"a day and more old", std::nullopt, 0, 200, 25 * 60 * minute, "dropped"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        settings->remove(PendingStopReports::kSettingsKey);
        PendingStopReports keeper(settings, api.get());
        server.on("POST", "/Sessions/Playing/Stopped", FakeResponse::text("down", 500));
        const qint64 madeAt = clock->nowMs();
        failStop("film", "s1", 42);
        ASSERT_EQ(keeper.pending().size(), 1);
        EXPECT_EQ(keeper.pending().first().madeAtMs, madeAt);

        clock->advance(c.waited);
        Json item{{"Id", "film"}, {"Type", "Movie"}, {"UserData", Json{{"PlaybackPositionTicks", 18000000000LL}}}};
        if (c.lastPlayedAfter)
            item["UserData"]["LastPlayedDate"] = isoDate(madeAt + c.serverClockAhead + *c.lastPlayedAfter).toStdString();
        server.on("GET", "/Users/*/Items/film",
                  FakeResponse::json(c.itemStatus == 200 ? item : Json{{"Message", "no"}}, c.itemStatus)
                      .withHeader("Date", httpDate(clock->nowMs() + c.serverClockAhead)));
        server.on("POST", "/Sessions/Playing/Stopped", FakeResponse::empty());
        server.clearRequests();
        awaitTask(keeper.flush());

        const std::string outcome = !stops().isEmpty() ? "sent" : keeper.pending().isEmpty() ? "dropped" : "kept";
        EXPECT_EQ(outcome, c.outcome);
        if (!stops().isEmpty()) {
            EXPECT_EQ(stops().first().json()["PositionTicks"], 42);
        }
        const bool stored = QSettings(settings->fileName(), QSettings::IniFormat).contains(PendingStopReports::kSettingsKey);
        EXPECT_EQ(stored, outcome == "kept") << "the store follows";
        if (QString::fromLatin1(c.name).contains("day")) {
            EXPECT_TRUE(server.requestsTo("GET", "/Users/*/Items/film").isEmpty()) << "not even asked about";
        }
    }
}

// Reports an older version kept without their time cannot be told from one
// that would wind a newer place back: they are forgotten, the store with them.
TEST_F(PendingStopTest, ReportsKeptWithoutATimeAreForgotten) {
    const qint64 now = clock->nowMs();
    const QString stored = QStringLiteral(
        "[{\"ServerUrl\":\"%1\",\"UserId\":\"user-1\",\"ItemId\":\"old\",\"MediaSourceId\":\"src\","
        "\"PlaySessionId\":\"s0\",\"PositionTicks\":356800000},"
        "{\"ServerUrl\":\"%1\",\"UserId\":\"user-1\",\"ItemId\":\"new\",\"MediaSourceId\":\"src\","
        "\"PositionTicks\":7,\"MadeAt\":%2}]")
                               .arg(server.baseUrl())
                               .arg(now - 1000);
    settings->setValue(PendingStopReports::kSettingsKey, stored);
    PendingStopReports keeper(settings, api.get());
    ASSERT_EQ(keeper.pending().size(), 1);
    EXPECT_EQ(keeper.pending().first().itemId, "new");
    const QString left = QSettings(settings->fileName(), QSettings::IniFormat).value(PendingStopReports::kSettingsKey).toString();
    EXPECT_FALSE(left.contains("\"old\"")) << left.toStdString();

    server.on("POST", "/Sessions/Playing/Stopped", FakeResponse::empty());
    awaitTask(keeper.flush());
    ASSERT_EQ(stops().size(), 1);
    EXPECT_EQ(stops().first().json()["ItemId"], "new");
}
