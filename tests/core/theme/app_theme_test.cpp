/*
 * Pins the theme's values for desktop and TV and how a live theme moves between them. The static
 * ThemeData tables are compared directly, then an AppTheme object is switched to show when it
 * signals, which values change at once and which colours are blended over time.
 */
#include "core/theme/app_theme.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace noxa;

TEST(AppThemeTest, DarkThemeValues) {
    const auto t = ThemeData::darkTheme();
    EXPECT_EQ(t.accent, QColor("#52B54B"));
    EXPECT_EQ(t.pageBackground, QColor("#151515"));
    EXPECT_EQ(t.cardColor, QColor("#1E1E1E"));
    // Compared with the accent itself, not a literal, because the TV variant below is defined by
    // breaking this link.
    EXPECT_EQ(t.elevatedButtonBackground, t.accent);
    EXPECT_EQ(t.elevatedButtonPaddingH, 24);
    EXPECT_EQ(t.inputPaddingV, 14);
    EXPECT_EQ(t.textScale, 1.0);
}

TEST(AppThemeTest, TvVariantDropsTheAccentButtonAndScales) {
    const auto t = ThemeData::tvTheme();
    EXPECT_NE(t.elevatedButtonBackground, t.accent);
    EXPECT_EQ(t.elevatedButtonPaddingH, 36);
    EXPECT_EQ(t.elevatedButtonPaddingV, 20);
    EXPECT_EQ(t.textButtonPaddingV, 16);
    EXPECT_FALSE(t.inputFilled);
    EXPECT_EQ(t.iconSize, 36);
    // The variant changes controls and sizes but keeps the dark theme's page background.
    EXPECT_EQ(t.pageBackground, ThemeData::darkTheme().pageBackground);
}

TEST(AppThemeTest, TextRolesAndTvSwitch) {
    AppTheme theme(nullptr);
    EXPECT_EQ(theme.textColor(AppTheme::BodyMedium), QColor("#999999"));
    EXPECT_EQ(theme.textColor(AppTheme::TitleLarge), QColor(Qt::white));
    EXPECT_EQ(theme.fontWeight(AppTheme::TitleLarge), 600);
    EXPECT_EQ(theme.fontSize(AppTheme::BodyLarge), 16);
    QSignalSpy spy(&theme, &AppTheme::themeChanged);
    theme.setTvMode(true);
    // Setting the mode it already has must not signal again, hence the count of 1.
    theme.setTvMode(true);
    EXPECT_EQ(spy.count(), 1);
    // The same role was 16 before the switch, so TV text is 1.5 times as large.
    EXPECT_EQ(theme.fontSize(AppTheme::BodyLarge), 24);
}

// A switch while the window shows blends the colours instead of jumping;
// start-up's switch (not animated) gives the first frame its final colours.
TEST(AppThemeTest, AnimatedSwitchBlendsColoursToTheNewTheme) {
    AppTheme theme(nullptr);
    const QColor dark = ThemeData::darkTheme().elevatedButtonBackground;
    const QColor tv = ThemeData::tvTheme().elevatedButtonBackground;
    // With equal colours the checks below would pass without any blend.
    ASSERT_NE(dark, tv);
    theme.setTvMode(true, true);
    EXPECT_EQ(theme.elevatedButtonBackground(), dark) << "the blend starts from what was shown";
    EXPECT_EQ(theme.fontSize(AppTheme::BodyLarge), 24) << "sizes switch at once";
    // Runs the event loop so the animation can advance, and returns as soon as the colour matches;
    // the 30 seconds are only an upper limit.
    EXPECT_TRUE(QTest::qWaitFor([&] { return theme.elevatedButtonBackground() == tv; }, 30000));

    // Without the second argument the switch is not animated, so the dark colour is expected at
    // once, with no wait.
    theme.setTvMode(false);
    EXPECT_EQ(theme.elevatedButtonBackground(), dark);
}
