/*
 * Tests the path from the user's subtitle settings to what is drawn: pure functions turn settings
 * into colours, sizes, shadows and a bottom margin, and SubtitleViewConfigurator stores the result
 * in the track state. The configurator applies the margin one frame later, so the last test waits
 * for that frame and also lets the page go before it comes.
 */
#include "features/player/subtitle_view_config.h"

#include "features/player/player_state.h"
#include "support/wait_until.h"

#include <gtest/gtest.h>

using namespace noxa;

TEST(SubtitleViewConfig, DefaultsGiveWhiteTextWithFiveOutlineShadows) {
    const SubtitleViewConfig c = buildSubtitleViewConfiguration({});
    EXPECT_TRUE(c.visible);
    EXPECT_EQ(c.textColor, QColor(Qt::white));
    EXPECT_FALSE(c.backgroundColor);
    EXPECT_DOUBLE_EQ(c.fontSize, 24.0);
    EXPECT_DOUBLE_EQ(c.lineHeight, 1.4);
    EXPECT_FALSE(c.fontFamily);
    ASSERT_TRUE(c.shadows);
    ASSERT_EQ(c.shadows->size(), 5);
    // The centred shadow has twice the blur of the offset ones checked below it, which sit 0.4
    // from the centre.
    EXPECT_EQ(c.shadows->at(0), (TextShadow{Qt::black, {0, 0}, 3.2}));
    EXPECT_EQ(c.shadows->at(1), (TextShadow{Qt::black, {0.4, 0}, 1.6}));
    EXPECT_EQ(c.shadows->at(4), (TextShadow{Qt::black, {0, -0.4}, 1.6}));
    // The default position is 5 percent of the height: 800 * 0.05 = 40.
    EXPECT_DOUBLE_EQ(subtitleBottomPadding({}, 800), 40.0);
}

TEST(SubtitleViewConfig, SizesStylesAndColours) {
    // Sizes are factors of the default 24: "smaller" is 0.5, "large" 1.3 and "larger" 1.72, which
    // gives 41.28. An unknown name such as "huge" keeps 24.
    for (auto [size, font] : {std::pair{"smaller", 12.0}, std::pair{"small", 16.8}, std::pair{"large", 31.2},
                              std::pair{"larger", 41.28}, std::pair{"extralarge", 48.0}, std::pair{"huge", 24.0}}) {
        SubtitleAppearanceSettings s;
        s.textSize = size;
        EXPECT_NEAR(buildSubtitleViewConfiguration(s).fontSize, font, 1e-9) << size;
    }

    SubtitleAppearanceSettings raised;
    raised.dropShadow = "raised";
    EXPECT_EQ(buildSubtitleViewConfiguration(raised).shadows->size(), 8);
    SubtitleAppearanceSettings bare;
    // Without a border the default style has no shadows at all, while "depressed" brings its own
    // even with a border of 0.
    bare.borderSize = 0;
    EXPECT_FALSE(buildSubtitleViewConfiguration(bare).shadows);
    bare.dropShadow = "depressed";
    EXPECT_EQ(buildSubtitleViewConfiguration(bare).shadows->first().color, QColor::fromRgba(0xAAFFFFFF));

    SubtitleAppearanceSettings background;
    background.textBackground = "#000000";
    background.textBackgroundOpacity = 0.5;
    const auto bg = buildSubtitleViewConfiguration(background).backgroundColor;
    ASSERT_TRUE(bg);
    // The tolerance leaves room for alpha rounded to 8 bits, where 128 / 255 is about 0.502.
    EXPECT_NEAR(bg->alphaF(), 0.5, 0.01);

    // Six or eight hex digits are wanted, and the "#" may be left out. With eight, the first two
    // are the alpha: "80ff0000" is red at alpha 0x80. Short forms, bad digits and colour names
    // give no value.
    EXPECT_EQ(parseSubtitleColor("#fff"), std::nullopt);
    EXPECT_EQ(parseSubtitleColor("80ff0000"), QColor::fromRgba(0x80FF0000));
    EXPECT_EQ(parseSubtitleColor("#12345g"), std::nullopt);
    EXPECT_EQ(parseSubtitleColor("transparent"), std::nullopt);
    SubtitleAppearanceSettings shortColour;
    shortColour.textColor = "#fff";
    shortColour.fontFamily = "Noto Sans";
    const auto c = buildSubtitleViewConfiguration(shortColour);
    EXPECT_EQ(c.textColor, QColor(Qt::white));
    EXPECT_EQ(c.fontFamily, QString("Noto Sans"));
}

TEST(SubtitleViewConfig, BottomPaddingIsCappedAtSixtyPercent) {
    SubtitleAppearanceSettings s;
    // 80 percent of 800 would be 640; the cap of 60 percent makes it 480. Negative positions end
    // at 0.
    s.positionBottom = 80;
    EXPECT_DOUBLE_EQ(subtitleBottomPadding(s, 800), 480.0);
    s.positionBottom = 0;
    EXPECT_DOUBLE_EQ(subtitleBottomPadding(s, 800), 0.0);
    s.positionBottom = -10;
    EXPECT_DOUBLE_EQ(subtitleBottomPadding(s, 800), 0.0);
}

TEST(SubtitleViewConfigurator, StoresTheConfigurationThenPlacesTheSubtitles) {
    PlayerStateScope states;
    // The callbacks read leaving and height when they are called, so changes made after
    // construction count.
    bool leaving = false;
    double height = 800;
    QList<QMarginsF> paddings;
    SubtitleViewConfigurator configurator(
        states.track(), {{[&] { return leaving; }, [] { return true; }}, [&] { return height; },
                         [&](const QMarginsF &m) {
                             paddings << m;
                             return true;
                         }});
    configurator.updateSubtitleViewConfiguration({});
    EXPECT_TRUE(states.track()->state().subtitleViewConfig.visible);
    EXPECT_TRUE(paddings.isEmpty()) << "the position waits for the next frame";
    ASSERT_TRUE(noxa::testing::waitUntil([&] { return paddings.size() == 1; }));
    // Margins are left, top, right, bottom: 16 at the sides and 5 percent of 800 below.
    EXPECT_EQ(paddings.first(), QMarginsF(16, 0, 16, 40));

    // If this update were still applied it would add a second entry, with 60 percent of 1000 = 600
    // at the bottom.
    height = 1000;
    SubtitleAppearanceSettings high;
    high.positionBottom = 80;
    configurator.updateSubtitleViewConfiguration(high);
    leaving = true; // the page goes before the frame: nothing more is applied
    noxa::testing::spin(20);
    EXPECT_EQ(paddings.size(), 1);
    configurator.updateSubtitleViewConfiguration({});
    EXPECT_TRUE(states.track()->state().subtitleViewConfig.visible);
}
