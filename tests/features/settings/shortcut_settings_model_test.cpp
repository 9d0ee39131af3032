#include "features/settings/shortcut_settings_model.h"

#include "core/shortcuts/app_shortcut_manager.h"
#include "core/shortcuts/logical_keys.h"

#include "support/app_fixture.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace noxa;

namespace {

class ShortcutModelTest : public ::testing::Test {
protected:
    void SetUp() override { model.load(); }
    QString label(int row) const { return model.data(model.index(row), ShortcutSettingsModel::LabelRole).toString(); }
    int rowOf(ShortcutAction action) const { return int(action); }
    void capture(int qtKey, Qt::KeyboardModifiers mods = {}) { keys.handleKey(qtKey, int(mods), false); }

    test::ScopeFixture fixture;
    ShortcutSettingsModel model{fixture.settings};
    ShortcutKeyCapture keys;
};

} // namespace

TEST_F(ShortcutModelTest, FreshStoreShowsTheDefaults) {
    const QStringList expected = {"Space", "→", "←", "↑", "↓", "Enter", "M", "P", "N", "D",
                                  "Esc", "Ctrl + F", "F11", "Ctrl + S", "I"};
    ASSERT_EQ(model.rowCount(), 15);
    for (int row = 0; row < 15; ++row)
        EXPECT_EQ(label(row), expected[row]) << row;
    EXPECT_EQ(model.data(model.index(9), ShortcutSettingsModel::SectionRole).toString(), "playback");
    EXPECT_EQ(model.data(model.index(10), ShortcutSettingsModel::SectionRole).toString(), "settings");
    EXPECT_EQ(model.seekDuration(), 5);
    EXPECT_EQ(model.volumeStep(), 5);
}

TEST_F(ShortcutModelTest, CaptureIgnoresModifiersAloneAndReadsHeldOnes) {
    EXPECT_EQ(keys.handleKey(Qt::Key_Control, int(Qt::ControlModifier), false), ShortcutKeyCapture::Ignored);
    EXPECT_FALSE(keys.hasKey());
    capture(Qt::Key_K, Qt::ControlModifier);
    EXPECT_EQ(keys.label(), "Ctrl + K");
    EXPECT_TRUE(keys.control());
    capture(Qt::Key_J);
    EXPECT_EQ(keys.label(), "J");
    // Repeats and releases never count; Meta alone is a key, never a modifier.
    EXPECT_EQ(keys.handleKey(Qt::Key_L, 0, true), ShortcutKeyCapture::Ignored);
    EXPECT_EQ(keys.handleKey(Qt::Key_L, 0, false, true), ShortcutKeyCapture::Ignored);
    EXPECT_EQ(keys.label(), "J");
    capture(Qt::Key_Meta, Qt::MetaModifier);
    EXPECT_TRUE(keys.hasKey());
    EXPECT_FALSE(keys.control() || keys.shift() || keys.alt());
    // Escape cancels and is never caught.
    EXPECT_EQ(keys.handleKey(Qt::Key_Escape, 0, false), ShortcutKeyCapture::Cancel);
    capture(Qt::Key_F4, Qt::AltModifier | Qt::ShiftModifier);
    EXPECT_EQ(keys.label(), "Shift + Alt + F4");
}

TEST_F(ShortcutModelTest, TabIsRefusedAndKeepsTheCombinationCaughtBefore) {
    // Tab and Shift+Tab move the focus wherever the keys are: never caught.
    EXPECT_EQ(keys.handleKey(Qt::Key_Tab, 0, false), ShortcutKeyCapture::Refused);
    EXPECT_TRUE(keys.refused());
    EXPECT_FALSE(keys.hasKey());
    capture(Qt::Key_K, Qt::ControlModifier);
    EXPECT_FALSE(keys.refused());
    EXPECT_EQ(keys.handleKey(Qt::Key_Backtab, int(Qt::ShiftModifier), false), ShortcutKeyCapture::Refused);
    EXPECT_EQ(keys.label(), "Ctrl + K");
    // Ctrl+Tab moves no focus: a combination like any other.
    EXPECT_EQ(keys.handleKey(Qt::Key_Tab, int(Qt::ControlModifier), false), ShortcutKeyCapture::Captured);
    EXPECT_FALSE(keys.refused());
    keys.clear();
    EXPECT_FALSE(keys.hasKey() || keys.refused());
}

