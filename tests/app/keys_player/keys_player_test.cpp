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

// The subtitle panel opened by the pointer over the playing film: a click on
// its "Style Settings" hid the track list the keys were on, and the next Tab
// took the ring to the Back arrow behind the dimmed layer, where Enter acted
// on the player. Tab and Shift+Tab stay in the panel; closed by Escape, it
// gives the keys to the button the pointer opened it from, where Enter opens
// it (or the narrow form's menu) again and an arrow moves along the bars.
TEST_P(KeysAcrossThePlayer, TheSubtitlePanelHoldsTheKeysAfterItsStyleTabIsClicked) {
    openWindow(GetParam());
    QQuickItem *ui = playerFromAFilm();
    ASSERT_TRUE(ui);
    PlayerPage *player = controllerOf(ui);
    ASSERT_TRUE(player);
    ASSERT_TRUE(QTest::qWaitFor([&] { return player->isPlaying(); }, 120000)) << "the film does not play";
    // Paused, the controls stay for the pointer.
    walker->press(Qt::Key_Space);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !player->isPlaying() && player->controlsVisible(); }, 30000));
    const bool narrow = GetParam() == KeysForm::Narrow;
    const QString opener = QString::fromLatin1(narrow ? "overflowMenu" : "subtitleButton");
    QStringList clicks{opener};
    if (narrow)
        clicks << QStringLiteral("playerMenuSubtitle");
    for (const QString &name : clicks)
        ASSERT_TRUE(clickOn(shown(name))) << name.toStdString() << " does not show";
    QQuickItem *side = shown(QStringLiteral("playerSidePanel"));
    ASSERT_TRUE(side);
    ASSERT_TRUE(QTest::qWaitFor([&] { return side->property("settled").toBool(); }, 30000));
    ASSERT_TRUE(clickOn(shown(QStringLiteral("subtitleTab1"))));
    ASSERT_TRUE(QTest::qWaitFor([&] { return player->panels()->subtitleTab() == 1; }, 30000));
    const auto keysInside = [&] {
        QQuickItem *control = walker->focusedControl();
        return control && control->isVisible() && side->isAncestorOf(control);
    };
    const auto seek = player->state()->ui()->state().lastSeekTime;
    for (const Qt::Key key : {Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Backtab, Qt::Key_Backtab, Qt::Key_Backtab}) {
        SCOPED_TRACE(QTest::toString(key));
        walker->press(key, key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
        EXPECT_TRUE(QTest::qWaitFor(keysInside, 30000)) << "the keys went to " << walker->focusedName().toStdString();
        ASSERT_EQ(player->panels()->openPanel(), QStringLiteral("subtitle"));
    }
    // Enter acts in the panel: on its first tab it shows the tracks again.
    ASSERT_TRUE(walker->tabTo(QStringLiteral("subtitleTab0"), 80, false)) << walker->focusedName().toStdString();
    walker->enter();
    EXPECT_EQ(player->panels()->subtitleTab(), 0) << "Enter did not choose the tab";
    EXPECT_EQ(player->panels()->openPanel(), QStringLiteral("subtitle"));
    EXPECT_FALSE(player->isPlaying()) << "a key reached the player behind the panel";

    walker->escape();
    ASSERT_TRUE(QTest::qWaitFor([&] { return player->panels()->openPanel().isEmpty() && !side->isVisible(); }, 30000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return walker->focusedName() == opener; }, 30000))
        << "the keys are on " << walker->focusedName().toStdString();
    if (QQuickItem *control = walker->focusedControl()) {
        const QStringList faults = walker->arrivalFaults(control);
        EXPECT_TRUE(faults.isEmpty()) << faults.join(QStringLiteral("; ")).toStdString();
    }
    walker->enter();
    if (narrow)
        EXPECT_TRUE(shown(QStringLiteral("playerMenuSubtitle"))) << "Enter did not open the menu";
    else
        EXPECT_EQ(player->panels()->openPanel(), QStringLiteral("subtitle")) << "Enter did not open the panel";
    walker->escape();
    EXPECT_TRUE(QTest::qWaitFor([&] { return player->panels()->openPanel().isEmpty() && walker->focusedName() == opener; },
                                30000)) << "the keys are on " << walker->focusedName().toStdString();
    // An arrow moves along the bars, and seeks nothing.
    walker->press(Qt::Key_Left);
    EXPECT_NE(walker->focusedName(), opener) << "Left did not move the keys";
    EXPECT_TRUE(ui->isAncestorOf(walker->focusedControl())) << "the keys are on " << walker->focusedName().toStdString();
    EXPECT_EQ(player->state()->ui()->state().lastSeekTime, seek) << "the arrow seeked";
}

INSTANTIATE_TEST_SUITE_P(Keys, KeysAcrossThePlayer, ::testing::Values(KeysForm::Desktop, KeysForm::Narrow),
                         [](const ::testing::TestParamInfo<KeysForm> &info) {
                             return std::string(info.param == KeysForm::Narrow ? "narrow" : "desktop");
                         });

} // namespace
} // namespace noxa::test
