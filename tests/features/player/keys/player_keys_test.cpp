#include "core/api/emby_api.h"
#include "core/l10n/app_localizations.h"
#include "core/shortcuts/logical_keys.h"
#include "core/shortcuts/shortcut_settings.h"
#include "core/danmu_api/danmu_api_service.h"
#include "core/providers/danmu_api_service_provider.h"
#include "core/settings/danmaku_settings.h"
#include "core/settings/playback_settings.h"
#include "core/settings/subtitle_settings.h"
#include "core/theme/app_theme.h"
#include "core/tv/active_input.h"
#include "core/tv/keyboard_focus.h"
#include "core/tv/tv_focus.h"
#include "core/tv/tv_sound_effect.h"
#include "features/player/danmaku_controller.h"
#include "features/player/danmaku_player_helper.h"
#include "features/player/emby_player_server.h"
#include "features/player/player_app_services.h"
#include "features/player/player_launcher.h"
#include "features/player/player_page.h"
#include "features/player/player_panel_presenter.h"
#include "features/player/screenshot_controller.h"
#include "support/app_fixture.h"
#include "support/coro_wait.h"
#include "support/danmaku_test_env.h"
#include "support/emby_fixtures.h"
#include "support/fake_emby_server.h"
#include "support/fake_player_engine.h"
#include "support/keys_walk.h"
#include "support/log_capture.h"
#include "support/manual_clock.h"
#include "support/picker_driver.h"
#include "support/stub_http_server.h"
#include "support/tv_walk.h"
#include "support/quick_items.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextLayout>
#include <QTextOption>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

using namespace noxa;
using namespace noxa::test;
using namespace std::chrono;

namespace {

// The page under the player: a control that holds the remote when the player
// opens (a detail page's menu button), counting what reaches it.
const char *kPageBelow = R"(
import QtQuick
import Noxa
FocusScope {
    property int presses: 0
    TvFocusHighlight {
        objectName: "belowButton"
        x: 40; y: 40; width: 200; height: 60
        autofocus: true
        desktopKeys: true
        onSelected: parent.presses++
    }
}
)";

// The real player page pushed by the real launcher on the program's navigator,
// over the scripted engine and the stand-in Emby server. Keys go to the window
// as a keyboard or remote sends them.
class PlayerKeysTest : public ::testing::Test {
public:
    void SetUp() override {
        silenceTvSounds();
        // The player's records are the process's: none of a previous test's
        // playback may show before a page's first turn.
        PlayerStateScope::instance().resetAll();
        settings = std::make_unique<QSettings>(dir.filePath("s.ini"), QSettings::IniFormat);
        PlaybackSettingsStore::resetForTesting();
        PlaybackSettingsStore::init(settings.get());
        SubtitleSettingsStore::resetForTesting();
        SubtitleSettingsStore::init(settings.get());
        // No comment site is asked, and no comment panel opens by itself.
        DanmakuSettings::setEnabled(false);
        // A search by hand asks only the comment service, a stand-in that
        // knows one show of three episodes.
        overrideDanmuApiServiceProvider(std::make_shared<DanmuApiService>());
        commentService.setHandler([](const StubRequest &r) {
            if (r.path.endsWith(QStringLiteral("/search/episodes"))) {
                nlohmann::ordered_json episodes = nlohmann::ordered_json::array();
                for (int i = 1; i <= 3; ++i)
                    episodes.push_back({{"episodeId", 5000 + i}, {"episodeTitle", "Episode " + std::to_string(i)},
                                        {"episodeNumber", i}});
                return StubResponse::json({{"success", true},
                                           {"animes", nlohmann::ordered_json::array({{{"animeId", 1},
                                                                                      {"animeTitle", "Service Show"},
                                                                                      {"typeDescription", "TV"},
                                                                                      {"episodes", episodes}}})}});
            }
            nlohmann::ordered_json comments = nlohmann::ordered_json::array();
            for (int i = 0; i < 4; ++i)
                comments.push_back({{"cid", i}, {"p", std::to_string(i) + ".5,1,16777215,[dandan]"}, {"m", "c"}});
            return StubResponse::json({{"count", comments.size()}, {"comments", comments}});
        });
        DanmakuSettings::setCustomApiUrl(commentService.baseUrl());
        DanmakuSettings::setManualSearchSources({QStringLiteral("dandan")});

        server.installFixtures();
        server.on("POST", "/Items/*/PlaybackInfo", [this](const RecordedRequest &r) {
            // A failure that asking again can mend (a 404 offers no Retry).
            if (failPlaybackInfo)
                return FakeResponse::text("down", 500);
            return FakeResponse::json(fixtures::playbackInfo(r.path.section(QLatin1Char('/'), -2, -2)));
        });
        api = std::make_unique<EmbyApi>(QStringLiteral("device-1"), QStringLiteral("test"), server.baseUrl());
        api->accessToken = QString::fromLatin1(fixtures::kToken);
        api->userId = QStringLiteral("user-1");

        view = std::make_unique<QQuickView>();
        view->engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
        view->setColor(Qt::black);
        view->setResizeMode(QQuickView::SizeRootObjectToView);
        view->setSource(QUrl(QStringLiteral("qrc:/qt/qml/Noxa/Navigator.qml")));
        view->resize(1280, 720);
        view->show();
        view->requestActivate();
        (void)QTest::qWaitForWindowActive(view.get(), 30000);
        navigator = view->rootObject();
        ASSERT_TRUE(navigator);
    }
    void TearDown() override {
        view.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QTest::qWait(20); // the engine's detached release
        // The closed page's stop report is answered before the client goes.
        waitForRequestsToEnd();
        TvFocus::instance().setEnabled(false);
        AppTheme::instance()->setTvMode(false);
        overrideDanmuApiServiceProvider(nullptr);
        SubtitleSettingsStore::resetForTesting();
        PlaybackSettingsStore::resetForTesting();
    }

    void pushPageBelow() {
        auto *below = new QQmlComponent(view->engine(), view.get());
        below->setData(kPageBelow, QUrl(QStringLiteral("qrc:/test/Below.qml")));
        QVariant ignored;
        QMetaObject::invokeMethod(navigator, "pushPage", Q_RETURN_ARG(QVariant, ignored),
                                  Q_ARG(QVariant, QVariant::fromValue<QObject *>(below)), Q_ARG(QVariant, QVariantMap()),
                                  Q_ARG(QVariant, 0));
        ASSERT_TRUE(QTest::qWaitFor([&] { return depth() == 1 && !busy(); }, 30000));
    }

    // Opens the player the way every play button does; it stands once its
    // route has settled and, when `untilPlaying`, its open has gone through.
    void open(bool tv, QString itemId = QStringLiteral("movie-1"), std::optional<QString> seriesId = std::nullopt,
              bool untilPlaying = true) {
        TvFocus::instance().setEnabled(tv);
        // The TV theme's sizes too: the program's TV window has both.
        AppTheme::instance()->setTvMode(tv);
        if (depth() == 0)
            pushPageBelow();
        PlayerPage::Params params;
        params.itemId = itemId;
        params.item.id = itemId;
        params.item.name = QStringLiteral("Stand-in");
        params.item.type = seriesId ? QStringLiteral("Episode") : QStringLiteral("Movie");
        params.seriesId = seriesId;
        params.item.seriesId = seriesId;
        PlayerPage::Services services;
        services.createEngine = [this] {
            auto e = std::make_unique<noxa::testing::FakePlayerEngine>();
            e->screenshotImage = QImage(64, 36, QImage::Format_RGB32);
            e->screenshotImage->fill(Qt::darkCyan);
            engine = e.get();
            return std::unique_ptr<PlayerEngine>(std::move(e));
        };
        services.server = std::make_shared<EmbyPlayerServer>(api.get());
        services.toast = [this](PlayerToastKind, const QString &text, const QString &secondary) {
            toasts << text;
            toastDetails << secondary;
        };
        services.isTvMode = [tv] { return tv; };
        services.isFullscreen = [this] { return fullscreen; };
        services.setFullscreen = [this](bool on) {
            fullscreen = on;
            ++fullscreenSwitches;
        };
        if (clock)
            services.clock = clock;
        if (shortcuts)
            services.loadShortcutSettings = [stored = *shortcuts]() -> QCoro::Task<PlayerShortcutHandler::Settings> {
                co_return stored;
            };
        services.pickFolder = [](const std::optional<QString> &) -> QCoro::Task<std::optional<QString>> {
            co_return std::nullopt;
        };
        if (realPicker)
            services.pickFolder = [w = QPointer<QQuickWindow>(view.get())](const std::optional<QString> &start) {
                return pickFolder(w, start);
            };
        page = PlayerLauncher::open(navigator, params, std::move(services));
        ASSERT_TRUE(page);
        ASSERT_TRUE(QTest::qWaitFor([&] { return depth() == 2 && !busy(); }, 30000));
        if (!untilPlaying)
            return;
        ASSERT_TRUE(QTest::qWaitFor([&] { return page && page->mainLayer() == PlayerPage::PlayerUi; }, 10000));
        // A duration makes the seek bar a stop of its own.
        engine->durationValue = seconds(600);
        emit engine->durationChanged(engine->durationValue);
        if (tv) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return focusedName() == QLatin1String("playPause"); }, 30000))
                << "the remote starts on play/pause, not on " << focusedName().toStdString();
        }
    }

    // The window at `size`, the pages in it laid out to it: a player opened
    // before the window's new size reached the navigator is made at the old one.
    void resizeTo(QSize size) {
        view->resize(size);
        ASSERT_TRUE(QTest::qWaitFor([&] {
            return qRound(navigator->property("width").toReal()) == size.width()
                   && qRound(navigator->property("height").toReal()) == size.height();
        }, 30000));
    }
    int depth() const { return navigator->property("depth").toInt(); }
    bool busy() const { return navigator->property("busy").toBool(); }
    bool playerGone() const { return !page || depth() == 1; }

    QQuickItem *item(const QString &name) const {
        return findItem(view->contentItem(), name);
    }
    QQuickItem *focused() const { return view->activeFocusItem(); }
    // The nearest named item around the focus.
    QString focusedName() const {
        for (QQuickItem *it = focused(); it; it = it->parentItem())
            if (!it->objectName().isEmpty())
                return it->objectName();
        return {};
    }
    void press(Qt::Key key) {
        QTest::keyClick(view.get(), key);
        QTest::qWait(30);
    }
    // Types into whatever holds the keyboard, as a keyboard would.
    void type(const char *text) {
        for (const char *c = text; *c; ++c)
            QTest::keyClick(view.get(), *c);
        QTest::qWait(30);
    }
    // Presses `key` until the control named `name` has the focus.
    bool moveFocusTo(Qt::Key key, const QString &name, int presses = 12) {
        for (int i = 0; i < presses && focusedName() != name; ++i)
            press(key);
        return focusedName() == name;
    }
    // Walks the remote from the bars to the control named `name` (a top-bar
    // one's name starts with "top") and presses Enter on it.
    void pressControl(const QString &name) {
        if (name.startsWith(QLatin1String("top")))
            for (int i = 0; i < 4 && !inside(QStringLiteral("topBar")); ++i)
                press(Qt::Key_Up);
        ASSERT_TRUE(moveFocusTo(Qt::Key_Right, name) || moveFocusTo(Qt::Key_Left, name))
            << name.toStdString() << " not reached; at " << focusedName().toStdString();
        press(Qt::Key_Return);
    }
    // From the subtitle panel's track list: up to the tabs, over to the style tab, Enter.
    bool openStyleTab() {
        for (int i = 0; i < 8 && !focusedName().startsWith(QLatin1String("subtitleTab")); ++i)
            press(Qt::Key_Up);
        if (!moveFocusTo(Qt::Key_Right, QStringLiteral("subtitleTab1"), 2))
            return false;
        press(Qt::Key_Return);
        return item(QStringLiteral("strokeWidthSlider")) && item(QStringLiteral("strokeWidthSlider"))->isVisible();
    }
    // The clock moved on until the playing video's controls have hidden:
    // whatever started their wait again meanwhile (a first hover of the
    // pointer) ends in 3 s more of it.
    bool hideByTheClock(noxa::testing::ManualClock &manual) {
        return QTest::qWaitFor([&] {
            if (!page->controlsVisible())
                return true;
            manual.advance(1000);
            return false;
        }, 30000);
    }
    bool inside(const QString &area) const {
        QQuickItem *outer = item(area);
        return outer && outer->isAncestorOf(focused());
    }
    void click(QQuickItem *target) {
        ASSERT_TRUE(target);
        const QPoint at = target->mapToScene(QPointF(target->width() / 2, target->height() / 2)).toPoint();
        QTest::mouseClick(view.get(), Qt::LeftButton, {}, at);
        QTest::qWait(30);
    }
    // Every shown item named `name`.
    void allNamed(QQuickItem *from, const QString &name, QList<QQuickItem *> &out) const {
        if (!from || !from->isVisible())
            return;
        if (from->objectName() == name)
            out << from;
        for (QQuickItem *child : from->childItems())
            allNamed(child, name, out);
    }
    // The first shown item whose object name starts with `prefix`.
    QQuickItem *firstNamed(QQuickItem *from, const QString &prefix) const {
        if (!from || !from->isVisible())
            return nullptr;
        if (from->objectName().startsWith(prefix))
            return from;
        for (QQuickItem *child : from->childItems())
            if (QQuickItem *found = firstNamed(child, prefix))
                return found;
        return nullptr;
    }

    QTemporaryDir dir;
    std::unique_ptr<QSettings> settings;
    noxa::test::ScopedDanmakuStore comments;
    StubHttpServer commentService;
    FakeEmbyServer server;
    bool failPlaybackInfo = false;
    std::unique_ptr<EmbyApi> api;
    std::unique_ptr<QQuickView> view;
    QObject *navigator = nullptr;
    QPointer<PlayerPage> page;
    noxa::testing::FakePlayerEngine *engine = nullptr;
    QStringList toasts;
    QStringList toastDetails;
    // The program's own folder picker for a screenshot's save, not a stand-in.
    bool realPicker = false;
    // The window's full screen as the page asks for it.
    bool fullscreen = false;
    int fullscreenSwitches = 0;
    // The page's clock; the system's when none.
    std::shared_ptr<Clock> clock;
    // The stored shortcuts the page reads; the defaults when none.
    std::optional<PlayerShortcutHandler::Settings> shortcuts;
};

} // namespace

// Desktop: after any pop-up or side panel has closed, however it closed, the
// next Escape leaves the player. The page's scope used to hand the keys back
// to the closed pop-up, whose own Escape swallowed them.
TEST_F(PlayerKeysTest, EscapeLeavesThePlayerAfterAnyPanelClosed) {
    struct Case {
        const char *panel;
        const char *button;
        std::function<void(PlayerKeysTest &)> close;
        bool series = false;
    };
    const auto escape = [](PlayerKeysTest &t) { t.press(Qt::Key_Escape); };
    const Case cases[] = {
        {"speed", "speedButton",
         [](PlayerKeysTest &t) { t.click(t.firstNamed(t.item(QStringLiteral("speedMenu")), QStringLiteral("speed_1.5"))); }},
        {"volume", "volumeButton",
         [](PlayerKeysTest &t) {
             t.press(Qt::Key_Up); // the slider has the keys: a step up
             t.press(Qt::Key_Escape);
         }},
        {"subtitle", "subtitleButton", escape},
        {"audio", "audioButton", [](PlayerKeysTest &t) { t.click(t.item(QStringLiteral("sidePanelClose"))); }},
        {"settings", "topSettings",
         [](PlayerKeysTest &t) {
             // A tap on the dimmed video beside the panel.
             QTest::mouseClick(t.view.get(), Qt::LeftButton, {}, QPoint(100, 360));
         }},
        {"info", "topInfo", escape},
        {"playlist", "playlistButton", escape, true},
        {"subtitle", "subtitleButton",
         [](PlayerKeysTest &t) {
             // The style tab, a click on its stroke slider: the slider
             // holds the keys when Escape comes.
             t.click(t.item(QStringLiteral("subtitleTab1")));
             QQuickItem *slider = t.item(QStringLiteral("strokeWidthSlider"));
             ASSERT_TRUE(slider && slider->isVisible());
             t.click(slider);
             ASSERT_TRUE(slider->hasActiveFocus()) << "at " << t.focusedName().toStdString();
             t.press(Qt::Key_Escape);
         }},
        {"danmaku", "danmakuSettings",
         [](PlayerKeysTest &t) {
             // The manual match tab, a query typed into its field: the field
             // holds the keys when Escape comes.
             t.click(t.item(QStringLiteral("danmakuPanelTab2")));
             QQuickItem *field = t.item(QStringLiteral("danmakuSearchField"));
             ASSERT_TRUE(field && field->isVisible());
             t.click(field);
             t.type("Show");
             ASSERT_EQ(field->property("text").toString(), QStringLiteral("Show"));
             t.press(Qt::Key_Escape);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(::testing::Message() << c.panel << " #" << (&c - cases));
        if (c.series)
            open(false, QStringLiteral("ep-1-1"), QStringLiteral("series-1"));
        else
            open(false);
        if (c.series) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return page->hasNextEpisode(); }, 10000));
        }
        click(item(QString::fromLatin1(c.button)));
        ASSERT_TRUE(QTest::qWaitFor([&] { return page->panels()->openPanel() == QLatin1String(c.panel); }, 30000))
            << "open: " << page->panels()->openPanel().toStdString();
        QTest::qWait(300); // a side panel slides in
        c.close(*this);
        if (::testing::Test::HasFatalFailure())
            return;
        ASSERT_TRUE(QTest::qWaitFor([&] { return page->panels()->openPanel().isEmpty(); }, 30000))
            << "still open; the keys are at " << focusedName().toStdString();
        ASSERT_FALSE(playerGone()) << "closing the panel left the player";
        press(Qt::Key_Escape);
        EXPECT_TRUE(QTest::qWaitFor([&] { return playerGone(); }, 30000))
            << "Escape after the " << c.panel << " panel closed was taken by " << focusedName().toStdString();
        ASSERT_TRUE(QTest::qWaitFor([&] { return depth() == 1 && !busy(); }, 30000));
    }
}

