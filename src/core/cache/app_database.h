#pragma once

#include <QObject>
#include <QSqlDatabase>
#include <QString>
#include <QPromise>
#include <QThread>
#include <QVariant>

#include <QCoroFuture>
#include <QCoroTask>

#include <functional>
#include <stdexcept>


namespace noxa {

class DatabaseError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The local cache database ("noxa_cache.sqlite"). Its one SQLite connection
// lives on a worker thread of its own; every statement runs there and the
// awaiting coroutine resumes on its own thread.
class AppDatabase : public QObject {
    Q_OBJECT

public:
    // The application data folder + "/noxa_cache.sqlite".
    static QString defaultPath();

    explicit AppDatabase(QString path, QObject *parent = nullptr);
    ~AppDatabase() override;

    QString path() const { return m_path; }

    // The first column of the first row of `sql` (null when there is none).
    // Values are bound positionally; outside text never becomes SQL.
    QCoro::Task<QVariant> scalar(QString sql, QVariantList binds = {});

    // Runs `work` with the connection on the database thread. A DatabaseError
    // thrown there is thrown again to the awaiting caller.
    template <typename T> QCoro::Task<T> run(std::function<T(QSqlDatabase &)> work) {
        // Posting happens here, outside any coroutine frame; only the wait for
        // the result is a coroutine.
        auto promise = std::make_shared<QPromise<Result<T>>>();
        QFuture<Result<T>> future = promise->future();
        promise->start();
        QMetaObject::invokeMethod(m_worker, [this, promise, work = std::move(work)] {
            Result<T> result{};
            try {
                QSqlDatabase db = connection();
                result.value = work(db);
            } catch (const std::exception &e) {
                result.error = QString::fromUtf8(e.what());
            }
            promise->addResult(std::move(result));
            promise->finish();
        });
        return awaitResult<T>(std::move(future));
    }

private:
    template <typename T> struct Result {
        T value;
        QString error;
    };

    template <typename T> static QCoro::Task<T> awaitResult(QFuture<Result<T>> future) {
        Result<T> result = co_await future;
        if (!result.error.isEmpty())
            throw DatabaseError(result.error.toStdString());
        co_return result.value;
    }

    // The connection of the database thread, opened on first use. Callers
    // hold the handle only for one job, so closing it at the end is clean.
    QSqlDatabase connection();

    QString m_path;
    QString m_connectionName;
    QThread m_thread;
    QObject *m_worker = nullptr; // lives on m_thread; jobs are queued to it
};

} // namespace noxa
