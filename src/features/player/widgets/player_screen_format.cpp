/*
 * Turns raw player numbers and item metadata into the text, fractions and positions that the
 * player shows. The functions keep no state and can be called in any order. Out-of-range times and
 * fractions are clamped, and missing sizes or bitrates become a placeholder. Titles and logos are
 * found by walking through candidates in order and taking the first that isn't empty.
 */
#include "features/player/widgets/player_screen_format.h"

#include <algorithm>
#include <cmath>

namespace noxa::player_screen {

double progressFraction(qint64 positionMs, qint64 durationMs) {
    if (durationMs < 1)
        return 0.0;
    return std::clamp(double(positionMs) / double(durationMs), 0.0, 1.0);
}

qint64 fractionToMs(double fraction, qint64 durationMs) {
    const qint64 d = std::max<qint64>(0, durationMs);
    // Tested before the cast, since converting NaN or infinity to an integer is undefined. The
    // product is then cut, not rounded: half of 4001 ms is 2000.
    if (!std::isfinite(fraction))
        return 0;
    return std::clamp<qint64>(qint64(fraction * double(d)), 0, d);
}

QString formatDurationMs(qint64 ms) {
    const qint64 total = std::max<qint64>(0, ms) / 1000;
    // 3725000 ms is 3725 s, which splits into 1, 2 and 5 and reads "01:02:05". The width of 2 in
    // the helper is a minimum, so 100 hours keep three digits.
    const qint64 h = total / 3600, m = total % 3600 / 60, s = total % 60;
    const auto two = [](qint64 v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); };
    if (h > 0)
        return two(h) + QLatin1Char(':') + two(m) + QLatin1Char(':') + two(s);
    return two(m) + QLatin1Char(':') + two(s);
}

QString remainingTime(qint64 positionMs, qint64 durationMs) {
    if (durationMs < 1)
        return QStringLiteral("-0:00");
    // Part seconds are dropped: 4500 ms left reads "-00:04".
    return QLatin1Char('-') + formatDurationMs(std::max<qint64>(0, durationMs - positionMs));
}

double tooltipLeft(double fraction, double barWidth, double tooltipWidth) {
    // The negated comparison also catches NaN, which `barWidth <= 0` would let through.
    if (!(barWidth > 0))
        return -tooltipWidth / 2;
    if (barWidth < tooltipWidth)
        return (barWidth - tooltipWidth) / 2;
    const double f = std::isfinite(fraction) ? std::clamp(fraction, 0.0, 1.0) : 0.0;
    // With a bar of 200 and a tooltip of 50, a fraction of 0.1 gives 20 - 25 = -5, held at 0, and
    // 0.5 gives 75.
    return std::clamp(f * barWidth - tooltipWidth / 2, 0.0, barWidth - tooltipWidth);
}

QString speedText(double speed) {
    QString text = QString::number(speed, 'f', 2);
    // "1.50" loses one zero, and "2.00" stops at "2.0" because the second test protects the last
    // decimal.
    while (text.endsWith(QLatin1Char('0')) && !text.endsWith(QLatin1String(".0")))
        text.chop(1);
    return text + QLatin1Char('x');
}

bool speedIsModified(double speed) { return std::abs(speed - 1.0) > 0.01; }

QList<double> speedChoices() { return {0.5, 0.75, 1.0, 1.25, 1.5, 2.0, 3.0}; }

QString formatSourceSize(qint64 bytes) {
    // 1280 bytes are 1.25 KB: 12.5 + 0.5 is floored to 13, which gives "1.3 KB".
    const auto tenth = [](double v) { return QString::number(std::floor(v * 10.0 + 0.5) / 10.0, 'f', 1); };
    if (bytes < 1024)
        return QString::number(bytes) + QStringLiteral(" B");
    if (bytes < 1048576)
        return tenth(double(bytes) / 1024.0) + QStringLiteral(" KB");
    if (bytes < 1073741824)
        return tenth(double(bytes) / 1048576.0) + QStringLiteral(" MB");
    return tenth(double(bytes) / 1073741824.0) + QStringLiteral(" GB");
}