// N with the next episode's playback information refused: the episode plays
// on with its session open (progress goes on being reported, no stop), the
// log names the request that failed, and leaving reports the one stop, after
// which nothing more is reported.
TEST_F(PlayerKeysTest, AFailedSwitchByKeyKeepsTheSessionAndReportsOneStop) {
    clock = std::make_shared<ScaledClock>(20); // a progress report every 250 ms
    server.on("POST", "/Items/ep-1-3/PlaybackInfo", FakeResponse::text("gone", 404));
    const auto count = [&](const char *path) { return server.requestsTo("POST", QString::fromLatin1(path)).size(); };
    open(false, QStringLiteral("ep-1-2"), QStringLiteral("series-1"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->hasNextEpisode() && count("/Items/ep-1-3/PlaybackInfo") == 1; }, 30000));
    engine->playing = true;
    emit engine->playingChanged(true);
    engine->positionValue = seconds(42);
    emit engine->positionChanged(engine->positionValue);
    ASSERT_TRUE(QTest::qWaitFor([&] { return count("/Sessions/Playing/Progress") > 0; }, 30000));

    noxa::test::LogCapture logs;
    press(Qt::Key_N);
    ASSERT_TRUE(QTest::qWaitFor([&] { return toasts.contains(QStringLiteral("Unable to switch episode")); }, 30000))
        << toasts.join(", ").toStdString();
    EXPECT_EQ(count("/Items/ep-1-3/PlaybackInfo"), 2) << "the switch asked again";
    EXPECT_EQ(count("/Sessions/Playing/Stopped"), 0) << "the episode still plays";
    EXPECT_FALSE(playerGone());
    EXPECT_TRUE(engine->playing);
    EXPECT_EQ(logs.count("playNext getPlaybackInfo failed"), 1) << logs.lines.join('\n').toStdString();
    EXPECT_EQ(logs.count("reportPlaybackStopped"), 0);
    const auto progressBefore = count("/Sessions/Playing/Progress");
    EXPECT_TRUE(QTest::qWaitFor([&] { return count("/Sessions/Playing/Progress") > progressBefore; }, 30000))
        << "the open session goes on reporting";

    engine->positionValue = seconds(50);
    emit engine->positionChanged(engine->positionValue);
    press(Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return playerGone() && count("/Sessions/Playing/Stopped") > 0; }, 30000));
    QTest::qWait(600); // what a stray timer would still send
    const auto stops = server.requestsTo("POST", "/Sessions/Playing/Stopped");
    ASSERT_EQ(stops.size(), 1);
    EXPECT_EQ(stops.first().json()["ItemId"], "ep-1-2");
    EXPECT_EQ(stops.first().json()["PositionTicks"], 500000000);
    const auto all = server.requests();
    bool stopped = false;
    for (const auto &r : all) {
        stopped = stopped || r.path.endsWith(QLatin1String("/Sessions/Playing/Stopped"));
        EXPECT_FALSE(stopped && r.path.endsWith(QLatin1String("/Sessions/Playing/Progress")))
            << "a progress report after the stop";
    }
}

// TV: the screenshot card takes the remote as it shows (Enter closes it rather
// than taking another picture), the arrows reach Copy and Save and come back,
// and the remote returns to the camera button whenever the card hides.
TEST_F(PlayerKeysTest, TvScreenshotCardTakesTheRemoteAndGivesItBack) {
    open(true);
    for (int i = 0; i < 4 && !inside(QStringLiteral("topBar")); ++i)
        press(Qt::Key_Up);
    ASSERT_TRUE(moveFocusTo(Qt::Key_Right, QStringLiteral("topScreenshot"))) << focusedName().toStdString();

    press(Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return item(QStringLiteral("screenshotPopup"))->isVisible(); }, 30000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return focusedName() == QLatin1String("screenshotClose"); }, 30000))
        << "the card's Close takes the focus, not " << focusedName().toStdString();
    press(Qt::Key_Return);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !item(QStringLiteral("screenshotPopup"))->isVisible(); }, 30000));
    EXPECT_EQ(engine->callsStartingWith(QStringLiteral("screenshot")).size(), 1) << "Enter closed the card";
    EXPECT_EQ(focusedName(), QStringLiteral("topScreenshot")) << "the remote is back on the camera";

    // Again; the arrows stay in the card and reach Copy and Save.
    engine->screenshotImage = QImage(64, 36, QImage::Format_RGB32); // the engine gives each frame once
    engine->screenshotImage->fill(Qt::darkCyan);
    press(Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return focusedName() == QLatin1String("screenshotClose"); }, 30000))
        << "the second card's Close is not focused; " << focusedName().toStdString() << " is, card shown "
        << item(QStringLiteral("screenshotPopup"))->isVisible() << " shots "
        << engine->callsStartingWith(QStringLiteral("screenshot")).size() << " toasts " << toasts.join(",").toStdString();
    QStringList walked{focusedName()};
    for (Qt::Key key : {Qt::Key_Right, Qt::Key_Right, Qt::Key_Right, Qt::Key_Left, Qt::Key_Left, Qt::Key_Up}) {
        press(key);
        walked << focusedName();
    }
    EXPECT_EQ(walked.join(QLatin1Char(' ')), QStringLiteral("screenshotClose screenshotCopy screenshotSave "
                                                             "screenshotSave screenshotCopy screenshotClose "
                                                             "screenshotClose"));
    // The card's own time runs out while it holds the remote.
    page->screenshot()->dismissPopup();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !item(QStringLiteral("screenshotPopup"))->isVisible(); }, 30000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return focusedName() == QLatin1String("topScreenshot"); }, 30000))
        << focusedName().toStdString();
    press(Qt::Key_Right);
    EXPECT_EQ(focusedName(), QStringLiteral("topInfo")) << "the remote still moves";
}

// TV: the next-episode prompt takes the remote as it shows; Enter skips at once.
TEST_F(PlayerKeysTest, TvNextEpisodePromptTakesTheRemote) {
    open(true, QStringLiteral("ep-1-1"), QStringLiteral("series-1"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->hasNextEpisode(); }, 10000));
    QSignalSpy switched(page.data(), &PlayerPage::openEpisodeRequested);
    engine->playing = true;
    emit engine->playingChanged(true);
    engine->positionValue = seconds(550);
    emit engine->positionChanged(engine->positionValue);
    ASSERT_TRUE(QTest::qWaitFor([&] { return item(QStringLiteral("nextEpisodePrompt"))->isVisible(); }, 30000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return focusedName() == QLatin1String("promptSkip"); }, 30000))
        << "Skip to Next takes the focus, not " << focusedName().toStdString();
    press(Qt::Key_Left);
    EXPECT_EQ(focusedName(), QStringLiteral("promptCancel"));
    press(Qt::Key_Right);
    ASSERT_EQ(focusedName(), QStringLiteral("promptSkip"));
    press(Qt::Key_Return);
    EXPECT_TRUE(QTest::qWaitFor([&] { return switched.count() == 1; }, 30000)) << "Enter skips to the next episode";
}

// The controls hide 3 s (of the page's clock) after the last key while the
// video plays, whatever holds the remote or the keys: on TV they stayed for
// the whole film under the highlight. Hidden, the first arrow or OK only
// brings them back, with the highlight (TV) or the ring (desktop, narrow)
// on the control it was on; neither moves it, seeks, changes the volume or
// presses the control. Each key that moves among them starts the wait again.
TEST_F(PlayerKeysTest, HiddenControlsComeBackOnTheFirstKeyWhereTheFocusWas) {
    KeyboardFocus::instance().watch(view->contentItem());
    auto unwatch = qScopeGuard([] { KeyboardFocus::instance().watch(nullptr); });
    auto manual = std::make_shared<noxa::testing::ManualClock>();
    clock = manual;
    struct Case {
        const char *form;
        bool tv;
        QSize size;
        const char *control;
        const char *next; // the arrow Right from it
    };
    for (const Case &c : {Case{"tv", true, {1280, 720}, "volumeButton", "subtitleButton"},
                          Case{"desktop", false, {1280, 720}, "topInfo", "topCast"},
                          Case{"narrow", false, {390, 800}, "topSettings", "topSettings"}}) {
        SCOPED_TRACE(c.form);
        ASSERT_NO_FATAL_FAILURE(resizeTo(c.size));
        open(c.tv);
        KeysWalker keys(view.get());
        if (c.tv)
            ASSERT_TRUE(moveFocusTo(Qt::Key_Right, QString::fromLatin1(c.control))) << focusedName().toStdString();
        else
            ASSERT_TRUE(keys.tabTo(QString::fromLatin1(c.control))) << "at " << keys.focusedName().toStdString();
        engine->playing = true;
        emit engine->playingChanged(true);
        PlayerControlsVisibilityController *hiding = page->controlsVisibility();
        const auto hidden = [&] { return hideByTheClock(*manual); };
        const auto seeks = [&] { return engine->callsStartingWith(QStringLiteral("seek")).size(); };
        const auto volumes = [&] { return engine->callsStartingWith(QStringLiteral("volume ")).size(); };

        // A key on the controls (the highlight's move among them) restarts the wait.
        if (QLatin1String(c.next) != QLatin1String(c.control)) {
            manual->advance(2000);
            press(Qt::Key_Right);
            EXPECT_EQ(focusedName(), QLatin1String(c.next));
            EXPECT_EQ(hiding->hideDueAt(), manual->nowMs() + 3000) << "the move did not restart the wait";
            press(Qt::Key_Left);
            ASSERT_EQ(focusedName(), QLatin1String(c.control));
        }

        ASSERT_TRUE(hidden()) << "the controls stay under " << focusedName().toStdString();
        // Tab and Shift+Tab too, outside TV mode: the first took the ring to
        // the Back arrow.
        std::vector<Qt::Key> firstKeys{Qt::Key_Right, Qt::Key_Up, Qt::Key_Return};
        if (!c.tv)
            firstKeys.insert(firstKeys.end(), {Qt::Key_Tab, Qt::Key_Backtab});
        for (const Qt::Key key : firstKeys) {
            SCOPED_TRACE(QTest::toString(key));
            const auto seeksBefore = seeks(), volumesBefore = volumes();
            const int fullscreenBefore = fullscreenSwitches;
            QTest::keyClick(view.get(), key, key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
            QTest::qWait(30);
            EXPECT_TRUE(page->controlsVisible()) << "the key did not bring them back";
            EXPECT_EQ(focusedName(), QLatin1String(c.control)) << "the focus is not where it was";
            if (QQuickItem *target = c.tv ? TvWalker(view.get()).focusedTarget() : keys.focusedControl()) {
                const QStringList faults = c.tv ? TvWalker(view.get()).arrivalFaults(target) : keys.arrivalFaults(target);
                EXPECT_TRUE(faults.isEmpty()) << faults.join("; ").toStdString();
            }
            EXPECT_EQ(seeks(), seeksBefore);
            EXPECT_EQ(volumes(), volumesBefore);
            EXPECT_EQ(fullscreenSwitches, fullscreenBefore);
            EXPECT_TRUE(page->panels()->openPanel().isEmpty()) << "the key pressed the control";
            EXPECT_TRUE(engine->playing);
            ASSERT_TRUE(hidden()) << "brought back by a key, they stay";
        }

        // Space plays and pauses; paused, they come back and stay.
        const auto toggles = [&] {
            return engine->callsStartingWith(QStringLiteral("play")).size()
                   + engine->callsStartingWith(QStringLiteral("pause")).size();
        };
        const auto togglesBefore = toggles();
        press(Qt::Key_Space);
        EXPECT_GT(toggles(), togglesBefore);
        page->goBack();
        ASSERT_TRUE(QTest::qWaitFor([&] { return depth() == 1 && !busy(); }, 30000));
    }
}

// Desktop: with the keys on the page rather than on a control, the arrows of
// hidden controls keep their actions (seek, volume), as before.
TEST_F(PlayerKeysTest, HiddenControlsLeaveTheArrowsToThePageWhenTheKeysAreOnIt) {
    auto manual = std::make_shared<noxa::testing::ManualClock>();
    clock = manual;
    open(false);
    engine->playing = true;
    emit engine->playingChanged(true);
    ASSERT_TRUE(hideByTheClock(*manual));
    press(Qt::Key_Right);
    EXPECT_EQ(engine->callsStartingWith(QStringLiteral("seek")).size(), 1) << "Right did not seek";
    EXPECT_FALSE(page->controlsVisible());
}

// TV: while the controls show, only the arrows and OK are theirs; a seek the
// user bound to Ctrl+K seeks (it did nothing while they showed).
TEST_F(PlayerKeysTest, TvARemappedSeekActsWhileTheControlsShow) {
    shortcuts = PlayerShortcutHandler::Settings{};
    for (const auto &config : ShortcutConfig::defaults())
        shortcuts->bindings.append({config.action, config.action == ShortcutAction::seekForward
                                                       ? ShortcutBinding{LogicalKey::letter('k'), true}
                                                       : ShortcutBinding::fromConfig(config)});
    open(true);
    ASSERT_TRUE(page->controlsVisible());
    QTest::keyClick(view.get(), Qt::Key_K, Qt::ControlModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return engine->callsStartingWith(QStringLiteral("seek")).size() == 1; }, 30000))
        << "Ctrl+K did not seek";
    EXPECT_EQ(focusedName(), QStringLiteral("playPause"));
}

// A tooltip goes with the controls as they hide: drawn above everything, the
// one of the comment switch stayed on the video after the controls faded out
// from under the resting pointer.
TEST_F(PlayerKeysTest, ATooltipGoesWithTheControlsAsTheyHide) {
    auto manual = std::make_shared<noxa::testing::ManualClock>();
    clock = manual;
    open(false);
    QQuickItem *button = item(QStringLiteral("danmakuToggle"));
    ASSERT_TRUE(button && button->isVisible());
    QObject *tip = nullptr;
    for (QObject *child : button->findChildren<QObject *>())
        if (child->inherits("QQuickToolTip"))
            tip = child;
    ASSERT_TRUE(tip);
    QTest::mouseMove(view.get(), button->mapToScene(QPointF(button->width() / 2, button->height() / 2)).toPoint());
    ASSERT_TRUE(QTest::qWaitFor([&] { return tip->property("opened").toBool(); }, 30000)) << "no tooltip on hover";
    EXPECT_EQ(tip->property("text").toString(), QStringLiteral("Enable Danmaku"));

    engine->playing = true;
    emit engine->playingChanged(true);
    ASSERT_TRUE(hideByTheClock(*manual));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !tip->property("visible").toBool(); }, 30000))
        << "the tooltip stays over the video";
    EXPECT_TRUE(QTest::qWaitFor([&] { return !item(QStringLiteral("controlsLayer"))->isVisible(); }, 30000));
    EXPECT_FALSE(tip->property("visible").toBool()) << "the tooltip stays over the video";
}

// No side panel shows while none is open, whatever the window's size does:
// the closed panel followed the page's width with its slide, crossing the
// whole player whenever the page changed size (as it does while it opens,
// which a loaded machine draws slowly enough for a user, or the keys' walk,
// to meet the panel's close button on screen).
TEST_F(PlayerKeysTest, NoSidePanelCrossesThePlayerWhileNoneIsOpen) {
    for (const QSize size : {QSize(390, 800), QSize(1280, 720)}) {
        SCOPED_TRACE(size.width());
        ASSERT_NO_FATAL_FAILURE(resizeTo(size));
        open(false);
        QQuickItem *side = item(QStringLiteral("playerSidePanel"));
        ASSERT_TRUE(side);
        QSignalSpy shown(side, &QQuickItem::visibleChanged);
        for (const QSize other : {QSize(size.width() + 200, size.height()), size}) {
            view->resize(other);
            ASSERT_TRUE(QTest::qWaitFor([&] { return qRound(side->width()) == other.width(); }, 30000));
            EXPECT_FALSE(side->isVisible()) << "the closed panel slides over the player at " << other.width();
        }
        EXPECT_EQ(shown.count(), 0);
        page->goBack();
        ASSERT_TRUE(QTest::qWaitFor([&] { return depth() == 1 && !busy(); }, 30000));
    }
}

