#include "core/services/pending_stop_reports.h"

#include "support/coro_wait.h"
#include "support/fake_emby_server.h"
#include "support/wait_until.h"

#include <QSettings>
#include <QTemporaryDir>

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
        api = std::make_unique<EmbyApi>("device-1", "test", server.baseUrl(), options);
        api->accessToken = QStringLiteral("secret-token");
        api->userId = QStringLiteral("user-1");
        server.on("GET", "/System/Info/Public", FakeResponse::json(Json{{"ServerName", "s"}}));
    }
    // Fails the report, as an unreachable or failing server does.
    void failStop(const QString &item, const std::optional<QString> &session, qint64 ticks) {
        EXPECT_THROW(awaitTask(api->reportPlaybackStopped(item, "src", session, ticks)), EmbyException);
    }
    QList<test::RecordedRequest> stops() const { return server.requestsTo("POST", "/Sessions/Playing/Stopped"); }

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
