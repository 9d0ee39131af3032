#include "support/keys_pages_walk.h"

#include "features/player/player_controls_visibility_controller.h"
#include "features/player/player_page.h"
#include "features/player/player_panel_presenter.h"

#include <QTest>

// The keyboard across a playing player: the whole program's window in the
// desktop and narrow forms on the X server, where the player plays the
// stand-in's real stream (offscreen it plays nothing, and only a playing
// video hides the controls). Everything is reached by the keys a user
// presses, from the home page on.
namespace noxa::test {
namespace {

class KeysAcrossThePlayer : public KeysPagesWalkTest, public ::testing::WithParamInterface<KeysForm> {
protected:
    // The page controller behind the player's layer.
    static PlayerPage *controllerOf(QQuickItem *ui) {
        for (QQuickItem *p = ui; p; p = p->parentItem())
            if (auto *page = qobject_cast<PlayerPage *>(p->property("controller").value<QObject *>()))
                return page;
        return nullptr;
    }
};

// A film opened by the keys from the library, Play by Enter, then Tab to a button of the bars
// while the video plays: the controls stay while the keys are on it, as they
// do under the pointer and the remote. They hid 3 s after the video started;
// Enter then pressed a button no one saw, Right seeked, Up changed the
// volume, and only Space brought them back, with the keys thrown onto the page.
TEST_P(KeysAcrossThePlayer, TheControlsStayWhileTheKeysAreOnThem) {
    openWindow(GetParam());
    // A film not begun (a resumed one would start past the short stream's end).
    serveTheMovie();
    ASSERT_TRUE(fromHome("myMediaCard_lib-movies", "libraryPage"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return item(QStringLiteral("libraryCard_movie-1")) != nullptr; }, 30000));
    ASSERT_TRUE(detailFrom("libraryCard_movie-1", "detailPlayButton"));
    ASSERT_TRUE(choose(QStringLiteral("detailPlayButton")));
    QQuickItem *ui = page(QStringLiteral("playerUi"));
    ASSERT_TRUE(ui);
    PlayerPage *player = controllerOf(ui);
    ASSERT_TRUE(player);
    ASSERT_TRUE(QTest::qWaitFor([&] { return player->isPlaying(); }, 120000)) << "the film does not play";
    const bool narrow = GetParam() == KeysForm::Narrow;
    const QString control = QString::fromLatin1(narrow ? "topSettings" : "topInfo");
    ASSERT_TRUE(walker->tabTo(control)) << "the keys are on " << walker->focusedName().toStdString();

    // The hide timer started with the video has run out (or was never
    // started again): either way it has had its say.
    PlayerControlsVisibilityController *hiding = player->controlsVisibility();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !hiding->isHideTimerActive(); }, 60000));
    ASSERT_TRUE(player->isPlaying());
    EXPECT_TRUE(player->controlsVisible()) << "the controls hid under the keys";
    EXPECT_EQ(walker->focusedName(), control);
    if (QQuickItem *focused = walker->focusedControl()) {
        const QStringList faults = walker->arrivalFaults(focused);
        EXPECT_TRUE(faults.isEmpty()) << faults.join(QStringLiteral("; ")).toStdString();
    }

    // Enter presses the button the user sees.
    walker->enter();
    const QString panel = QString::fromLatin1(narrow ? "settings" : "info");
    EXPECT_TRUE(QTest::qWaitFor([&] { return player->panels()->openPanel() == panel; }, 30000))
        << "Enter on " << control.toStdString() << " opened \"" << player->panels()->openPanel().toStdString() << "\"";
}

INSTANTIATE_TEST_SUITE_P(Keys, KeysAcrossThePlayer, ::testing::Values(KeysForm::Desktop, KeysForm::Narrow),
                         [](const ::testing::TestParamInfo<KeysForm> &info) {
                             return std::string(info.param == KeysForm::Narrow ? "narrow" : "desktop");
                         });

} // namespace
} // namespace noxa::test