// The comment panel's ticked source chip shows the keys plainly: its own edge
// is green like the focus ring, which on it showed only by its thin dark band.
TEST_F(PlayerKeysTest, TheFocusShowsPlainlyOnATickedSourceChip) {
    KeyboardFocus::instance().watch(view->contentItem());
    auto unwatch = qScopeGuard([] { KeyboardFocus::instance().watch(nullptr); });
    open(false);
    KeysWalker keys(view.get());
    ASSERT_TRUE(keys.tabTo(QStringLiteral("danmakuSettings"))) << "at " << keys.focusedName().toStdString();
    keys.enter();
    ASSERT_TRUE(QTest::qWaitFor([&] { return keys.focusedName().startsWith(QLatin1String("danmakuPanel")); }, 30000))
        << "the keys are on " << keys.focusedName().toStdString();
    ASSERT_TRUE(keys.tabTo(QStringLiteral("danmakuPanelTab2"))) << "at " << keys.focusedName().toStdString();
    keys.enter();
    const QString ticked = QStringLiteral("danmakuSource_dandan"); // the one source the fixture ticks
    ASSERT_TRUE(keys.tabTo(ticked)) << "at " << keys.focusedName().toStdString();
    QQuickItem *chip = keys.focusedControl();
    ASSERT_TRUE(chip && chip->property("checked").toBool());
    const QRectF at = chip->mapRectToScene(QRectF(0, 0, chip->width(), chip->height()));
    // The chip's outer edge along its top and bottom, focused and not.
    const auto edge = [&] {
        const QImage shot = view->grabWindow();
        QList<QColor> colors;
        for (const double y : {std::ceil(at.top()), std::floor(at.bottom()) - 1})
            colors << shot.pixelColor(QPoint(qRound(at.center().x()), int(y)));
        return colors;
    };
    const QList<QColor> focusedEdge = edge();
    keys.press(Qt::Key_Tab);
    ASSERT_NE(keys.focusedControl(), chip);
    const QList<QColor> plainEdge = edge();
    for (int i = 0; i < focusedEdge.size(); ++i) {
        const QColor a = focusedEdge[i], b = plainEdge[i];
        const int contrast = std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
        EXPECT_GT(contrast, 200) << "the focused edge " << a.name().toStdString() << " against the chip's own "
                                 << b.name().toStdString();
    }
}

// TV: the error overlay answers the remote. It takes the focus from the page
// below (whose button must not hear Enter), the arrows move between Back and
// Retry, and after a Retry by keys the remote is alive on the controls.
TEST_F(PlayerKeysTest, TvErrorOverlayAnswersTheRemoteAndRetryKeepsItAlive) {
    TvFocus::instance().setEnabled(true);
    pushPageBelow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return focusedName() == QLatin1String("belowButton"); }, 30000));
    QObject *below = navigator->property("currentItem").value<QObject *>();
    failPlaybackInfo = true;
    open(true, QStringLiteral("movie-1"), std::nullopt, false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->mainLayer() == PlayerPage::Error; }, 10000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return focusedName() == QLatin1String("errorRetry"); }, 30000))
        << "Retry takes the remote, not " << focusedName().toStdString();
    press(Qt::Key_Left);
    EXPECT_EQ(focusedName(), QStringLiteral("errorBack"));
    press(Qt::Key_Up);
    press(Qt::Key_Down);
    EXPECT_EQ(focusedName(), QStringLiteral("errorBack")) << "no arrow leaves the overlay";
    press(Qt::Key_Right);
    ASSERT_EQ(focusedName(), QStringLiteral("errorRetry"));

    failPlaybackInfo = false;
    press(Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->mainLayer() == PlayerPage::PlayerUi; }, 10000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return focusedName() == QLatin1String("playPause"); }, 30000))
        << "after Retry the remote is on " << focusedName().toStdString();
    press(Qt::Key_Right);
    EXPECT_NE(focusedName(), QStringLiteral("playPause")) << "the remote moves on";
    EXPECT_EQ(below->property("presses").toInt(), 0) << "a key reached the page under the player";
}

// Desktop and narrow: the error overlay takes the keys as the remote's does
// on TV: onto Retry, the accent button, where one is offered (a stray Enter
// on Back left a player a retry would have saved), else onto Back; for an
// item the server does not have and for a failed load. The keys stood on the
// page behind it, on no button, and Enter did nothing until a Tab. From
// Retry, Shift+Tab reaches Back, and Enter on Back leaves the player.
TEST_F(PlayerKeysTest, ErrorOverlayStartsTheKeysOnRetryElseBack) {
    KeyboardFocus::instance().watch(view->contentItem());
    auto unwatch = qScopeGuard([] { KeyboardFocus::instance().watch(nullptr); });
    server.on("POST", "/Items/movie-404/PlaybackInfo", FakeResponse::text("gone", 404));
    struct Case {
        const char *form;
        QSize size;
        const char *item;
        const char *title;
        bool retry;
    };
    for (const Case &c : {Case{"desktop", {1280, 720}, "movie-404", "Item Not Found", false},
                          Case{"desktop", {1280, 720}, "movie-1", "Network Error", true},
                          Case{"narrow", {390, 800}, "movie-404", "Item Not Found", false},
                          Case{"narrow", {390, 800}, "movie-1", "Network Error", true}}) {
        SCOPED_TRACE(::testing::Message() << c.form << " " << c.title);
        ASSERT_NO_FATAL_FAILURE(resizeTo(c.size));
        failPlaybackInfo = c.retry;
        // The player opened by the keys (Enter on a film's Play): the overlay
        // shows where they are at once.
        ActiveInput::instance().setLast(ActiveInput::Input::Keys);
        open(false, QString::fromLatin1(c.item), std::nullopt, false);
        ASSERT_TRUE(QTest::qWaitFor([&] { return page && page->mainLayer() == PlayerPage::Error; }, 30000));
        QQuickItem *text = item(QStringLiteral("errorText"));
        ASSERT_TRUE(text);
        EXPECT_TRUE(text->property("text").toString().startsWith(QLatin1String(c.title)))
            << text->property("text").toString().toStdString();
        KeysWalker keys(view.get());
        const QString start = QString::fromLatin1(c.retry ? "errorRetry" : "errorBack");
        ASSERT_TRUE(QTest::qWaitFor([&] { return keys.focusedName() == start; }, 30000))
            << "the keys are on " << keys.focusedName().toStdString() << ", not on " << start.toStdString();
        EXPECT_TRUE(keys.arrivalFaults(keys.focusedControl()).isEmpty())
            << keys.arrivalFaults(keys.focusedControl()).join("; ").toStdString();
        if (c.retry) {
            keys.press(Qt::Key_Backtab, Qt::ShiftModifier);
            ASSERT_EQ(keys.focusedName(), QStringLiteral("errorBack"));
        }
        keys.enter();
        ASSERT_TRUE(QTest::qWaitFor([&] { return depth() == 1 && !busy(); }, 30000))
            << "Enter on Back did not leave the player";
    }
}

// TV: every control of the subtitle style tab is a stop, the sliders too, and
// the tab scrolls each into view; Left and Right move a slider by its step.
TEST_F(PlayerKeysTest, TvSubtitleStyleSlidersAreStopsAndScrollIntoView) {
    open(true);
    ASSERT_TRUE(moveFocusTo(Qt::Key_Right, QStringLiteral("subtitleButton")));
    press(Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->panels()->openPanel() == QLatin1String("subtitle"); }, 30000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return inside(QStringLiteral("sidePanel")); }, 30000)) << focusedName().toStdString();
    ASSERT_TRUE(openStyleTab()) << "at " << focusedName().toStdString();

    QQuickItem *tab = nullptr;
    for (QQuickItem *p = item(QStringLiteral("strokeWidthSlider")); p; p = p->parentItem())
        if (p->inherits("QQuickFlickable"))
            tab = p;
    ASSERT_TRUE(tab);
    QStringList reached;
    for (int i = 0; i < 24 && !reached.contains(QStringLiteral("bottomPositionSlider")); ++i) {
        press(Qt::Key_Down);
        const QString name = focusedName();
        reached << name;
        if (name.endsWith(QLatin1String("Slider"))) {
            QQuickItem *slider = item(name);
            ASSERT_TRUE(QTest::qWaitFor([&] {
                const QRectF r = slider->mapRectToItem(tab, QRectF(0, 0, slider->width(), slider->height()));
                return r.top() >= 0 && r.bottom() <= tab->height();
            }, 30000)) << name.toStdString() << " is not scrolled into view";
            // The tab's margin on the right as on the left (a heading too
            // wide for the TV theme widened every row past it).
            const QRectF r = slider->mapRectToItem(tab, QRectF(0, 0, slider->width(), slider->height()));
            EXPECT_GE(tab->width() - r.right(), r.left() - 1) << name.toStdString() << " spans " << r.left() << ".."
                                                              << r.right() << " of " << tab->width();
        }
    }
    EXPECT_TRUE(reached.contains(QStringLiteral("strokeWidthSlider"))) << reached.join(',').toStdString();
    ASSERT_TRUE(reached.contains(QStringLiteral("bottomPositionSlider"))) << reached.join(',').toStdString();

    const int bottom = SubtitleSettingsNotifier::instance().state().positionBottom;
    press(Qt::Key_Right);
    EXPECT_EQ(SubtitleSettingsNotifier::instance().state().positionBottom, bottom + 5);
    press(Qt::Key_Left);
    press(Qt::Key_Left);
    EXPECT_EQ(SubtitleSettingsNotifier::instance().state().positionBottom, bottom - 5);
    EXPECT_EQ(focusedName(), QStringLiteral("bottomPositionSlider"));
    press(Qt::Key_Up);
    EXPECT_NE(focusedName(), QStringLiteral("bottomPositionSlider")) << "Up moves on";
}

// ---------------------------------------------------------------- texts in the TV theme's sizes

