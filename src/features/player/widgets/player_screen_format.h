#pragma once

#include "core/api/models/item_models.h"
#include "core/api/models/playback_models.h"
#include "core/api/models/series_models.h"

#include <QString>

#include <optional>

namespace noxa::player_screen {

// Selection, progress and seeking colours are fixed on the player whatever
// the user's accent: the picture behind them changes, the meaning must not.
inline constexpr const char *kSelectionGreen = "#52B54B";

// Whole milliseconds over whole milliseconds, clamped to 0..1; a duration
// below 1 ms is no progress at all.
double progressFraction(qint64 positionMs, qint64 durationMs);
// The time at `fraction` of the duration, in whole milliseconds within 0..duration.
qint64 fractionToMs(double fraction, qint64 durationMs);

// "MM:SS" below an hour, "HH:MM:SS" from one; negative times count as 0.
QString formatDurationMs(qint64 ms);
// "-" and the time left; "-0:00" for a duration below 1 ms. A position past
// the end reads as nothing left rather than a negative time.
QString remainingTime(qint64 positionMs, qint64 durationMs);

// Left edge of the hover tooltip over a bar `barWidth` wide. The tooltip is
// centred over the hovered point and kept within the bar; a bar narrower than
// the tooltip centres it over the bar instead, so the clamp range is never empty.
double tooltipLeft(double fraction, double barWidth, double tooltipWidth = 50);

// "1.0x", "1.25x", "0.75x": the shortest decimal with at least one decimal place.
QString speedText(double speed);
// The speed button turns green once the speed is off normal by more than 0.01.
bool speedIsModified(double speed);
// The seven speeds of the speed pop-up, slowest first.
QList<double> speedChoices();

// Byte counts for the media-source rows: one decimal, nearest tenth, ties up.
QString formatSourceSize(qint64 bytes);
// Byte counts for the information panel: "-" for none or not positive; GB
// with two decimals.
QString formatInfoFileSize(std::optional<qint64> bytes);
// "8.5 Mbps", "192 Kbps", "999 bps"; "-" for none or not positive.
QString formatBitrate(std::optional<double> bitsPerSecond);

// The engine's volume scale (0..2) as the 0..100 % the user sees; halves away from zero.
int volumePercent(double volume);
// "volumeOff" when muted or silent, "volumeDown" below the engine's half (0.5), else "volumeUp".
QString volumeIconName(double volume, bool muted);
// The volume gauge's fill, the volume's share of the maximum within 0..1.
double volumeGaugeFraction(double volume);

// "S1:E3 - Pilot", "S2:E5"; empty without both numbers.
QString episodeCaption(const MediaItem &item);
// The series name, else the item's own name.
QString itemTitle(const MediaItem &item);
// The logo shown in place of the title: the item's light colour logo, else its
// light logo, else its plain one; without any, the parent's logo when both its
// tag and its item id are known. Empty `tag` when there is none.
struct TitleLogo {
    QString itemId;
    QString tag;
    QString imageType;
};
TitleLogo titleLogo(const MediaItem &item);
// A stream's row title: display title, else language, else `prefix` and its server index.
QString streamTitle(const MediaStream &stream, const QString &prefix);

} // namespace noxa::player_screen
