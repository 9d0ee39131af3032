#include "core/providers/layout_mode_provider.h"
#include "core/theme/app_theme.h"
#include "core/tv/tv_focus.h"
#include "core/tv/tv_sound_effect.h"
#include "core/utils/responsive_utils.h"
#include "core/settings/external_player.h"
#include "shared/widgets/app_navigation.h"
#include "core/settings/danmaku_settings.h"
#include "features/player/player_page.h"
#include "features/player/player_panel_presenter.h"

#include "features/home/home_test_support.h"
#include "support/danmaku_test_env.h"
#include "support/pages_walk.h"
#include "support/picker_driver.h"
#include "support/test_movie.h"
#include "support/tv_walk.h"
#include "support/quick_items.h"

#include <QKeyEvent>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>

#include <functional>

// A remote-only user in the whole program's window (Main.qml, TV mode,
// 1280 x 800, signed in to the stand-in server), with the keys delivered
// through the window as the platform does. The window is an ordinary one on
// the X server: the player draws its video there, and only a playing video
// hides the player's controls.
namespace noxa::test {
namespace {

class RemoteOnlyTest : public HomeScopeTest {
public:
    void SetUp() override {
        HomeScopeTest::SetUp();
        const QString movie = makeTestMovie(120);
        ASSERT_FALSE(movie.isEmpty()) << "ffmpeg makes the stream the player shows";
        server.serveFile(QStringLiteral("/Videos/*/stream"), movie, "video/mp4");
        enterTvWindow();
        // As the program makes its window: frameless, shown, then activated.
        view = std::make_unique<QQuickView>();
        view->setFlags(Qt::Window | Qt::FramelessWindowHint);
        scope()->attachEngine(view->engine());
        scope()->followWindow(view.get());
        view->setResizeMode(QQuickView::SizeRootObjectToView);
        view->resize(1280, 800);
        view->setSource(QUrl(QStringLiteral("qrc:/qt/qml/Noxa/Main.qml")));
        ASSERT_EQ(view->status(), QQuickView::Ready);
        view->show();
        view->requestActivate();
        ASSERT_TRUE(QTest::qWaitForWindowActive(view.get(), 30000));
        walker = std::make_unique<TvWalker>(view.get());
        ASSERT_TRUE(QTest::qWaitFor([&] { return !walker->focusedName().isEmpty(); }, 20000))
            << "the home page takes the remote";
    }
    void TearDown() override {
        walker.reset();
        view.reset();
        leaveTvWindow();
        HomeScopeTest::TearDown();
    }

