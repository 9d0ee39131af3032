#include "core/utils/program_exit.h"

#include "core/logging/app_logger.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QTimer>

#include <atomic>

namespace noxa {

namespace {

std::atomic<int> g_work{0};

CancelToken &exitToken() {
    static CancelToken token = CancelToken::create();
    return token;
}

} // namespace

CancelToken ProgramExit::token() { return exitToken(); }

bool ProgramExit::begun() { return exitToken().isCancelled(); }

void ProgramExit::begin() { exitToken().cancel(); }

ProgramExit::Work::Work() { ++g_work; }

ProgramExit::Work::~Work() { --g_work; }

int ProgramExit::workUnderWay() { return g_work.load(); }

bool ProgramExit::settle(std::chrono::milliseconds limit) {
    begin();
    if (QCoreApplication::instance() && g_work.load() > 0) {
        // The ended waits resume on the loop's next turns; the loop stops as
        // soon as the last one has gone on (or the limit passed).
        QEventLoop loop;
        QElapsedTimer elapsed;
        elapsed.start();
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
            if (g_work.load() <= 0 || elapsed.elapsed() >= limit.count())
                loop.quit();
        });
        poll.start(std::chrono::milliseconds(5));
        loop.exec();
    }
    // What the ended work handed to deleteLater (its replies, finished jobs).
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const int left = g_work.load();
    if (left > 0)
        AppLogger::general().warning(QStringLiteral("Work still under way when the program left: %1").arg(left));
    return left <= 0;
}

void ProgramExit::resetForTesting() { exitToken() = CancelToken::create(); }

} // namespace noxa