TEST_F(ShortcutModelTest, SavingAnActionsOwnCombinationIsNoConflict) {
    capture(Qt::Key_M);
    EXPECT_EQ(model.conflictName(rowOf(ShortcutAction::toggleMute), &keys), "");
    capture(Qt::Key_K);
    model.save(rowOf(ShortcutAction::toggleMute), &keys);
    EXPECT_EQ(label(rowOf(ShortcutAction::toggleMute)), "K");
    EXPECT_EQ(ShortcutSettings(fixture.settings).binding(ShortcutAction::toggleMute).key, LogicalKey::letter('k'));
}

TEST_F(ShortcutModelTest, OverwriteTakesTheCombinationAwayFromTheOtherAction) {
    const int mute = rowOf(ShortcutAction::toggleMute);
    const int next = rowOf(ShortcutAction::nextEpisode);
    // N belongs to "Next Episode": the other action gets its default back only
    // when that is free; here its default is N itself, so it has no key.
    capture(Qt::Key_N);
    EXPECT_EQ(model.conflictName(mute, &keys), "Next Episode");
    model.save(mute, &keys);
    EXPECT_EQ(label(mute), "N");
    EXPECT_EQ(label(next), "—");
    EXPECT_FALSE(ShortcutSettings(fixture.settings).findConflict(ShortcutAction::toggleMute,
                                                                 ShortcutSettings(fixture.settings).binding(ShortcutAction::toggleMute)));
    // Giving N back to "Next Episode" takes it from "Toggle Mute", which gets
    // its free default M again.
    model.save(next, &keys);
    EXPECT_EQ(label(next), "N");
    EXPECT_EQ(label(mute), "M");
    // An action without a key matches nothing.
    ShortcutBinding none = ShortcutBinding::unbound();
    EXPECT_FALSE(none.matches(ShortcutBinding::kUnboundKey, {}));
}

TEST_F(ShortcutModelTest, ResetsAndSteps) {
    capture(Qt::Key_K);
    model.save(rowOf(ShortcutAction::showInfo), &keys);
    model.save(rowOf(ShortcutAction::toggleMute), &keys);
    // "Show Info" gave K up and got its free default back.
    EXPECT_EQ(label(rowOf(ShortcutAction::showInfo)), "I");
    model.save(rowOf(ShortcutAction::showInfo), &keys);
    EXPECT_EQ(label(rowOf(ShortcutAction::toggleMute)), "M");
    model.resetRow(rowOf(ShortcutAction::showInfo));
    EXPECT_EQ(label(rowOf(ShortcutAction::showInfo)), "I");
    model.save(rowOf(ShortcutAction::showInfo), &keys);

    model.setSeekDuration(12.4);
    model.setVolumeStep(19.6);
    EXPECT_EQ(model.seekDuration(), 12);
    EXPECT_EQ(ShortcutSettings(fixture.settings).getSeekDuration(), 12);
    EXPECT_EQ(ShortcutSettings(fixture.settings).getVolumeStep(), 20);

    model.resetAll();
    EXPECT_EQ(label(rowOf(ShortcutAction::showInfo)), "I");
    // The steps are not part of "reset all".
    EXPECT_EQ(model.seekDuration(), 12);
    EXPECT_EQ(model.volumeStep(), 20);
}

TEST_F(ShortcutModelTest, TheManagerReloadsAndTellsOpenPlayers) {
    AppShortcutManager manager;
    manager.init(fixture.settings);
    QSignalSpy reloaded(&manager, &AppShortcutManager::settingsReloaded);
    ShortcutSettings(fixture.settings).setSeekDuration(17);
    manager.reloadSettings();
    EXPECT_EQ(manager.seekDuration(), 17);
    EXPECT_EQ(reloaded.count(), 1);
    manager.dispose();
}