    QQuickItem *item(const QString &name) const { return findItem(view->contentItem(), name); }
    QObject *navigator() const { return view->rootObject()->property("navigator").value<QObject *>(); }
    bool standsAt(int depth) const {
        return navigator()->property("depth").toInt() == depth && !navigator()->property("busy").toBool();
    }
    bool focusIn(QQuickItem *scope) const {
        QQuickItem *t = walker->focusedTarget();
        return scope && t && scope->isAncestorOf(t);
    }
    // Arrows (a fresh walk: the pages may have been rebuilt) to `name`, then Enter.
    bool choose(const QString &name) {
        walker = std::make_unique<TvWalker>(view.get());
        if (!walker->reach(name)) {
            ADD_FAILURE() << name.toStdString() << " not reached; focus on " << walker->focusedName().toStdString();
            return false;
        }
        walker->enter();
        return true;
    }
    // Typed on the keyboard, through the window.
    void type(const QString &text) {
        for (const QChar c : text) {
            QKeyEvent down(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QCoreApplication::sendEvent(view.get(), &down);
            QKeyEvent up(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
            QCoreApplication::sendEvent(view.get(), &up);
        }
    }
    // The focused control is shown, highlighted and on screen.
    void expectShownFocus(const char *where) {
        QQuickItem *t = walker->focusedTarget();
        ASSERT_TRUE(t) << where << ": nothing holds the remote";
        const QStringList faults = walker->arrivalFaults(t);
        EXPECT_TRUE(faults.isEmpty()) << where << ": " << faults.join(QStringLiteral("; ")).toStdString();
    }

    std::unique_ptr<QQuickView> view;
    std::unique_ptr<TvWalker> walker;
};

// The external player page from the drawer: with arrows only the remote
// reaches a player's path field and the folder button beside it; text typed
// into the field is stored; inside the text Left and Right move the cursor,
// at its ends they leave the field; Enter on the folder button opens the
// program's file picker, and Back closes it with the remote on the button.
// The add dialog's path field and folder button answer the same way.
TEST_F(RemoteOnlyTest, ExternalPlayerPathAnswersTheRemote) {
    ASSERT_TRUE(choose(QStringLiteral("headerMenu")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return walker->focusedName().startsWith(QLatin1String("drawer")); }, 8000));
    ASSERT_TRUE(choose(QStringLiteral("drawerSettings")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return standsAt(2) && focusIn(item(QStringLiteral("settingsPage"))); }, 15000));
    ASSERT_TRUE(choose(QStringLiteral("settingsCategoryRow_external_player")));
    QQuickItem *page = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (page = item(QStringLiteral("externalPlayerSettingsPage"))) != nullptr; }, 8000));
    QTest::qWait(300);

    const auto stored = [&](const QString &id) {
        for (const ExternalPlayer &p : scope()->externalPlayers()->players())
            if (p.id == id)
                return p.executablePath;
        return QStringLiteral("<none>");
    };
    const QString field = QStringLiteral("playerTile_potplayer/playerPath");
    const QString folder = QStringLiteral("playerTile_potplayer/pickExecutable");
    walker = std::make_unique<TvWalker>(view.get());
    ASSERT_TRUE(walker->reach(field)) << "focus on " << walker->focusedName().toStdString();
    QQuickItem *input = walker->focusedTarget();
    ASSERT_EQ(input->property("text").toString(), QString()) << "a new store holds no path";
    const QString path = QStringLiteral("/opt/vlc/vlc");
    type(path);
    EXPECT_EQ(input->property("text").toString(), path);
    EXPECT_EQ(stored(QStringLiteral("potplayer")), path) << "each keystroke is stored";

    // Inside the text the arrows move the cursor; past its end Right leaves.
    walker->press(Qt::Key_Left);
    EXPECT_EQ(walker->focusedName().toStdString(), field.toStdString()) << "Left inside the text stays in the field";
    walker->press(Qt::Key_Right);
    EXPECT_EQ(walker->focusedName().toStdString(), field.toStdString()) << "Right up to the end stays in the field";
    walker->press(Qt::Key_Right);
    ASSERT_EQ(walker->focusedName().toStdString(), folder.toStdString()) << "Right at the end goes to the folder button";
    expectShownFocus("on the folder button");

    PickerDriver picker(view.get());
    walker->enter();
    EXPECT_TRUE(picker.waitShown()) << "Enter on the folder button opens the file picker";
    walker->back();
    EXPECT_TRUE(picker.waitGone()) << "Back closes the picker";
    EXPECT_TRUE(QTest::qWaitFor([&] { return walker->focusedName() == folder; }, 8000))
        << "the remote is back on the folder button, not on " << walker->focusedName().toStdString();
    EXPECT_EQ(stored(QStringLiteral("potplayer")), path) << "Back chose nothing";

    // Left goes back into the field and walks the cursor to the text's start;
    // once more there, with nothing left of the field, the remote stays on it.
    walker->press(Qt::Key_Left);
    ASSERT_EQ(walker->focusedName().toStdString(), field.toStdString());
    QQuickItem *text = walker->focusedTarget();
    for (int i = 0; i < path.size() && walker->focusedName() == field; ++i)
        walker->press(Qt::Key_Left);
    EXPECT_EQ(text->property("cursorPosition").toInt(), 0) << "Left walks the cursor to the start";
    walker->press(Qt::Key_Left);
    EXPECT_EQ(walker->focusedName().toStdString(), field.toStdString()) << "nothing lies left of the field";
    EXPECT_TRUE(walker->arrivalFaults(text).isEmpty());

    // The add dialog: its path field, then the folder button to its right.
    ASSERT_TRUE(choose(QStringLiteral("addCustomPlayer")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return focusIn(item(QStringLiteral("addExternalPlayerDialog"))) ||
                                             walker->focusedName().startsWith(QLatin1String("newPlayer")); }, 8000))
        << "the dialog takes the remote; focus on " << walker->focusedName().toStdString();
    walker = std::make_unique<TvWalker>(view.get());
    ASSERT_TRUE(walker->reach(QStringLiteral("newPlayerPath"))) << "focus on " << walker->focusedName().toStdString();
    type(QStringLiteral("/usr/bin/mpv"));
    EXPECT_EQ(walker->focusedTarget()->property("text").toString(), QStringLiteral("/usr/bin/mpv"));
    walker->press(Qt::Key_Right);
    ASSERT_EQ(walker->focusedName().toStdString(), "newPlayerPickPath") << "Right at the end goes to the folder button";
    expectShownFocus("on the dialog's folder button");
    walker->enter();
    EXPECT_TRUE(picker.waitShown()) << "Enter on the dialog's folder button opens the file picker";
    walker->back();
    EXPECT_TRUE(picker.waitGone());
    EXPECT_TRUE(QTest::qWaitFor([&] { return walker->focusedName() == QLatin1String("newPlayerPickPath"); }, 8000))
        << "focus on " << walker->focusedName().toStdString();
}

