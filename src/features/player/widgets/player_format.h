/*
 * Forwards calls from QML to the player_screen functions that do the work, converting between
 * QML's floating-point numbers and whole milliseconds where times are involved. The methods are
 * static and the class holds no state of its own, so they can be called in any order.
 */
#pragma once

#include "features/player/widgets/player_screen_format.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace noxa {

// The player screen's number and time texts for its views, so that every
// bar and label writes them the same way.
class PlayerFormat : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    // The cast cuts toward zero instead of rounding: 1999.9 is passed on as 1999.
    Q_INVOKABLE static QString time(double ms) { return player_screen::formatDurationMs(qint64(ms)); }
    Q_INVOKABLE static QString remaining(double positionMs, double durationMs) {
        return player_screen::remainingTime(qint64(positionMs), qint64(durationMs));
    }
    Q_INVOKABLE static double fraction(double positionMs, double durationMs) {
        return player_screen::progressFraction(qint64(positionMs), qint64(durationMs));
    }
    // The duration loses its part of a millisecond before the call, and the result goes back as a
    // double, the number type QML works with.
    Q_INVOKABLE static double fractionToMs(double fraction, double durationMs) {
        return double(player_screen::fractionToMs(fraction, qint64(durationMs)));
    }
    Q_INVOKABLE static double tooltipLeft(double fraction, double barWidth) {
        return player_screen::tooltipLeft(fraction, barWidth);
    }
    Q_INVOKABLE static QString speed(double speed) { return player_screen::speedText(speed); }
    Q_INVOKABLE static bool speedModified(double speed) { return player_screen::speedIsModified(speed); }
    Q_INVOKABLE static int volumePercent(double volume) { return player_screen::volumePercent(volume); }
    Q_INVOKABLE static QString volumeIcon(double volume, bool muted) {
        return player_screen::volumeIconName(volume, muted);
    }
    Q_INVOKABLE static double volumeGauge(double volume) { return player_screen::volumeGaugeFraction(volume); }
};

} // namespace noxa
