/*
 * Pins down how runtimes, tick counts and durations are turned into text, and how much is left of
 * an item from its progress in percent or from an episode's position. A tick is 100 ns, so
 * 10,000,000 make a second; the cases sit on the minute and hour borders, where rounding or
 * padding would show.
 */
#include "core/utils/duration_format.h"

#include "core/api/models/series_models.h"

#include <gtest/gtest.h>

#include <limits>

using namespace noxa;
using namespace std::chrono;

TEST(DurationFormatTest, RuntimeTicksAndDuration) {
    EXPECT_EQ(formatRuntime(0), "0m");
    EXPECT_EQ(formatRuntime(59), "59m");
    EXPECT_EQ(formatRuntime(60), "1h 0m");
    EXPECT_EQ(formatRuntime(125), "2h 5m");

    EXPECT_EQ(formatTicks(0), "00:00");
    // One tick short of an hour: the part second is cut off, not rounded up to 1:00:00.
    EXPECT_EQ(formatTicks(35999999999), "59:59");
    EXPECT_EQ(formatTicks(36000000000), "1:00:00");
    EXPECT_EQ(formatTicks(36620000000), "1:01:02");

    EXPECT_EQ(formatDuration(microseconds(0)), "00:00");
    EXPECT_EQ(formatDuration(minutes(59) + milliseconds(59900)), "59:59");
    // Hours are padded to two digits here, unlike in formatTicks above.
    EXPECT_EQ(formatDuration(hours(1)), "01:00:00");
    EXPECT_EQ(formatDuration(hours(100)), "100:00:00");

    EXPECT_EQ(durationToTicks(seconds(1)), 10000000);
    EXPECT_EQ(durationToTicks(microseconds(1500)), 15000);
    // A microsecond is ten ticks, so this product would overflow; it is capped instead. The next
    // value is the largest that still fits, and must come out exact.
    EXPECT_EQ(durationToTicks(microseconds::max()), std::numeric_limits<qint64>::max());
    EXPECT_EQ(durationToTicks(microseconds(922337203685477580)), 9223372036854775800);
}

TEST(DurationFormatTest, RemainingTime) {
    const qint64 hour = 36000000000;
    EXPECT_EQ(formatRemainingTime("en", 50.0, 2 * hour), "1 hr remaining");
    EXPECT_EQ(formatRemainingTime("en", 0.0, hour * 3 / 2), "1 hr 30 min remaining");
    // 0.1% of an hour is 3.6 s, which shows as one minute and not as zero.
    EXPECT_EQ(formatRemainingTime("en", 99.9, hour), "1 min remaining");
    EXPECT_FALSE(formatRemainingTime("en", 100.0, hour));
    EXPECT_FALSE(formatRemainingTime("en", 120.0, hour));
    EXPECT_FALSE(formatRemainingTime("en", std::nullopt, hour));
    EXPECT_EQ(formatRemainingTime("zh", 0.0, hour * 3 / 2), QStringLiteral("剩余 1 小时 30 分钟"));
    EXPECT_EQ(formatRemainingTime("ja", 50.0, hour), QStringLiteral("残り 30 分"));
    EXPECT_EQ(formatRemainingTime("ko", 50.0, 2 * hour), QStringLiteral("1시간 남음"));

    Episode e;
    e.runTimeTicks = 0;
    e.userData.playbackPositionTicks = 5;
    // Without a runtime there is no percentage to work out, so nothing is returned despite the
    // position.
    EXPECT_FALSE(formatRemainingTimeFromEpisode("en", e));
    e.runTimeTicks = hour;
    e.userData.playbackPositionTicks = hour / 2;
    EXPECT_EQ(formatRemainingTimeFromEpisode("en", e), "30 min remaining");
}
