#include "core/providers/layout_mode_provider.h"
#include "core/theme/app_theme.h"
#include "core/tv/tv_focus.h"
#include "core/tv/tv_sound_effect.h"
#include "core/utils/responsive_utils.h"
#include "features/settings/external_player_settings.h"
#include "shared/widgets/app_navigation.h"

#include "features/home/home_test_support.h"
#include "support/picker_driver.h"
#include "support/test_movie.h"
#include "support/tv_walk.h"

#include <QKeyEvent>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>

#include <functional>

// A remote-only user in the whole program's window (Main.qml, TV mode,
// 1280 x 800, signed in to the stand-in server), with the keys delivered
// through the window as the platform does. The window is an ordinary one on
// the X server: the player draws its video there, and only a playing video
// hides the player's controls, whose return on Back is what took the remote
// away from the page under the player.
namespace noxa::test {
namespace {

struct SilentPlayer : SoundPlayer {
    void play(const QByteArray &) override {}
};

QQuickItem *findItem(QQuickItem *from, const QString &name) {
    if (!from)
        return nullptr;
    if (from->objectName() == name)
        return from;
    for (QQuickItem *child : from->childItems())
        if (QQuickItem *hit = findItem(child, name))
            return hit;
    return nullptr;
}

class RemoteOnlyTest : public HomeScopeTest {
public:
    void SetUp() override {
        HomeScopeTest::SetUp();
        const QString movie = makeTestMovie(120);
        ASSERT_FALSE(movie.isEmpty()) << "ffmpeg makes the stream the player shows";
        server.serveFile(QStringLiteral("/Videos/*/stream"), movie, "video/mp4");
        TvSoundEffect::instance().setPlayerFactory([] { return std::make_unique<SilentPlayer>(); });
        ResponsiveUtils::setCurrentLayoutMode(QStringLiteral("tv"));
        scope()->layoutMode()->setMode(QStringLiteral("tv"));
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
        ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
        walker = std::make_unique<TvWalker>(view.get());
        ASSERT_TRUE(QTest::qWaitFor([&] { return !walker->focusedName().isEmpty(); }, 20000))
            << "the home page takes the remote";
    }
    void TearDown() override {
        walker.reset();
        view.reset();
        AppNavigation::instance()->setNavigator(nullptr);
        ResponsiveUtils::setCurrentLayoutMode(QStringLiteral("auto"));
        scope()->layoutMode()->setMode(QStringLiteral("auto"));
        AppTheme::instance()->setTvMode(false);
        TvFocus::instance().setEnabled(false);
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

// The library opened from the home page; Play, Shuffle, then Play again,
// each time watched until the player's controls have hidden, then Back: the
// library holds the remote again and an arrow moves a shown, highlighted
// focus. (Whether the controls come back up before the player has gone is a
// matter of frames; three rounds leave the fault no way through.)
TEST_F(RemoteOnlyTest, LibraryGivesTheRemoteBackAfterThePlayer) {
    AppNavigation::instance()->openLibrary({{"id", "lib-movies"}, {"name", "Films"}, {"collectionType", "movies"}});
    ASSERT_TRUE(QTest::qWaitFor([&] { return standsAt(2); }, 15000));
    QQuickItem *library = navigator()->property("currentItem").value<QQuickItem *>();
    ASSERT_TRUE(library && library->objectName() == QLatin1String("libraryPage"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return focusIn(library); }, 15000)) << "the library takes the remote";

    for (const char *button : {"libraryPlayAll", "libraryShuffle", "libraryPlayAll"}) {
        SCOPED_TRACE(button);
        ASSERT_TRUE(choose(QString::fromLatin1(button)));
        ASSERT_TRUE(QTest::qWaitFor([&] { return standsAt(3); }, 15000)) << "the player opens";
        QQuickItem *controls = item(QStringLiteral("controlsLayer"));
        ASSERT_TRUE(controls);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !controls->isVisible(); }, 60000))
            << "the video plays and the controls hide";

        walker->back();
        ASSERT_TRUE(QTest::qWaitFor([&] { return standsAt(2); }, 15000)) << "Back closes the player";
        ASSERT_TRUE(QTest::qWaitFor([&] { return focusIn(library); }, 10000))
            << "the library holds the remote again; focus on " << walker->focusedName().toStdString();
        expectShownFocus("back on the library");
        const QString before = walker->focusedName();
        walker->press(before.startsWith(QLatin1String("libraryCard_")) ? Qt::Key_Right : Qt::Key_Down);
        EXPECT_TRUE(focusIn(library) && walker->focusedName() != before)
            << "an arrow moves on from " << before.toStdString() << " (now " << walker->focusedName().toStdString()
            << ")";
        expectShownFocus("after an arrow");
    }
}

} // namespace
} // namespace noxa::test
