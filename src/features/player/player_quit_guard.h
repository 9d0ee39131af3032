#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWindow>

#include <chrono>
#include <functional>

namespace noxa {

// Holds the window's close (the title bar, the window manager, a quit of the
// program) while a player still has a playback session: the window hides at
// once, every open player page ends its session (the stop report with the
// current position reaches the server, so it keeps no ghost session and a
// finished film is marked played), and only then, or once `maxWait` has
// passed, the window really closes and `finish` runs. Without a session the
// close goes through untouched.
class PlayerQuitGuard : public QObject {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds kMaxWait{3000};

    // `finish` runs after the held close went through; the program quits there.
    PlayerQuitGuard(QWindow *window, std::function<void()> finish, std::chrono::milliseconds maxWait = kMaxWait,
                    QObject *parent = nullptr);
    ~PlayerQuitGuard() override;

    // A held close is waiting for the sessions to end.
    bool holding() const { return m_holding; }

    bool eventFilter(QObject *watched, QEvent *event) override;

signals:
    // The held close went through (sessions ended or the wait ran out).
    void released();

private:
    void endSessions();
    void release();

    QPointer<QWindow> m_window;
    std::function<void()> m_finish;
    QTimer m_deadline;
    int m_pending = 0;
    bool m_holding = false;
    bool m_released = false;
};

} // namespace noxa
