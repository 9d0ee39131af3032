#pragma once

#include "core/utils/clock.h"

#include <QColor>
#include <QJSValue>
#include <QObject>
#include <QQmlEngine>
#include <QString>
#include <QVariantMap>

#include <chrono>
#include <deque>
#include <functional>
#include <memory>

namespace noxa {

// The one way of telling the user that something happened: short messages at
// the bottom centre of the window, one at a time, first in first out. One queue
// serves the whole window; C++ reaches it through instance(), QML through the
// EmbyToast singleton, and ToastHost.qml draws whatever `visible` says.
class EmbyToast : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool visible READ isVisible NOTIFY currentChanged)
    Q_PROPERTY(bool isShowing READ isShowing NOTIFY currentChanged)
    Q_PROPERTY(QString message READ message NOTIFY currentChanged)
    Q_PROPERTY(QString secondaryText READ secondaryText NOTIFY currentChanged)
    Q_PROPERTY(QString icon READ icon NOTIFY currentChanged)
    Q_PROPERTY(QColor iconColor READ iconColor NOTIFY currentChanged)
    Q_PROPERTY(QString actionLabel READ actionLabel NOTIFY currentChanged)
    // Grows by one for every toast put on screen, so the view can replay its
    // entrance even when two equal toasts follow each other.
    Q_PROPERTY(int serial READ serial NOTIFY currentChanged)
    Q_PROPERTY(int queueLength READ queueLength NOTIFY queueLengthChanged)

public:
    // Icon names the view knows; any other name is drawn white.
    static inline const QString kSuccess = QStringLiteral("check_circle");
    static inline const QString kError = QStringLiteral("error");
    static inline const QString kWarning = QStringLiteral("warning");
    static inline const QString kInfo = QStringLiteral("info");

    static constexpr std::chrono::milliseconds kDefaultDuration{3000};
    static constexpr std::chrono::milliseconds kGap{100};

    struct Options {
        QString secondaryText;
        QString icon;
        std::chrono::milliseconds duration = kDefaultDuration;
        QString actionLabel;
        std::function<void()> onAction;

        Options &withSecondaryText(QString text) { secondaryText = std::move(text); return *this; }
        Options &withIcon(QString name) { icon = std::move(name); return *this; }
        Options &withDuration(std::chrono::milliseconds d) { duration = d; return *this; }
        Options &withAction(QString label, std::function<void()> fn = {}) {
            actionLabel = std::move(label);
            onAction = std::move(fn);
            return *this;
        }
    };

    // Runs `fn` once after the logical wait `ms`. The default uses single-shot
    // timers through the clock; tests substitute a virtual one.
    using Scheduler = std::function<void(std::chrono::milliseconds ms, std::function<void()> fn)>;

    // Not default-constructible on purpose: QML must use create(), so C++ and
    // QML share the one queue.
    explicit EmbyToast(std::shared_ptr<Clock> clock, QObject *parent = nullptr);

    // The window's queue, made on first use.
    static EmbyToast &instance();
    static EmbyToast *create(QQmlEngine *, QJSEngine *);

    void setScheduler(Scheduler scheduler) { m_schedule = std::move(scheduler); }

    void show(const QString &message, Options options);
    void showInfo(const QString &message);
    void showSuccess(const QString &message, const QString &secondaryText = {});
    void showWarning(const QString &message, const QString &secondaryText = {});
    void showError(const QString &message, const QString &secondaryText = {});

    // QML entry points. `options` may hold secondaryText, icon, duration (ms),
    // actionLabel and onAction (a function).
    Q_INVOKABLE void show(const QString &message, const QVariantMap &options);
    Q_INVOKABLE void showInfoToast(const QString &message) { showInfo(message); }
    Q_INVOKABLE void showSuccessToast(const QString &message, const QString &secondaryText = {}) {
        showSuccess(message, secondaryText);
    }
    Q_INVOKABLE void showWarningToast(const QString &message, const QString &secondaryText = {}) {
        showWarning(message, secondaryText);
    }
    Q_INVOKABLE void showErrorToast(const QString &message, const QString &secondaryText = {}) {
        showError(message, secondaryText);
    }
    // The action button of the visible toast: the callback first, then the
    // toast goes at once and the next one follows after the usual gap.
    Q_INVOKABLE void triggerAction();
    // A toast that no longer holds (a hint about the page the user has just
    // left): off the screen now if it shows, and out of the queue.
    Q_INVOKABLE void withdraw(const QString &message);

    static QColor colorForIcon(const QString &icon);

    bool isVisible() const { return m_current != nullptr; }
    bool isShowing() const { return m_isShowing; }
    QString message() const { return m_current ? m_current->message : QString(); }
    QString secondaryText() const { return m_current ? m_current->options.secondaryText : QString(); }
    QString icon() const { return m_current ? m_current->options.icon : QString(); }
    QColor iconColor() const { return colorForIcon(icon()); }
    QString actionLabel() const { return m_current ? m_current->options.actionLabel : QString(); }
    int serial() const { return m_serial; }
    int queueLength() const { return int(m_queue.size()); }

signals:
    // Every show() call, as it is queued.
    void requested(const QString &message, const QString &icon, const QString &secondaryText);
    void currentChanged();
    void queueLengthChanged();

private:
    struct Entry {
        QString message;
        Options options;
    };

    void showNext();
    void removeCurrent(int serial);

    std::shared_ptr<Clock> m_clock;
    Scheduler m_schedule;
    std::deque<Entry> m_queue;
    std::unique_ptr<Entry> m_current;
    bool m_isShowing = false;
    int m_serial = 0;
};

} // namespace noxa
