/*
 * Moves a value between 0 and 1 with a single QVariantAnimation. forward() and reverse() both go
 * through runTo(), reset() jumps back to 0, and setValue() signals only real changes. After
 * dispose(), runTo() returns at once.
 */
#include "features/player/player_animation_controller.h"

#include <cmath>

namespace noxa {

PlayerAnimationController::PlayerAnimationController(std::chrono::milliseconds duration, QEasingCurve curve,
                                                     QObject *parent)
    : QObject(parent), m_durationMs(static_cast<int>(duration.count())) {
    m_animation.setEasingCurve(curve);
    connect(&m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) { setValue(v.toDouble()); });
}

void PlayerAnimationController::runTo(double target) {
    if (m_disposed)
        return;
    m_animation.stop();
    // The remaining distance takes its share of the full time, as a resumed fade would.
    const int ms = static_cast<int>(std::round(std::abs(target - m_value) * m_durationMs));
    // With a full time of 200 ms, going from 0.75 to 1 takes 50 ms. At the target already, the
    // time is 0 and the value is set directly.
    if (ms <= 0) {
        setValue(target);
        return;
    }
    // Starting from the current value lets a run turn round midway without a jump.
    m_animation.setStartValue(m_value);
    m_animation.setEndValue(target);
    m_animation.setDuration(ms);
    m_animation.start();
}

void PlayerAnimationController::forward() {
    m_direction = 1;
    runTo(1.0);
}

void PlayerAnimationController::reverse() {
    m_direction = -1;
    runTo(0.0);
}

void PlayerAnimationController::reset() {
    m_animation.stop();
    m_direction = 0;
    setValue(0.0);
}

void PlayerAnimationController::dispose() {
    m_animation.stop();
    m_disposed = true;
}

void PlayerAnimationController::setValue(double v) {
    if (v == m_value)
        return;
    m_value = v;
    emit valueChanged();
}

} // namespace noxa
