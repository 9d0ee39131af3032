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
public:
    // The program's waits in real time: under the usual fast clock the
    // controls' 3 s pass within a key's round.
    KeysAcrossThePlayer() { fixture.clock = std::make_shared<ScaledClock>(1); }

protected:
    // The page controller behind the player's layer.
    static PlayerPage *controllerOf(QQuickItem *ui) {
        for (QQuickItem *p = ui; p; p = p->parentItem())
            if (auto *page = qobject_cast<PlayerPage *>(p->property("controller").value<QObject *>()))
                return page;
        return nullptr;
    }
};

// A film opened by the keys from the library, Play by Enter, then Tab to a
// button of the bars while the video plays: the controls hide after the wait
// all the same (they stayed for the whole film while the keys were on them).
// Hidden, the first arrow only brings them back with the ring on that button,
// neither moving it nor seeking or changing the volume; Enter likewise only
// brings them back, pressing nothing, and so do Tab and Shift+Tab (Tab took
// the ring to the Back arrow).
TEST_P(KeysAcrossThePlayer, HiddenControlsComeBackOnTheFirstKeyWithTheRingWhereItWas) {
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
    ASSERT_TRUE(walker->tabTo(control))
        << "the keys are on " << walker->focusedName().toStdString();

    for (const Qt::Key key : {Qt::Key_Left, Qt::Key_Up, Qt::Key_Return, Qt::Key_Tab, Qt::Key_Backtab}) {
        SCOPED_TRACE(QTest::toString(key));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !player->controlsVisible(); }, 60000))
            << "the controls stay under the keys on " << walker->focusedName().toStdString();
        const auto seek = player->state()->ui()->state().lastSeekTime;
        const double volume = player->volume();
        walker->press(key, key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
        EXPECT_TRUE(player->controlsVisible()) << "the key did not bring the controls back";
        EXPECT_EQ(walker->focusedName(), control);
        if (QQuickItem *focused = walker->focusedControl()) {
            const QStringList faults = walker->arrivalFaults(focused);
            EXPECT_TRUE(faults.isEmpty()) << faults.join(QStringLiteral("; ")).toStdString();
        }
        EXPECT_EQ(player->state()->ui()->state().lastSeekTime, seek) << "the key seeked";
        EXPECT_EQ(player->volume(), volume);
        EXPECT_TRUE(player->panels()->openPanel().isEmpty()) << "Enter pressed the button";
        EXPECT_TRUE(player->isPlaying());
    }
}

INSTANTIATE_TEST_SUITE_P(Keys, KeysAcrossThePlayer, ::testing::Values(KeysForm::Desktop, KeysForm::Narrow),
                         [](const ::testing::TestParamInfo<KeysForm> &info) {
                             return std::string(info.param == KeysForm::Narrow ? "narrow" : "desktop");
                         });

} // namespace
} // namespace noxa::test
