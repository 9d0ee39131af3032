/*
 * Checks how shortcut bindings and step sizes pass between the settings store and their typed
 * form. The store and raw helpers get at the stored text directly, so malformed input can be
 * planted and the exact output inspected, while log lines are captured to tell a silent fallback
 * from a reported one. Reads go back to the store and fall back to the defaults for whatever is
 * absent. The last tests cover matching, labels and key ids without any store.
 */
#include "core/logging/app_logger.h"
#include "core/shortcuts/shortcut_settings.h"
#include "support/app_fixture.h"

#include <gtest/gtest.h>

using namespace noxa;

namespace {

class ShortcutSettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The lambda captures this, so TearDown has to replace it before the fixture object goes
        // away.
        AppLogger::setOutputForTesting([this](const QString &line) { log << line; });
    }
    void TearDown() override { AppLogger::setOutputForTesting({}); }
    void store(const char *json) { fixture.settings->setValue(ShortcutSettings::kBindingsKey, QString::fromUtf8(json)); }
    QString raw() const { return fixture.settings->value(ShortcutSettings::kBindingsKey).toString(); }

    // Must stay above settings, whose initialiser reads fixture.settings; members are initialised
    // in the order they are declared.
    test::ScopeFixture fixture;
    ShortcutSettings settings{fixture.settings};
    QStringList log;
};

// Modifiers default to off, so key('s') is a bare S and key('s', true) is Ctrl+S.
ShortcutBinding key(quint64 id, bool control = false, bool shift = false, bool alt = false) {
    return {id, control, shift, alt};
}

} // namespace

TEST_F(ShortcutSettingsTest, EmptyStoreYieldsTheDefaultsInTableOrder) {
    const auto all = settings.getAllBindings();
    ASSERT_EQ(all.size(), kShortcutActionCount);
    const auto &defaults = ShortcutConfig::defaults();
    // The index is cast straight to an action, so the enum values must run from 0 without gaps and
    // in the same order as the defaults table. Moving an entry in only one of them fails here.
    for (int i = 0; i < kShortcutActionCount; ++i) {
        EXPECT_EQ(all[i].first, ShortcutAction(i));
        EXPECT_EQ(all[i].second, ShortcutBinding::fromConfig(defaults[i]));
    }
    EXPECT_EQ(all[int(ShortcutAction::openSearch)].second, key('f', true));
    EXPECT_EQ(all[int(ShortcutAction::toggleWindowFullscreen)].second, key(LogicalKey::F11));
    // The table's own label has no spaces, unlike displayLabel, which gives "Ctrl + S" for the
    // same binding.
    EXPECT_EQ(defaults[int(ShortcutAction::screenshot)].defaultLabel, "Ctrl+S");
    EXPECT_EQ(defaults[int(ShortcutAction::playPause)].nameKey(), "shortcutActionPlayPause");
    EXPECT_EQ(defaults[int(ShortcutAction::toggleWindowFullscreen)].descriptionKey(),
              "shortcutActionToggleWindowFullscreenDesc");
    EXPECT_EQ(defaults[int(ShortcutAction::showInfo)].displayName(), "Show Info");
    // An empty store is a normal state and must not be reported as a parse failure.
    EXPECT_TRUE(log.isEmpty());
}

TEST_F(ShortcutSettingsTest, StoredBindingsAreReadLeniently) {
    struct Case {
        const char *json;
        ShortcutAction action;
        ShortcutBinding expected;
    };
    const Case cases[] = {
        {R"({"toggleMute":{"keyId":113,"control":false,"shift":false,"alt":false}})", ShortcutAction::toggleMute,
         key('q')},
        // A key id no keyboard has becomes Space.
        {R"({"showInfo":{"keyId":987654321987}})", ShortcutAction::showInfo, key(LogicalKey::Space)},
        // Missing and null flags are false.
        {R"({"screenshot":{"keyId":115,"shift":null}})", ShortcutAction::screenshot, key('s')},
        {R"({"seekForward":{"keyId":4294969355,"alt":true}})", ShortcutAction::seekForward, key(LogicalKey::F11, false, false, true)},
    };
    // Key ids are plain decimal in the text: 113 is 'q', 115 is 's', and 4294969355 is
    // 0x10000080B, the id of F11.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.json);
        store(c.json);
        const auto all = settings.getAllBindings();
        EXPECT_EQ(all.size(), kShortcutActionCount);
        EXPECT_EQ(settings.binding(c.action), c.expected);
        // No case mentions playPause, so it keeps its default: a stored map overrides single
        // actions and does not replace the whole set.
        EXPECT_EQ(settings.binding(ShortcutAction::playPause), key(LogicalKey::Space));
    }
    EXPECT_TRUE(log.isEmpty());
}

