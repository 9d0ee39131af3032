#pragma once

#include "core/api/emby_http.h"
#include "core/api/models/json_read.h"

#include <QByteArray>
#include <QFutureWatcher>
#include <QObject>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

#include <coroutine>
#include <any>
#include <exception>
#include <memory>
#include <optional>
#include <string>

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

// What a body reader made of a body: the record (or none, to leave the body
// to the tree), the reader's error, or the message of a body that is no JSON.
struct BodyReadOutcome {
    std::any record;
    std::exception_ptr error;
    std::optional<std::string> parseError;
};

inline BodyReadOutcome readBody(const JsonBodyReader &reader, const QByteArray &bytes) {
    BodyReadOutcome out;
    try {
        out.record = reader.read(bytes.constBegin(), bytes.constEnd());
    } catch (const JsonParseError &e) {
        out.parseError = e.what();
    } catch (...) {
        out.error = std::current_exception();
    }
    return out;
}

// `co_await ReadBodyOffThread(reader, bytes, context)`: readBody on a worker,
// so the records of a large page are made there too; resumes on `context`'s
// thread, never once `context` is gone.
class ReadBodyOffThread {
public:
    ReadBodyOffThread(std::shared_ptr<const JsonBodyReader> reader, QByteArray bytes, QObject *context)
        : m_reader(std::move(reader)), m_bytes(std::move(bytes)), m_context(context) {}

    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> awaiting) {
        auto *watcher = new QFutureWatcher<BodyReadOutcome>(m_context);
        QObject::connect(watcher, &QFutureWatcherBase::finished, watcher, [this, watcher, awaiting] {
            m_outcome = watcher->result();
            watcher->deleteLater();
            awaiting.resume();
        });
        watcher->setFuture(
            QtConcurrent::run([reader = m_reader, bytes = m_bytes] { return readBody(*reader, bytes); }));
    }
    BodyReadOutcome await_resume() { return std::move(m_outcome); }

private:
    std::shared_ptr<const JsonBodyReader> m_reader;
    QByteArray m_bytes;
    QObject *m_context;
    BodyReadOutcome m_outcome;
};

} // namespace noxa
