/*
 * Tests how the home screen configuration is loaded, changed and written back. The slots come from
 * the display preferences and the library order from the user's own configuration, two separate
 * objects on the server. A test first puts its answers in place, then calls loaded, which signs in
 * and waits; changes show locally at once, so the recorded requests are read only after writing()
 * has turned false.
 */
#include "core/providers/homescreen_config_provider.h"

#include "home_test_support.h"
#include "support/log_capture.h"

#include <QSignalSpy>

using namespace noxa;
using namespace noxa::test;

namespace {

// A sign-in loads the configuration, so each test signs in once its
// answers are in place.
class HomeConfigTest : public HomeScopeTest {
protected:
    // Repeats the base SetUp without its signIn. Calling the base version would start the load
    // with the standard answers before a test could set its own.
    void SetUp() override {
        server.installFixtures();
        fixture.makeScope();
        settles([&] { return !fixture.scope->user()->isLoading(); });
    }
    HomescreenConfigNotifier *config() { return scope()->homescreenConfig(); }
    // Has to be called before loaded, or the sign-in has already asked.
    void serve(Json prefs) {
        server.on("GET", "/DisplayPreferences/*", FakeResponse::json(std::move(prefs)));
    }
    // Signs in only if that has not happened yet. A load that fails also ends with a value, the
    // defaults, so false here means that the wait timed out.
    bool loaded() {
        if (!scope()->user()->isLoggedIn())
            signIn();
        config()->ensureLoaded();
        return settles([&] { return config()->hasValue(); });
    }
};

} // namespace

TEST_F(HomeConfigTest, LoadsSlotsAndListsFromBothServerObjects) {
    // Slot 2 is a plain text, slot 4 a number that is read as the text "7", and slot 5 a null that
    // falls back to the default latestmedia. Slots the answer leaves out take their defaults too.
    serve(Json{{"CustomPrefs", Json{{"homesection2", "nextup"}, {"homesection4", 7}, {"homesection5", nullptr}}}});
    ASSERT_TRUE(loaded());
    EXPECT_EQ(config()->sections(), (QStringList{"smalllibrarytiles", "resume", "nextup", "livetv", "7", "latestmedia",
                                                 "none"}));
    EXPECT_EQ(config()->orderedViews(), (QStringList{"lib-movies", "lib-shows"}));
    const auto prefs = server.requestsTo("GET", "/DisplayPreferences/*");
    ASSERT_EQ(prefs.size(), 1);
    EXPECT_EQ(prefs.first().apiPath(), QStringLiteral("/DisplayPreferences/user-1"));
    EXPECT_EQ(prefs.first().queryValue(QStringLiteral("Client")), QStringLiteral("emby"));
}

TEST_F(HomeConfigTest, ALoadFailureGivesTheDefaultsAndALogLine) {
    // Must exist before the load, since the line is written while loading.
    LogCapture log;
    server.on("GET", "/DisplayPreferences/*", FakeResponse::text(QStringLiteral("down"), 500));
    ASSERT_TRUE(loaded());
    EXPECT_EQ(config()->sections(), HomescreenConfigState::defaultSections());
    EXPECT_EQ(log.count(QStringLiteral("Failed to load homescreen config from server: ")), 1);
}

