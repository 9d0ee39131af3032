/*
 * Drives DisplaySettingsNotifier over a temporary INI file and a fake media server. A setter
 * changes the state in memory and writes it through the store; the hide-played choice is also sent
 * to the server, and a callback runs once that has worked. Failures are observed from outside: a
 * log line when the server cannot be reached, a toast when the file cannot be written. The server
 * part needs a signed-in EmbyApi, so the order of calls in that test matters.
 */
#include "core/api/emby_api.h"
#include "core/settings/display_settings.h"
#include "core/settings/settings_writes.h"
#include "core/services/emby_toast.h"

#include "support/coro_wait.h"
#include "support/emby_fixtures.h"
#include "support/fake_emby_server.h"
#include "support/log_capture.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace noxa;
using noxa::test::awaitTask;

namespace {
// Members are built in declaration order, and later ones use earlier ones: the API needs the
// server's address, the notifier needs the settings, the API and the counter. Reordering them
// would use members before they exist.
struct DisplayFixture {
    QTemporaryDir dir;
    std::shared_ptr<QSettings> settings =
        std::make_shared<QSettings>(dir.filePath("s.ini"), QSettings::IniFormat);
    test::FakeEmbyServer server;
    EmbyApi api{"dev", "Test", server.baseUrl()};
    int invalidations = 0;
    DisplaySettingsNotifier notifier{settings, &api, [this] { ++invalidations; }};
};
} // namespace

TEST(DisplaySettingsTest, LoadsStoredDefaultsAndSettersBeforeLoadUseRecordDefaults) {
    DisplayFixture f;
    f.notifier.setEnableBackdrops(false);
    // A setter called before load() starts from the record's own defaults. These differ from what
    // load() assumes for absent keys, so the third and fourth members are false here and true
    // after loading.
    EXPECT_EQ(f.notifier.value(), (DisplaySettingsState{false, true, false, false, "latest", false}));
    // The setter above stored false; without removing it, load() would read that back instead of
    // its default.
    f.settings->remove("enable_backdrops");
    f.notifier.load();
    EXPECT_EQ(*f.notifier.state(), (DisplaySettingsState{false, true, true, true, "latest", false}));

    DisplaySettingsStore &store = f.notifier.store();
    EXPECT_EQ(store.getLayoutMode(), QStringLiteral("auto"));
    EXPECT_EQ(store.getLibrarySortBy("abc"), QStringLiteral("SortName"));
    store.setLibrarySortOrder("abc", "Descending");
    // The library id is appended to the key, so libraries keep separate sort orders.
    EXPECT_EQ(f.settings->value("library_sort_order_abc").toString(), QStringLiteral("Descending"));
}

TEST(DisplaySettingsTest, HidePlayedFollowsTheServer) {
    DisplayFixture f;
    f.server.installFixtures();
    f.notifier.load();
    test::LogCapture logs;

    // Signed out: stored locally, the sync logs its failure.
    awaitTask(f.notifier.setHidePlayedInLatest(true));
    EXPECT_TRUE(f.notifier.hidePlayedInLatest());
    EXPECT_EQ(logs.count("Failed to sync hidePlayedInLatest to server: "), 1);
    // The callback stays silent when the sync fails, although the local value has changed.
    EXPECT_EQ(f.invalidations, 0);

    awaitTask(f.api.authenticate(test::fixtures::kUserName, test::fixtures::kPassword));
    // Replaces the fixture's user reply with a configuration that lacks the member. "Other" comes
    // from the server alone, so finding it in the later POST shows that the fetched configuration
    // was sent back.
    f.server.on("GET", "/Users/*", test::FakeResponse::json(Json{{"Configuration", {{"Other", 1}}}}));
    awaitTask(f.notifier.loadHidePlayedInLatestFromServer());
    EXPECT_FALSE(f.notifier.hidePlayedInLatest()) << "a missing member means false";

    awaitTask(f.notifier.setHidePlayedInLatest(true));
    // Still one in total: neither the signed-out change nor the load that turned the value back to
    // false ran the callback.
    EXPECT_EQ(f.invalidations, 1);
    const auto posted = f.server.requestsTo("POST", "/Users/*/Configuration");
    ASSERT_EQ(posted.size(), 1);
    EXPECT_EQ(posted[0].json()["HidePlayedInLatest"], true);
    EXPECT_EQ(posted[0].json()["Other"], 1) << "the whole configuration goes back";

    f.server.on("GET", "/Users/*", test::FakeResponse::json(Json{{"Configuration", {{"HidePlayedInLatest", "yes"}}}}));
    awaitTask(f.notifier.loadHidePlayedInLatestFromServer());
    EXPECT_TRUE(f.notifier.hidePlayedInLatest()) << "a member of another type changes nothing";
    // One entry covers both loads: the missing member was accepted quietly, and the text "yes" in
    // place of a boolean was logged.
    EXPECT_EQ(logs.count("Failed to load hidePlayedInLatest from server: "), 1);
}

// A settings file the program cannot write: each choice still applies for the
// run, and the user is told it was not saved instead of nothing at all.
TEST(DisplaySettingsTest, AChoiceThatCouldNotBeSavedIsSaid) {
    QTemporaryDir dir;
    // A plain file stands where the settings path needs a folder, so no write can succeed,
    // whatever rights the user has.
    QFile blocker(dir.filePath("blocker"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    auto settings = std::make_shared<QSettings>(dir.filePath("blocker/s.ini"), QSettings::IniFormat);
    DisplaySettingsNotifier notifier(settings, nullptr, {});
    QSignalSpy toasts(&EmbyToast::instance(), &EmbyToast::requested);
    notifier.setShowPoster(false);
    notifier.setHeroCarouselAlgorithm("random");
    EXPECT_FALSE(notifier.showPoster());
    EXPECT_EQ(notifier.heroCarouselAlgorithm(), "random");
    ASSERT_EQ(toasts.size(), 2);
    EXPECT_EQ(toasts[0][0].toString(), "Settings could not be saved");
    EXPECT_EQ(toasts[0][1].toString(), EmbyToast::kError);
    // The store reports the failure by throwing; the notifier's setters turn it into the toast and
    // keep the new value.
    EXPECT_THROW(notifier.store().setTheme("light"), SettingsWriteError);
}
