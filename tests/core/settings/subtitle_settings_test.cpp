/*
 * Checks how the subtitle appearance is kept as one JSON text under a single key, and how
 * SubtitleSettingsNotifier publishes changes to it. The static SubtitleSettingsStore reads and
 * writes that text through the settings given to init(), which the fixture does before each test.
 * A notifier starts from the stored text, and an update changes its state, signals it and writes
 * the whole record again. Reading accepts what it can, limits numbers to their ranges and leaves
 * the stored text as it was.
 */
#include "core/settings/subtitle_settings.h"

#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace noxa;

namespace {

class SubtitleSettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The reset comes first, so init() replaces nothing left over from another test.
        SubtitleSettingsStore::resetForTesting();
        settings = std::make_shared<QSettings>(dir.filePath("s.ini"), QSettings::IniFormat);
        SubtitleSettingsStore::init(settings);
    }
    void TearDown() override { SubtitleSettingsStore::resetForTesting(); }

    // Outlives the settings below, which may still write to the folder when destroyed.
    QTemporaryDir dir;
    std::shared_ptr<QSettings> settings;
};

} // namespace

TEST_F(SubtitleSettingsTest, NothingStoredGivesDefaults) {
    SubtitleSettingsNotifier notifier;
    const auto &s = notifier.state();
    EXPECT_EQ(s.textSize, "medium");
    EXPECT_EQ(s.textColor, "#ffffff");
    EXPECT_EQ(s.textBackground, "transparent");
    EXPECT_DOUBLE_EQ(s.textBackgroundOpacity, 1.0);
    EXPECT_EQ(s.dropShadow, "none");
    EXPECT_EQ(s.fontFamily, "inherit");
    EXPECT_EQ(s.positionBottom, 5);
    EXPECT_EQ(s.borderColor, "#000000");
    EXPECT_DOUBLE_EQ(s.borderSize, 0.4);
    // Mode, language, preview and burning-in are read from the store itself and are not members of
    // the appearance record.
    EXPECT_EQ(SubtitleSettingsStore::getSubtitleMode(), "default");
    EXPECT_EQ(SubtitleSettingsStore::getSubtitleLanguage(), "auto");
    EXPECT_TRUE(SubtitleSettingsStore::getEnableSubtitlePreview());
    EXPECT_FALSE(SubtitleSettingsStore::getBurntSubtitles());
}

TEST_F(SubtitleSettingsTest, StoredTextsAreReadTolerantlyOrNotAtAll) {
    struct Case {
        const char *stored;
        SubtitleAppearanceSettings expected;
    };
    // The expected records start from the defaults and change just what the stored text is meant
    // to change.
    SubtitleAppearanceSettings large;
    large.textSize = "large";
    SubtitleAppearanceSettings truncated;
    // 7.9 is cut to 7, not rounded to 8, and the whole number 1 is accepted for a fractional
    // member.
    truncated.positionBottom = 7;
    truncated.borderSize = 1.0;
    SubtitleAppearanceSettings negative;
    // -3.7 ends at the lower bound 0. The null colour in the same text counts as absent, so it
    // does not spoil the position next to it.
    negative.positionBottom = 0;
    // A number as a colour, a word as a size, an array and a text that is not JSON give plain
    // defaults, without an exception reaching the caller.
    const QList<Case> cases = {
        {R"({"textSize":"large"})", large},
        {R"({"positionBottom":7.9,"borderSize":1})", truncated},
        {R"({"positionBottom":-3.7,"textColor":null})", negative},
        {R"({"textColor":123})", {}},
        {R"({"borderSize":"thick"})", {}},
        {R"([1,2])", {}},
        {R"(not json)", {}},
        // A file edited by hand: read back within the ranges the page writes.
        {R"({"positionBottom":1e300,"borderSize":99,"textBackgroundOpacity":0})", [] {
             SubtitleAppearanceSettings s;
             // 1e300 fits no int, and converting such a double is undefined in C++, so the limit
             // of 60 has to be applied before the conversion.
             s.positionBottom = 60;
             s.borderSize = 4.0;
             s.textBackgroundOpacity = 0.1;
             return s;
         }()},
    };
    for (const auto &c : cases) {
        // Each round overwrites the same key, and loadSettings() sees the new text without another
        // init().
        settings->setValue("subtitle_appearance_settings", QString::fromUtf8(c.stored));
        EXPECT_EQ(SubtitleSettingsStore::loadSettings(), c.expected) << c.stored;
    }
    // Reading never writes: what is stored stays until something replaces it.
    EXPECT_EQ(settings->value("subtitle_appearance_settings").toString(),
              R"({"positionBottom":1e300,"borderSize":99,"textBackgroundOpacity":0})");
}

TEST_F(SubtitleSettingsTest, UpdatePublishesThenWritesAllNineMembersInOrder) {
    settings->setValue("subtitle_appearance_settings", R"({"textSize":"large","fontFamily":"Noto Sans"})");
    SubtitleSettingsNotifier notifier;
    EXPECT_EQ(notifier.ensureInitialized().textSize, "large");
    // Attached after the first load, so the count of one below belongs to the update alone.
    QSignalSpy spy(&notifier, &SubtitleSettingsNotifier::changed);
    notifier.updateTextColor("#ff0000");
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(notifier.state().textColor, "#ff0000");
    // Compared as exact text, so member order and number format count: the opacity is written as
    // 1.0, not 1. Members at their defaults are written too, and "large" and "Noto Sans" carry
    // over from the text stored before.
    EXPECT_EQ(settings->value("subtitle_appearance_settings").toString(),
              R"({"textSize":"large","textColor":"#ff0000","textBackground":"transparent",)"
              R"("textBackgroundOpacity":1.0,"dropShadow":"none","fontFamily":"Noto Sans",)"
              R"("positionBottom":5,"borderColor":"#000000","borderSize":0.4})");

    // Reopening reads back what was written.
    SubtitleSettingsNotifier again;
    EXPECT_EQ(again.state(), notifier.state());
}

TEST_F(SubtitleSettingsTest, ResetRemovesTheKey) {
    SubtitleSettingsNotifier notifier;
    notifier.updatePositionBottom(30);
    ASSERT_TRUE(settings->contains("subtitle_appearance_settings"));
    // The key is removed instead of being filled with defaults, so the store is again as if
    // nothing had been chosen.
    notifier.resetToDefaults();
    EXPECT_FALSE(settings->contains("subtitle_appearance_settings"));
    EXPECT_EQ(notifier.state(), SubtitleAppearanceSettings{});
    // A new notifier reads the store afresh, which shows that the reset reached more than the
    // first one's memory.
    EXPECT_EQ(SubtitleSettingsNotifier().state(), SubtitleAppearanceSettings{});
}

TEST(SubtitleAppearance, CopyWithKeepsFontFamily) {
    SubtitleAppearanceSettings s;
    s.fontFamily = "Serif";
    // Members not named here stay unset and keep the original's value. A border size of 0.0 is a
    // value like any other, so "unset" must not be recognised by zero.
    auto copy = s.copyWith({.textSize = "small", .borderSize = 0.0});
    EXPECT_EQ(copy.fontFamily, "Serif");
    EXPECT_EQ(copy.textSize, "small");
    EXPECT_DOUBLE_EQ(copy.borderSize, 0.0);
}
