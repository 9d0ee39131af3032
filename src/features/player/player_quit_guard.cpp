#include "features/player/player_quit_guard.h"

#include "core/logging/app_logger.h"
#include "features/player/player_page.h"

#include <QCloseEvent>

#include <QCoroTask>

namespace noxa {

PlayerQuitGuard::PlayerQuitGuard(QWindow *window, std::function<void()> finish, std::chrono::milliseconds maxWait,
                                 QObject *parent)
    : QObject(parent), m_window(window), m_finish(std::move(finish)) {
    m_deadline.setSingleShot(true);
    m_deadline.setInterval(maxWait);
    connect(&m_deadline, &QTimer::timeout, this, [this] {
        AppLogger::player().warning(QStringLiteral("Stop reports at quit did not finish in time"));
        release();
    });
    if (window)
        window->installEventFilter(this);
}

PlayerQuitGuard::~PlayerQuitGuard() {
    if (m_window)
        m_window->removeEventFilter(this);
}

bool PlayerQuitGuard::eventFilter(QObject *watched, QEvent *event) {
    if (watched != m_window || event->type() != QEvent::Close || m_released)
        return QObject::eventFilter(watched, event);
    if (m_holding) {
        // A second close while the reports go: still held, the first one finishes.
        event->ignore();
        return true;
    }
    bool anySession = false;
    for (PlayerPage *page : PlayerPage::openPages())
        anySession = anySession || !page->isLeaving();
    if (!anySession)
        return QObject::eventFilter(watched, event);
    event->ignore();
    m_holding = true;
    // The user sees the window go at once; the reports take their time behind it.
    m_window->hide();
    m_deadline.start();
    endSessions();
    return true;
}

void PlayerQuitGuard::endSessions() {
    QList<QPointer<PlayerPage>> open;
    for (PlayerPage *page : PlayerPage::openPages())
        open << QPointer<PlayerPage>(page);
    // Side by side: each page awaits its own stop report; the last one to
    // finish lets the close through.
    m_pending = int(open.size());
    for (const QPointer<PlayerPage> &page : open) {
        [](QPointer<PlayerPage> page, QPointer<PlayerQuitGuard> guard) -> QCoro::Task<> {
            if (page)
                co_await page->endSessionForQuit();
            if (guard && --guard->m_pending <= 0)
                guard->release();
        }(page, this);
    }
}

void PlayerQuitGuard::release() {
    if (m_released)
        return;
    m_released = true;
    m_holding = false;
    m_deadline.stop();
    if (m_window)
        m_window->close();
    emit released();
    if (m_finish)
        m_finish();
}

} // namespace noxa
