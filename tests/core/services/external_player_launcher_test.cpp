/*
 * Hands items to an external player and checks what the program receives, what the server is told
 * and what the user and the log get to see. The launcher tests run a small shell script as the
 * player, which writes its arguments to a file, while a fake server records the requests. A launch
 * goes from the item to its playback info, then to the started program and the start report, and
 * after the program ends to the stop report. Because that last part happens after the launch call
 * is done, tests wait for the process object to vanish or for the stop to arrive before they look
 * at results.
 */
#include "core/api/emby_api.h"
#include "core/services/external_player_launcher.h"

#include "support/coro_wait.h"
#include "support/emby_fixtures.h"
#include "support/fake_emby_server.h"
#include "support/log_capture.h"
#include "support/wait_until.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace noxa;
using noxa::test::awaitTask;

namespace {

TEST(ExternalPlayerArguments, SplitsTheTemplateBeforeTheAddressGoesIn) {
    // Holds quotes and a space on purpose: if the address went in before the split, it would be
    // torn into several arguments.
    const QString url = QStringLiteral("http://h/emby/Videos/1/stream?api_key=t&x=\"a b\"");
    struct Case {
        const char *tmpl;
        QStringList expected;
    };
    // Plain quotes group words and disappear, while escaped quotes stay in the argument as they
    // are written. Runs of spaces split once, an empty pair of quotes gives no argument, and a tab
    // or a lone backslash is ordinary text. The placeholder is also replaced inside a longer
    // argument, as in --sub={url}.srt, and a template without it does not get the address added.
    const Case cases[] = {
        {R"("{url}")", {url}},
        {R"(--fullscreen "{url}" --title "My Movie")", {"--fullscreen", url, "--title", "My Movie"}},
        {R"(--title=\"x\" {url})", {"--title=\"x\"", url}},
        {"a  b", {"a", "b"}},
        {R"("")", {}},
        {R"(C:\players\p.exe {url})", {R"(C:\players\p.exe)", url}},
        {"a\tb", {"a\tb"}},
        {"--no-url", {"--no-url"}},
        {"--sub={url}.srt", {"--sub=" + url + ".srt"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ExternalPlayerLauncher::buildArguments(QString::fromUtf8(c.tmpl), url), c.expected) << c.tmpl;
}

TEST(ExternalPlayerArguments, TokenIsMaskedInLogText) {
    // The mask covers the value up to the next "&", so the parameters after it stay readable.
    EXPECT_EQ(ExternalPlayerLauncher::maskToken("http://h/s?Static=true&api_key=secret123&x=1"),
              "http://h/s?Static=true&api_key=***&x=1");
    // The name is matched without regard to case and kept as written; here the value ends at the
    // space.
    EXPECT_EQ(ExternalPlayerLauncher::maskToken("a http://h/s?API_KEY=zz b"), "a http://h/s?API_KEY=*** b");
}

// Sets up a signed-in client against the fake server and an executable stub player in a temporary
// directory.
class LauncherTest : public ::testing::Test {
protected:
    void SetUp() override {
        server.installFixtures();
        api = std::make_unique<EmbyApi>("dev", "dev", server.baseUrl());
        api->accessToken = QString::fromLatin1(test::fixtures::kToken);
        api->userId = QString::fromLatin1(test::fixtures::kUserId);
        // The stub program writes each argument on a line of its own.
        stub = dir.filePath("player stub");
        QFile f(stub);
        f.open(QIODevice::WriteOnly);
        // The redirection empties args.txt on each run, so recordedArgs() gives the arguments of
        // the latest run only.
        f.write(QStringLiteral("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '%1'\n")
                    .arg(dir.filePath("args.txt"))
                    .toUtf8());
        // Must be closed before a launch: Linux refuses to execute a file that is still open for
        // writing.
        f.close();
        f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
    }
    // The reports go on after the program ends: a test that saw the server
    // take the stop still waits for the client to read the answer, or the
    // report stays suspended on a client that is gone.
    void TearDown() override {
        EXPECT_TRUE(noxa::testing::waitUntil([] { return EmbyApi::requestsInFlight() == 0; }, 30000))
            << EmbyApi::requestsInFlight() << " request(s) never ended";
    }
    // Gives an empty list when the program has not run yet. Empty arguments are dropped, and one
    // containing a line break would come back as two, so tests should not rely on either.
    QStringList recordedArgs() {
        QFile f(dir.filePath("args.txt"));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
    }
    // Compares the end of the path, so "/Sessions/Playing" does not count the requests to
    // "/Sessions/Playing/Stopped".
    int requestsTo(const QString &suffix) const {
        int n = 0;
        for (const auto &r : server.requests())
            n += r.path.endsWith(suffix) ? 1 : 0;
        return n;
    }

    QTemporaryDir dir;
    test::FakeEmbyServer server;
    // Declared after server, so the client is destroyed while the server still exists.
    std::unique_ptr<EmbyApi> api;
    QString stub;
};

TEST_F(LauncherTest, StartsTheProgramWithTheAddressAsOneArgumentAndReports) {
    // Created before the launch, so that the check for the token covers the log lines of the whole
    // run.
    test::LogCapture logs;
    ExternalPlayer player{"mine", "Mine", stub, R"(--title "My Movie" "{url}")", false, std::nullopt};
    // Turns null when the process object is deleted, which the wait below takes as the end of the
    // program. A pointer that was never set is null as well, so the arguments are checked
    // afterwards to show that the program did run.
    QPointer<QProcess> process;
    awaitTask(ExternalPlayerLauncher::launch(api.get(), "movie-1", std::nullopt, player,
                                             [&](QProcess *p) { process = p; }));
    ASSERT_TRUE(noxa::testing::waitUntil([&] { return process.isNull(); }, 30000)) << "the program ends";
    const QStringList args = recordedArgs();
    ASSERT_EQ(args.size(), 3);
    EXPECT_EQ(args.at(0), "--title");
    EXPECT_EQ(args.at(1), "My Movie");
    EXPECT_TRUE(args.at(2).startsWith(server.baseUrl() + "/Videos/movie-1/stream"));
    EXPECT_TRUE(args.at(2).contains("api_key=test-token"));
    // The stop goes out after the program has ended, so it needs a wait of its own; the start came
    // earlier and can be counted directly.
    ASSERT_TRUE(noxa::testing::waitUntil([&] { return requestsTo("/Sessions/Playing/Stopped") == 1; }, 30000));
    EXPECT_EQ(requestsTo("/Sessions/Playing"), 1);
    EXPECT_EQ(logs.count("test-token"), 0) << "the token never reaches the log";
}

TEST_F(LauncherTest, TheStopKeepsTheResumePointTheItemHadWhenHandedOver) {
    // Film 5 stands at 20 minutes; the program tells nothing of where the user stopped.
    ExternalPlayer player{"mine", "Mine", stub, ExternalPlayer::kDefaultArguments, false, std::nullopt};
    QPointer<QProcess> process;
    awaitTask(ExternalPlayerLauncher::launch(api.get(), "movie-5", std::nullopt, player,
                                             [&](QProcess *p) { process = p; }));
    ASSERT_TRUE(noxa::testing::waitUntil([&] { return requestsTo("/Sessions/Playing/Stopped") == 1; }, 30000));
    const auto stops = server.requestsTo("POST", "/Sessions/Playing/Stopped");
    // 20 minutes are 1200 seconds, and at 10,000,000 ticks a second that makes 12,000,000,000.
    EXPECT_EQ(stops.first().json()["PositionTicks"], 12000000000LL) << "never 0 over a saved position";

    // When the resume point cannot be read, no stop at all rather than one at 0.
    server.on("GET", "/Users/*/Items/movie-5", test::FakeResponse::text("gone", 404));
    // Forgets the reports of the first launch, so that the counts below belong to the second one
    // alone.
    server.clearRequests();
    awaitTask(ExternalPlayerLauncher::launch(api.get(), "movie-5", std::nullopt, player,
                                             [&](QProcess *p) { process = p; }));
    ASSERT_TRUE(noxa::testing::waitUntil([&] { return process.isNull(); }, 30000));
    // A report that should not come cannot be waited for, so a late one gets 300 ms to show up
    // before the count.
    noxa::testing::spin(300);
    EXPECT_EQ(requestsTo("/Sessions/Playing"), 1) << "the start is still told";
    EXPECT_EQ(requestsTo("/Sessions/Playing/Stopped"), 0);
}

TEST_F(LauncherTest, AProgramThatCannotStartIsLoggedAndToldWithoutReports) {
    // A file that is there but may not be run.
    const QString plain = dir.filePath("not a program");
    QFile f(plain);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    // Without the execute permission the file passes the check for existence and fails only when
    // the process is started, which is the third case below.
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    struct Case {
        QString path;
        QString logged;
        QString told;
        QString detail;
    };
    // One row for each stage at which a launch can fail: no path, a path to nothing, and a file
    // that does not start. The "*" leaves the detail uncompared.
    const Case cases[] = {
        {QString(), "Mine 可执行文件路径未配置", "Mine: no program is set", ""},
        {dir.filePath("absent"), "Mine 可执行文件不存在: " + dir.filePath("absent"), "Mine: program not found",
         dir.filePath("absent")},
        {plain, "启动外部播放器进程失败: Mine", "Unable to start Mine", "*"},
    };
    for (const Case &c : cases) {
        // A new capture for each case, so that the count of 1 is not disturbed by the cases before
        // it.
        test::LogCapture logs;
        QStringList told;
        awaitTask(ExternalPlayerLauncher::launch(api.get(), "movie-1", std::nullopt, ExternalPlayer{"mine", "Mine", c.path, ExternalPlayer::kDefaultArguments, false, std::nullopt},
                                                 {}, [&](const QString &message, const QString &detail) {
                                                     // Message and detail go into one list, so first() is
                                                     // the message and last() the detail.
                                                     told << message << detail;
                                                 }));
        ASSERT_TRUE(noxa::testing::waitUntil([&] { return !told.isEmpty(); }, 30000)) << c.told.toStdString();
        EXPECT_EQ(logs.count(c.logged), 1) << c.logged.toStdString();
        EXPECT_EQ(told.first(), c.told);
        if (c.detail != "*") {
            EXPECT_EQ(told.last(), c.detail);
        }
    }
    // Covers all three cases together: a program that did not start must not appear as a playback
    // on the server.
    EXPECT_EQ(requestsTo("/Sessions/Playing"), 0);
}

TEST_F(LauncherTest, AnItemWithoutMediaSourcesIsTold) {
    // Replaces the answer for this one item with a well-formed one whose list of sources is empty,
    // so the launch gets as far as the playback info and has nothing to play.
    server.on("POST", "/Items/movie-2/PlaybackInfo",
              test::FakeResponse::json(Json{{"MediaSources", Json::array()}, {"PlaySessionId", "s"}}));
    QStringList told;
    awaitTask(ExternalPlayerLauncher::launch(api.get(), "movie-2", std::nullopt, ExternalPlayer{"mine", "Mine", stub, ExternalPlayer::kDefaultArguments, false, std::nullopt}, {},
                                             [&](const QString &message, const QString &) { told << message; }));
    EXPECT_EQ(told, QStringList{"No playable media source"});
    EXPECT_EQ(requestsTo("/Sessions/Playing"), 0);
}

// A series or a season has no stream: the program gets the episode Play would
// start, whoever hands it over (a card's menu passes the card's own id).
TEST_F(LauncherTest, ASeriesOrSeasonGoesAsTheEpisodePlayWouldStart) {
    server.on("GET", "/Users/*/Items/season-2",
              test::FakeResponse::json(Json{{"Id", "season-2"}, {"Name", "Season 2"}, {"Type", "Season"},
                                            {"IndexNumber", 2}, {"SeriesId", "series-1"}}));
    // The same player serves every pair below; the pair holds the id handed over and the id that
    // must be played. An episode stands for itself.
    ExternalPlayer player{"mine", "Mine", stub, ExternalPlayer::kDefaultArguments, false, std::nullopt};
    // Episode 3 of season 1 stands part-watched; nothing of season 2 is watched.
    for (const auto &[handed, played] : {std::pair{"series-1", "ep-1-3"}, std::pair{"season-2", "ep-2-1"},
                                         std::pair{"ep-2-2", "ep-2-2"}}) {
        SCOPED_TRACE(handed);
        // Needed in each round, since the wait and the size checks below expect exactly one
        // request of each kind.
        server.clearRequests();
        QStringList told;
        QPointer<QProcess> process;
        awaitTask(ExternalPlayerLauncher::launch(api.get(), QString::fromLatin1(handed), std::nullopt, player,
                                                 [&](QProcess *p) { process = p; },
                                                 [&](const QString &message, const QString &detail) {
                                                     told << message << detail;
                                                 }));
        // Waiting for the stop also means that the program has ended and args.txt is complete. The
        // messages told so far are printed if it does not come.
        ASSERT_TRUE(noxa::testing::waitUntil([&] { return requestsTo("/Sessions/Playing/Stopped") == 1; }, 30000))
            << told.join(" | ").toStdString();
        // Just one request for playback info, and for the episode: the id of the series or season
        // must not be tried first.
        const auto asked = server.requestsTo("POST", "/Items/*/PlaybackInfo");
        ASSERT_EQ(asked.size(), 1);
        EXPECT_TRUE(asked.first().path.endsWith(QStringLiteral("/Items/%1/PlaybackInfo").arg(QString::fromLatin1(played))))
            << asked.first().path.toStdString();
        const QStringList args = recordedArgs();
        ASSERT_EQ(args.size(), 1);
        EXPECT_TRUE(args.first().contains(QStringLiteral("/Videos/%1/stream").arg(QString::fromLatin1(played))));
        const auto started = server.requestsTo("POST", "/Sessions/Playing");
        ASSERT_EQ(started.size(), 1);
        // The start report has to name the episode too, or the server would note the progress on
        // the wrong item.
        EXPECT_EQ(started.first().json()["ItemId"], played);
        EXPECT_TRUE(told.isEmpty());
    }
}

TEST_F(LauncherTest, UnknownSourceIdUsesTheFirstSourcesContainerWithTheGivenId) {
    ExternalPlayer player{"mine", "Mine", stub, ExternalPlayer::kDefaultArguments, false, std::nullopt};
    QPointer<QProcess> process;
    // The source id is one the item does not list; the launch still goes ahead, and the id reaches
    // the address unchanged.
    awaitTask(ExternalPlayerLauncher::launch(api.get(), "movie-1", QStringLiteral("other-source"), player,
                                             [&](QProcess *p) { process = p; }));
    ASSERT_TRUE(noxa::testing::waitUntil([&] { return process.isNull(); }, 30000));
    const QStringList args = recordedArgs();
    ASSERT_EQ(args.size(), 1);
    EXPECT_TRUE(args.first().contains("MediaSourceId=other-source"));
}

} // namespace