TEST_F(ShortcutSettingsTest, UnknownActionNameIsSkippedNotWrittenOverPlayPause) {
    store(R"({"jumpAround":{"keyId":106},"toggleMute":{"keyId":113}})");
    // Key 106 must not show up here. The unmatched name is dropped and reading goes on to the
    // toggleMute entry after it.
    EXPECT_EQ(settings.binding(ShortcutAction::playPause), key(LogicalKey::Space));
    EXPECT_EQ(settings.binding(ShortcutAction::toggleMute), key('q'));
    EXPECT_TRUE(log.isEmpty());
}

TEST_F(ShortcutSettingsTest, UnreadableTextKeepsWhatWasReadAndWarnsOnce) {
    // The flag tells whether toggleMute survives. It stands before the faulty member in the text,
    // so it has already been taken over when reading stops; the first two texts give no members at
    // all.
    const std::pair<const char *, bool> cases[] = {
        {"not json", false},
        {"[1,2]", false},
        {R"({"toggleMute":{"keyId":113},"showInfo":{"keyId":"i"}})", true}, // wrong type after a good member
        {R"({"toggleMute":{"keyId":113},"showInfo":{"keyId":105,"alt":"yes"}})", true},
        {R"({"toggleMute":{"keyId":113},"showInfo":5})", true},
    };
    for (auto [json, keepsMute] : cases) {
        SCOPED_TRACE(json);
        // Cleared for each case so that the count below covers this case's reads only.
        log.clear();
        store(json);
        const auto all = settings.getAllBindings();
        EXPECT_EQ(all.size(), kShortcutActionCount);
        // 'q' is the stored key 113 and 'm' the default, so this tells a kept entry from a full
        // fallback.
        EXPECT_EQ(settings.binding(ShortcutAction::toggleMute), keepsMute ? key('q') : key('m'));
        EXPECT_EQ(settings.binding(ShortcutAction::showInfo), key('i'));
        // An ASSERT, because log[0] on the next line needs an entry to exist.
        ASSERT_EQ(log.size(), 3); // one per read above: nothing is cached
        EXPECT_TRUE(log[0].contains(QString::fromUtf8("[Storage] 快捷键绑定解析失败 | ERROR: "))) << log[0].toStdString();
        EXPECT_EQ(raw(), QString::fromUtf8(json)) << "nothing is written back";
    }
}

TEST_F(ShortcutSettingsTest, SetBindingWritesTheWholeMapCompactly) {
    settings.setBinding(ShortcutAction::toggleDanmaku, key('b', false, true));
    const QString text = raw();
    EXPECT_FALSE(text.contains(' '));
    // playPause was never set, yet it is written with its default key 32 (Space): one change
    // stores every action.
    EXPECT_TRUE(text.startsWith(R"({"playPause":{"keyId":32,"control":false,"shift":false,"alt":false},)"));
    EXPECT_TRUE(text.contains(R"("toggleDanmaku":{"keyId":98,"control":false,"shift":true,"alt":false})"));
    const auto all = settings.getAllBindings();
    EXPECT_EQ(all.size(), kShortcutActionCount);
    EXPECT_EQ(all.last().first, ShortcutAction::showInfo);

    settings.resetBinding(ShortcutAction::toggleDanmaku);
    EXPECT_EQ(settings.binding(ShortcutAction::toggleDanmaku), key('d'));
    settings.setBinding(ShortcutAction::showInfo, key('x'));
    settings.resetAllBindings();
    // Resetting all removes the stored key instead of writing the defaults out, so later reads
    // take the empty-store path.
    EXPECT_FALSE(fixture.settings->contains(ShortcutSettings::kBindingsKey));
    EXPECT_EQ(settings.binding(ShortcutAction::showInfo), key('i'));
}

TEST_F(ShortcutSettingsTest, ConflictsNameTheFirstOtherAction) {
    EXPECT_EQ(settings.findConflict(ShortcutAction::seekForward, key(LogicalKey::Space)), ShortcutAction::playPause);
    // An action never conflicts with itself, so binding it again to its present key is allowed.
    EXPECT_EQ(settings.findConflict(ShortcutAction::playPause, key(LogicalKey::Space)), std::nullopt);
    EXPECT_EQ(settings.findConflict(ShortcutAction::showInfo, key('s')), std::nullopt) << "screenshot needs Control";
    EXPECT_EQ(settings.findConflict(ShortcutAction::showInfo, key('s', true)), ShortcutAction::screenshot);
    // setBinding does not refuse a duplicate. Now playPause and toggleMute both hold Space, and
    // the search for a third action names the earlier one.
    settings.setBinding(ShortcutAction::toggleMute, key(LogicalKey::Space));
    EXPECT_EQ(settings.findConflict(ShortcutAction::showInfo, key(LogicalKey::Space)), ShortcutAction::playPause);
}

