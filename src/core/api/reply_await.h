#pragma once

#include "core/utils/cancel_token.h"

#include <QMetaObject>
#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <chrono>
#include <coroutine>
#include <memory>
#include <optional>
#include <vector>

namespace noxa {

// `co_await ReplyFinished(reply, context)` resumes the coroutine once, on the
// event-loop turn after the reply finished. Both HTTP layers await their replies through it instead of
// QCoro's own awaiter, whose connection has no context object and is never
// dropped: Qt 6.4 emits `finished` a second time for an aborted POST, and by
// then the coroutine that was resumed by the first emission may have ended and
// its frame been freed. Here the connection is dropped before the coroutine
// resumes, a late emission finds nothing to call, and the connection also ends
// with `context` (the owner of the request).
class ReplyFinished {
public:
    ReplyFinished(QNetworkReply *reply, QObject *context) : m_reply(reply), m_context(context ? context : reply) {}
    ReplyFinished(ReplyFinished &&) = default;
    ReplyFinished &operator=(ReplyFinished &&) = delete;
    ~ReplyFinished() { release(); }

    bool await_ready() const noexcept { return !m_reply || m_reply->isFinished(); }
    void await_suspend(std::coroutine_handle<> awaiting) {
        m_waiting = std::make_shared<bool>(true);
        auto waiting = m_waiting;
        auto connection = std::make_shared<QMetaObject::Connection>();
        QObject *context = m_context;
        *connection = QObject::connect(m_reply.data(), &QNetworkReply::finished, context,
                                       [waiting, connection, awaiting, context] {
            QObject::disconnect(*connection);
            // Resumed on the next turn, never inside the emission: `finished`
            // comes from abort(), which a time-out timer or a cancellation
            // calls, and the coroutine may end and free that timer (or what
            // called cancel) while it is still being emitted.
            QMetaObject::invokeMethod(
                context,
                [waiting, awaiting] {
                    if (!*waiting)
                        return;
                    *waiting = false;
                    awaiting.resume();
                },
                Qt::QueuedConnection);
        });
        m_connection = connection;
    }
    void await_resume() const noexcept {}

private:
    void release() {
        if (m_waiting)
            *m_waiting = false;
        if (m_connection)
            QObject::disconnect(*m_connection);
    }

    QPointer<QNetworkReply> m_reply;
    QObject *m_context;
    std::shared_ptr<bool> m_waiting;
    std::shared_ptr<QMetaObject::Connection> m_connection;
};

// How a guarded signal wait ended.
enum class WaitEnd { Fired, TimedOut, Gone, Cancelled };

// `co_await SignalOrGone(sender, &Sender::signal, context, timeout, cancel)`
// resumes once: when the signal fires, when the time-out passes, when the
// sender or the context object is destroyed, or when `cancel` is cancelled
// (at once when it already is). A plain signal wait stays suspended for the
// life of the process when its sender dies first; this one ends, so a waiter
// whose socket, page or source went away finishes its coroutine. After `Gone`
// the caller must not touch what died (check a QPointer first).
template <typename Sender, typename Signal>
class SignalOrGone {
public:
    SignalOrGone(Sender *sender, Signal signal, QObject *context = nullptr,
                 std::optional<std::chrono::milliseconds> timeout = std::nullopt, CancelToken cancel = {})
        : m_sender(sender), m_signal(signal), m_context(context), m_hasContext(context != nullptr),
          m_timeout(timeout), m_cancel(std::move(cancel)) {}
    SignalOrGone(SignalOrGone &&) = default; // only before it is awaited
    SignalOrGone &operator=(SignalOrGone &&) = delete;
    ~SignalOrGone() { release(); }

    bool await_ready() noexcept {
        if (!m_sender || (m_hasContext && !m_context)) {
            m_end = WaitEnd::Gone;
            return true;
        }
        if (m_cancel.isCancelled()) {
            m_end = WaitEnd::Cancelled;
            return true;
        }
        return false;
    }

    void await_suspend(std::coroutine_handle<> awaiting) {
        m_state = std::make_shared<State>();
        auto state = m_state;
        WaitEnd *end = &m_end;
        // Everything is disconnected before the coroutine resumes: it may end
        // (and free this object) inside resume().
        auto finish = [state, end, awaiting](WaitEnd how) {
            if (!state->waiting)
                return;
            state->waiting = false;
            for (const auto &c : state->connections)
                QObject::disconnect(c);
            if (state->timer)
                state->timer.release()->deleteLater(); // it may be the sender being emitted
            if (state->sentinel)
                state->sentinel->deleteLater();
            *end = how;
            awaiting.resume();
        };
        state->connections.push_back(
            QObject::connect(m_sender.data(), m_signal, m_sender.data(), [finish]() { finish(WaitEnd::Fired); }));
        state->connections.push_back(
            QObject::connect(m_sender.data(), &QObject::destroyed, [finish] { finish(WaitEnd::Gone); }));
        if (m_context) {
            // A child of the context rather than a connection to its
            // `destroyed`: an owner that drops all its connections while it
            // tears down (disconnect(this, nullptr, nullptr, nullptr)) still
            // deletes its children.
            state->sentinel = new QObject(m_context.data());
            state->connections.push_back(
                QObject::connect(state->sentinel.data(), &QObject::destroyed, [finish] { finish(WaitEnd::Gone); }));
        }
        // Tied to the sender: once it is gone the wait has ended already.
        if (m_cancel.isValid())
            state->connections.push_back(
                m_cancel.onCancel(m_sender.data(), [finish] { finish(WaitEnd::Cancelled); }));
        if (m_timeout) {
            state->timer = std::make_unique<QTimer>();
            state->timer->setSingleShot(true);
            state->connections.push_back(QObject::connect(state->timer.get(), &QTimer::timeout,
                                                          [finish] { finish(WaitEnd::TimedOut); }));
            state->timer->start(*m_timeout);
        }
    }

    WaitEnd await_resume() const noexcept { return m_end; }

private:
    struct State {
        bool waiting = true;
        std::vector<QMetaObject::Connection> connections;
        std::unique_ptr<QTimer> timer;
        QPointer<QObject> sentinel;
    };

    void release() {
        if (!m_state)
            return;
        m_state->waiting = false;
        for (const auto &c : m_state->connections)
            QObject::disconnect(c);
        if (m_state->timer)
            m_state->timer.release()->deleteLater();
        if (m_state->sentinel)
            m_state->sentinel->deleteLater();
    }

    QPointer<Sender> m_sender;
    Signal m_signal;
    QPointer<QObject> m_context;
    bool m_hasContext;
    std::optional<std::chrono::milliseconds> m_timeout;
    CancelToken m_cancel;
    std::shared_ptr<State> m_state;
    WaitEnd m_end = WaitEnd::Gone;
};

} // namespace noxa