namespace {

// What keeps a panel's texts from reading whole: a wrapping text whose item
// is narrower than one of its words (the word breaks inside, or spills over
// its neighbour), a one-line text wider than its item and not elided, and any
// shown text or leaf (what is drawn; a row's frame may span the panel, and a
// bare item, such as a list's default highlight, draws nothing) reaching past
// the left and right of `bounds` (in `area`'s coordinates).
QStringList layoutFaults(QQuickItem *area, const QRectF &bounds, QQuickItem *from) {
    QStringList faults;
    if (!from->isVisible() || from->width() <= 0 || from->height() <= 0)
        return faults;
    const QString text = from->property("text").toString();
    if (from->inherits("QQuickText") && !text.isEmpty()) {
        const QFontMetricsF metrics(from->property("font").value<QFont>());
        const QString quoted = QLatin1Char('"') + text + QLatin1Char('"');
        // A text meant to wrap anywhere (a long code) is not asked; a path
        // breaks after its slashes.
        const int wrap = from->property("wrapMode").toInt();
        if (wrap == QTextOption::WordWrap || wrap == QTextOption::WrapAtWordBoundaryOrAnywhere) {
            const QString parted = QString(text).replace(QLatin1Char('/'), QStringLiteral("/ "));
            for (const QString &word : parted.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
                if (metrics.horizontalAdvance(word) > from->width() + 0.5)
                    faults << QStringLiteral("%1: \"%2\" needs %3 of %4").arg(quoted, word)
                                  .arg(metrics.horizontalAdvance(word)).arg(from->width());
        } else if (from->property("elide").toInt() == 0 && from->property("contentWidth").toReal() > from->width() + 0.5) {
            faults << QStringLiteral("%1 needs %2 of %3").arg(quoted).arg(from->property("contentWidth").toReal())
                          .arg(from->width());
        }
    }
    const QRectF r = from->mapRectToItem(area, QRectF(0, 0, from->width(), from->height()));
    const bool drawn = from->inherits("QQuickText") ||
                       (from->childItems().isEmpty() && from->metaObject() != &QQuickItem::staticMetaObject);
    if (drawn && (r.left() < bounds.left() - 0.5 || r.right() > bounds.right() + 0.5))
        faults << QStringLiteral("%1 %2 spans %3..%4 outside %5..%6")
                      .arg(QString::fromLatin1(from->metaObject()->className()), text.isEmpty() ? from->objectName() : text)
                      .arg(r.left()).arg(r.right()).arg(bounds.left()).arg(bounds.right());
    for (QQuickItem *child : from->childItems())
        faults << layoutFaults(area, bounds, child);
    return faults;
}

} // namespace

// TV, in every language: the labels of the subtitle style tab and of the
// playback information keep their words whole in the TV theme's sizes (a
// label of fixed width broke "Background" after "Backgrou", and Japanese
// "ピクセルフォーマット" inside), and every row, slider and value keeps inside
// the panel with its margin of 20 on both sides. The audio panel's track
// names read whole ("English EAC3 5.1 (Default)" was cut to "English EAC3 5…").
TEST_F(PlayerKeysTest, TvPanelLabelsKeepWordsWholeInsideTheMargin) {
    struct Case {
        const char *panel;
        const char *button;
        const char *area;
        bool styleTab = false;
        // Its rows lie within the list's own margins; no text is cut short.
        bool tracks = false;
    };
    Translations translations;
    translations.setEngine(view->engine());
    for (const char *language : {"en", "zh", "ja", "ko"}) {
        translations.apply(QString::fromLatin1(language));
        for (const Case &c : {Case{"subtitle", "subtitleButton", "subtitleStyleTab", true},
                              Case{"info", "topInfo", "playbackInfoList"},
                              Case{"audio", "audioButton", "audioTrackList", false, true}}) {
            SCOPED_TRACE(std::string(language) + " " + c.panel);
            open(true);
            ASSERT_NO_FATAL_FAILURE(pressControl(QString::fromLatin1(c.button)));
            ASSERT_TRUE(QTest::qWaitFor([&] { return page->panels()->openPanel() == QLatin1String(c.panel); }, 30000));
            ASSERT_TRUE(QTest::qWaitFor([&] { return inside(QStringLiteral("sidePanel")); }, 30000));
            if (c.styleTab) {
                ASSERT_TRUE(openStyleTab()) << "at " << focusedName().toStdString();
            }
            QQuickItem *area = item(QString::fromLatin1(c.area));
            ASSERT_TRUE(area);
            // The rows, not the scroll bar or the remote's frame beside them.
            QQuickItem *rows = c.styleTab ? item(QStringLiteral("subtitleStyleBody"))
                                          : area->property("contentItem").value<QQuickItem *>();
            ASSERT_TRUE(rows);
            ASSERT_TRUE(QTest::qWaitFor([&] { return rows->childItems().size() > 1; }, 30000));
            const double margin = c.tracks ? 0 : 20;
            const QStringList faults =
                layoutFaults(area, QRectF(margin, 0, area->width() - 2 * margin, area->height()), rows);
            EXPECT_TRUE(faults.isEmpty()) << faults.join(QStringLiteral("\n")).toStdString();
            if (c.tracks) {
                EXPECT_TRUE(cutTexts(rows).isEmpty()) << "cut: " << cutTexts(rows).join(", ").toStdString();
                QQuickItem *title = firstNamed(rows, QStringLiteral("sidePanelItemTitle"));
                ASSERT_TRUE(title);
                EXPECT_EQ(title->property("text").toString(), QStringLiteral("English EAC3 5.1 (Default)"));
                if (const QString dir = qEnvironmentVariable("NOXA_SCREENSHOT_DIR"); !dir.isEmpty()) {
                    QTest::qWait(400); // the slide, for the picture only
                    view->grabWindow().save(dir + QStringLiteral("/tv-audio-%1.png").arg(QLatin1String(language)));
                }
            }
            page->goBack();
            ASSERT_TRUE(QTest::qWaitFor([&] { return depth() == 1 && !busy(); }, 30000));
        }
    }
    translations.apply(QStringLiteral("en"));
}

// The playlist's titles stand whole beside their pictures: a title of usual
// length takes a second line instead of being cut after its episode number.
// So does the date and run time under it ("2018-09-02 · 44 min" was cut
// after its number), in the narrow window's panel and on TV too.
TEST_F(PlayerKeysTest, PlaylistTitlesAreWholeInEveryLanguage) {
    struct Case {
        const char *language;
        const char *name;
    };
    enum Form { Desktop, Narrow, Tv };
    Translations translations;
    translations.setEngine(view->engine());
    for (const Form form : {Desktop, Narrow, Tv}) {
        for (const Case &c : {Case{"en", "The Lighthouse Keeper's Daughter"}, Case{"zh", "灯塔看守人的女儿与暴风雨之夜"},
                              Case{"ja", "灯台守の娘と嵐の夜の約束"}, Case{"ko", "등대지기의 딸과 폭풍우 치는 밤"}}) {
            const char *formName = form == Desktop ? "desktop" : form == Narrow ? "narrow" : "tv";
            SCOPED_TRACE(std::string(c.language) + " " + formName);
            ASSERT_NO_FATAL_FAILURE(resizeTo(form == Narrow ? QSize(390, 800) : QSize(1280, 720)));
            translations.apply(QString::fromLatin1(c.language));
            server.on("GET", "/Shows/*/Episodes", [name = std::string(c.name)](const RecordedRequest &) {
                Json items = Json::array();
                for (int e = 1; e <= 3; ++e) {
                    Json episode = fixtures::episode(1, e);
                    episode["Name"] = name;
                    episode["PremiereDate"] = "2018-09-0" + std::to_string(e) + "T20:00:00.0000000Z";
                    episode["RunTimeTicks"] = 26640000000LL; // 44 min
                    items.push_back(std::move(episode));
                }
                return FakeResponse::json(Json{{"Items", items}, {"TotalRecordCount", 3}});
            });
            open(form == Tv, QStringLiteral("ep-1-1"), QStringLiteral("series-1"));
            ASSERT_TRUE(QTest::qWaitFor([&] { return page->hasNextEpisode(); }, 10000));
            if (form == Tv) {
                ASSERT_NO_FATAL_FAILURE(pressControl(QStringLiteral("playlistButton")));
            } else if (form == Narrow) {
                click(item(QStringLiteral("overflowMenu")));
                QQuickItem *entry = nullptr;
                ASSERT_TRUE(QTest::qWaitFor([&] {
                    return (entry = item(QStringLiteral("playerMenuPlaylist"))) && entry->isVisible();
                }, 30000));
                click(entry);
            } else {
                click(item(QStringLiteral("playlistButton")));
            }
            ASSERT_TRUE(QTest::qWaitFor([&] { return page->panels()->openPanel() == QLatin1String("playlist"); }, 30000));
            QQuickItem *list = nullptr;
            QQuickItem *title = nullptr;
            ASSERT_TRUE(QTest::qWaitFor([&] {
                list = item(QStringLiteral("playlistList"));
                title = list ? firstNamed(list, QStringLiteral("playlistItemTitle")) : nullptr;
                return title && title->width() > 0 && title->property("text").toString().contains(QString::fromUtf8(c.name))
                       && item(QStringLiteral("playerSidePanel"))->property("settled").toBool();
            }, 30000));
            // The titles take two lines; beside the narrow form's smaller
            // picture and in the TV theme's sizes this long one needs more.
            if (form == Desktop) {
                EXPECT_TRUE(cutTexts(list).isEmpty()) << "cut: " << cutTexts(list).join(", ").toStdString();
            }
            QList<QQuickItem *> details;
            allNamed(list, QStringLiteral("playlistItemMeta"), details);
            EXPECT_EQ(details.size(), 9) << "a date, a dot and the minutes on each of three cards";
            for (QQuickItem *text : details) {
                const QString shown = text->property("text").toString();
                EXPECT_FALSE(text->property("truncated").toBool()) << "cut: " << shown.toStdString();
                EXPECT_LE(text->mapToItem(list, QPointF(text->width(), 0)).x(), list->width())
                    << shown.toStdString() << " runs out of the card";
            }
            if (const QString dir = qEnvironmentVariable("NOXA_SCREENSHOT_DIR"); !dir.isEmpty())
                view->grabWindow().save(dir + QStringLiteral("/playlist-%1-%2.png")
                                                  .arg(QLatin1String(c.language), QLatin1String(formName)));
            page->goBack();
            ASSERT_TRUE(QTest::qWaitFor([&] { return depth() == 1 && !busy(); }, 30000));
        }
    }
    translations.apply(QStringLiteral("en"));
}

// The player's two cards read whole in every language and form: the
// next-episode prompt's heading in the TV theme's sizes ("Playing next ep…"
// in a fixed 320) and the screenshot card's title in Japanese
// ("スクリーンショット…" in a fixed 300). Each card stays inside the window.
TEST_F(PlayerKeysTest, TheCardsHeadingsReadWholeInEveryLanguage) {
    enum Form { Desktop, Narrow, Tv };
    Translations translations;
    translations.setEngine(view->engine());
    auto reset = qScopeGuard([&] { translations.apply(QStringLiteral("en")); });
    for (const Form form : {Tv, Desktop, Narrow}) {
        for (const char *language : {"en", "ja", "zh", "ko"}) {
            const char *formName = form == Desktop ? "desktop" : form == Narrow ? "narrow" : "tv";
            SCOPED_TRACE(std::string(language) + " " + formName);
            ASSERT_NO_FATAL_FAILURE(resizeTo(form == Narrow ? QSize(390, 800) : QSize(1280, 720)));
            translations.apply(QString::fromLatin1(language));
            open(form == Tv, QStringLiteral("ep-1-1"), QStringLiteral("series-1"));
            ASSERT_TRUE(QTest::qWaitFor([&] { return page->hasNextEpisode(); }, 10000));
            // The prompt comes near the end; Ctrl+S brings the screenshot's card above it.
            engine->playing = true;
            emit engine->playingChanged(true);
            engine->positionValue = seconds(550);
            emit engine->positionChanged(engine->positionValue);
            QQuickItem *prompt = item(QStringLiteral("nextEpisodePrompt"));
            ASSERT_TRUE(QTest::qWaitFor([&] { return prompt->isVisible(); }, 30000));
            QTest::keyClick(view.get(), Qt::Key_S, Qt::ControlModifier);
            QQuickItem *card = item(QStringLiteral("screenshotPopup"));
            ASSERT_TRUE(QTest::qWaitFor([&] { return card->isVisible(); }, 30000)) << "Ctrl+S showed no card";
            for (const auto &[box, heading] : {std::pair{prompt, "nextEpisodeHeading"}, std::pair{card, "screenshotTitle"}}) {
                QQuickItem *text = findItem(box, QString::fromLatin1(heading));
                ASSERT_TRUE(text);
                EXPECT_FALSE(text->property("truncated").toBool())
                    << heading << " cut: " << text->property("text").toString().toStdString() << " in "
                    << text->width() << " of its " << text->implicitWidth();
                EXPECT_TRUE(cutTexts(box).isEmpty()) << "cut: " << cutTexts(box).join(", ").toStdString();
                const QRectF r = box->mapRectToScene(QRectF(0, 0, box->width(), box->height()));
                EXPECT_GE(r.left(), 0) << heading;
                EXPECT_LE(r.right(), view->width()) << heading << " runs out of the window";
            }
            if (const QString dir = qEnvironmentVariable("NOXA_SCREENSHOT_DIR"); !dir.isEmpty())
                view->grabWindow().save(dir + QStringLiteral("/cards-%1-%2.png")
                                                  .arg(QLatin1String(language), QLatin1String(formName)));
            page->goBack();
            ASSERT_TRUE(QTest::qWaitFor([&] { return depth() == 1 && !busy(); }, 30000));
        }
    }
}

namespace {

QRectF sceneRect(QQuickItem *item) {
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
}

// Where a shown text breaks a word: laid out as the item lays it out (its
// font, width and wrap mode), each break between two characters that are
// neither a space nor after a slash or hyphen, nor both of a script written
// without spaces (Chinese, Japanese), quoted with the break marked.
QStringList wordsBroken(QQuickItem *text) {
    QStringList broken;
    const QString s = text->property("text").toString();
    if (s.isEmpty() || text->width() <= 0)
        return broken;
    const auto unspaced = [](QChar c) {
        const QChar::Script script = c.script();
        return script == QChar::Script_Han || script == QChar::Script_Hiragana || script == QChar::Script_Katakana;
    };
    QTextLayout layout(s, text->property("font").value<QFont>());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapMode(text->property("wrapMode").toInt()));
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(text->width());
        const int at = line.textStart();
        if (at <= 0 || at >= s.size())
            continue;
        const QChar before = s.at(at - 1), after = s.at(at);
        if (before.isSpace() || after.isSpace() || before == QLatin1Char('/') || before == QLatin1Char('-')
            || (unspaced(before) && unspaced(after)))
            continue;
        broken << QLatin1Char('"') + s.left(at) + QLatin1Char('|') + s.mid(at) + QLatin1Char('"');
    }
    layout.endLayout();
    return broken;
}

// The shown items at or below `from` that draw something (texts, and leaves
// that are more than a bare item or a pointer's area), by name or text.
void drawnItems(QQuickItem *from, QList<QPair<QString, QQuickItem *>> &out) {
    if (!from || !from->isVisible() || from->opacity() <= 0 || from->width() <= 0 || from->height() <= 0)
        return;
    const QString text = from->property("text").toString();
    const bool isText = from->inherits("QQuickText");
    if ((isText && !text.isEmpty())
        || (!isText && from->childItems().isEmpty() && from->metaObject() != &QQuickItem::staticMetaObject
            && !from->inherits("QQuickMouseArea")))
        out << qMakePair(isText ? QLatin1Char('"') + text + QLatin1Char('"') : from->objectName(), from);
    for (QQuickItem *child : from->childItems())
        drawnItems(child, out);
}

} // namespace

// While the controls show, the next-episode prompt stands clear of both bars:
// in the TV theme's sizes it covered the title over the seek bar and the
// elapsed time, and nothing of the top bar (its title) or the bottom controls
// may be under it in any form or language. It still takes the remote on TV,
// and the screenshot's card above it covers none of it.
TEST_F(PlayerKeysTest, TheNextEpisodePromptLeavesTheBarsInSight) {
    enum Form { Desktop, Narrow, Tv };
    Translations translations;
    translations.setEngine(view->engine());
    auto reset = qScopeGuard([&] { translations.apply(QStringLiteral("en")); });
    for (const Form form : {Tv, Desktop, Narrow}) {
        for (const char *language : {"en", "ja", "zh", "ko"}) {
            const char *formName = form == Desktop ? "desktop" : form == Narrow ? "narrow" : "tv";
            SCOPED_TRACE(std::string(language) + " " + formName);
            ASSERT_NO_FATAL_FAILURE(resizeTo(form == Narrow ? QSize(390, 800) : QSize(1280, 720)));
            translations.apply(QString::fromLatin1(language));
            open(form == Tv, QStringLiteral("ep-1-1"), QStringLiteral("series-1"));
            ASSERT_TRUE(QTest::qWaitFor([&] { return page->hasNextEpisode(); }, 10000));
            // Near the end, paused: the controls stay up.
            engine->positionValue = seconds(550);
            emit engine->positionChanged(engine->positionValue);
            QQuickItem *prompt = item(QStringLiteral("nextEpisodePrompt"));
            QQuickItem *controls = item(QStringLiteral("controlsLayer"));
            ASSERT_TRUE(QTest::qWaitFor([&] {
                return prompt->isVisible() && !prompt->property("moving").toBool() && controls->opacity() == 1;
            }, 30000)) << "the prompt shows over the controls";
            if (form == Tv) {
                EXPECT_TRUE(QTest::qWaitFor([&] { return focusedName() == QLatin1String("promptSkip"); }, 30000))
                    << "Skip to Next takes the remote, not " << focusedName().toStdString();
            }
            const QRectF card = sceneRect(prompt);
            EXPECT_GE(card.left(), 0);
            EXPECT_LE(card.right(), view->width()) << "the prompt runs out of the window";
            EXPECT_TRUE(cutTexts(prompt).isEmpty()) << "cut: " << cutTexts(prompt).join(", ").toStdString();
            for (const char *bar : {"topBar", "bottomControls"}) {
                QList<QPair<QString, QQuickItem *>> drawn;
                drawnItems(item(QString::fromLatin1(bar)), drawn);
                ASSERT_FALSE(drawn.isEmpty()) << bar;
                for (const auto &[name, shown] : drawn) {
                    const QRectF r = sceneRect(shown);
                    EXPECT_FALSE(card.intersects(r))
                        << "the prompt (" << card.top() << ".." << card.bottom() << ") covers " << bar << "'s "
                        << name.toStdString() << " (" << r.top() << ".." << r.bottom() << ")";
                }
            }
            // Ctrl+S brings the screenshot's card beside or above it.
            QTest::keyClick(view.get(), Qt::Key_S, Qt::ControlModifier);
            QQuickItem *shot = item(QStringLiteral("screenshotPopup"));
            ASSERT_TRUE(QTest::qWaitFor([&] { return shot->isVisible(); }, 30000)) << "Ctrl+S showed no card";
            EXPECT_FALSE(sceneRect(shot).intersects(sceneRect(prompt))) << "the screenshot's card covers the prompt";
            if (const QString dir = qEnvironmentVariable("NOXA_SCREENSHOT_DIR"); !dir.isEmpty())
                view->grabWindow().save(dir + QStringLiteral("/prompt-%1-%2.png")
                                                  .arg(QLatin1String(language), QLatin1String(formName)));
            page->goBack();
            ASSERT_TRUE(QTest::qWaitFor([&] { return depth() == 1 && !busy(); }, 30000));
        }
    }
}

// The comment panel's first tab reads whole as it opens, with a match shown
// (its four rows): in the TV theme's sizes the Quick Actions buttons stood
// under the box's bottom edge. Every text of the tab, and each button with
// its label, lies inside the box, and no word of it breaks, in every form
// and language.
TEST_F(PlayerKeysTest, TheCommentPanelsFirstTabReadsWholeWithAMatch) {
    enum Form { Desktop, Narrow, Tv };
    Translations translations;
    translations.setEngine(view->engine());
    auto reset = qScopeGuard([&] { translations.apply(QStringLiteral("en")); });
    for (const Form form : {Tv, Desktop, Narrow}) {
        for (const char *language : {"en", "ja", "zh", "ko"}) {
            const char *formName = form == Desktop ? "desktop" : form == Narrow ? "narrow" : "tv";
            SCOPED_TRACE(std::string(language) + " " + formName);
            ASSERT_NO_FATAL_FAILURE(resizeTo(form == Narrow ? QSize(390, 800) : QSize(1280, 720)));
            translations.apply(QString::fromLatin1(language));
            open(form == Tv);
            // An episode matched by hand earlier: the tab shows its four rows.
            auto *helper = qobject_cast<PlayerDanmakuHelper *>(page->property("danmakuHelper").value<QObject *>());
            ASSERT_TRUE(helper && helper->controller());
            DanmakuController *facade = helper->controller();
            awaitTask(facade->searchAnime(QStringLiteral("Show")));
            ASSERT_FALSE(facade->searchResults().empty());
            const UnifiedSearchResult show = facade->searchResults()[0];
            awaitTask(facade->selectUnifiedEpisode(show, show.episodes[0]));
            ASSERT_TRUE(QTest::qWaitFor([&] { return helper->animeTitle() == QLatin1String("Service Show"); }, 30000));

            if (form == Tv) {
                ASSERT_NO_FATAL_FAILURE(pressControl(QStringLiteral("danmakuSettings")));
            } else if (form == Narrow) {
                click(item(QStringLiteral("overflowMenu")));
                QQuickItem *entry = nullptr;
                ASSERT_TRUE(QTest::qWaitFor([&] {
                    return (entry = item(QStringLiteral("playerMenuDanmakuSettings"))) && entry->isVisible();
                }, 30000));
                click(entry);
            } else {
                click(item(QStringLiteral("danmakuSettings")));
            }
            QQuickItem *box = nullptr;
            QQuickItem *tab = nullptr;
            ASSERT_TRUE(QTest::qWaitFor([&] {
                box = item(QStringLiteral("danmakuPanelBox"));
                tab = box ? findItem(box, QStringLiteral("danmakuInfoTab")) : nullptr;
                return tab && tab->isVisible() && findItem(tab, QStringLiteral("danmakuInfoRow_") + QCoreApplication::translate("DanmakuPanelInfoTab", "Count"));
            }, 30000)) << "the panel shows its first tab with the match";
            const QStringList faults = layoutFaults(box, QRectF(0, 0, box->width(), box->height()), box);
            EXPECT_TRUE(faults.isEmpty()) << faults.join(QStringLiteral("\n")).toStdString();
            EXPECT_TRUE(cutTexts(box).isEmpty()) << "cut: " << cutTexts(box).join(", ").toStdString();
            // What the tab shows lies within its view, the box's bottom edge.
            const QRectF shownArea = sceneRect(tab).intersected(sceneRect(box));
            QList<QPair<QString, QQuickItem *>> drawn;
            drawnItems(tab, drawn);
            for (const auto &[name, shown] : drawn) {
                const QRectF r = sceneRect(shown);
                EXPECT_TRUE(r.top() >= shownArea.top() - 0.5 && r.bottom() <= shownArea.bottom() + 0.5)
                    << name.toStdString() << " (" << r.top() << ".." << r.bottom() << ") is cut by the box ("
                    << shownArea.top() << ".." << shownArea.bottom() << ")";
            }
            // No text runs into another, nor under the close button.
            QList<QPair<QString, QQuickItem *>> texts;
            drawnItems(box, texts);
            texts.erase(std::remove_if(texts.begin(), texts.end(),
                                       [](const auto &t) { return !t.second->inherits("QQuickText"); }),
                        texts.end());
            QQuickItem *close = findItem(box, QStringLiteral("danmakuPanelClose"));
            ASSERT_TRUE(close);
            for (int i = 0; i < texts.size(); ++i) {
                const QRectF a = sceneRect(texts[i].second);
                EXPECT_FALSE(a.intersects(sceneRect(close))) << texts[i].first.toStdString() << " runs under the close button";
                for (int j = i + 1; j < texts.size(); ++j)
                    EXPECT_FALSE(a.intersects(sceneRect(texts[j].second)))
                        << texts[i].first.toStdString() << " and " << texts[j].first.toStdString() << " overlap";
            }
            for (const char *name : {"danmakuManualMatchButton", "danmakuAdjustStyleButton"}) {
                QQuickItem *button = findItem(tab, QString::fromLatin1(name));
                ASSERT_TRUE(button);
                const QRectF b = sceneRect(button);
                EXPECT_TRUE(shownArea.contains(b)) << name << " (" << b.top() << ".." << b.bottom() << ") outside "
                                              << shownArea.top() << ".." << shownArea.bottom();
                QQuickItem *label = findItem(button, QStringLiteral("danmakuActionLabel"));
                if (label) {
                    EXPECT_TRUE(b.contains(sceneRect(label))) << name << "'s label runs out of it";
                    EXPECT_TRUE(wordsBroken(label).isEmpty()) << wordsBroken(label).join(", ").toStdString();
                }
            }
            if (const QString dir = qEnvironmentVariable("NOXA_SCREENSHOT_DIR"); !dir.isEmpty())
                view->grabWindow().save(dir + QStringLiteral("/comment-panel-%1-%2.png")
                                                  .arg(QLatin1String(language), QLatin1String(formName)));
            page->goBack();
            ASSERT_TRUE(QTest::qWaitFor([&] { return depth() == 1 && !busy(); }, 30000));
        }
    }
}

