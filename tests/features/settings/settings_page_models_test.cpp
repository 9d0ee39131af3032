/*
 * Checks the models that stand between the settings pages and the stored settings. A test
 * typically loads a model, changes values through it, then reads the static store or the raw
 * settings to prove that the change was written at once, without a separate save step. Along the
 * way it pins how odd input is handled: out-of-range numbers, empty choices, unknown keys and
 * malformed addresses. The stores are process-wide, so each test points them at its own fixture
 * settings first.
 */
#include "features/settings/danmaku/danmaku_settings_page_model.h"
#include "features/settings/settings_page_models.h"

#include "core/providers/layout_mode_provider.h"
#include "core/settings/danmaku_settings.h"
#include "core/settings/display_settings.h"
#include "core/settings/playback_settings.h"
#include "core/settings/subtitle_settings.h"
#include "core/utils/responsive_utils.h"

#include "support/app_fixture.h"

#include <gtest/gtest.h>

using namespace noxa;

namespace {

// GoogleTest builds a new object of this class for each test, so every test gets its own settings
// and scope, while the static stores and the notifier singleton are shared.
class PageModelTest : public ::testing::Test {
protected:
    // The stores are pointed at this fixture's settings before the subtitle notifier is reset.
    // That notifier is a singleton and would otherwise carry the look set by an earlier test into
    // the next one.
    void SetUp() override {
        fixture.makeScope();
        PlaybackSettingsStore::init(fixture.settings);
        SubtitleSettingsStore::init(fixture.settings);
        DanmakuSettings::setStore(fixture.settings);
        SubtitleSettingsNotifier::instance().resetToDefaults();
    }
    // Runs before the fixture member is destroyed, so the playback and subtitle stores are reset
    // while their settings still exist. The layout mode is static too and would otherwise stay on
    // desktop or tv.
    void TearDown() override {
        ResponsiveUtils::setCurrentLayoutMode(QStringLiteral("auto"));
        PlaybackSettingsStore::resetForTesting();
        SubtitleSettingsStore::resetForTesting();
    }
    test::ScopeFixture fixture;
};

} // namespace

TEST_F(PageModelTest, LayoutModeIsStoredAndAppliedAtOnce) {
    DisplaySettingsPageModel model(fixture.scope.get(), nullptr);
    model.load();
    EXPECT_EQ(model.layoutMode(), "auto");
    EXPECT_EQ(model.theme(), "dark");
    EXPECT_EQ(model.dateTimeLocale(), "auto");
    EXPECT_FALSE(fixture.scope->tvMode());

    // One choice has to reach three places: the saved key, the static mode in ResponsiveUtils and
    // the provider in the scope, from which tvMode() follows. Updating only some of them would
    // leave parts of the interface in different modes.
    model.chooseLayoutMode("tv");
    EXPECT_EQ(fixture.settings->value("layout_mode").toString(), "tv");
    EXPECT_TRUE(ResponsiveUtils::isTVMode());
    EXPECT_EQ(fixture.scope->layoutMode()->mode(), "tv");
    EXPECT_TRUE(fixture.scope->tvMode());

    model.chooseLayoutMode("desktop");
    EXPECT_FALSE(fixture.scope->tvMode());
    model.chooseTheme("light");
    model.chooseAccentColor("");
    EXPECT_EQ(fixture.settings->value("display_theme").toString(), "light");
    // After an empty choice the accent still reads as a named colour, not as empty text.
    EXPECT_EQ(model.accentColor(), "emby");
}

TEST_F(PageModelTest, PlaybackValuesRoundTrip) {
    // Written straight into the settings before the model loads, to imitate stored values that the
    // page itself might not offer.
    fixture.settings->setValue("playback_buffer_mode", 7);
    fixture.settings->setValue("playback_skip_forward_length", "15");
    PlaybackSettingsPageModel model;
    EXPECT_TRUE(model.loading());
    model.load();
    EXPECT_FALSE(model.loading());
    const QVariantMap v = model.values();
    EXPECT_EQ(v["bufferMode"].toInt(), 3); // an index above the last is the last
    // The stored text is kept as it is and not swapped for a default; the untouched skip back
    // length shows its default, 10.
    EXPECT_EQ(v["skipForwardLength"].toString(), "15");
    EXPECT_EQ(v["skipBackLength"].toString(), "10");
    EXPECT_TRUE(v["playDefaultAudioTrack"].toBool());
    EXPECT_FALSE(v["rememberAudioTracks"].toBool());

    model.set("skipForwardLength", "60");
    model.set("bufferMode", 0);
    model.set("nextEpisodePrompt", false);
    model.set("videoQuality", "");   // an empty choice is ignored
    // An unknown key must pass without effect or failure.
    model.set("unknown", "x");
    EXPECT_EQ(PlaybackSettingsStore::getSkipForwardLength(), "60");
    // The model works with an index while the store returns an enum; index 0 is the conservative
    // mode.
    EXPECT_EQ(PlaybackSettingsStore::getStoredBufferMode(), BufferMode::conservative);
    EXPECT_FALSE(PlaybackSettingsStore::getNextEpisodePrompt());
    EXPECT_EQ(model.values()["videoQuality"].toString(), "auto");
}

