/*
 * Checks how a window width and the layout mode together choose the device type, scale and
 * padding, and which page transitions hide the page below. The layout mode is one setting shared
 * by the whole process, so each test that depends on it holds a guard that sets it and puts "auto"
 * back. The width tests on their own ignore the mode; deviceType and isTVOrDesktop let "tv" win
 * over the width.
 */
#include "core/utils/page_transitions.h"
#include "core/utils/responsive_utils.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace noxa;

namespace {
// The destructor puts "auto" back even when an assertion leaves the test early, so no mode leaks
// into the next test. It does not restore an earlier mode, so an inner guard ends with "auto"
// whatever the outer one had set.
struct LayoutModeGuard {
    explicit LayoutModeGuard(const QString &mode) { ResponsiveUtils::setCurrentLayoutMode(mode); }
    ~LayoutModeGuard() { ResponsiveUtils::setCurrentLayoutMode(QStringLiteral("auto")); }
};
} // namespace

TEST(ResponsiveUtilsTest, WidthBreakpoints) {
    LayoutModeGuard mode(QStringLiteral("auto"));
    struct Case {
        double width;
        bool mobile, desktop;
        ResponsiveUtils::DeviceType type;
    };
    // Each limit belongs to the wider class: 600 is a tablet and 1024 a desktop. 599.5 stays
    // mobile, so the width is not rounded before it is compared.
    const Case cases[] = {
        {0, true, false, ResponsiveUtils::Mobile},       {599, true, false, ResponsiveUtils::Mobile},
        {599.5, true, false, ResponsiveUtils::Mobile},   {600, false, false, ResponsiveUtils::Tablet},
        {1023, false, false, ResponsiveUtils::Tablet},   {1024, false, true, ResponsiveUtils::Desktop},
        {3840, false, true, ResponsiveUtils::Desktop},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.width);
        EXPECT_EQ(ResponsiveUtils::isMobile(c.width), c.mobile);
        EXPECT_EQ(ResponsiveUtils::isDesktop(c.width), c.desktop);
        EXPECT_EQ(ResponsiveUtils::isTVOrDesktop(c.width), c.desktop);
        EXPECT_EQ(ResponsiveUtils::deviceType(c.width), c.type);
    }
}

TEST(ResponsiveUtilsTest, DesktopScaleFactor) {
    // The scale is the width divided by 1400, kept between 1.0 and 1.3: 1540 gives 1.1 and 1820
    // just reaches 1.3, while 2560 would give 1.83 and is cut back.
    const std::pair<double, double> cases[] = {{800, 1.0}, {1400, 1.0}, {1540, 1.1}, {1820, 1.3}, {2560, 1.3}};
    for (auto [width, scale] : cases)
        EXPECT_DOUBLE_EQ(ResponsiveUtils::desktopScaleFactor(width), scale) << width;
}

TEST(ResponsiveUtilsTest, OnlyTvModeMeansTv) {
    // The match is exact and minds the case, so "TV" counts as no TV mode and the width decides.
    for (const char *mode : {"auto", "desktop", "", "TV"}) {
        LayoutModeGuard guard(QString::fromLatin1(mode));
        EXPECT_FALSE(ResponsiveUtils::isTVMode()) << mode;
        EXPECT_EQ(ResponsiveUtils::deviceType(3840), ResponsiveUtils::Desktop);
        EXPECT_EQ(ResponsiveUtils::tvSafePadding(), 0.0);
        EXPECT_EQ(ResponsiveUtils::tvScale(), 1.0);
    }
    LayoutModeGuard tv(QStringLiteral("tv"));
    EXPECT_TRUE(ResponsiveUtils::isTVMode());
    // By width alone 500 would be mobile; the mode goes first.
    EXPECT_EQ(ResponsiveUtils::deviceType(500), ResponsiveUtils::TV);
    EXPECT_TRUE(ResponsiveUtils::isMobile(500)) << "width tests ignore the layout mode";
    EXPECT_TRUE(ResponsiveUtils::isTVOrDesktop(500));
    EXPECT_EQ(ResponsiveUtils::tvSafePadding(), 60.0);
    EXPECT_EQ(ResponsiveUtils::tvScale(), 1.5);
    EXPECT_EQ(ResponsiveUtils::deviceTypeName(ResponsiveUtils::TV), "DeviceType.tv");
}

TEST(ResponsiveUtilsTest, ModeChangeIsAnnouncedOnce) {
    LayoutModeGuard guard(QStringLiteral("auto"));
    // Created after the guard, so a change made by the guard itself is not counted. The second
    // call below sets the value already in force and must stay silent.
    QSignalSpy spy(ResponsiveUtils::instance(), &ResponsiveUtils::layoutModeChanged);
    ResponsiveUtils::setCurrentLayoutMode(QStringLiteral("tv"));
    ResponsiveUtils::setCurrentLayoutMode(QStringLiteral("tv"));
    EXPECT_EQ(spy.count(), 1);
}

TEST(PageTransitionsTest, OnlyThePlayerRouteLeavesThePageBelowDrawn) {
    EXPECT_TRUE(PageTransitions::isOpaque(PageTransitions::Standard));
    EXPECT_TRUE(PageTransitions::isOpaque(PageTransitions::FadeThrough));
    EXPECT_TRUE(PageTransitions::isOpaque(PageTransitions::SharedAxis));
    // A page under an opaque route need not be drawn; the player's route has to report otherwise
    // for the page below to stay visible.
    EXPECT_FALSE(PageTransitions::isOpaque(PageTransitions::Player));
    EXPECT_EQ(PageTransitions::enterDuration(PageTransitions::FadeThrough), 300);
    EXPECT_EQ(PageTransitions::exitDuration(PageTransitions::SharedAxis), 300);
    EXPECT_EQ(PageTransitions::enterDuration(PageTransitions::Player), 350);
    EXPECT_EQ(PageTransitions::exitDuration(PageTransitions::Player), 300);
    EXPECT_DOUBLE_EQ(PageTransitions::playerStartScale(), 0.95);
}
