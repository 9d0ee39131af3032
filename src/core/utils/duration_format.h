#pragma once

#include <QString>

#include <chrono>
#include <optional>

namespace noxa {

struct MediaItem;
struct Episode;

// Ticks are the server's unit: 100 ns, 10,000,000 per second.
constexpr qint64 kTicksPerSecond = 10'000'000;

// "45m", "1h 0m", "2h 5m". Callers pass run time ticks / 600,000,000 (floor).
QString formatRuntime(qint64 minutes);
// "MM:SS" below an hour, else "H:MM:SS" (hours unpadded). Chapter start times.
QString formatTicks(qint64 ticks);
// "MM:SS" below an hour, else "HH:MM:SS" (hours padded). Player position and length.
QString formatDuration(std::chrono::microseconds duration);
// Whole microseconds × 10, saturating at the largest signed 64-bit value.
qint64 durationToTicks(std::chrono::microseconds duration);

// The localised "time remaining" line of a partly watched item; nothing when
// an input is absent or less than a minute remains. `language` is the UI
// language code ("en", "zh", "ja", "ko"; anything else reads as English).
std::optional<QString> formatRemainingTime(const QString &language, std::optional<double> playedPercentage,
                                           std::optional<qint64> runTimeTicks);
std::optional<QString> formatRemainingTimeFromItem(const QString &language, const MediaItem &item);
std::optional<QString> formatRemainingTimeFromEpisode(const QString &language, const Episode &episode);

} // namespace noxa
