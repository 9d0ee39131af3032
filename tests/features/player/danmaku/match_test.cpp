/*
 * Drives the player's danmaku controller through matching, loading, refreshing and manual search,
 * with a fake site and a stub HTTP server giving the answers. The fixture registers the site with
 * a fresh registry and builds the controller on it; tests then fill the site with shows, choose
 * sources through the global settings and call the controller. Loads are coroutines: awaiting one
 * runs it to its end, while holding the task unawaited lets a second request overlap it. Results
 * are read back from the controller, and the call counters and recorded requests show which source
 * was asked.
 */
#include "core/danmu_api/danmu_api_service.h"
#include "core/settings/danmaku_settings.h"
#include "features/player/danmaku_controller.h"
#include "support/coro_wait.h"
#include "support/danmaku_test_env.h"
#include "support/fake_danmu_source.h"
#include "support/log_capture.h"
#include "support/stub_http_server.h"
#include "support/wait_until.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace noxa;
using namespace noxa::test;
using noxa::testing::waitUntil;

namespace {

// The source is fixed to the id the fixture registers its site under, so these comments look as if
// that site had delivered them.
DanmuComment siteComment(QString id, double time, QString text) {
    DanmuComment c;
    c.id = std::move(id);
    c.time = time;
    c.content = std::move(text);
    c.source = QStringLiteral("bilibili");
    return c;
}

// A site whose comments arrive after a delay chosen per episode, so two loads
// can overlap.
class SlowSite : public FakeDanmuSource {
public:
    using FakeDanmuSource::FakeDanmuSource;
    // The episode id is taken by value because the coroutine may suspend and still needs it
    // afterwards. The call is counted before any wait, so a test can see a request that is still
    // out.
    QCoro::Task<std::vector<DanmuComment>> getDanmu(QString episodeId, ProgressCallback) override {
        ++danmuCalls;
        if (const int ms = delays.value(episodeId); ms > 0)
            co_await Clock::system()->delay(std::chrono::milliseconds(ms));
        // Looked up after the delay, so comments a test changes while the request waits are in the
        // answer. An unknown episode gives an empty list, not an error.
        auto copy = byEpisode.value(episodeId);
        co_return copy;
    }
    // Milliseconds by episode id; an episode not listed here answers without waiting.
    QHash<QString, int> delays;
    QHash<QString, std::vector<DanmuComment>> byEpisode;
    int danmuCalls = 0;
};

// The comment service on a stub server: one show of episodes 1..12.
struct CommentService {
    CommentService() {
        // The handler keeps a pointer to this object and reads its flags at each request, so a
        // test can flip them between two calls. Any path other than the episode search gets the
        // single comment.
        server.setHandler([this](const StubRequest &r) {
            if (r.path.endsWith(QStringLiteral("/search/episodes"))) {
                Json episodes = Json::array();
                // Ids are 5000 plus the episode number, so a test can tell which episode was
                // picked: 5002 is episode 2.
                for (int i = 1; i <= 12; ++i)
                    episodes.push_back({{"episodeId", 5000 + i}, {"episodeTitle", "第" + std::to_string(i) + "话"},
                                        {"episodeNumber", i}});
                return StubResponse::json({{"success", searchSuccess},
                                           {"animes", Json::array({{{"animeId", 1},
                                                                    {"animeTitle", "Service Show"},
                                                                    {"typeDescription", "TV"},
                                                                    {"episodes", episodes}}})}});
            }
            StubResponse comments = StubResponse::json({{"count", 1}, {"comments", Json::array({{{"cid", 1}, {"p", "1.5,1,16777215,[dandan]"}, {"m", "service comment"}}})}});
            if (byteOrderMark)
                comments.body.prepend("\xEF\xBB\xBF");
            return comments;
        });
        // Tests create this after the fixture has built the controller, so they rely on the
        // address being read when a request is made, not at construction.
        DanmakuSettings::setCustomApiUrl(server.baseUrl());
    }
    int commentCalls() const {
        int n = 0;
        for (const auto &r : server.requests())
            n += r.path.contains(QStringLiteral("/comment/"));
        return n;
    }
    using Json = nlohmann::ordered_json;
    StubHttpServer server;
    bool searchSuccess = true;
    bool byteOrderMark = false;
};

class DanmakuMatchTest : public DanmakuSettingsFixture {
protected:
    void SetUp() override {
        // The base fixture goes first, because the controller built below loads its settings in
        // initSettings.
        DanmakuSettingsFixture::SetUp();
        registry = std::make_shared<DanmuApiService>();
        bili = std::make_shared<SlowSite>(QStringLiteral("bilibili"));
        registry->registerSource(bili);
        facade = std::make_unique<DanmakuController>(registry);
        facade->initSettings();
    }
    // The controller goes before the base fixture ends the settings environment it works in.
    // Resetting is harmless when a test has already destroyed it.
    void TearDown() override {
        facade.reset();
        DanmakuSettingsFixture::TearDown();
    }
    // Adds a show whose episode i has the id "title-i" and comments at seconds 0, 1, 2 and so on.
    // With ("Title", 3, 4), "Title-2" holds four comments reading "Title ep2 #0" to "Title ep2
    // #3".
    void show(const QString &title, int episodes, int commentsEach) {
        QStringList names;
        for (int i = 1; i <= episodes; ++i)
            names << QStringLiteral("第%1集").arg(i);
        bili->addShow(bili->show(title, title), names);
        for (int i = 1; i <= episodes; ++i) {
            std::vector<DanmuComment> list;
            for (int k = 0; k < commentsEach; ++k)
                list.push_back(siteComment(QStringLiteral("%1-%2").arg(i).arg(k), k, QStringLiteral("%1 ep%2 #%3").arg(title).arg(i).arg(k)));
            // This key has to equal the episode id the site hands out, or getDanmu finds nothing
            // and the load fails as an episode without comments.
            bili->byEpisode.insert(QStringLiteral("%1-%2").arg(title).arg(i), list);
        }
    }
    // Runs the match to its end and returns whether it loaded. The site is named in every call,
    // yet the source setting still decides who is asked: in "dandan" mode the site gets no search.
    bool autoMatch(const QString &title, int episode) {
        return awaitTask(facade->autoMatchAndLoad(title, episode, std::nullopt, QStringLiteral("bilibili")));
    }