// Seek runs from 1 to 30 and volume from 1 to 20, both with a default of 5. An out-of-range value
// moves to the nearest end, so 45 becomes 30 and 25 becomes 20.
TEST_F(ShortcutSettingsTest, StepsAreClampedOnWriteAndOnRead) {
    EXPECT_EQ(settings.getSeekDuration(), 5);
    EXPECT_EQ(settings.getVolumeStep(), 5);
    settings.setSeekDuration(0);
    EXPECT_EQ(settings.getSeekDuration(), 1);
    settings.setSeekDuration(45);
    EXPECT_EQ(settings.getSeekDuration(), 30);
    settings.setVolumeStep(25);
    EXPECT_EQ(settings.getVolumeStep(), 20);
    // A file edited by hand: a step of 0 would leave the keys doing nothing.
    const std::tuple<QVariant, int, int> stored[] = {{0, 1, 1}, {99, 30, 20}, {-7, 1, 1}, {"many", 5, 5}, {"12", 12, 12}};
    // Written past the setters, so only the clamp on read can act: 99 gives 30 and 20, -7 gives 1
    // for both. Text that is a number counts as one, while "many" falls back to 5 instead of
    // becoming 0 and then 1.
    for (const auto &[value, seek, volume] : stored) {
        fixture.settings->setValue(ShortcutSettings::kSeekKey, value);
        fixture.settings->setValue(ShortcutSettings::kVolumeKey, value);
        EXPECT_EQ(settings.getSeekDuration(), seek) << value.toString().toStdString();
        EXPECT_EQ(settings.getVolumeStep(), volume) << value.toString().toStdString();
    }
}

TEST(ShortcutBindingTest, MatchingIgnoresMetaButNotOtherModifiers) {
    const ShortcutBinding space = key(LogicalKey::Space);
    EXPECT_TRUE(space.matches(LogicalKey::Space, Qt::NoModifier));
    EXPECT_TRUE(space.matches(LogicalKey::Space, Qt::MetaModifier));
    EXPECT_FALSE(space.matches(LogicalKey::Space, Qt::ControlModifier));
    EXPECT_FALSE(space.matches('m', Qt::NoModifier));
    const ShortcutBinding save = key('s', true);
    EXPECT_TRUE(save.matches('s', Qt::ControlModifier));
    // Control, Shift and Alt must match exactly; an extra one is as wrong as a missing one, which
    // keeps Ctrl+S and Ctrl+Shift+S apart.
    EXPECT_FALSE(save.matches('s', Qt::ControlModifier | Qt::ShiftModifier));
}

TEST(ShortcutBindingTest, DisplayLabels) {
    EXPECT_EQ(key('s', true, true).displayLabel(), "Ctrl + Shift + S");
    EXPECT_EQ(key('s', true, false, true).displayLabel(), "Ctrl + Alt + S");
    // Function key ids are consecutive, so F1 + 4 is F5, and F1 + 13 further down is F14.
    EXPECT_EQ(key(LogicalKey::F1 + 4).displayLabel(), "F5");
    EXPECT_EQ(key(LogicalKey::Escape).displayLabel(), "Esc");
    EXPECT_EQ(key(LogicalKey::ArrowLeft).displayLabel(), QString::fromUtf8("←"));
    EXPECT_EQ(key(LogicalKey::Space).displayLabel(), "Space");
    EXPECT_EQ(ShortcutBinding::fromConfig(*ShortcutConfig::getConfig(ShortcutAction::screenshot)).displayLabel(),
              "Ctrl + S");
    EXPECT_EQ(key(LogicalKey::F1 + 13).displayLabel(), "F14");
    EXPECT_EQ(key('1').displayLabel(), "1");
}

TEST(LogicalKeyTest, QtKeysMapBothWays) {
    const std::pair<int, quint64> cases[] = {
        {Qt::Key_Space, 0x20},
        {Qt::Key_M, 0x6D},
        {Qt::Key_Return, 0x10000000D},
        {Qt::Key_Escape, 0x10000001B},
        {Qt::Key_Right, 0x100000303},
        {Qt::Key_F11, 0x10000080B},
        {Qt::Key_MediaTogglePlayPause, 0x100000A05},
        {Qt::Key_MediaNext, 0x100000A08},
    };
    // Letters take their lower-case code, so Key_M (0x4D in Qt) becomes 0x6D and has to turn back
    // into 0x4D.
    for (auto [qt, id] : cases) {
        EXPECT_EQ(LogicalKey::fromQtKey(qt), id) << qt;
        EXPECT_EQ(LogicalKey::toQtKey(id), qt) << qt;
    }
    // Checked in one direction only, since MediaPlay takes the play/pause id instead of one of its
    // own.
    EXPECT_EQ(LogicalKey::fromQtKey(Qt::Key_MediaPlay), LogicalKey::MediaPlayPause);
    // Keys without an id of their own survive a round trip through the store.
    const quint64 volume = LogicalKey::fromQtKey(Qt::Key_VolumeUp);
    // Being known matters for the store: an unknown id is read back as Space, which would lose the
    // binding.
    EXPECT_TRUE(LogicalKey::isKnown(volume));
    EXPECT_EQ(LogicalKey::toQtKey(volume), Qt::Key_VolumeUp);
    EXPECT_FALSE(LogicalKey::isKnown(0x41)) << "upper-case letters are not logical ids";
}
