#pragma once

#include "core/api/models/json_read.h"

#include <QByteArray>
#include <QFutureWatcher>
#include <QObject>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

#include <coroutine>
#include <exception>

namespace noxa {

// Answers at least this long are parsed on a worker: a library page of
// thousands of items takes long enough to drop frames on the UI thread.
inline constexpr qsizetype kJsonOffThreadBytes = 256 * 1024;

// `co_await ParseJsonOffThread(bytes, context)` reads `bytes` with
// json::parseGuarded on a worker and resumes on `context`'s thread with the
// value, or rethrows the reader's error there. Like ReplyFinished it never
// resumes once `context` (the owner of the request) is gone.
class ParseJsonOffThread {
public:
    ParseJsonOffThread(QByteArray bytes, QObject *context) : m_bytes(std::move(bytes)), m_context(context) {}

    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> awaiting) {
        auto *watcher = new QFutureWatcher<Outcome>(m_context);
        QObject::connect(watcher, &QFutureWatcherBase::finished, watcher, [this, watcher, awaiting] {
            m_outcome = watcher->result();
            watcher->deleteLater();
            awaiting.resume();
        });
        watcher->setFuture(QtConcurrent::run([bytes = m_bytes] {
            Outcome out;
            try {
                out.json = json::parseGuarded(bytes.constBegin(), bytes.constEnd());
            } catch (...) {
                out.error = std::current_exception();
            }
            return out;
        }));
    }
    Json await_resume() {
        if (m_outcome.error)
            std::rethrow_exception(m_outcome.error);
        return std::move(m_outcome.json);
    }

private:
    struct Outcome {
        Json json;
        std::exception_ptr error;
    };
    QByteArray m_bytes;
    QObject *m_context;
    Outcome m_outcome;
};

} // namespace noxa
