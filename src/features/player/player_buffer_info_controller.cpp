/*
 * Holds the two figures of the buffering overlay and turns them into its text. The percentage is
 * pushed in through setBufferingPercentage(), while the speed is read from the engine by a
 * repeating timer that startPolling() starts. Changes go out through the callbacks and changed();
 * stopPolling() sets the speed to 0 but tells nobody once the page is leaving.
 */
#include "features/player/player_buffer_info_controller.h"

#include "core/logging/app_logger.h"

#include <QCoreApplication>

#include <cmath>

namespace noxa {

using namespace std::chrono_literals;

PlayerBufferInfoController::PlayerBufferInfoController(Callbacks callbacks, std::shared_ptr<Clock> clock,
                                                       QObject *parent)
    : QObject(parent), m_cb(std::move(callbacks)), m_clock(std::move(clock)) {
    connect(&m_timer, &QTimer::timeout, this, [this] {
        if (m_cb.hooks.isLeaving())
            stopPolling();
        else
            readCacheSpeed();
    });
}

void PlayerBufferInfoController::startPolling() {
    stopPolling();
    // The first reading is taken at once, so the overlay need not wait a full interval.
    readCacheSpeed();
    m_timer.start(m_clock->scaled(1000ms));
}

void PlayerBufferInfoController::readCacheSpeed() {
    // Outside buffering the timer keeps ticking but reads nothing, and the last speed stays until
    // stopPolling().
    if (m_cb.hooks.gone() || !m_cb.isBuffering())
        return;
    PlayerEngine *engine = m_cb.nativeEngine ? m_cb.nativeEngine() : nullptr;
    if (!engine)
        return;
    try {
        bool ok = false;
        qint64 speed = engine->getProperty(QStringLiteral("cache-speed")).trimmed().toLongLong(&ok);
        // Text that is not a whole number, such as the empty text for a missing value, counts as
        // no speed.
        if (!ok)
            speed = 0;
        if (m_cb.hooks.gone())
            return;
        m_cacheSpeed = speed;
        if (m_cb.onCacheSpeedChanged)
            m_cb.onCacheSpeedChanged(speed);
        emit changed();
    } catch (const std::exception &e) {
        AppLogger::player().warning(QStringLiteral("获取缓存速度失败"), QString::fromUtf8(e.what()));
    }
}

void PlayerBufferInfoController::stopPolling() {
    m_timer.stop();
    m_cacheSpeed = 0;
    if (!m_cb.hooks.isLeaving()) {
        if (m_cb.onCacheSpeedChanged)
            m_cb.onCacheSpeedChanged(0);
        emit changed();
    }
}

void PlayerBufferInfoController::reset() {
    // Cleared before stopPolling(), so that the changed() sent there already shows both figures at
    // 0.
    m_percentage = 0.0;
    stopPolling();
}

void PlayerBufferInfoController::setBufferingPercentage(double value) {
    m_percentage = value;
    if (m_cb.onBufferingPercentageChanged)
        m_cb.onBufferingPercentageChanged(value);
    emit changed();
}

QString PlayerBufferInfoController::formatSpeed(qint64 speed) {
    // An empty result makes buildBufferInfoText() leave the speed out. Otherwise 1536 gives "1.5
    // KB/s" and 1572864 gives "1.5 MB/s".
    if (speed <= 0)
        return {};
    if (speed < 1024)
        return QString::number(speed) + QStringLiteral(" B/s");
    if (speed < 1048576)
        return QString::number(speed / 1024.0, 'f', 1) + QStringLiteral(" KB/s");
    return QString::number(speed / 1048576.0, 'f', 1) + QStringLiteral(" MB/s");
}

QString PlayerBufferInfoController::buildBufferInfoText() const {
    QStringList parts{QCoreApplication::translate("PlayerBufferInfoController", "Buffering")};
    // Rounding comes before the test for zero: 45.6 shows as 46%, while 0.4 becomes 0 and is left
    // out.
    const auto percent = static_cast<qint64>(std::llround(m_percentage));
    if (percent != 0)
        parts << QString::number(percent) + QLatin1Char('%');
    if (const QString speed = formatSpeed(m_cacheSpeed); !speed.isEmpty())
        parts << speed;
    return parts.join(QStringLiteral(" · "));
}

void PlayerBufferInfoController::dispose() {
    // Polling stops first, so a page that is not leaving still gets the final changed() before its
    // receivers are cut off.
    stopPolling();
    disconnect(this, &PlayerBufferInfoController::changed, nullptr, nullptr);
}

} // namespace noxa