// The playback information in every form and language: each label keeps a
// gap before its value (Japanese "ピクセルフォーマット" touched "yuv420p") and
// keeps its words whole (it broke inside in the narrow panel), and a value
// wraps between words, never inside one ("(Default)" broke after "(Def",
// "bt.709" after "bt").
TEST_F(PlayerKeysTest, ThePlaybackInformationKeepsLabelsApartAndWordsWhole) {
    enum Form { Desktop, Narrow, Tv };
    Translations translations;
    translations.setEngine(view->engine());
    auto reset = qScopeGuard([&] { translations.apply(QStringLiteral("en")); });
    struct Language {
        const char *code;
        const char *audio;
    };
    for (const Form form : {Tv, Desktop, Narrow}) {
        for (const Language &language : {Language{"en", "English EAC3 5.1 (Default)"},
                                         Language{"ja", "日本語 EAC3 5.1 (Default)"},
                                         Language{"zh", "中文 EAC3 5.1 (默认)"},
                                         Language{"ko", "한국어 EAC3 5.1 (기본값)"}}) {
            const char *formName = form == Desktop ? "desktop" : form == Narrow ? "narrow" : "tv";
            SCOPED_TRACE(std::string(language.code) + " " + formName);
            ASSERT_NO_FATAL_FAILURE(resizeTo(form == Narrow ? QSize(390, 800) : QSize(1280, 720)));
            translations.apply(QString::fromLatin1(language.code));
            const QString audio = QString::fromUtf8(language.audio);
            server.on("POST", "/Items/*/PlaybackInfo", [audio](const RecordedRequest &r) {
                Json info = fixtures::playbackInfo(r.path.section(QLatin1Char('/'), -2, -2));
                for (Json &stream : info["MediaSources"][0]["MediaStreams"])
                    if (stream["Type"] == "Audio" && stream.value("IsDefault", false))
                        stream["DisplayTitle"] = audio.toStdString();
                return FakeResponse::json(info);
            });
            open(form == Tv);
            // What the engine tells of the picture it decodes.
            engine->properties[QStringLiteral("video-params/pixelformat")] = QStringLiteral("yuv420p10le");
            engine->properties[QStringLiteral("video-params/colormatrix")] = QStringLiteral("bt.2020-ncl");
            engine->properties[QStringLiteral("video-params/colorlevels")] = QStringLiteral("limited");
            engine->properties[QStringLiteral("video-params/primaries")] = QStringLiteral("bt.2020");
            if (form == Tv) {
                ASSERT_NO_FATAL_FAILURE(pressControl(QStringLiteral("topInfo")));
            } else {
                click(item(QStringLiteral("topInfo")));
            }
            ASSERT_TRUE(QTest::qWaitFor([&] { return page->panels()->openPanel() == QLatin1String("info"); }, 30000));
            QQuickItem *list = item(QStringLiteral("playbackInfoList"));
            ASSERT_TRUE(list);
            QQuickItem *rows = list->property("contentItem").value<QQuickItem *>();
            QList<QQuickItem *> labels, values;
            ASSERT_TRUE(QTest::qWaitFor([&] {
                labels.clear();
                values.clear();
                allNamed(rows, QStringLiteral("playbackInfoLabel"), labels);
                allNamed(rows, QStringLiteral("playbackInfoValue"), values);
                const auto shows = [&](const QString &text) {
                    return std::any_of(values.begin(), values.end(),
                                       [&](QQuickItem *v) {
                                           // Less the joiners that keep "5.1" whole.
                                           return v->property("text").toString().remove(QChar(0x2060)) == text;
                                       });
                };
                return shows(audio) && shows(QStringLiteral("yuv420p10le")) &&
                       item(QStringLiteral("playerSidePanel"))->property("settled").toBool();
            }, 30000)) << "the audio track's and the picture's rows show";
            ASSERT_EQ(labels.size(), values.size());
            for (int i = 0; i < labels.size(); ++i) {
                QQuickItem *label = labels[i];
                QQuickItem *value = values[i];
                const QString name = label->property("text").toString();
                const QStringList faults = layoutFaults(list, QRectF(20, 0, list->width() - 40, list->height()), label);
                EXPECT_TRUE(faults.isEmpty()) << faults.join(QStringLiteral("\n")).toStdString();
                // A value (a path, too) breaks only where a reader parts it.
                EXPECT_TRUE(wordsBroken(value).isEmpty()) << wordsBroken(value).join(", ").toStdString();
                const QRectF inList = value->mapRectToItem(list, QRectF(0, 0, value->width(), value->height()));
                EXPECT_LE(inList.right(), list->width() - 20 + 0.5) << value->property("text").toString().toStdString()
                                                                    << " runs into the margin";
                // Beside its label, a value starts at least a letter's width
                // after the label's longest line.
                const QRectF l = sceneRect(label);
                const QRectF v = sceneRect(value);
                if (v.top() < l.top() + label->property("contentHeight").toReal() - 0.5) {
                    const double gap = v.left() - (l.left() + label->property("contentWidth").toReal());
                    EXPECT_GE(gap, label->property("font").value<QFont>().pixelSize())
                        << name.toStdString() << " stands " << gap << " from its value";
                }
            }
            if (const QString dir = qEnvironmentVariable("NOXA_SCREENSHOT_DIR"); !dir.isEmpty())
                view->grabWindow().save(dir + QStringLiteral("/info-%1-%2.png")
                                                  .arg(QLatin1String(language.code), QLatin1String(formName)));
            page->goBack();
            ASSERT_TRUE(QTest::qWaitFor([&] { return depth() == 1 && !busy(); }, 30000));
        }
    }
}

// ---------------------------------------------------------------- the remote's walk

namespace {

// The walk's names of every focus target shown inside `from`.
void shownTargets(QQuickItem *from, QStringList &out) {
    if (!from || !from->isVisible() || !from->isEnabled())
        return;
    if (from->property("tvFocusTarget").toBool() && from->width() > 0 && from->height() > 0)
        out << TvWalker::nameOf(from);
    for (QQuickItem *child : from->childItems())
        shownTargets(child, out);
}

} // namespace

// The remote alone, starting where each screen of the player puts the focus:
// every control is reached, the focused one is always on screen and lit, and
// the walk comes back to where it began. Each screen is opened with the keys
// too (its button and Enter), from play/pause.
// TV: a pop-up closed by Back gives the remote back to the button that opened
// it, lit, also after a Tab inside it, which passed over the bars behind it:
// the next OK opens the pop-up again and never pauses the film.
TEST_F(PlayerKeysTest, TvBackFromAPopUpGivesTheRemoteToItsButton) {
    // The controls stay while the test walks (the page's clock stands still).
    clock = std::make_shared<noxa::testing::ManualClock>();
    const auto playPresses = [this] {
        return std::count_if(engine->calls.begin(), engine->calls.end(), [](const QString &c) {
            return c == QLatin1String("play") || c == QLatin1String("pause") || c == QLatin1String("playOrPause");
        });
    };
    for (const int tabs : {0, 1, 2}) {
        SCOPED_TRACE(::testing::Message() << tabs << " Tab");
        open(true);
        engine->playing = true;
        TvWalker walker(view.get());
        ASSERT_TRUE(walker.reach(QStringLiteral("volumeButton"))) << walker.focusedName().toStdString();
        walker.enter();
        ASSERT_TRUE(QTest::qWaitFor([&] {
            return page->panels()->openPanel() == QLatin1String("volume") && focusedName() == QLatin1String("volumeSlider");
        }, 30000)) << "at " << focusedName().toStdString();
        for (int i = 0; i < tabs; ++i)
            walker.press(Qt::Key_Tab);
        ASSERT_TRUE(QTest::qWaitFor([&] { return focusedName() == QLatin1String("volumeSlider"); }, 30000))
            << "the pop-up let the remote go to " << focusedName().toStdString();
        walker.back();
        ASSERT_TRUE(QTest::qWaitFor([&] { return page->panels()->openPanel().isEmpty(); }, 30000));
        EXPECT_FALSE(playerGone()) << "Back left the player";
        EXPECT_TRUE(QTest::qWaitFor([&] { return walker.focusedName() == QLatin1String("volumeButton"); }, 30000))
            << "the remote is on " << walker.focusedName().toStdString();
        if (QQuickItem *target = walker.focusedTarget()) {
            const QStringList faults = walker.arrivalFaults(target);
            EXPECT_TRUE(faults.isEmpty()) << faults.join("; ").toStdString();
        }
        const auto before = playPresses();
        walker.enter();
        EXPECT_TRUE(QTest::qWaitFor([&] { return page->panels()->openPanel() == QLatin1String("volume"); }, 30000))
            << "OK did not open the pop-up again; the remote is on " << focusedName().toStdString();
        EXPECT_EQ(playPresses(), before) << "OK paused the film";
        walker.back();
        ASSERT_TRUE(QTest::qWaitFor([&] { return page->panels()->openPanel().isEmpty(); }, 30000));
        page->goBack();
        ASSERT_TRUE(QTest::qWaitFor([&] { return depth() == 1 && !busy(); }, 30000));
    }
}