    std::shared_ptr<DanmuApiService> registry;
    std::shared_ptr<SlowSite> bili;
    std::unique_ptr<DanmakuController> facade;
};

} // namespace

TEST_F(DanmakuMatchTest, SiteMatchLoadsTheEpisodeAndMarksWhatIsCurrent) {
    show("Title", 3, 4);
    ASSERT_TRUE(autoMatch("Title", 2));
    EXPECT_EQ(facade->totalDanmakuCount(), 4);
    EXPECT_EQ(facade->currentEpisodeTitle(), QStringLiteral("第2集"));
    EXPECT_EQ(facade->currentMatchedSourceType(), QStringLiteral("bilibili"));
    EXPECT_TRUE(facade->currentEpisodeId().has_value());
    // The site's own text id is kept beside the numeric episode id checked above.
    EXPECT_EQ(facade->matchController()->currentLocalEpisodeId(), QStringLiteral("Title-2"));
    EXPECT_EQ(facade->initialAnimeName(), QStringLiteral("Title"));

    // An episode without comments keeps the previous ones on screen.
    bili->byEpisode[QStringLiteral("Title-3")] = {};
    EXPECT_FALSE(autoMatch("Title", 3));
    EXPECT_EQ(facade->errorMessage(), QStringLiteral("该集暂无弹幕"));
    EXPECT_EQ(facade->totalDanmakuCount(), 4);
    EXPECT_EQ(facade->currentEpisodeTitle(), QStringLiteral("第2集"));
}

TEST_F(DanmakuMatchTest, AnOlderMatchAnsweringLateIsDropped) {
    show("Title", 2, 3);
    // Episode 1 answers 300 ms late, so the match started first finishes last.
    bili->delays.insert(QStringLiteral("Title-1"), 300);
    auto first = facade->autoMatchAndLoad("Title", 1, std::nullopt, QStringLiteral("bilibili"));
    auto second = facade->autoMatchAndLoad("Title", 2, std::nullopt, QStringLiteral("bilibili"));
    // Both matches are already under way here. The newer one is awaited first, so its comments are
    // in place when the older answer arrives.
    EXPECT_TRUE(awaitTask(std::move(second)));
    EXPECT_FALSE(awaitTask(std::move(first)));
    EXPECT_EQ(facade->currentEpisodeTitle(), QStringLiteral("第2集"));
    // The text names the episode, so this shows that nothing of episode 1 was mixed in, which the
    // title alone would not.
    for (const auto &[second_, list] : facade->danmakuMap())
        for (const auto &c : list)
            EXPECT_TRUE(c.danmaku.message.contains("ep2"));
}