TEST_F(HomeConfigTest, ChangesShowAtOnceAndAreWrittenOneAfterAnother) {
    ASSERT_TRUE(loaded());
    // Removes the traffic of the load, so that the order checked below holds only what the changes
    // cause.
    server.clearRequests();
    // The seven slots run from 0 to 6, so 7 and -1 lie outside. They change nothing and send
    // nothing, or the list of requests below would be longer.
    config()->setSection(7, QStringLiteral("nextup"));
    config()->setSection(-1, QStringLiteral("nextup"));
    EXPECT_EQ(config()->sections(), HomescreenConfigState::defaultSections());
    // Slow reads: without serialising, both reads would go before either write.
    server.on("GET", "/DisplayPreferences/*", FakeResponse::json(fixtures::displayPreferences()).withDelay(100));
    config()->setSection(3, QStringLiteral("nextup"));
    config()->setSection(4, QStringLiteral("resume"));
    config()->reorderViews({QStringLiteral("lib-shows")});
    // No event loop has run since the calls, so these are the local values, not an answer from the
    // server.
    EXPECT_EQ(config()->sections().at(3), QStringLiteral("nextup"));
    EXPECT_EQ(config()->orderedViews(), QStringList{QStringLiteral("lib-shows")});
    // Attached after reorderViews has returned, so the one signal counted comes later, while the
    // writes run.
    QSignalSpy libraries(scope(), &AppScope::librariesInvalidated);
    ASSERT_TRUE(settles([&] { return !config()->writing(); }));
    QStringList order;
    for (const auto &r : server.requests())
        if (!r.apiPath().endsWith(QLatin1String("/Views"))) // the library list's own reload, checked below
            order << QString::fromLatin1(r.method) + QLatin1Char(' ') + r.apiPath().section(QLatin1Char('/'), 1, 1);
    // Each change reads the object, alters it and sends it back before the next one reads. If two
    // reads came first, the second write would undo the first.
    EXPECT_EQ(order, (QStringList{"GET DisplayPreferences", "POST DisplayPreferences", "GET DisplayPreferences",
                                  "POST DisplayPreferences", "GET Users", "POST Users"}))
        << order.join(QStringLiteral(", ")).toStdString();
    const auto posts = server.requestsTo("POST", "/DisplayPreferences/*");
    EXPECT_EQ(posts.at(1).json()["CustomPrefs"]["homesection4"], "resume");
    EXPECT_EQ(posts.at(1).json()["CustomPrefs"]["homesection0"], "smalllibrarytiles") << "the whole object goes back";
    EXPECT_EQ(server.requestsTo("POST", "/Users/*/Configuration").first().json()["OrderedViews"],
              Json::array({"lib-shows"}));
    EXPECT_EQ(libraries.count(), 1);
}

TEST_F(HomeConfigTest, AFailedWriteKeepsTheLocalValue) {
    ASSERT_TRUE(loaded());
    LogCapture log;
    // Set after the load, so reading works and only the write fails.
    server.on("POST", "/DisplayPreferences/*", FakeResponse::text(QStringLiteral("no"), 500));
    config()->setSection(4, QStringLiteral("nextup"));
    ASSERT_TRUE(settles([&] { return !config()->writing(); }));
    // The change is not rolled back; the failure shows only in the log, which names the slot.
    EXPECT_EQ(config()->sections().at(4), QStringLiteral("nextup"));
    EXPECT_EQ(log.count(QStringLiteral("Failed to sync homesection4 to server: ")), 1);
}

TEST_F(HomeConfigTest, AnotherUserGetsTheirOwnSections) {
    serve(Json{{"CustomPrefs", Json{{"homesection1", "nextup"}}}});
    ASSERT_TRUE(loaded());
    EXPECT_EQ(config()->sections().at(1), QStringLiteral("nextup"));
    // The answer is worked out from the path of each request, so a load under the wrong user id
    // would bring the wrong section.
    server.on("GET", "/DisplayPreferences/*", [](const RecordedRequest &r) {
        const bool bob = r.apiPath().endsWith(QLatin1String("user-2"));
        return FakeResponse::json(Json{{"CustomPrefs", Json{{"homesection1", bob ? "latestmedia" : "nextup"}}}});
    });
    fixture.scope->user()->setLoggedIn(false);
    signIn(QStringLiteral("user-2"));
    // The content is part of the condition, so the wait cannot end on the first user's nextup.
    ASSERT_TRUE(settles([&] { return config()->hasValue() && config()->sections().at(1) == "latestmedia"; }));
    EXPECT_EQ(server.requestsTo("GET", "/DisplayPreferences/*").last().apiPath(),
              QStringLiteral("/DisplayPreferences/user-2"));
}