TEST_F(PageModelTest, SubtitlePreferencesAndAppearance) {
    SubtitleSettingsPageModel model;
    model.load();
    EXPECT_EQ(model.values()["language"].toString(), "auto");
    EXPECT_TRUE(model.values()["preview"].toBool());
    model.set("mode", "nonewhenreforced");
    model.set("preview", false);
    EXPECT_EQ(SubtitleSettingsStore::getSubtitleMode(), "nonewhenreforced");
    EXPECT_FALSE(SubtitleSettingsStore::getEnableSubtitlePreview());

    model.updateAppearance("textBackground", "#0000FF");
    model.updateAppearance("textBackgroundOpacity", 0.5);
    model.updateAppearance("positionBottom", 12.6);
    model.updateAppearance("borderSize", 9.0);
    // A snapshot: later changes do not show up in this map, so the checks further down call
    // appearance() again.
    QVariantMap a = model.appearance();
    EXPECT_EQ(a["textBackground"].toString(), "#0000FF");
    EXPECT_DOUBLE_EQ(a["textBackgroundOpacity"].toDouble(), 0.5);
    // The position is rounded, not cut: 12.6 becomes 13.
    EXPECT_EQ(a["positionBottom"].toInt(), 13);
    // A width of 9.0 is held at the upper limit of 4.0 instead of being refused.
    EXPECT_DOUBLE_EQ(a["borderSize"].toDouble(), 4.0);
    EXPECT_EQ(SubtitleSettingsStore::loadSettings().textBackground, "#0000FF");

    // Going back to transparent keeps the opacity; a reset restores the look
    // and leaves the four preferences alone.
    model.updateAppearance("textBackground", "transparent");
    EXPECT_DOUBLE_EQ(model.appearance()["textBackgroundOpacity"].toDouble(), 0.5);
    model.resetAppearance();
    EXPECT_EQ(model.appearance()["textBackground"].toString(), "transparent");
    EXPECT_DOUBLE_EQ(model.appearance()["borderSize"].toDouble(), 0.4);
    EXPECT_EQ(SubtitleSettingsStore::getSubtitleMode(), "nonewhenreforced");
}

TEST_F(PageModelTest, DanmakuRowsWriteFirstAndDialogsFollowTheirRules) {
    DanmakuSettingsPageModel model;
    model.load();
    QVariantMap v = model.values();
    EXPECT_TRUE(v["enabled"].toBool());
    // The model shows a missing address as empty text, whereas the store reports it as an optional
    // without a value.
    EXPECT_EQ(v["customApiUrl"].toString(), "");
    EXPECT_EQ(DanmakuSettingsPageModel::trailerSummary(v["previewFilterKeywords"].toStringList()),
              QString::fromUtf8("预告、pv"));

    // Values may arrive as fractions or as text and are converted to the stored type: 64.4 becomes
    // 64 and "7" becomes the number 7.
    model.set("autoRefreshInterval", 64.4);
    model.set("fontWeight", "7");
    model.set("danmakuSource", "dandan");
    EXPECT_EQ(DanmakuSettings::getAutoRefreshInterval(), 64);
    EXPECT_EQ(DanmakuSettings::getFontWeight(), 7);
    EXPECT_EQ(model.values()["danmakuSource"].toString(), "dandan");

    // The address: blank removes it, a non-http text is refused unchanged.
    EXPECT_TRUE(model.saveApiUrl(" https://dm.example.org/v2 "));
    EXPECT_EQ(DanmakuSettings::getCustomApiUrl(), QString("https://dm.example.org/v2"));
    // A valid address is saved first on purpose, so this refusal can be seen to leave the old one
    // in place.
    EXPECT_FALSE(model.saveApiUrl("dm.example.org"));
    EXPECT_EQ(DanmakuSettings::getCustomApiUrl(), QString("https://dm.example.org/v2"));
    EXPECT_TRUE(model.saveApiUrl("    "));
    // Removing the address leaves no value at all, not a stored empty string.
    EXPECT_FALSE(DanmakuSettings::getCustomApiUrl().has_value());

    // Working lists: trimmed, no repeats; a source ticked again moves last.
    QStringList words = DanmakuSettingsPageModel::addKeyword({}, "  spoiler ");
    EXPECT_EQ(words, QStringList({"spoiler"}));
    EXPECT_EQ(DanmakuSettingsPageModel::addKeyword(words, "spoiler"), words);
    EXPECT_EQ(DanmakuSettingsPageModel::addKeyword(words, "   "), words);
    QStringList sources = {"BiliBili", "Gamer"};
    // Unticking leaves only "Gamer"; ticking again appends at the end, so the order becomes the
    // reverse of the start.
    sources = DanmakuSettingsPageModel::toggleSource(sources, "BiliBili", false);
    sources = DanmakuSettingsPageModel::toggleSource(sources, "BiliBili", true);
    EXPECT_EQ(sources, QStringList({"Gamer", "BiliBili"}));
    // Order counts as a difference: the same two names in another sequence still mean there is
    // something to save.
    EXPECT_TRUE(DanmakuSettingsPageModel::listsDiffer(sources, {"BiliBili", "Gamer"}));
    model.saveFilter(words, {});
    EXPECT_EQ(DanmakuSettings::getBlockKeywords(), words);
    // If either list has entries, both counts are shown, even a zero; "Not Set" needs both to be
    // empty.
    EXPECT_EQ(DanmakuSettingsPageModel::filterSummary(QStringList{"a", "b"}, {}), "2 keywords, 0 sources");
    EXPECT_EQ(DanmakuSettingsPageModel::filterSummary({}, {}), "Not Set");

    // The dialog's restore writes the defaults but leaves the page's list.
    model.saveTrailerKeywords({"x"});
    // Three copies are compared from here on: the returned list and the store hold the defaults,
    // while the loaded model still holds "x".
    EXPECT_EQ(model.restoreTrailerKeywordsInStore(), DanmakuSettings::defaultPreviewFilterKeywords());
    EXPECT_EQ(DanmakuSettings::getPreviewFilterKeywords(), DanmakuSettings::defaultPreviewFilterKeywords());
    EXPECT_EQ(model.values()["previewFilterKeywords"].toStringList(), QStringList({"x"}));
}