TEST_F(PlayerKeysTest, TvRemoteWalksEveryScreenOfThePlayer) {
    struct Case {
        const char *screen;
        // Keys from play/pause that open the screen; none for the bars.
        std::function<void(PlayerKeysTest &)> openIt;
        // Where its controls are; its every target shown there must be reached.
        const char *area;
        QStringList mustReach;
        bool series = false;
        bool failOpen = false;
        // Where the remote is once Back has closed the screen; none: Back is
        // not tried here.
        const char *closedOn = nullptr;
        // What is tried after the walk, before Back.
        std::function<void(PlayerKeysTest &, TvWalker &)> then = nullptr;
    };
    const auto button = [](const char *name) {
        return [name](PlayerKeysTest &t) { t.pressControl(QString::fromLatin1(name)); };
    };
    const auto sidePanel = [](PlayerKeysTest &t, const char *name) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return t.page->panels()->openPanel() == QLatin1String(name); }, 30000));
        ASSERT_TRUE(QTest::qWaitFor([&] { return t.inside(QStringLiteral("sidePanel")); }, 30000))
            << t.focusedName().toStdString();
        QTest::qWait(300); // the slide
    };
    const auto commentPanel = [&](PlayerKeysTest &t, int tab) {
        button("danmakuSettings")(t);
        if (::testing::Test::HasFatalFailure())
            return;
        ASSERT_TRUE(QTest::qWaitFor([&] { return t.inside(QStringLiteral("danmakuPanelBox")); }, 30000))
            << t.focusedName().toStdString();
        if (tab == 0)
            return;
        const QString name = QStringLiteral("danmakuPanelTab%1").arg(tab);
        ASSERT_TRUE(t.moveFocusTo(Qt::Key_Right, name, 3)) << "at " << t.focusedName().toStdString();
        t.press(Qt::Key_Return);
        ASSERT_EQ(t.focusedName(), name);
    };
    // The manual match tab: a query typed into the real field, searched with
    // Enter, and the show of the first result opened.
    const auto manualMatch = [&](PlayerKeysTest &t) {
        commentPanel(t, 2);
        if (::testing::Test::HasFatalFailure())
            return;
        // Down from the tab reaches the Search button under it, Left the query.
        t.press(Qt::Key_Down);
        ASSERT_TRUE(t.moveFocusTo(Qt::Key_Left, QStringLiteral("danmakuSearchFrame"), 2))
            << "at " << t.focusedName().toStdString();
        t.press(Qt::Key_Return);
        ASSERT_EQ(t.focused() ? t.focused()->objectName() : QString(), QStringLiteral("danmakuSearchField"))
            << "Enter hands the keyboard to the field";
        t.type("Show");
        QQuickItem *field = t.item(QStringLiteral("danmakuSearchField"));
        ASSERT_EQ(field->property("text").toString(), QStringLiteral("Show"));
        t.press(Qt::Key_Return);
        ASSERT_TRUE(QTest::qWaitFor([&] {
            return t.firstNamed(t.item(QStringLiteral("danmakuResults")), QStringLiteral("danmakuResultShow")) != nullptr;
        }, 30000)) << "no result shown; " << t.commentService.requests().size() << " requests to the comment service";
        EXPECT_EQ(std::count_if(t.commentService.requests().begin(), t.commentService.requests().end(),
                                [](const StubRequest &r) { return r.path.endsWith(QLatin1String("/search/episodes")); }),
                  1);
        EXPECT_EQ(t.focusedName(), QStringLiteral("danmakuSearchFrame")) << "the search keeps the remote on the query";
        ASSERT_TRUE(t.moveFocusTo(Qt::Key_Down, QStringLiteral("danmakuResultShow"), 30))
            << "at " << t.focusedName().toStdString();
        t.press(Qt::Key_Return);
        ASSERT_TRUE(QTest::qWaitFor([&] {
            QQuickItem *episode = t.firstNamed(t.item(QStringLiteral("danmakuResults")), QStringLiteral("danmakuResultEpisode"));
            return episode != nullptr;
        }, 30000)) << "Enter opens the show";
    };
    const auto playerHelper = [](PlayerKeysTest &t) {
        return qobject_cast<PlayerDanmakuHelper *>(t.page->property("danmakuHelper").value<QObject *>());
    };
    const Case cases[] = {
        {"the bars", nullptr, "controlsLayer",
         {"playPause", "volumeButton", "subtitleButton", "audioButton", "speedButton", "seekBar", "topBack",
          "topScreenshot", "topInfo", "topCast", "topSettings"},
         false, false, nullptr,
         [](PlayerKeysTest &t, TvWalker &walker) {
             // OK on the seek bar is the bar's: the window keeps its size
             // and the remote stays on the bar.
             ASSERT_TRUE(walker.reach(QStringLiteral("seekBar"))) << t.focusedName().toStdString();
             const int before = t.fullscreenSwitches;
             walker.enter();
             EXPECT_EQ(t.fullscreenSwitches, before) << "OK on the seek bar switched the full screen";
             EXPECT_FALSE(t.fullscreen);
             EXPECT_EQ(walker.focusedName(), QStringLiteral("seekBar"));
             EXPECT_FALSE(t.playerGone());
         }},
        {"audio", [&](PlayerKeysTest &t) { button("audioButton")(t); sidePanel(t, "audio"); }, "sidePanel",
         {"sidePanelClose"}, false, false, "audioButton"},
        {"subtitle tracks", [&](PlayerKeysTest &t) { button("subtitleButton")(t); sidePanel(t, "subtitle"); },
         "sidePanel", {"subtitleTab0", "subtitleTab1", "sidePanelClose"}, false, false, "subtitleButton"},
        {"subtitle style",
         [&](PlayerKeysTest &t) {
             button("subtitleButton")(t);
             sidePanel(t, "subtitle");
             ASSERT_TRUE(t.openStyleTab()) << "at " << t.focusedName().toStdString();
         },
         "sidePanel", {"strokeWidthSlider", "bottomPositionSlider"}, false, false, "subtitleButton"},
        {"settings", [&](PlayerKeysTest &t) { button("topSettings")(t); sidePanel(t, "settings"); }, "sidePanel",
         {"sidePanelClose"}, false, false, "topSettings"},
        {"information", [&](PlayerKeysTest &t) { button("topInfo")(t); sidePanel(t, "info"); }, "sidePanel",
         {"sidePanelClose"}, false, false, "topInfo"},
        {"playlist", [&](PlayerKeysTest &t) { button("playlistButton")(t); sidePanel(t, "playlist"); }, "sidePanel",
         {"sidePanelClose"}, true, false, "playlistButton"},
        {"speed",
         [&](PlayerKeysTest &t) {
             button("speedButton")(t);
             ASSERT_TRUE(QTest::qWaitFor([&] { return t.inside(QStringLiteral("speedMenu")); }, 30000));
         },
         "speedMenu", {}, false, false, "speedButton"},
        {"volume",
         [&](PlayerKeysTest &t) {
             button("volumeButton")(t);
             ASSERT_TRUE(QTest::qWaitFor([&] { return t.inside(QStringLiteral("volumeCard")); }, 30000))
                 << t.focusedName().toStdString();
         },
         "volumeCard", {"volumeSlider"}, false, false, "volumeButton",
         [](PlayerKeysTest &t, TvWalker &) {
             // The arrows step the volume and keep the remote on the slider.
             const double before = t.page->panels()->property("volume").toDouble();
             t.press(Qt::Key_Down);
             EXPECT_NEAR(t.page->panels()->property("volume").toDouble(), before - 0.05, 1e-9);
             t.press(Qt::Key_Right);
             EXPECT_NEAR(t.page->panels()->property("volume").toDouble(), before, 1e-9);
             EXPECT_EQ(t.focusedName(), QStringLiteral("volumeSlider"));
         }},
        {"comment panel", [&](PlayerKeysTest &t) { commentPanel(t, 0); }, "danmakuPanelBox",
         {"danmakuPanelTab0", "danmakuPanelTab1", "danmakuPanelTab2", "danmakuPanelClose", "danmakuManualMatchButton",
          "danmakuAdjustStyleButton"},
         false, false, "danmakuSettings"},
        {"comment style", [&](PlayerKeysTest &t) { commentPanel(t, 1); }, "danmakuPanelBox",
         {"danmakuSlider0", "danmakuSlider1", "danmakuSlider2", "danmakuSlider3", "danmakuBlock0", "danmakuBlock1",
          "danmakuBlock2"},
         false, false, "danmakuSettings"},
        {"manual match", manualMatch, "danmakuPanelBox",
         {"danmakuSearchFrame", "danmakuSearchButton", "danmakuSelectAll", "danmakuDeselectAll", "danmakuSource_",
          "danmakuResultGroup", "danmakuResultShow", "danmakuResultEpisode"},
         false, false, "danmakuSettings",
         [&](PlayerKeysTest &t, TvWalker &walker) {
             // Enter on an episode loads its comments.
             ASSERT_TRUE(walker.reach(QStringLiteral("danmakuResultEpisode"))) << t.focusedName().toStdString();
             t.press(Qt::Key_Return);
             EXPECT_TRUE(QTest::qWaitFor([&] { return playerHelper(t)->animeTitle() == QLatin1String("Service Show"); }, 30000));
             EXPECT_TRUE(t.inside(QStringLiteral("danmakuPanelBox"))) << "the panel stays open on its tab";
             // On the highlighted query Backspace and typing edit it at once,
             // as Enter first would.
             ASSERT_TRUE(walker.reach(QStringLiteral("danmakuSearchFrame"))) << t.focusedName().toStdString();
             QQuickItem *query = t.item(QStringLiteral("danmakuSearchField"));
             const QString typed = query->property("text").toString();
             ASSERT_FALSE(typed.isEmpty());
             walker.press(Qt::Key_Backspace);
             EXPECT_EQ(query->property("text").toString(), typed.chopped(1)) << "Backspace on the highlighted query";
             t.type("e");
             EXPECT_EQ(query->property("text").toString(), typed.chopped(1) + QLatin1Char('e'));
             t.press(Qt::Key_Return);
             ASSERT_TRUE(QTest::qWaitFor([&] { return t.focusedName() == QLatin1String("danmakuSearchFrame"); }, 30000))
                 << "Enter in the field searches and gives the remote back; at " << t.focusedName().toStdString();
             const auto searches = [&] {
                 QStringList queries;
                 for (const StubRequest &r : t.commentService.requests())
                     if (r.path.endsWith(QLatin1String("/search/episodes")))
                         queries << r.query(QStringLiteral("anime"));
                 return queries;
             };
             ASSERT_TRUE(QTest::qWaitFor([&] { return searches().size() == 2; }, 30000)) << "the edited query is searched";
             EXPECT_EQ(searches().back(), typed.chopped(1) + QLatin1Char('e'));
             // Back from the typing field gives the remote to its frame and
             // leaves the panel open.
             ASSERT_TRUE(walker.reach(QStringLiteral("danmakuSearchFrame"))) << t.focusedName().toStdString();
             t.press(Qt::Key_Return);
             ASSERT_EQ(t.focused() ? t.focused()->objectName() : QString(), QStringLiteral("danmakuSearchField"));
             walker.back();
             EXPECT_EQ(walker.focusedName(), QStringLiteral("danmakuSearchFrame"));
             EXPECT_EQ(t.page->panels()->openPanel(), QStringLiteral("danmaku"));
         }},
        {"screenshot card",
         [&](PlayerKeysTest &t) {
             button("topScreenshot")(t);
             ASSERT_TRUE(QTest::qWaitFor([&] { return t.inside(QStringLiteral("screenshotPopup")); }, 30000));
         },
         // Back closes the card (its Save and Copy with it), not the player.
         "screenshotPopup", {"screenshotClose", "screenshotCopy", "screenshotSave"}, false, false, "topScreenshot"},
        {"next-episode prompt",
         [](PlayerKeysTest &t) {
             t.engine->playing = true;
             emit t.engine->playingChanged(true);
             t.engine->positionValue = seconds(550);
             emit t.engine->positionChanged(t.engine->positionValue);
             ASSERT_TRUE(QTest::qWaitFor([&] { return t.inside(QStringLiteral("nextEpisodePrompt")); }, 30000));
         },
         // Back cancels the prompt (the episode plays on), not the player.
         "nextEpisodePrompt", {"promptCancel", "promptSkip"}, true, false, "playPause"},
        {"error overlay",
         [](PlayerKeysTest &t) {
             ASSERT_TRUE(QTest::qWaitFor([&] { return t.inside(QStringLiteral("errorOverlay")); }, 10000));
         },
         "errorOverlay", {"errorBack", "errorRetry"}, false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.screen);
        failPlaybackInfo = c.failOpen;
        if (c.failOpen)
            open(true, QStringLiteral("movie-1"), std::nullopt, false);
        else if (c.series)
            open(true, QStringLiteral("ep-1-1"), QStringLiteral("series-1"));
        else
            open(true);
        if (c.series) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return page->hasNextEpisode(); }, 10000));
        }
        if (c.openIt)
            c.openIt(*this);
        if (::testing::Test::HasFatalFailure())
            return;
        QStringList all;
        shownTargets(item(QString::fromLatin1(c.area)), all);
        all.removeDuplicates();
        ASSERT_FALSE(all.isEmpty());
        for (const QString &name : c.mustReach)
            EXPECT_TRUE(std::any_of(all.begin(), all.end(), [&](const QString &n) { return TvWalker::matches(n, name); }))
                << name.toStdString() << " is no stop; stops: " << all.join(", ").toStdString();

        // The information list is one stop whose Up and Down scroll it: its
        // close button is above its top, where Up pressed again arrives.
        const bool scrollingList = QLatin1String(c.screen) == QLatin1String("information");
        if (scrollingList)
            all.removeAll(QStringLiteral("sidePanelClose"));
        TvWalker walker(view.get());
        TvWalkPlan plan;
        plan.mustReach = all;
        plan.scope = item(QString::fromLatin1(c.area));
        plan.perFamily = 1000;
        const TvWalkResult result = walker.walk(plan);
        EXPECT_TRUE(result.ok()) << result.report();
        EXPECT_TRUE(walker.reach(result.first)) << "the walk does not lead back to " << result.first.toStdString();
        if (scrollingList) {
            EXPECT_TRUE(moveFocusTo(Qt::Key_Up, QStringLiteral("sidePanelClose"), 12)) << focusedName().toStdString();
            press(Qt::Key_Down);
            EXPECT_EQ(focusedName(), QStringLiteral("playbackInfoList"));
        }
        if (c.then)
            c.then(*this, walker);
        if (::testing::Test::HasFatalFailure())
            return;

        // Back closes the screen and the remote is where it belongs, lit.
        if (c.closedOn) {
            walker.back();
            EXPECT_TRUE(QTest::qWaitFor([&] {
                QQuickItem *area = item(QString::fromLatin1(c.area));
                return page->panels()->openPanel().isEmpty() && (!area || !area->isVisible());
            }, 30000)) << "Back did not close it; the remote is at " << focusedName().toStdString();
            EXPECT_FALSE(playerGone()) << "Back left the player";
            // Under a playing video the controls may have hidden meanwhile:
            // the first arrow then brings them back with the remote there.
            ASSERT_TRUE(QTest::qWaitFor([&] {
                return walker.focusedName() == QLatin1String(c.closedOn) || !page->controlsVisible();
            }, 30000)) << "the remote is on " << walker.focusedName().toStdString();
            if (!page->controlsVisible())
                walker.press(Qt::Key_Right);
            EXPECT_TRUE(QTest::qWaitFor([&] { return walker.focusedName() == QLatin1String(c.closedOn); }, 30000))
                << "the remote is on " << walker.focusedName().toStdString() << " (" << focusedName().toStdString() << ")";
            if (QQuickItem *target = walker.focusedTarget()) {
                const QStringList faults = walker.arrivalFaults(target);
                EXPECT_TRUE(faults.isEmpty()) << faults.join("; ").toStdString();
            }
        }

        // Leave the player for the next screen.
        page->goBack();
        ASSERT_TRUE(QTest::qWaitFor([&] { return depth() == 1 && !busy(); }, 30000));
    }
}

// Every Save ends in a file and a word for it, or a word why not, through the
// program's own folder picker over the player: the card waits while the
// pointer is on it, Open saves into the folder the picker shows, and a folder
// chosen after the player has gone (a remote Stop) is still saved and told.
TEST_F(PlayerKeysTest, EveryScreenshotSaveEndsInAFileOrAWord) {
    QTemporaryDir shots;
    PlaybackSettingsStore::setLastScreenshotDirectory(shots.path());
    realPicker = true;
    open(false);
    PickerDriver picker(view.get());
    const auto saved = [&] { return QDir(shots.path()).entryList({QStringLiteral("*.png")}, QDir::Files); };
    const auto capture = [&] {
        click(item(QStringLiteral("topScreenshot")));
        return QTest::qWaitFor([&] { return item(QStringLiteral("screenshotPopup"))->isVisible(); }, 30000);
    };
    ASSERT_TRUE(capture());
    QQuickItem *card = item(QStringLiteral("screenshotPopup"));
    QTest::mouseMove(view.get(), card->mapToScene(QPointF(card->width() / 2, card->height() / 2)).toPoint());
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->screenshot()->isPopupHeld(); }, 30000))
        << "the card's time waits while the pointer is on it";
    click(item(QStringLiteral("screenshotSave")));
    ASSERT_TRUE(picker.waitShown()) << "the folder picker comes up";
    EXPECT_FALSE(card->isVisible()) << "the card steps aside for it";
    ASSERT_TRUE(picker.accept());
    ASSERT_TRUE(QTest::qWaitFor([&] { return saved().size() == 1; }, 30000)) << toasts.join("; ").toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return toasts.contains(QStringLiteral("Screenshot Saved")); }, 30000));
    EXPECT_EQ(toastDetails.at(toasts.indexOf(QStringLiteral("Screenshot Saved"))), saved().first());

    toasts.clear();
    engine->screenshotImage = QImage(64, 36, QImage::Format_RGB32); // the engine gives each frame once
    engine->screenshotImage->fill(Qt::darkCyan);
    ASSERT_TRUE(capture());
    click(item(QStringLiteral("screenshotSave")));
    ASSERT_TRUE(picker.waitShown());
    page->remoteCommands()->handlePlaystate(QStringLiteral("Stop"), std::nullopt);
    ASSERT_TRUE(QTest::qWaitFor([&] { return page.isNull(); }, 30000)) << "the player page went";
    ASSERT_TRUE(picker.accept());
    ASSERT_TRUE(QTest::qWaitFor([&] { return saved().size() == 2; }, 30000)) << "the folder chosen gets the picture";
    EXPECT_TRUE(QTest::qWaitFor([&] { return toasts.contains(QStringLiteral("Screenshot Saved")); }, 30000))
        << toasts.join("; ").toStdString();
}

// Escape (or the remote's Back) in the folder picker of a screenshot's Save
// brings the card back with the keys on Save, which opened the picker, by the
// keyboard and by the remote; Enter there opens the picker again. The keys
// came back on the card's Close.
TEST_F(PlayerKeysTest, CancellingTheScreenshotPickerGivesTheKeysBackToSave) {
    KeyboardFocus::instance().watch(view->contentItem());
    auto unwatch = qScopeGuard([] { KeyboardFocus::instance().watch(nullptr); });
    QTemporaryDir shots;
    PlaybackSettingsStore::setLastScreenshotDirectory(shots.path());
    realPicker = true;
    struct Case {
        const char *form;
        bool tv;
        Qt::Key cancel;
    };
    for (const Case &c : {Case{"desktop, Escape", false, Qt::Key_Escape}, Case{"TV, Back", true, Qt::Key_Back},
                          Case{"TV, Escape", true, Qt::Key_Escape}}) {
        SCOPED_TRACE(c.form);
        engine = nullptr;
        open(c.tv);
        PickerDriver picker(view.get());
        KeysWalker keys(view.get());
        QQuickItem *card = item(QStringLiteral("screenshotPopup"));
        ASSERT_TRUE(card);
        if (c.tv) {
            for (int i = 0; i < 4 && !inside(QStringLiteral("topBar")); ++i)
                press(Qt::Key_Up);
            ASSERT_TRUE(moveFocusTo(Qt::Key_Right, QStringLiteral("topScreenshot"))) << focusedName().toStdString();
            press(Qt::Key_Return);
            ASSERT_TRUE(QTest::qWaitFor([&] { return focusedName() == QLatin1String("screenshotClose"); }, 30000))
                << focusedName().toStdString();
            ASSERT_TRUE(moveFocusTo(Qt::Key_Right, QStringLiteral("screenshotSave"), 3)) << focusedName().toStdString();
        } else {
            ASSERT_TRUE(keys.tabTo(QStringLiteral("topScreenshot"))) << "at " << keys.focusedName().toStdString();
            keys.enter();
            ASSERT_TRUE(QTest::qWaitFor([&] { return card->isVisible(); }, 30000));
            ASSERT_TRUE(keys.tabTo(QStringLiteral("screenshotSave"))) << "at " << keys.focusedName().toStdString();
        }
        for (int round = 0; round < 2; ++round) {
            SCOPED_TRACE(round == 0 ? "first pick" : "second pick");
            press(Qt::Key_Return);
            ASSERT_TRUE(picker.waitShown()) << "Enter on Save opened no picker; at " << focusedName().toStdString();
            ASSERT_TRUE(QTest::qWaitFor([&] { return picker.popup() && picker.popup()->isAncestorOf(focused()); }, 30000))
                << "the keys are on " << focusedName().toStdString();
            press(c.cancel);
            ASSERT_TRUE(picker.waitGone()) << "the picker stays";
            ASSERT_TRUE(QTest::qWaitFor([&] { return card->isVisible(); }, 30000)) << "the card is not back";
            EXPECT_TRUE(QTest::qWaitFor([&] { return focusedName() == QLatin1String("screenshotSave"); }, 30000))
                << "the keys came back on " << focusedName().toStdString() << " ("
                << (focused() ? focused()->metaObject()->className() : "nothing") << ")";
            if (QQuickItem *control = keys.focusedControl(); control && !c.tv) {
                EXPECT_TRUE(keys.arrivalFaults(control).isEmpty()) << keys.arrivalFaults(control).join("; ").toStdString();
            }
            QTest::qWait(100); // what a late autofocus would still move
            ASSERT_EQ(focusedName(), QStringLiteral("screenshotSave"));
        }
        EXPECT_FALSE(playerGone());
        EXPECT_TRUE(toasts.isEmpty()) << "a cancel is silent: " << toasts.join("; ").toStdString();
        page->goBack();
        ASSERT_TRUE(QTest::qWaitFor([&] { return depth() == 1 && !busy(); }, 30000));
    }
}