QString formatInfoFileSize(std::optional<qint64> bytes) {
    if (!bytes || *bytes <= 0)
        return QStringLiteral("-");
    const qint64 b = *bytes;
    if (b < 1024)
        return QString::number(b) + QStringLiteral(" B");
    if (b < 1048576)
        return QString::number(double(b) / 1024.0, 'f', 1) + QStringLiteral(" KB");
    if (b < 1073741824)
        return QString::number(double(b) / 1048576.0, 'f', 1) + QStringLiteral(" MB");
    // Gigabytes get a second decimal, unlike in formatSourceSize: 1610612736 bytes reads "1.50 GB"
    // here and "1.5 GB" there.
    return QString::number(double(b) / 1073741824.0, 'f', 2) + QStringLiteral(" GB");
}

QString formatBitrate(std::optional<double> bitsPerSecond) {
    if (!bitsPerSecond || !(*bitsPerSecond > 0) || !std::isfinite(*bitsPerSecond))
        return QStringLiteral("-");
    const double v = *bitsPerSecond;
    if (v > 1000000)
        return QString::number(v / 1000000.0, 'f', 1) + QStringLiteral(" Mbps");
    if (v > 1000)
        return QString::number(v / 1000.0, 'f', 0) + QStringLiteral(" Kbps");
    return QString::number(v, 'f', 0) + QStringLiteral(" bps");
}

// A volume of 1.0 reads 50, and 0.25 gives 12.5 and reads 13. The result isn't clamped, so the
// caller's volume must already lie within the scale.
int volumePercent(double volume) { return int(std::round(volume / 2.0 * 100.0)); }

QString volumeIconName(double volume, bool muted) {
    if (muted || volume == 0.0)
        return QStringLiteral("volumeOff");
    return volume < 0.5 ? QStringLiteral("volumeDown") : QStringLiteral("volumeUp");
}

double volumeGaugeFraction(double volume) {
    const double f = volume / 2.0;
    // std::clamp would pass NaN through, hence the finite test; infinity gives an empty gauge as
    // well.
    return std::isfinite(f) ? std::clamp(f, 0.0, 1.0) : 0.0;
}

QString episodeCaption(const MediaItem &item) {
    // Both numbers must be set, but 0 is accepted: season 0, episode 1 reads "S0:E1".
    if (!item.parentIndexNumber || !item.indexNumber)
        return {};
    QString caption = QStringLiteral("S%1:E%2").arg(*item.parentIndexNumber).arg(*item.indexNumber);
    if (!item.name.isEmpty())
        caption += QStringLiteral(" - ") + item.name;
    return caption;
}

QString itemTitle(const MediaItem &item) {
    if (item.seriesName && !item.seriesName->isEmpty())
        return *item.seriesName;
    return item.name;
}

QString streamTitle(const MediaStream &stream, const QString &prefix) {
    if (stream.displayTitle && !stream.displayTitle->isEmpty())
        return *stream.displayTitle;
    if (stream.language && !stream.language->isEmpty())
        return *stream.language;
    return prefix + QString::number(stream.index);
}

TitleLogo titleLogo(const MediaItem &item) {
    // An empty tag counts as absent, so it doesn't end the search.
    const auto present = [](const std::optional<QString> &tag) { return tag && !tag->isEmpty(); };
    if (present(item.logoLightColorImageTag))
        return {item.id, *item.logoLightColorImageTag, QStringLiteral("LogoLightColor")};
    if (present(item.logoLightImageTag))
        return {item.id, *item.logoLightImageTag, QStringLiteral("LogoLight")};
    if (present(item.logoImageTag))
        return {item.id, *item.logoImageTag, QStringLiteral("Logo")};
    // The tag belongs to the parent's image, so it must be paired with the parent's id and not
    // with item.id.
    if (present(item.parentLogoImageTag) && present(item.parentLogoItemId))
        return {*item.parentLogoItemId, *item.parentLogoImageTag, QStringLiteral("Logo")};
    return {};
}

} // namespace noxa::player_screen
