#pragma once

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

namespace noxa {

// Shared state behind a CancelToken; emits `cancelled` once.
class CancelTokenState : public QObject {
    Q_OBJECT
public:
    bool isCancelled() const { return m_cancelled; }
    void cancel() {
        if (m_cancelled)
            return;
        m_cancelled = true;
        emit cancelled();
    }

signals:
    void cancelled();

private:
    bool m_cancelled = false;
};

// A copyable handle that whoever owns a request (a provider, a page) cancels
// when it goes away; the request aborts its network reply and is not retried.
// The awaiting coroutine then resumes with a failure (EmbyException with
// isCancellation()), so code after the co_await must check that its owner
// still lives (a QPointer) before touching it. A default-constructed token is
// "none": it never cancels.
class CancelToken {
public:
    CancelToken() = default;
    static CancelToken create() { return CancelToken(std::make_shared<CancelTokenState>()); }
    // A token that cancels itself when `owner` is destroyed.
    static CancelToken tiedTo(QObject *owner) {
        auto token = create();
        auto state = token.m_state;
        QObject::connect(owner, &QObject::destroyed, state.get(), [state] { state->cancel(); });
        return token;
    }

    bool isValid() const { return bool(m_state); }
    bool isCancelled() const { return m_state && m_state->isCancelled(); }
    void cancel() const {
        if (m_state)
            m_state->cancel();
    }
    // Calls `fn` on cancellation while `context` lives; no-op for an empty token.
    QMetaObject::Connection onCancel(QObject *context, std::function<void()> fn) const {
        if (!m_state)
            return {};
        return QObject::connect(m_state.get(), &CancelTokenState::cancelled, context, std::move(fn));
    }

private:
    explicit CancelToken(std::shared_ptr<CancelTokenState> s) : m_state(std::move(s)) {}
    std::shared_ptr<CancelTokenState> m_state;
};

} // namespace noxa
