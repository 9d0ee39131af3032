#include "core/utils/heap_release.h"

#include <QCoreApplication>
#include <QThreadPool>
#include <QTimer>

#include <atomic>
#include <chrono>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace noxa {

namespace {
std::atomic_bool g_scheduled{false};
std::atomic_int g_done{0};
} // namespace

void releaseFreedHeapSoon() {
    QCoreApplication *app = QCoreApplication::instance();
    if (!app || g_scheduled.exchange(true))
        return;
    // The second lets the rest of the leave go first (the page's items go by
    // deferred deletes, the engine's last threads end); the trim itself
    // walks every arena, so it runs on a worker, not between two frames.
    QMetaObject::invokeMethod(app, [app] {
        QTimer::singleShot(std::chrono::seconds(1), app, [] {
            g_scheduled = false;
            QThreadPool::globalInstance()->start([] {
#if defined(__GLIBC__)
                malloc_trim(0);
#endif
                ++g_done;
            });
        });
    }, Qt::QueuedConnection);
}

void tuneHeapForLongSessions() {
#if defined(__GLIBC__)
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
    mallopt(M_TRIM_THRESHOLD, 1024 * 1024);
#endif
}

int heapReleasesDone() { return g_done.load(); }

} // namespace noxa