TEST_F(DanmakuMatchTest, FailuresAndDisposal) {
    EXPECT_FALSE(autoMatch("Nothing", 1));
    EXPECT_FALSE(facade->errorMessage().value_or(QString()).isEmpty());
    EXPECT_FALSE(facade->currentEpisodeId().has_value());

    facade->dispose();
    // Attached after dispose, so a signal sent by the disposal itself is not counted, only one
    // from the match below.
    QSignalSpy spy(facade.get(), &DanmakuController::changed);
    EXPECT_FALSE(autoMatch("Title", 1));
    EXPECT_EQ(spy.count(), 0);
}

TEST_F(DanmakuMatchTest, SourceModesAndTheCommentService) {
    CommentService service;
    show("Title", 1, 2);

    // "dandan": the service only; episode 13 of 1..12 falls back to the first.
    DanmakuSettings::setDanmakuSource(QStringLiteral("dandan"));
    ASSERT_TRUE(autoMatch("Service Show", 13));
    // No episode has number 13, so the first is taken: 5000 + 1.
    EXPECT_EQ(facade->currentEpisodeId(), 5001);
    EXPECT_EQ(facade->currentMatchedSourceType(), QStringLiteral("dandan"));
    EXPECT_EQ(bili->searchCalls, 0);
    EXPECT_EQ(facade->totalDanmakuCount(), 1);

    // "hybrid" with a site match: the service is not asked.
    DanmakuSettings::setDanmakuSource(QStringLiteral("hybrid"));
    // Drops the requests of the "dandan" match above, so the list shows only what "hybrid" sends.
    service.server.clearRequests();
    ASSERT_TRUE(autoMatch("Title", 1));
    EXPECT_TRUE(service.server.requests().isEmpty());

    // "hybrid" without a site match: the service answers, and its failure text is kept.
    service.searchSuccess = false;
    EXPECT_FALSE(autoMatch("Missing", 1));
    EXPECT_EQ(facade->errorMessage(), QStringLiteral("未找到匹配的番剧"));
}

// A service answering with a UTF-8 byte order mark first: its comments load
// (no "no danmaku for this episode", so no panel opens for a failed match).
TEST_F(DanmakuMatchTest, TheServicesCommentsLoadAfterAByteOrderMark) {
    CommentService service;
    service.byteOrderMark = true;
    DanmakuSettings::setDanmakuSource(QStringLiteral("dandan"));
    // On failure the controller's own error text is printed, which tells a failed search from an
    // episode without comments.
    ASSERT_TRUE(autoMatch("Service Show", 2)) << facade->errorMessage().value_or(QString()).toStdString();
    EXPECT_EQ(facade->currentEpisodeId(), 5002);
    EXPECT_EQ(facade->totalDanmakuCount(), 1);
    EXPECT_FALSE(facade->errorMessage());
}

TEST_F(DanmakuMatchTest, RefreshMergesOnlyNewCommentsOfTheSameEpisode) {
    show("Title", 2, 2);
    ASSERT_TRUE(autoMatch("Title", 1));
    auto *refresh = facade->engineController()->refreshController();
    // Watches the engine only after the first load, so that load's notifications do not count.
    QSignalSpy spy(facade->engineController(), &DanmakuEngineController::changed);

    // Nothing new: no notification.
    awaitTask(refresh->refreshDanmaku());
    EXPECT_EQ(spy.count(), 0);

    // The site now returns three comments, two of them already loaded. Only the new one is added,
    // giving 3 in total and one notification.
    bili->byEpisode[QStringLiteral("Title-1")].push_back(siteComment("new", 50, "fresh"));
    awaitTask(refresh->refreshDanmaku());
    EXPECT_EQ(facade->totalDanmakuCount(), 3);
    EXPECT_EQ(spy.count(), 1);

    // A refresh that answers after another episode was loaded is dropped, and
    // a second refresh while the first is out is skipped.
    bili->byEpisode[QStringLiteral("Title-1")].push_back(siteComment("late", 60, "late"));
    bili->delays.insert(QStringLiteral("Title-1"), 300);
    // Taken before the slow refresh starts. The check for one more call must come before the load
    // of episode 2, which asks the site too.
    const int calls = bili->danmuCalls;
    auto slow = refresh->refreshDanmaku();
    awaitTask(refresh->refreshDanmaku());
    EXPECT_EQ(bili->danmuCalls, calls + 1);
    ASSERT_TRUE(awaitTask(facade->matchController()->loadDanmakuFromLocal("Title", "Title-2", "第2集", "bilibili")));
    awaitTask(std::move(slow));
    // Episode 2 has two comments; a late merge from episode 1 would raise the count.
    EXPECT_EQ(facade->totalDanmakuCount(), 2);
    for (const auto &[second, list] : facade->danmakuMap())
        for (const auto &c : list)
            EXPECT_TRUE(c.danmaku.message.contains("ep2"));
}