// A film by the remote from the hero's View Details, then Play: the controls
// show with the highlight on play/pause and, while the film plays, hide after
// the wait whatever the highlight stands on (they stayed over the picture
// for the whole film). Hidden, the first arrow only brings them back with the
// highlight on the control it was on, neither moving it nor seeking; OK
// likewise only brings them back, pressing nothing.
// The program's waits in real time: under the other tests' fast clock the
// controls' 3 s pass within a key's round.
class RemoteOnlyPlayerTest : public RemoteOnlyTest {
public:
    RemoteOnlyPlayerTest() { fixture.clock = std::make_shared<ScaledClock>(1); }
};

TEST_F(RemoteOnlyPlayerTest, TheControlsHideUnderTheHighlightAndComeBackOnTheFirstKey) {
    ScopedDanmakuStore comments;
    DanmakuSettings::setEnabled(false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return walker->focusedName() == QLatin1String("heroDetailButton"); }, 20000))
        << "the remote is on " << walker->focusedName().toStdString();
    walker->enter();
    ASSERT_TRUE(QTest::qWaitFor([&] { return standsAt(2) && item(QStringLiteral("detailPlayButton")); }, 30000))
        << "View Details opens no detail page";
    ASSERT_TRUE(choose(QStringLiteral("detailPlayButton")));
    QQuickItem *ui = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return standsAt(3) && (ui = item(QStringLiteral("playerUi"))); }, 30000));
    auto *player = qobject_cast<PlayerPage *>(ui->parentItem()->property("controller").value<QObject *>());
    ASSERT_TRUE(player);
    ASSERT_TRUE(QTest::qWaitFor([&] { return player->isPlaying(); }, 120000)) << "the film does not play";
    ASSERT_TRUE(QTest::qWaitFor([&] { return walker->focusedName() == QLatin1String("playPause")
                                             || !player->controlsVisible(); }, 30000))
        << "the controls show with the remote on " << walker->focusedName().toStdString();

    const auto hidden = [&] { return QTest::qWaitFor([&] { return !player->controlsVisible(); }, 60000); };
    const auto lastSeek = [&] { return player->state()->ui()->state().lastSeekTime; };
    // Each time the first key: the controls back, the highlight where it was
    // and lit, and nothing else done.
    const auto firstKeyOnlyShows = [&](Qt::Key key, const QString &control) {
        SCOPED_TRACE(QTest::toString(key));
        const auto seek = lastSeek();
        const double volume = player->volume();
        const bool commentsOn = player->danmakuEnabled();
        walker->press(key);
        EXPECT_TRUE(player->controlsVisible()) << "the key did not bring the controls back";
        EXPECT_EQ(walker->focusedName().toStdString(), control.toStdString());
        expectShownFocus("back on the controls");
        EXPECT_EQ(lastSeek(), seek) << "the key seeked";
        EXPECT_EQ(player->volume(), volume);
        EXPECT_EQ(player->danmakuEnabled(), commentsOn) << "OK pressed the control";
        EXPECT_TRUE(player->panels()->openPanel().isEmpty()) << "OK pressed the control";
        EXPECT_TRUE(player->isPlaying());
    };
    ASSERT_TRUE(hidden()) << "the controls stay under the highlight on " << walker->focusedName().toStdString();
    firstKeyOnlyShows(Qt::Key_Right, QStringLiteral("playPause"));
    // On to the next control; the highlight is left there.
    walker->press(Qt::Key_Right);
    const QString control = walker->focusedName();
    ASSERT_NE(control, QLatin1String("playPause")) << "Right does not move along the bar";
    ASSERT_TRUE(hidden()) << "the controls stay under the highlight on " << control.toStdString();
    firstKeyOnlyShows(Qt::Key_Return, control);
    ASSERT_TRUE(hidden());
    firstKeyOnlyShows(Qt::Key_Left, control);
}

// The rows of the page walk (tests/app/tv_walk/) whose way crosses a playing
// player: its video plays, and only then do its controls hide.
class PagesWalkAcrossThePlayer : public PagesWalkTest, public ::testing::WithParamInterface<int> {};

TEST_P(PagesWalkAcrossThePlayer, EveryControlIsReachedShownAndLeftAgain) {
    runPageWalk(*this, pageWalks()[size_t(GetParam())]);
}

INSTANTIATE_TEST_SUITE_P(Tv, PagesWalkAcrossThePlayer, ::testing::ValuesIn(pageWalkRows(true)),
                         [](const ::testing::TestParamInfo<int> &info) {
                             return std::string(pageWalks()[size_t(info.param)].name);
                         });

} // namespace
} // namespace noxa::test
