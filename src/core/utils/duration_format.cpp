/*
 * Turns minutes, ticks and microsecond durations into display text. Run times and positions are
 * split with whole-number arithmetic, while the remaining time is computed in floating point and
 * rounded up to minutes. The item and episode variants only supply a percentage and a run time to
 * formatRemainingTime, which does the rounding and picks the wording; an episode's percentage is
 * derived from its position.
 */
#include "core/utils/duration_format.h"

#include "core/api/models/item_models.h"
#include "core/api/models/series_models.h"

#include <QCoreApplication>

#include <cmath>
#include <limits>

namespace noxa {

namespace {

QString two(qint64 v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); }

// C++ division truncates toward zero, so a negative inexact quotient is lowered by one: -5 over 60
// gives -1, not 0. With a positive divisor it pairs with positiveMod, which gives 55 there, since
// -1 * 60 + 55 = -5.
qint64 floorDiv(qint64 a, qint64 b) {
    qint64 q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}

qint64 positiveMod(qint64 a, qint64 b) {
    const qint64 r = a % b;
    return r < 0 ? r + b : r;
}

} // namespace

QString formatRuntime(qint64 minutes) {
    const qint64 hours = floorDiv(minutes, 60);
    const qint64 rest = positiveMod(minutes, 60);
    if (hours <= 0)
        return QCoreApplication::translate("Duration", "%1m").arg(rest);
    return QCoreApplication::translate("Duration", "%1h %2m").arg(hours).arg(rest);
}

// Fractions of a second are dropped: 36,659,999,999 ticks are 3665 whole seconds, shown as
// "1:01:05".
QString formatTicks(qint64 ticks) {
    const qint64 total = ticks / kTicksPerSecond;
    const qint64 hours = total / 3600;
    const qint64 minutes = positiveMod(total, 3600) / 60;
    const qint64 seconds = positiveMod(total, 60);
    if (hours <= 0)
        return two(minutes) + QLatin1Char(':') + two(seconds);
    return QString::number(hours) + QLatin1Char(':') + two(minutes) + QLatin1Char(':') + two(seconds);
}

QString formatDuration(std::chrono::microseconds duration) {
    using namespace std::chrono;
    const qint64 wholeHours = duration_cast<hours>(duration).count();
    const qint64 wholeMinutes = duration_cast<minutes>(duration).count();
    const qint64 wholeSeconds = duration_cast<seconds>(duration).count();
    // Each cast counts the whole duration in its unit, so the larger unit is subtracted: 3725 s
    // gives 1 h, 62 min and 3725 s, hence 62 - 60 = 2 and 3725 - 3720 = 5, "01:02:05".
    const qint64 m = wholeMinutes - 60 * wholeHours;
    const qint64 s = wholeSeconds - 60 * wholeMinutes;
    if (wholeHours <= 0)
        return two(m) + QLatin1Char(':') + two(s);
    return two(wholeHours) + QLatin1Char(':') + two(m) + QLatin1Char(':') + two(s);
}

qint64 durationToTicks(std::chrono::microseconds duration) {
    constexpr qint64 max = std::numeric_limits<qint64>::max();
    const qint64 us = duration.count();
    // Checked before multiplying, because signed overflow is undefined behaviour; the negative
    // side saturates at the minimum likewise.
    if (us > max / 10)
        return max;
    if (us < std::numeric_limits<qint64>::min() / 10)
        return std::numeric_limits<qint64>::min();
    return us * 10;
}

std::optional<QString> formatRemainingTime(const QString &language, std::optional<double> playedPercentage,
                                           std::optional<qint64> runTimeTicks) {
    if (!playedPercentage || !runTimeTicks)
        return std::nullopt;
    // Ticks become minutes, then the unplayed share: 90 minutes at 50 percent leaves 45.
    const double exact = double(*runTimeTicks) / 10000000.0 / 60.0 * (100.0 - *playedPercentage) / 100.0;
    const double ceiled = std::ceil(exact);
    // Rounding up makes 0.2 minutes show as 1, so only zero or less gives nothing. The negated
    // test also rejects NaN, which fails every ordered comparison.
    if (!(ceiled >= 1.0))
        return std::nullopt;
    // Converting a double beyond the qint64 range is undefined, so huge values are capped first.
    const qint64 minutes = ceiled > 9e18 ? std::numeric_limits<qint64>::max() : qint64(ceiled);
    // Only the first two letters count, so "zh-CN" selects "zh".
    const QString lang = language.left(2).toLower();
    const QString m = QString::number(minutes);
    if (minutes < 60) {
        if (lang == QLatin1String("zh"))
            return QStringLiteral("剩余 %1 分钟").arg(m);
        if (lang == QLatin1String("ja"))
            return QStringLiteral("残り %1 分").arg(m);
        if (lang == QLatin1String("ko"))
            return QStringLiteral("%1분 남음").arg(m);
        return QStringLiteral("%1 min remaining").arg(m);
    }
    const QString h = QString::number(minutes / 60);
    const qint64 rest = minutes % 60;
    if (rest > 0) {
        const QString r = QString::number(rest);
        if (lang == QLatin1String("zh"))
            return QStringLiteral("剩余 %1 小时 %2 分钟").arg(h, r);
        if (lang == QLatin1String("ja"))
            return QStringLiteral("残り %1 時間 %2 分").arg(h, r);
        if (lang == QLatin1String("ko"))
            return QStringLiteral("%1시간 %2분 남음").arg(h, r);
        return QStringLiteral("%1 hr %2 min remaining").arg(h, r);
    }
    if (lang == QLatin1String("zh"))
        return QStringLiteral("剩余 %1 小时").arg(h);
    if (lang == QLatin1String("ja"))
        return QStringLiteral("残り %1 時間").arg(h);
    if (lang == QLatin1String("ko"))
        return QStringLiteral("%1시간 남음").arg(h);
    return QStringLiteral("%1 hr remaining").arg(h);
}

std::optional<QString> formatRemainingTimeFromItem(const QString &language, const MediaItem &item) {
    return formatRemainingTime(language, item.userData.playedPercentage, item.runTimeTicks);
}

std::optional<QString> formatRemainingTimeFromEpisode(const QString &language, const Episode &episode) {
    const auto position = episode.userData.playbackPositionTicks;
    const auto runTime = episode.runTimeTicks;
    if (!position || !runTime || *runTime <= 0)
        return std::nullopt;
    // The run time is known to be positive here, so the division is defined. A position past the
    // end exceeds 100 percent and yields nothing.
    return formatRemainingTime(language, double(*position) / double(*runTime) * 100.0, runTime);
}

} // namespace noxa