// The screenshot card's 8 s wait while the keys (or the remote) go along its
// buttons, as they wait while the pointer rests on it: on a slow machine the
// time ran out as the keys reached Save, the card went from under them, Enter
// opened no picker and the next Escape left the player. Left alone, with the
// keys where the card put them, it still goes by itself.
TEST_F(PlayerKeysTest, TheScreenshotCardWaitsWhileTheKeysGoAlongIt) {
    QTemporaryDir shots;
    PlaybackSettingsStore::setLastScreenshotDirectory(shots.path());
    realPicker = true;
    for (const bool tv : {false, true}) {
        SCOPED_TRACE(tv ? "TV" : "desktop");
        open(tv);
        KeysWalker keys(view.get());
        QQuickItem *card = item(QStringLiteral("screenshotPopup"));
        ASSERT_TRUE(card);
        QTest::keyClick(view.get(), Qt::Key_S, Qt::ControlModifier);
        ASSERT_TRUE(QTest::qWaitFor([&] { return card->isVisible(); }, 30000)) << "Ctrl+S showed no card";
        ASSERT_TRUE(QTest::qWaitFor([&] { return focusedName() == QLatin1String("screenshotClose"); }, 30000))
            << "the card starts on Close, not " << focusedName().toStdString();
        EXPECT_FALSE(page->screenshot()->isPopupHeld()) << "a card left alone must go by itself";
        if (tv) {
            ASSERT_TRUE(moveFocusTo(Qt::Key_Right, QStringLiteral("screenshotSave"), 3)) << focusedName().toStdString();
        } else {
            ASSERT_TRUE(keys.tabTo(QStringLiteral("screenshotSave"))) << "at " << keys.focusedName().toStdString();
        }
        EXPECT_TRUE(page->screenshot()->isPopupHeld()) << "the card's time runs on under the keys";
        ASSERT_TRUE(card->isVisible());
        press(Qt::Key_Return);
        PickerDriver picker(view.get());
        ASSERT_TRUE(picker.waitShown()) << "Enter on Save opened no picker";
        press(Qt::Key_Escape);
        ASSERT_TRUE(picker.waitGone());
        ASSERT_TRUE(QTest::qWaitFor([&] { return card->isVisible(); }, 30000));
        EXPECT_TRUE(page->screenshot()->isPopupHeld()) << "back from the picker, the keys are still on the card";
        // Closed, the next card starts afresh.
        press(tv ? Qt::Key_Back : Qt::Key_Escape);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !card->isVisible(); }, 30000));
        EXPECT_FALSE(page->screenshot()->isPopupHeld());
        EXPECT_FALSE(playerGone());
        page->goBack();
        ASSERT_TRUE(QTest::qWaitFor([&] { return depth() == 1 && !busy(); }, 30000));
    }
}

// A clock of real time that counts the waits it has ended.
class CountingClock : public Clock {
public:
    QCoro::Task<> delay(std::chrono::milliseconds ms) override {
        co_await Clock::delay(ms);
        ++passed;
    }
    int passed = 0;
};

// The comment panel that opens by itself after a failed automatic match waits
// while the user saves a screenshot: the match fails while the folder picker
// (opened from the card by the keys) shows, and the keys stay in the picker.
// The panel opens with the keys once the picker and the card are gone: after
// a choice (the card goes with the save), or after a cancel and the card
// closed. It opened over the picker and took its keys.
TEST_F(PlayerKeysTest, ACommentPanelOpeningByItselfWaitsForTheScreenshotPicker) {
    KeyboardFocus::instance().watch(view->contentItem());
    auto unwatch = qScopeGuard([] { KeyboardFocus::instance().watch(nullptr); });
    QTemporaryDir shots;
    PlaybackSettingsStore::setLastScreenshotDirectory(shots.path());
    realPicker = true;
    // The automatic match asks a comment service that knows no show.
    commentService.setHandler([](const StubRequest &) {
        return StubResponse::json({{"success", true}, {"animes", nlohmann::ordered_json::array()}});
    });
    auto answer = qScopeGuard([this] { commentService.release(); });
    DanmakuSettings::setDanmakuSource(QStringLiteral("dandan"));
    DanmakuSettings::setEnabled(true);
    DanmakuSettings::setAutoOpenPanelOnFail(true);
    for (const bool chosen : {true, false}) {
        SCOPED_TRACE(chosen ? "a folder chosen" : "the picker cancelled");
        // The service answers once the picker shows.
        commentService.clearRequests();
        commentService.hold();
        auto waits = std::make_shared<CountingClock>();
        clock = waits;
        open(false);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !commentService.requests().isEmpty(); }, 30000))
            << "no match was asked";

        KeysWalker keys(view.get());
        ASSERT_TRUE(keys.tabTo(QStringLiteral("topScreenshot"))) << "at " << keys.focusedName().toStdString();
        keys.enter();
        ASSERT_TRUE(QTest::qWaitFor([&] { return item(QStringLiteral("screenshotPopup"))->isVisible(); }, 30000));
        ASSERT_TRUE(keys.tabTo(QStringLiteral("screenshotSave"))) << "at " << keys.focusedName().toStdString();
        keys.enter();
        PickerDriver picker(view.get());
        ASSERT_TRUE(picker.waitShown()) << "the folder picker comes up";
        const auto inPicker = [&] {
            QQuickItem *focus = view->activeFocusItem();
            return focus && picker.popup() && picker.popup()->isAncestorOf(focus);
        };
        ASSERT_TRUE(QTest::qWaitFor(inPicker, 30000)) << "the keys are on " << focusedName().toStdString();

        commentService.release();
        ASSERT_TRUE(QTest::qWaitFor([&] { return waits->passed > 0; }, 30000)) << "the match never failed";
        EXPECT_TRUE(page->panels()->openPanel().isEmpty()) << "the comment panel opened over the picker";
        EXPECT_TRUE(inPicker()) << "the keys left the picker for " << focusedName().toStdString();
        keys.tab();
        EXPECT_TRUE(inPicker()) << "Tab led out of the picker to " << focusedName().toStdString();

        if (chosen) {
            // Open saves into the folder shown, and the card goes with it.
            QQuickItem *openButton = picker.button(QStringLiteral("Open"));
            ASSERT_TRUE(openButton);
            for (int i = 0; i < 12 && !openButton->hasActiveFocus(); ++i)
                keys.tab();
            ASSERT_TRUE(openButton->hasActiveFocus()) << "Tab never reached Open";
            keys.enter();
            ASSERT_TRUE(QTest::qWaitFor([&] { return toasts.contains(QStringLiteral("Screenshot Saved")); }, 30000))
                << toasts.join("; ").toStdString();
        } else {
            // Escape cancels the picker: the card is back, and the panel still waits.
            keys.escape();
            ASSERT_TRUE(picker.waitGone());
            ASSERT_TRUE(QTest::qWaitFor([&] { return item(QStringLiteral("screenshotPopup"))->isVisible(); }, 30000));
            EXPECT_TRUE(page->panels()->openPanel().isEmpty()) << "the comment panel opened over the card";
            keys.escape();
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return page->panels()->openPanel() == QLatin1String("danmaku"); }, 30000))
            << "the held comment panel never opened";
        EXPECT_TRUE(QTest::qWaitFor([&] { return inside(QStringLiteral("danmakuPanelBox")) && !picker.popup(); }, 30000))
            << "the keys are on " << focusedName().toStdString();
        EXPECT_FALSE(playerGone());
        page->goBack();
        ASSERT_TRUE(QTest::qWaitFor([&] { return depth() == 1 && !busy(); }, 30000));
    }
}

// TV: the comment panel that opened by itself over hidden controls (a failed
// match near the end of a film) has no button to give the remote back to.
// After Back the controls come up with the remote on play/pause, lit, and OK
// acts there; the remote was left on nothing, where Down and OK did nothing.
TEST_F(PlayerKeysTest, TvBackFromACommentPanelThatOpenedByItselfLeavesTheRemoteOnAControl) {
    commentService.setHandler([](const StubRequest &) {
        return StubResponse::json({{"success", true}, {"animes", nlohmann::ordered_json::array()}});
    });
    commentService.hold();
    auto answer = qScopeGuard([this] { commentService.release(); });
    DanmakuSettings::setDanmakuSource(QStringLiteral("dandan"));
    DanmakuSettings::setEnabled(true);
    DanmakuSettings::setAutoOpenPanelOnFail(true);
    auto manual = std::make_shared<noxa::testing::ManualClock>();
    clock = manual;
    open(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !commentService.requests().isEmpty(); }, 30000)) << "no match was asked";
    engine->playing = true;
    emit engine->playingChanged(true);
    ASSERT_TRUE(hideByTheClock(*manual)) << "the controls never hid";

    commentService.release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->panels()->openPanel() == QLatin1String("danmaku"); }, 30000))
        << "the comment panel never opened by itself";
    ASSERT_TRUE(QTest::qWaitFor([&] { return inside(QStringLiteral("danmakuPanelBox")); }, 30000))
        << "the keys are on " << focusedName().toStdString();
    TvWalker walker(view.get());
    walker.back();
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->panels()->openPanel().isEmpty(); }, 30000));
    EXPECT_FALSE(playerGone()) << "Back left the player";
    EXPECT_TRUE(QTest::qWaitFor([&] { return page->controlsVisible() && walker.focusedName() == QLatin1String("playPause"); },
                                30000))
        << "the remote is on " << walker.focusedName().toStdString() << " (" << focusedName().toStdString() << ")";
    // Lit once the controls have faded in.
    QStringList faults;
    EXPECT_TRUE(QTest::qWaitFor([&] {
        QQuickItem *target = walker.focusedTarget();
        faults = target ? walker.arrivalFaults(target) : QStringList{QStringLiteral("no target")};
        return faults.isEmpty();
    }, 30000)) << faults.join("; ").toStdString();
    const qsizetype before = engine->calls.size();
    walker.enter();
    EXPECT_TRUE(QTest::qWaitFor([&] {
        return std::any_of(engine->calls.begin() + before, engine->calls.end(), [](const QString &c) {
            return c == QLatin1String("pause") || c == QLatin1String("playOrPause");
        });
    }, 30000)) << "OK on play/pause did nothing";
    page->goBack();
    ASSERT_TRUE(QTest::qWaitFor([&] { return depth() == 1 && !busy(); }, 30000));
}

// The keyboard in a desktop and a narrow window: from where the page puts the
// keys, Tab goes round the bars; every pop-up, opened by Tab to its button and
// Enter, takes the keys onto its first control, keeps Tab, Shift+Tab and the
// arrows within itself with each control marked as the keys reach it, and
// Escape closes it with the keys back on the button that opened it. The keys
// went behind the pop-ups onto the dimmed bars, where Down changed the volume.
TEST_F(PlayerKeysTest, KeysWalkTheBarsAndEveryPopUp) {
    struct Case {
        const char *screen;
        bool narrow;
        // Chosen in turn with Tab and Enter; none for the bars.
        QStringList openers;
        // The pop-up's item, or the menu's name (`menu`): the keys stay in it.
        const char *area;
        QStringList mustReach;
        bool series = false;
        // Where the keys are once Escape has closed it.
        const char *closedOn = nullptr;
        bool menu = false;
    };
    // Tab on a control of Qt's own (a slider, a list) is set right by the
    // window's keyboard, as the program's root has it.
    KeyboardFocus::instance().watch(view->contentItem());
    auto unwatch = qScopeGuard([] { KeyboardFocus::instance().watch(nullptr); });
    const QStringList sideClose{QStringLiteral("sidePanelClose")};
    const Case cases[] = {
        {"the bars", false, {}, "playerUi",
         {"playPause", "volumeButton", "subtitleButton", "audioButton", "playlistButton", "speedButton",
          "fullscreenButton", "seekBar", "topBack", "topScreenshot", "topInfo", "topCast", "topSettings"}},
        {"subtitle", false, {"subtitleButton"}, "playerSidePanel",
         {"sidePanelClose", "subtitleTab0", "subtitleTab1"}, false, "subtitleButton"},
        {"audio", false, {"audioButton"}, "playerSidePanel", sideClose, false, "audioButton"},
        {"playlist", false, {"playlistButton"}, "playerSidePanel", sideClose, true, "playlistButton"},
        {"information", false, {"topInfo"}, "playerSidePanel", {"sidePanelClose", "playbackInfoList"}, false,
         "topInfo"},
        {"settings", false, {"topSettings"}, "playerSidePanel", sideClose, false, "topSettings"},
        {"speed", false, {"speedButton"}, "speedPopup", {"speed_"}, false, "speedButton"},
        {"volume", false, {"volumeButton"}, "volumePopup", {"volumeSlider"}, false, "volumeButton"},
        {"comment panel", false, {"danmakuSettings"}, "danmakuPanelBox",
         {"danmakuPanelClose", "danmakuPanelTab0", "danmakuPanelTab1", "danmakuPanelTab2",
          "danmakuManualMatchButton", "danmakuAdjustStyleButton"},
         false, "danmakuSettings"},
        {"screenshot card", false, {"topScreenshot"}, "screenshotPopup",
         {"screenshotClose", "screenshotCopy", "screenshotSave"}, false, "topScreenshot"},
        {"the narrow bars", true, {}, "playerUi",
         {"playPause", "overflowMenu", "seekBar", "topBack", "topSettings"}},
        {"narrow menu", true, {"overflowMenu"}, "overflowMenuPopup",
         {"playerMenuSubtitle", "playerMenuSpeed", "playerMenuPlaylist"}, true, "overflowMenu", true},
        {"narrow subtitle", true, {"overflowMenu", "playerMenuSubtitle"}, "playerSidePanel",
         {"sidePanelClose", "subtitleTab0"}, false, "overflowMenu"},
        {"narrow speed", true, {"overflowMenu", "playerMenuSpeed"}, "speedPopup", {"speed_"}, false, "overflowMenu"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.screen);
        ASSERT_NO_FATAL_FAILURE(resizeTo(c.narrow ? QSize(390, 800) : QSize(1280, 720)));
        if (c.series)
            open(false, QStringLiteral("ep-1-1"), QStringLiteral("series-1"));
        else
            open(false);
        if (c.series) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return page->hasNextEpisode(); }, 10000));
        }
        KeysWalker keys(view.get());
        for (const QString &opener : c.openers) {
            ASSERT_TRUE(keys.tabTo(opener)) << opener.toStdString() << " not reached; at "
                                            << keys.focusedName().toStdString();
            keys.enter();
        }
        const auto area = [&]() -> QQuickItem * {
            if (!c.menu)
                return item(QString::fromLatin1(c.area));
            auto *menu = view->contentItem()->findChild<QObject *>(QString::fromLatin1(c.area));
            if (!menu)
                for (QQuickItem *layer : view->contentItem()->childItems())
                    for (QQuickItem *popupItem : layer->childItems())
                        if (popupItem->parent() && popupItem->parent()->objectName() == QLatin1String(c.area))
                            menu = popupItem->parent();
            return menu && menu->property("opened").toBool() ? menu->property("contentItem").value<QQuickItem *>()
                                                             : nullptr;
        };
        const auto keysIn = [&] {
            QQuickItem *scope = area();
            QQuickItem *control = keys.focusedControl();
            return scope && scope->isVisible() && control && scope->isAncestorOf(control);
        };
        if (!c.openers.isEmpty()) {
            ASSERT_TRUE(QTest::qWaitFor([&] {
                QQuickItem *side = item(QStringLiteral("playerSidePanel"));
                return keysIn() && !(side && side->isVisible() && !side->property("settled").toBool());
            }, 30000)) << "the keys are on " << keys.focusedName().toStdString() << ", not in the pop-up";
            EXPECT_TRUE(keys.arrivalFaults(keys.focusedControl()).isEmpty())
                << keys.arrivalFaults(keys.focusedControl()).join("; ").toStdString();
        }

        KeysWalkPlan plan;
        plan.scope = area();
        plan.mustReach = c.mustReach;
        const KeysWalkResult result = keys.walk(plan);
        EXPECT_TRUE(result.ok()) << result.report();
        if (c.openers.isEmpty()) {
            // On the bars the page's own keys still act.
            EXPECT_FALSE(playerGone());
        } else {
            // No arrow leaves the pop-up for the player behind it (the
            // volume slider's own arrows step the volume).
            if (QLatin1String(c.screen) != QLatin1String("volume")) {
                const double volume = page->volume();
                for (Qt::Key key : {Qt::Key_Down, Qt::Key_Up, Qt::Key_Down, Qt::Key_Left, Qt::Key_Right}) {
                    keys.press(key);
                    EXPECT_TRUE(keysIn()) << pressedKeyName(key).toStdString() << " led out to "
                                          << keys.focusedName().toStdString();
                }
                EXPECT_DOUBLE_EQ(page->volume(), volume) << "an arrow in the pop-up changed the volume";
            }

            keys.escape();
            EXPECT_TRUE(QTest::qWaitFor([&] {
                QQuickItem *scope = area();
                return page->panels()->openPanel().isEmpty() && (!scope || !scope->isVisible());
            }, 30000)) << "Escape did not close it; the keys are on " << keys.focusedName().toStdString();
            EXPECT_FALSE(playerGone()) << "Escape left the player";
            EXPECT_TRUE(QTest::qWaitFor([&] { return keys.focusedName() == QLatin1String(c.closedOn); }, 30000))
                << "the keys are on " << keys.focusedName().toStdString();
            if (QQuickItem *control = keys.focusedControl()) {
                const QStringList faults = keys.arrivalFaults(control);
                EXPECT_TRUE(faults.isEmpty()) << faults.join("; ").toStdString();
            }
        }
        page->goBack();
        ASSERT_TRUE(QTest::qWaitFor([&] { return depth() == 1 && !busy(); }, 30000));
    }
}

