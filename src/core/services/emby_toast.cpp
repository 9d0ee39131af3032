/*
 * Shows short messages one at a time from a queue. The show functions all end in the one that
 * queues an entry and starts showNext if nothing is running. showNext publishes the entry and
 * schedules removeCurrent, which clears it and, after a gap, schedules showNext again, until the
 * queue is empty. m_isShowing stays true through the gap, so a message arriving then just waits
 * its turn.
 */
#include "core/services/emby_toast.h"

#include <QPointer>
#include <QTimer>

namespace noxa {

EmbyToast::EmbyToast(std::shared_ptr<Clock> clock, QObject *parent)
    : QObject(parent), m_clock(clock ? std::move(clock) : Clock::system()) {
    m_schedule = [this](std::chrono::milliseconds ms, std::function<void()> fn) {
        // With `this` as the timer's context, a pending callback is dropped when the object is
        // destroyed.
        QTimer::singleShot(m_clock->scaled(ms), this, std::move(fn));
    };
}

EmbyToast &EmbyToast::instance() {
    static auto *toast = new EmbyToast(Clock::system());
    return *toast;
}

EmbyToast *EmbyToast::create(QQmlEngine *, QJSEngine *) {
    auto *toast = &instance();
    // Without this the QML engine could delete the object while instance() still hands it out.
    QJSEngine::setObjectOwnership(toast, QJSEngine::CppOwnership);
    return toast;
}

void EmbyToast::show(const QString &message, Options options) {
    // Sent before the entry is queued, because the next line moves `options` away.
    emit requested(message, options.icon, options.secondaryText);
    m_queue.push_back(Entry{message, std::move(options)});
    emit queueLengthChanged();
    if (!m_isShowing)
        showNext();
}

void EmbyToast::showInfo(const QString &message) { show(message, Options().withIcon(kInfo)); }

void EmbyToast::showSuccess(const QString &message, const QString &secondaryText) {
    show(message, Options().withSecondaryText(secondaryText).withIcon(kSuccess));
}

void EmbyToast::showWarning(const QString &message, const QString &secondaryText) {
    show(message, Options().withSecondaryText(secondaryText).withIcon(kWarning));
}

void EmbyToast::showError(const QString &message, const QString &secondaryText) {
    show(message, Options().withSecondaryText(secondaryText).withIcon(kError));
}

void EmbyToast::show(const QString &message, const QVariantMap &options) {
    Options o;
    o.secondaryText = options.value(QStringLiteral("secondaryText")).toString();
    o.icon = options.value(QStringLiteral("icon")).toString();
    bool ok = false;
    const int ms = options.value(QStringLiteral("duration")).toInt(&ok);
    // A missing, unreadable or non-positive duration keeps the default of Options.
    if (ok && ms > 0)
        o.duration = std::chrono::milliseconds(ms);
    o.actionLabel = options.value(QStringLiteral("actionLabel")).toString();
    const QVariant action = options.value(QStringLiteral("onAction"));
    if (action.canConvert<QJSValue>()) {
        QJSValue fn = action.value<QJSValue>();
        if (fn.isCallable())
            o.onAction = [fn]() mutable { fn.call(); };
    }
    show(message, std::move(o));
}

void EmbyToast::showNext() {
    if (m_queue.empty()) {
        m_isShowing = false;
        emit currentChanged();
        return;
    }
    m_isShowing = true;
    m_current = std::make_unique<Entry>(std::move(m_queue.front()));
    m_queue.pop_front();
    // Numbers each shown toast, so that a timer can tell whether its own toast is still the
    // current one.
    const int serial = ++m_serial;
    emit queueLengthChanged();
    emit currentChanged();
    m_schedule(m_current->options.duration, [this, serial] { removeCurrent(serial); });
}

void EmbyToast::removeCurrent(int serial) {
    // A toast ended early by its action leaves its timer behind; that timer
    // must not cut the next toast short.
    if (!m_current || serial != m_serial)
        return;
    m_current.reset();
    emit currentChanged();
    m_schedule(kGap, [this] { showNext(); });
}

void EmbyToast::triggerAction() {
    if (!m_current)
        return;
    const int serial = m_serial;
    if (m_current->options.onAction) {
        // Copied because the action may itself withdraw this toast, which destroys the entry while
        // the function is still running. The removeCurrent below then finds nothing to do.
        auto action = m_current->options.onAction;
        action();
    }
    removeCurrent(serial);
}

void EmbyToast::withdraw(const QString &message) {
    const auto before = m_queue.size();
    // Compares the text alone, so every waiting entry with the same message goes.
    std::erase_if(m_queue, [&](const Entry &e) { return e.message == message; });
    if (m_queue.size() != before)
        emit queueLengthChanged();
    if (m_current && m_current->message == message)
        removeCurrent(m_serial);
}

QColor EmbyToast::colorForIcon(const QString &icon) {
    if (icon == kSuccess)
        return QColor(0xFF52B54B);
    if (icon == kError)
        return QColor(0xFFE53935);
    if (icon == kWarning)
        return QColor(0xFFFFA726);
    if (icon == kInfo)
        return QColor(0xFF29B6F6);
    // An unknown or empty icon name gets white.
    return QColor(Qt::white);
}

} // namespace noxa
