/*
 * Sends synthetic key events straight to a QWindow and checks both ends of the path: what the
 * manager's signal and media callback report, and which keys still arrive at the window. The
 * manager cases depend on order, since settings are stored before init and the hook is gone after
 * dispose. Two further tests need no manager: a table of key, modifier and TV combinations with
 * their intents, and a full-screen toggle whose state is static.
 */
#include "core/shortcuts/app_shortcut_manager.h"
#include "support/app_fixture.h"

#include <QKeyEvent>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

using namespace noxa;

namespace {

// A window that records the key presses that reach it past the hook.
class KeyWindow : public QWindow {
public:
    QList<int> received;

protected:
    void keyPressEvent(QKeyEvent *e) override { received << e->key(); }
};

class AppShortcutManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Stored before init so that init itself has to read it; the volume step is left unset and
        // shows its default of 5.
        fixture.settings->setValue(ShortcutSettings::kSeekKey, 10);
        manager.init(fixture.settings);
    }
    // Members are destroyed in reverse order, so the fixture that supplies the settings outlives
    // the manager initialised with them.
    test::ScopeFixture fixture;
    AppShortcutManager manager;
    KeyWindow window;
};

// sendEvent delivers synchronously, so the spies and the window's list can be checked right after
// the call without running an event loop.
void press(QWindow *window, int key, Qt::KeyboardModifiers mods = Qt::NoModifier, bool repeat = false) {
    QKeyEvent event(QEvent::KeyPress, key, mods, QString(), repeat);
    QCoreApplication::sendEvent(window, &event);
}

} // namespace

TEST_F(AppShortcutManagerTest, PublishesKeyDownsOnlyOnce) {
    QSignalSpy spy(&manager, &AppShortcutManager::keyPressed);
    press(&window, Qt::Key_A, Qt::ShiftModifier);
    press(&window, Qt::Key_A, Qt::ShiftModifier, true); // held down: repeats are not published
    press(&window, Qt::Key_A, Qt::ShiftModifier, true);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier);
    QCoreApplication::sendEvent(&window, &release);
    press(&window, Qt::Key_A);
    // Two of the four presses count: the first one and the one after the release. The two repeats
    // between them and the release itself add nothing.
    ASSERT_EQ(spy.count(), 2);
    // The id is the lower-case letter even though Shift was held; the modifier travels as the
    // second argument.
    EXPECT_EQ(spy[0][0].value<quint64>(), quint64('a'));
    EXPECT_EQ(spy[0][1].value<Qt::KeyboardModifiers>(), Qt::ShiftModifier);
    // The window gets all four presses, since repeats are only withheld from the signal. The
    // release is not recorded because only keyPressEvent is overridden.
    EXPECT_EQ(window.received.size(), 4) << "ordinary keys go on to the window";
}

TEST_F(AppShortcutManagerTest, MediaKeysReachThePlayerAndAreConsumed) {
    // onMediaKey is still unset here: the key must be swallowed all the same, without calling an
    // empty function.
    press(&window, Qt::Key_MediaTogglePlayPause); // no player open
    EXPECT_TRUE(window.received.isEmpty());

    QList<MediaKeyType> got;
    manager.onMediaKey = [&](MediaKeyType t) { got << t; };
    press(&window, Qt::Key_MediaNext);
    press(&window, Qt::Key_MediaStop);
    press(&window, Qt::Key_MediaPrevious);
    press(&window, Qt::Key_MediaPlay);
    // MediaPlay arrives as playPause, the others under their own type, in the order pressed.
    EXPECT_EQ(got, (QList<MediaKeyType>{MediaKeyType::next, MediaKeyType::stop, MediaKeyType::previous,
                                        MediaKeyType::playPause}));
    EXPECT_TRUE(window.received.isEmpty());
}

TEST_F(AppShortcutManagerTest, InitTwiceHooksOnceAndDisposeUnhooks) {
    EXPECT_EQ(manager.seekDuration(), 10);
    EXPECT_EQ(manager.volumeStep(), 5);
    // Were a second init to hook again, the single press below would be published twice.
    manager.init(fixture.settings);
    QSignalSpy spy(&manager, &AppShortcutManager::keyPressed);
    press(&window, Qt::Key_B);
    EXPECT_EQ(spy.count(), 1);

    fixture.settings->setValue(ShortcutSettings::kVolumeKey, 7);
    manager.reloadSettings();
    EXPECT_EQ(manager.volumeStep(), 7);

    // After dispose the media key is no longer consumed: it lands in the window's list and the spy
    // stays at 1.
    manager.dispose();
    EXPECT_FALSE(manager.isInitialized());
    press(&window, Qt::Key_MediaNext);
    EXPECT_EQ(spy.count(), 1);
    EXPECT_EQ(window.received, (QList<int>{Qt::Key_B, Qt::Key_MediaNext}));
}

TEST(AppKeyMapTest, KeysToIntents) {
    struct Case {
        int key;
        int mods;
        bool tv;
        AppKeyMap::Intent intent;
    };
    // Keypad is ignored when modifiers are compared, but an extra Shift spoils Ctrl+F. TV mode
    // drops search and F11 and is the only mode here in which the play/pause key has an intent.
    const Case cases[] = {
        {Qt::Key_Escape, 0, false, AppKeyMap::GoBack},
        {Qt::Key_Escape, 0, true, AppKeyMap::GoBack},
        {Qt::Key_Back, 0, true, AppKeyMap::GoBack},
        {Qt::Key_Back, 0, false, AppKeyMap::GoBack},
        {Qt::Key_MediaTogglePlayPause, 0, true, AppKeyMap::PlayPause},
        {Qt::Key_MediaTogglePlayPause, 0, false, AppKeyMap::None},
        {Qt::Key_F, Qt::ControlModifier, false, AppKeyMap::OpenSearch},
        {Qt::Key_F, Qt::ControlModifier | Qt::KeypadModifier, false, AppKeyMap::OpenSearch},
        {Qt::Key_F, Qt::ControlModifier, true, AppKeyMap::None},
        {Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier, false, AppKeyMap::None},
        {Qt::Key_F, 0, false, AppKeyMap::None},
        {Qt::Key_F11, 0, false, AppKeyMap::ToggleWindowFullscreen},
        {Qt::Key_F11, 0, true, AppKeyMap::None},
    };
    for (const auto &c : cases)
        EXPECT_EQ(AppKeyMap::intentFor(c.key, c.mods, c.tv), c.intent) << c.key << " " << c.mods << " " << c.tv;
}

TEST(WindowFullscreenHandlerTest, TogglesFromItsOwnRecord) {
    // The record is static and would otherwise carry over from whatever ran earlier in the
    // process.
    WindowFullscreenHandler::resetForTesting();
    QWindow window;
    window.resize(200, 100);
    window.show();
    WindowFullscreenHandler::toggle(&window);
    EXPECT_TRUE(WindowFullscreenHandler::isFullscreen());
    EXPECT_EQ(window.visibility(), QWindow::FullScreen);
    WindowFullscreenHandler::toggle(&window);
    EXPECT_FALSE(WindowFullscreenHandler::isFullscreen());
    EXPECT_NE(window.visibility(), QWindow::FullScreen);

    // Entered elsewhere: the first toggle asks for full screen again.
    window.showFullScreen();
    // The record still says windowed after the second toggle, so this call asks for full screen
    // and changes nothing visible; only the next one leaves it.
    WindowFullscreenHandler::toggle(&window);
    EXPECT_EQ(window.visibility(), QWindow::FullScreen);
    WindowFullscreenHandler::toggle(&window);
    EXPECT_NE(window.visibility(), QWindow::FullScreen);
}