// A pop-up of the player opened by a click shows no focus ring: the ring says
// where the keys will act, and the pointer's user sees the hover only. The
// first arrow shows it where the keys then are. The speed list and the audio
// panel on the desktop, the overflow menu and its speed list in the narrow
// form, each opened by clicks.
TEST_F(PlayerKeysTest, PopUpsOpenedByAClickShowNoRingUntilAKey) {
    KeyboardFocus::instance().watch(view->contentItem());
    auto unwatch = qScopeGuard([] { KeyboardFocus::instance().watch(nullptr); });
    struct Case {
        const char *screen;
        bool narrow;
        // Clicked in turn; the last opens `area`.
        QStringList clicks;
        const char *area;
    };
    const Case cases[] = {
        {"speed", false, {"speedButton"}, "speedPopup"},
        {"audio", false, {"audioButton"}, "playerSidePanel"},
        {"narrow speed", true, {"overflowMenu", "playerMenuSpeed"}, "speedPopup"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.screen);
        ASSERT_NO_FATAL_FAILURE(resizeTo(c.narrow ? QSize(390, 800) : QSize(1280, 720)));
        open(false);
        KeysWalker keys(view.get());
        for (const QString &name : c.clicks) {
            QQuickItem *target = nullptr;
            ASSERT_TRUE(QTest::qWaitFor([&] { return (target = firstNamed(view->contentItem(), name)) != nullptr; }, 30000))
                << name.toStdString() << " does not show";
            QTest::mouseMove(view.get(), target->mapToScene(QPointF(target->width() / 2, target->height() / 2)).toPoint());
            click(target);
            if (name == QLatin1String("overflowMenu")) {
                // The menu, opened by the click, rings nothing either.
                ASSERT_TRUE(QTest::qWaitFor([&] { return firstNamed(view->contentItem(), QStringLiteral("playerMenuSpeed")) != nullptr; },
                                            30000));
                EXPECT_TRUE(KeysWalker::shownRings(view.get()).isEmpty())
                    << "the menu rings " << KeysWalker::shownRings(view.get()).join(", ").toStdString();
            }
        }
        // The pop-up has taken the keys, and its side panel has come to rest.
        ASSERT_TRUE(QTest::qWaitFor([&] {
            QQuickItem *area = item(QString::fromLatin1(c.area));
            QQuickItem *side = item(QStringLiteral("playerSidePanel"));
            return area && area->isVisible() && area->isAncestorOf(focused())
                   && !(side && side->isVisible() && !side->property("settled").toBool());
        }, 30000)) << "the keys are on " << keys.focusedName().toStdString() << ", not in the pop-up";
        for (int frame = 0; frame < 2; ++frame) {
            QSignalSpy swapped(view.get(), &QQuickWindow::frameSwapped);
            view->update();
            (void)swapped.wait(5000);
        }
        EXPECT_TRUE(KeysWalker::shownRings(view.get()).isEmpty())
            << "opened by a click, it rings " << KeysWalker::shownRings(view.get()).join(", ").toStdString()
            << " (the keys are on " << keys.focusedName().toStdString() << ")";

        keys.press(Qt::Key_Down);
        QQuickItem *control = keys.focusedControl();
        ASSERT_TRUE(control);
        EXPECT_TRUE(item(QString::fromLatin1(c.area))->isAncestorOf(control))
            << "Down led out to " << keys.focusedName().toStdString();
        QStringList faults;
        (void)QTest::qWaitFor([&] { return (faults = keys.arrivalFaults(control)).isEmpty(); }, 15000);
        EXPECT_TRUE(faults.isEmpty()) << "after Down: " << faults.join("; ").toStdString();
        page->goBack();
        ASSERT_TRUE(QTest::qWaitFor([&] { return depth() == 1 && !busy(); }, 30000));
    }
}

// An open side panel holds the keys until it closes, whatever hides the
// control they were on: opened by the pointer, a click on the subtitle
// panel's "Style Settings" hid its track list, where the keys were, and the
// next Tab rang the player's Back arrow behind the dimmed layer, where Enter
// acted on the player. Tab, Shift+Tab and the arrows stay in the panel and
// Enter acts there; closed by Escape, the panel gives the keys to the control
// the pointer opened it from, where Enter and an arrow act.
TEST_F(PlayerKeysTest, ASidePanelHoldsTheKeysAfterATabHidesTheirList) {
    KeyboardFocus::instance().watch(view->contentItem());
    auto unwatch = qScopeGuard([] { KeyboardFocus::instance().watch(nullptr); });
    struct Case {
        const char *form;
        bool tv;
        QSize size;
        // Clicked in turn; the last opens the subtitle panel.
        QStringList clicks;
        // Where the keys are once Escape has closed it (TV: the bars).
        const char *opener;
    };
    const Case cases[] = {
        {"desktop", false, {1280, 720}, {"subtitleButton"}, "subtitleButton"},
        {"narrow", false, {390, 800}, {"overflowMenu", "playerMenuSubtitle"}, "overflowMenu"},
        {"tv", true, {1280, 720}, {"subtitleButton"}, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.form);
        ASSERT_NO_FATAL_FAILURE(resizeTo(c.size));
        open(c.tv);
        for (const QString &name : c.clicks) {
            QQuickItem *target = nullptr;
            ASSERT_TRUE(QTest::qWaitFor([&] { return (target = firstNamed(view->contentItem(), name)) != nullptr; }, 30000))
                << name.toStdString() << " does not show";
            QTest::mouseMove(view.get(), target->mapToScene(QPointF(target->width() / 2, target->height() / 2)).toPoint());
            click(target);
        }
        QQuickItem *side = item(QStringLiteral("playerSidePanel"));
        ASSERT_TRUE(side);
        ASSERT_TRUE(QTest::qWaitFor([&] {
            return side->property("settled").toBool() && side->isAncestorOf(focused());
        }, 30000)) << "the keys are on " << focusedName().toStdString() << ", not in the panel";
        QQuickItem *styleTab = firstNamed(side, QStringLiteral("subtitleTab1"));
        ASSERT_TRUE(styleTab);
        QTest::mouseMove(view.get(), styleTab->mapToScene(QPointF(styleTab->width() / 2, styleTab->height() / 2)).toPoint());
        click(styleTab);
        ASSERT_EQ(page->panels()->subtitleTab(), 1);
        // On a control of the panel that shows, not on the hidden list's row
        // nor on the panel's frame.
        const auto keysInside = [&] {
            QQuickItem *f = focused();
            QQuickItem *control = KeyboardFocus::controlOf(f);
            if (c.tv)
                for (QQuickItem *t = f; t && !control; t = t->parentItem())
                    if (t->property("tvFocusTarget").toBool())
                        control = t;
            return control && control->isVisible() && side->isAncestorOf(control);
        };
        EXPECT_TRUE(QTest::qWaitFor(keysInside, 30000)) << "after the click the keys are on " << focusedName().toStdString();

        const auto seeks = [&] { return engine->callsStartingWith(QStringLiteral("seek")).size(); };
        const auto volumes = [&] { return engine->callsStartingWith(QStringLiteral("volume ")).size(); };
        const auto seeksBefore = seeks(), volumesBefore = volumes();
        const int fullscreenBefore = fullscreenSwitches;
        for (const Qt::Key key : {Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Backtab, Qt::Key_Backtab,
                                  Qt::Key_Backtab, Qt::Key_Backtab, Qt::Key_Down, Qt::Key_Up}) {
            SCOPED_TRACE(QTest::toString(key));
            QTest::keyClick(view.get(), key, key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
            QTest::qWait(30);
            EXPECT_TRUE(QTest::qWaitFor(keysInside, 30000)) << "the keys went to " << focusedName().toStdString();
            ASSERT_EQ(page->panels()->openPanel(), QStringLiteral("subtitle"));
        }
        // Enter acts in the panel: on its first tab it shows the tracks again.
        if (c.tv) {
            for (int i = 0; i < 40 && focusedName() != QLatin1String("subtitleTab0"); ++i)
                press(focusedName() == QLatin1String("subtitleTab1") ? Qt::Key_Left : Qt::Key_Up);
        } else {
            (void)KeysWalker(view.get()).tabTo(QStringLiteral("subtitleTab0"), 80, false);
        }
        ASSERT_EQ(focusedName(), QStringLiteral("subtitleTab0"));
        press(Qt::Key_Return);
        EXPECT_EQ(page->panels()->subtitleTab(), 0) << "Enter did not choose the tab";
        EXPECT_EQ(page->panels()->openPanel(), QStringLiteral("subtitle"));
        EXPECT_EQ(seeks(), seeksBefore);
        EXPECT_EQ(volumes(), volumesBefore);
        EXPECT_EQ(fullscreenSwitches, fullscreenBefore) << "a key reached the player behind the panel";
        EXPECT_FALSE(playerGone());

        press(Qt::Key_Escape);
        ASSERT_TRUE(QTest::qWaitFor([&] { return page->panels()->openPanel().isEmpty() && !side->isVisible(); }, 30000));
        ASSERT_FALSE(playerGone()) << "Escape left the player";
        QQuickItem *bars = item(QStringLiteral("controlsLayer"));
        if (c.opener) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return focusedName() == QLatin1String(c.opener); }, 30000))
                << "the keys are on " << focusedName().toStdString();
            KeysWalker keys(view.get());
            if (QQuickItem *control = keys.focusedControl()) {
                const QStringList faults = keys.arrivalFaults(control);
                EXPECT_TRUE(faults.isEmpty()) << faults.join("; ").toStdString();
            }
        } else {
            EXPECT_TRUE(QTest::qWaitFor([&] { return bars->isAncestorOf(focused()); }, 30000))
                << "the remote is on " << focusedName().toStdString();
        }
        const QString back = focusedName();
        // Enter presses it: the panel (or the narrow form's menu) opens again.
        press(Qt::Key_Return);
        if (QLatin1String(c.form) == QLatin1String("narrow")) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return firstNamed(view->contentItem(), QStringLiteral("playerMenuSubtitle")) != nullptr; },
                                        30000)) << "Enter did not open the menu";
        } else if (c.opener) {
            EXPECT_EQ(page->panels()->openPanel(), QStringLiteral("subtitle")) << "Enter did not open the panel";
        }
        if (!page->panels()->openPanel().isEmpty() || c.opener) {
            press(Qt::Key_Escape);
            EXPECT_TRUE(QTest::qWaitFor([&] { return page->panels()->openPanel().isEmpty() && focusedName() == back; }, 30000))
                << "the keys are on " << focusedName().toStdString();
        }
        // An arrow moves along the bars, and seeks nothing.
        press(back == QLatin1String("playPause") ? Qt::Key_Right : Qt::Key_Left);
        EXPECT_NE(focusedName(), back) << "the arrow did not move the keys";
        EXPECT_TRUE(bars->isAncestorOf(focused())) << "the keys are on " << focusedName().toStdString();
        EXPECT_EQ(seeks(), seeksBefore);
        EXPECT_EQ(volumes(), volumesBefore);
        EXPECT_FALSE(playerGone());
        page->goBack();
        ASSERT_TRUE(QTest::qWaitFor([&] { return depth() == 1 && !busy(); }, 30000));
    }
}

// Space is play/pause on the player, also on a focused button (Enter presses
// that one): back on the button that opened a panel, Space would open it
// again, and on Cast it told "coming soon". So on TV, with a keyboard beside
// the remote: while the controls showed, Space did nothing at all there,
// neither on play/pause nor on another button.
TEST_F(PlayerKeysTest, SpaceIsPlayPauseOnAFocusedButton) {
    const auto toggles = [&] {
        return engine->callsStartingWith(QStringLiteral("play")).size()
               + engine->callsStartingWith(QStringLiteral("pause")).size();
    };
    for (const bool tv : {false, true}) {
        SCOPED_TRACE(tv ? "TV" : "desktop");
        toasts.clear();
        open(tv);
        KeysWalker keys(view.get());
        ASSERT_TRUE(page->controlsVisible());
        if (tv) {
            // The remote starts on play/pause: Space there plays and pauses.
            ASSERT_EQ(focusedName(), QStringLiteral("playPause"));
            for (int i = 0; i < 2; ++i) {
                const auto before = toggles();
                press(Qt::Key_Space);
                EXPECT_TRUE(QTest::qWaitFor([&] { return toggles() > before; }, 30000))
                    << "Space on play/pause did not play or pause";
                QTest::qWait(150); // past the guard against a double press
            }
            for (int i = 0; i < 4 && !inside(QStringLiteral("topBar")); ++i)
                press(Qt::Key_Up);
            ASSERT_TRUE(moveFocusTo(Qt::Key_Right, QStringLiteral("topCast"))) << focusedName().toStdString();
        } else {
            ASSERT_TRUE(keys.tabTo(QStringLiteral("topCast")));
        }
        const auto before = toggles();
        press(Qt::Key_Space);
        EXPECT_TRUE(QTest::qWaitFor([&] { return toggles() > before; }, 30000)) << "Space did not play or pause";
        EXPECT_FALSE(toasts.contains(QStringLiteral("This feature is coming soon"))) << toasts.join(", ").toStdString();
        EXPECT_TRUE(page->panels()->openPanel().isEmpty());
        EXPECT_EQ(focusedName(), QStringLiteral("topCast"));
        EXPECT_TRUE(page->controlsVisible());
        press(Qt::Key_Return);
        EXPECT_TRUE(QTest::qWaitFor([&] { return toasts.contains(QStringLiteral("This feature is coming soon")); }, 30000))
            << "Enter presses the focused button";
        page->goBack();
        ASSERT_TRUE(QTest::qWaitFor([&] { return depth() == 1 && !busy(); }, 30000));
    }
}

// Every player shortcut acts only with its own modifiers, pressed as a
// keyboard sends it to the window: Ctrl+S takes a screenshot and a bare S
// does nothing; each shortcut with Ctrl added (or taken away) or with Alt
// does nothing, on the page and on a focused button, where a Ctrl+Enter
// pressed the button as a plain Enter does.
TEST_F(PlayerKeysTest, EveryShortcutActsOnlyWithItsOwnModifiers) {
    open(false);
    KeysWalker keys(view.get());
    auto *panels = page->property("panels").value<QObject *>();
    auto *shots = page->property("screenshot").value<QObject *>();
    ASSERT_TRUE(panels && shots);
    const auto state = [&] {
        QStringList calls;
        for (const QString &c : engine->calls)
            if (!c.startsWith(QLatin1String("set ")))
                calls << c;
        return QStringList{calls.join(QLatin1Char(',')),
                           page->property("muted").toString(),
                           page->property("danmakuEnabled").toString(),
                           panels->property("openPanel").toString(),
                           shots->property("isPopupVisible").toString(),
                           QString::number(fullscreenSwitches),
                           QString::number(depth()),
                           toasts.join(QLatin1Char(','))}
            .join(QLatin1Char('|'));
    };
    for (const bool onButton : {false, true}) {
        SCOPED_TRACE(onButton ? "on the Cast button" : "on the page");
        if (onButton) {
            ASSERT_TRUE(keys.tabTo(QStringLiteral("topCast")));
        }
        for (const ShortcutConfig &shortcut : ShortcutConfig::defaults()) {
            const auto key = Qt::Key(LogicalKey::toQtKey(shortcut.defaultKey));
            for (const Qt::KeyboardModifiers wrong :
                 {shortcut.control ? Qt::KeyboardModifiers() : Qt::KeyboardModifiers(Qt::ControlModifier),
                  Qt::KeyboardModifiers(Qt::AltModifier)}) {
                const QString before = state();
                keys.press(key, wrong);
                EXPECT_EQ(state().toStdString(), before.toStdString())
                    << actionName(shortcut.action).toStdString() << " with modifiers " << int(wrong);
            }
        }
    }
    ASSERT_FALSE(shots->property("isPopupVisible").toBool());
    keys.press(Qt::Key_S);
    EXPECT_FALSE(shots->property("isPopupVisible").toBool()) << "a bare S took a screenshot";
    keys.press(Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return shots->property("isPopupVisible").toBool(); }, 10000))
        << "Ctrl+S took no screenshot";
    EXPECT_EQ(panels->property("openPanel").toString().toStdString(), "") << "Ctrl+S opened a panel";
}