// A large episode buckets on the worker; a pick that lands meanwhile wins, and
// the large one never marks itself current over the other's comments (a
// refresh would then fetch it into them).
TEST_F(DanmakuMatchTest, ALoadOvertakenWhileBucketingLeavesTheNewerEpisodeCurrent) {
    // Sized from the engine's own threshold, so the load stays on the worker path if that limit
    // changes.
    show("Big", 1, DanmakuEngineController::kAsyncThreshold + 10);
    show("Small", 1, 2);
    auto *match = facade->matchController();
    auto big = match->loadDanmakuFromLocal("Big", "Big-1", "第1集", "bilibili");
    ASSERT_TRUE(awaitTask(match->loadDanmakuFromLocal("Small", "Small-1", "第1集", "bilibili")));
    EXPECT_FALSE(awaitTask(std::move(big)));
    EXPECT_EQ(match->currentLocalEpisodeId(), QStringLiteral("Small-1"));
    EXPECT_EQ(match->currentAnimeTitle(), QStringLiteral("Small"));
    EXPECT_EQ(facade->totalDanmakuCount(), 2);
    // The overtaken load must not leave the loading flag set either.
    EXPECT_FALSE(match->isLoading());
}

TEST_F(DanmakuMatchTest, AutomaticRefreshNeedsSomethingLoaded) {
    DanmakuSettings::setAutoRefreshEnabled(true);
    auto *refresh = facade->engineController()->refreshController();
    // The setting alone does not start the timer while no episode is loaded.
    refresh->updateAutoRefreshTimer();
    EXPECT_FALSE(refresh->timerActive());
    show("Title", 1, 1);
    ASSERT_TRUE(autoMatch("Title", 1));
    // The timer was not updated by hand again: the load itself started it.
    EXPECT_TRUE(refresh->timerActive());
}

TEST_F(DanmakuMatchTest, ManualSearchAsksTheTickedSourcesOnly) {
    CommentService service;
    show("Title", 2, 1);
    DanmakuSettings::setManualSearchSources({QStringLiteral("dandan")});
    awaitTask(facade->searchAnime("Service Show"));
    ASSERT_EQ(facade->searchResults().size(), 1u);
    EXPECT_EQ(facade->searchResults()[0].source, QStringLiteral("dandan"));
    EXPECT_EQ(facade->searchResults()[0].episodes.size(), 12u);
    EXPECT_EQ(bili->searchCalls, 0);

    DanmakuSettings::setManualSearchSources({QStringLiteral("bilibili")});
    // Forgets the first search's requests, so an empty list proves the service was left out of the
    // second.
    service.server.clearRequests();
    awaitTask(facade->searchAnime("Title"));
    EXPECT_TRUE(service.server.requests().isEmpty());
    ASSERT_EQ(facade->searchResults().size(), 1u);
    EXPECT_EQ(facade->searchResults()[0].episodes.size(), 2u);

    // Picking an episode by hand loads it without any version.
    awaitTask(facade->selectUnifiedEpisode(facade->searchResults()[0], facade->searchResults()[0].episodes[1]));
    EXPECT_EQ(facade->currentEpisodeTitle(), QStringLiteral("第2集"));
}

// The player may be left while a manual search waits on a site: the search
// goes on to its end (the episode lists included) with nothing of the gone
// player's controllers. Under AddressSanitizer a read of them shows.
TEST_F(DanmakuMatchTest, AManualSearchOutlivesThePlayerThatAskedForIt) {
    show("Title", 2, 1);
    bili->searchDelayMs = 300;
    DanmakuSettings::setManualSearchSources({QStringLiteral("bilibili")});
    // The test holds the task itself, so it can still ask for its end once the controller is gone.
    QCoro::Task<> search = facade->searchAnime("Title");
    // Waits until the site has really been asked; destroying the controller earlier would not test
    // a search in flight.
    ASSERT_TRUE(waitUntil([&] { return bili->searchCalls == 1; }, 30000));
    facade.reset();
    ASSERT_TRUE(waitUntil([&] { return search.isReady(); }, 30000));
    EXPECT_EQ(bili->episodeCalls, 1) << "the show found after the player went still has its episodes asked";
}
