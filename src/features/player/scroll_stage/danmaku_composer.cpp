#include "features/player/scroll_stage/danmaku_composer.h"

#include <QThread>

#include <algorithm>
#include <cstring>

#if defined(Q_OS_LINUX)
#include <pthread.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace noxa {

namespace {

// Comments may come a frame late; the video's frames may not. Linux gives a
// thread its own niceness, and a few steps make the scheduler prefer the
// decoder and the rasteriser when the processors are all busy, without
// starving the comments.
void lowerThisThread() {
#if defined(Q_OS_LINUX)
    setpriority(PRIO_PROCESS, id_t(syscall(SYS_gettid)), 5);
    pthread_setname_np(pthread_self(), "danmaku-lay");
#endif
}

int chooseBands(int asked) {
    if (asked > 0)
        return std::min(asked, 16);
    return std::clamp(QThread::idealThreadCount() / 2, 1, 4);
}

} // namespace

int DanmakuComposer::defaultBands() { return chooseBands(0); }

DanmakuComposer::DanmakuComposer(int bands) : m_bands(chooseBands(bands)) {
    m_threads.emplace_back([this] { run(); });
    for (int band = 1; band < m_bands; ++band)
        m_threads.emplace_back([this, band] { helper(band); });
}

DanmakuComposer::~DanmakuComposer() {
    {
        std::scoped_lock lock(m_mutex, m_bandMutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    m_bandWake.notify_all();
    for (std::thread &t : m_threads)
        t.join();
}

quint64 DanmakuComposer::submit(QSize size, std::vector<Piece> pieces) {
    auto job = std::make_unique<Job>();
    job->size = size;
    job->pieces = std::move(pieces);
    quint64 generation;
    {
        std::lock_guard lock(m_mutex);
        generation = job->generation = ++m_submitted;
        m_pending = std::move(job);
    }
    m_wake.notify_one();
    return generation;
}

bool DanmakuComposer::useFinished(const std::function<void(const Picture &)> &use, quint64 waitFor) {
    std::unique_lock lock(m_mutex);
    if (waitFor) {
        m_finished.wait(lock, [&] {
            if (m_state == State::Finished && m_picture.generation < waitFor) {
                // An older picture no frame will show: passed over.
                m_state = State::Free;
                m_wake.notify_one();
            }
            return m_stopping || (m_state == State::Finished && m_picture.generation >= waitFor);
        });
    }
    if (m_state != State::Finished)
        return false;
    // Finished, the picture is left alone until it is free again.
    lock.unlock();
    use(m_picture);
    lock.lock();
    m_state = State::Free;
    lock.unlock();
    m_wake.notify_one();
    return true;
}

void DanmakuComposer::run() {
    lowerThisThread();
    for (;;) {
        std::unique_ptr<Job> job;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [&] { return m_stopping || (m_pending && m_state == State::Free); });
            if (m_stopping)
                return;
            job = std::move(m_pending);
            m_state = State::Busy;
        }
        Picture &picture = m_picture;
        if (picture.image.size() != job->size) {
            picture.image = QImage(job->size, QImage::Format_ARGB32_Premultiplied);
            picture.image.fill(Qt::transparent);
            picture.firstRow = picture.endRow = 0;
        }
        m_job = job.get();
        // Texts no frame has shown yet are drawn first, all on this thread:
        // each thread that draws text keeps its own cache of the glyphs it
        // drew (megabytes with thousands of distinct characters).
        for (const Piece &piece : job->pieces)
            if (piece.image && !piece.image->drawn())
                piece.image->draw();
        // Rows a comment will touch; the rest of the picture is clear once
        // what it held before is cleared.
        int first = job->size.height();
        int end = 0;
        for (const Piece &piece : job->pieces) {
            const DanmakuCoverage *coverage = piece.image ? piece.image->drawn() : nullptr;
            if (!coverage || coverage->isNull())
                continue;
            const int top = piece.at.y() + coverage->offset.y();
            first = std::min(first, std::max(0, top));
            end = std::max(end, std::min(job->size.height(), top + coverage->height));
        }
        m_pixels = {picture.image.bits(), picture.image.width(), picture.image.height(), picture.image.bytesPerLine()};
        m_clearFirst = picture.firstRow;
        m_clearEnd = picture.endRow;
        layBands();
        m_job = nullptr;
        m_pixels = {};
        {
            std::lock_guard lock(m_mutex);
            picture.generation = job->generation;
            picture.firstRow = std::min(first, end);
            picture.endRow = end;
            m_state = State::Finished;
        }
        m_finished.notify_all();
    }
}

void DanmakuComposer::layBands() {
    {
        std::lock_guard lock(m_bandMutex);
        m_bandsLeft = m_bands - 1;
        ++m_round;
    }
    m_bandWake.notify_all();
    layBand(0);
    std::unique_lock lock(m_bandMutex);
    m_bandDone.wait(lock, [&] { return m_bandsLeft == 0 || m_stopping; });
}

void DanmakuComposer::helper(int band) {
    lowerThisThread();
    quint64 seen = 0;
    for (;;) {
        {
            std::unique_lock lock(m_bandMutex);
            m_bandWake.wait(lock, [&] { return m_stopping || m_round != seen; });
            if (m_stopping)
                return;
            seen = m_round;
        }
        layBand(band);
        {
            std::lock_guard lock(m_bandMutex);
            --m_bandsLeft;
        }
        m_bandDone.notify_one();
    }
}

// One band of the picture: what it showed before cleared, then every comment
// laid over it in order, cut to the band's rows.
void DanmakuComposer::layBand(int band) {
    const danmaku_image::Pixels &pixels = m_pixels;
    const int top = pixels.height * band / m_bands;
    const int bottom = pixels.height * (band + 1) / m_bands;
    for (int y = std::max(top, m_clearFirst); y < std::min(bottom, m_clearEnd); ++y)
        std::memset(pixels.bits + pixels.stride * y, 0, size_t(pixels.width) * 4);
    for (const Piece &piece : m_job->pieces) {
        const DanmakuCoverage *coverage = piece.image ? piece.image->drawn() : nullptr;
        if (!coverage || coverage->isNull())
            continue;
        const QPoint at = piece.at + coverage->offset;
        if (at.y() >= bottom || at.y() + coverage->height <= top)
            continue;
        danmaku_image::blendRows(pixels, at, *coverage, piece.colour, top, bottom);
    }
}

} // namespace noxa
