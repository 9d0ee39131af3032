#pragma once

#include <QEasingCurve>
#include <QObject>
#include <QVariantAnimation>

#include <chrono>

namespace noxa {

// A value running from 0 to 1 (forward) or back (reverse) over a fixed time
// with an easing curve; QML binds opacities and countdowns to `value`.
class PlayerAnimationController : public QObject {
    Q_OBJECT
    Q_PROPERTY(double value READ value NOTIFY valueChanged)
    Q_PROPERTY(int durationMs READ durationMs CONSTANT)

public:
    PlayerAnimationController(std::chrono::milliseconds duration, QEasingCurve curve, QObject *parent = nullptr);

    double value() const { return m_value; }
    int durationMs() const { return m_durationMs; }
    bool isRunning() const { return m_animation.state() == QAbstractAnimation::Running; }
    // Direction of the last run: +1 forward, -1 reverse, 0 none since reset.
    int direction() const { return m_direction; }

    Q_INVOKABLE void forward();
    Q_INVOKABLE void reverse();
    Q_INVOKABLE void reset();
    void dispose();

signals:
    void valueChanged();

private:
    void runTo(double target);
    void setValue(double v);

    QVariantAnimation m_animation;
    int m_durationMs;
    double m_value = 0.0;
    int m_direction = 0;
    bool m_disposed = false;
};

} // namespace noxa
