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

DanmakuComposer::DanmakuComposer(int bands, std::function<void(quint64)> finished)
    : m_bands(chooseBands(bands)), m_onFinished(std::move(finished)) {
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
    m_idle.notify_all();
    m_bandWake.notify_all();
    for (std::thread &t : m_threads)
        t.join();
}

quint64 DanmakuComposer::submit(QSize size, double ratio, std::vector<Piece> pieces) {
    auto job = std::make_unique<Job>();
    job->size = size;
    job->ratio = ratio;
    job->pieces = std::make_shared<std::vector<Piece>>(std::move(pieces));
    quint64 generation;
    {
        std::lock_guard lock(m_mutex);
        generation = job->generation = ++m_submitted;
        m_pending = std::move(job);
    }
    m_wake.notify_one();
    return generation;
}

bool DanmakuComposer::useNewest(const std::function<void(const Picture &)> &use) {
    // Held for the whole use: the laying goes on meanwhile, into the other
    // picture, and only the hand-over of a finished one waits.
    std::lock_guard lock(m_mutex);
    if (!m_finished)
        return false;
    use(m_pictures[size_t(m_front)]);
    return true;
}

quint64 DanmakuComposer::finishedGeneration() const {
    std::lock_guard lock(m_mutex);
    return m_finished ? m_pictures[size_t(m_front)].generation : 0;
}

void DanmakuComposer::hold() {
    std::unique_lock lock(m_mutex);
    m_held = true;
    m_idle.wait(lock, [&] { return !m_laying || m_stopping; });
}

void DanmakuComposer::release() {
    {
        std::lock_guard lock(m_mutex);
        m_held = false;
    }
    m_wake.notify_one();
}

void DanmakuComposer::lay(const danmaku_image::Pixels &pixels, const std::vector<Piece> &pieces, int firstRow,
                          int endRow) {
    for (const Piece &piece : pieces) {
        if (!piece.image)
            continue;
        const DanmakuCoverage &coverage = piece.image->draw();
        if (coverage.isNull())
            continue;
        const QPoint at = piece.at + coverage.offset;
        if (at.y() >= endRow || at.y() + coverage.height <= firstRow)
            continue;
        danmaku_image::blendRows(pixels, at, coverage, piece.colour, firstRow, endRow);
    }
}

void DanmakuComposer::run() {
    lowerThisThread();
    for (;;) {
        std::unique_ptr<Job> job;
        int back;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [&] { return m_stopping || (m_pending && !m_held); });
            if (m_stopping)
                return;
            job = std::move(m_pending);
            back = m_finished ? 1 - m_front : m_front;
            m_laying = true;
        }
        // Nobody reads the picture that is not on show.
        Picture &picture = m_pictures[size_t(back)];
        picture.pieces.reset();
        if (picture.image.size() != job->size) {
            picture.image = QImage(job->size, QImage::Format_ARGB32_Premultiplied);
            picture.image.fill(Qt::transparent);
            picture.firstRow = picture.endRow = 0;
        }
        m_job = job.get();
        // Texts no frame has shown yet are drawn first, all on this thread:
        // each thread that draws text keeps its own cache of the glyphs it
        // drew (megabytes with thousands of distinct characters).
        for (const Piece &piece : *job->pieces)
            if (piece.image && !piece.image->drawn())
                piece.image->draw();
        // Rows a comment will touch; the rest of the picture is clear once
        // what it held before is cleared.
        int first = job->size.height();
        int end = 0;
        for (const Piece &piece : *job->pieces) {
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
        const quint64 generation = job->generation;
        {
            std::lock_guard lock(m_mutex);
            picture.generation = generation;
            picture.ratio = job->ratio;
            picture.firstRow = std::min(first, end);
            picture.endRow = end;
            picture.pieces = std::move(job->pieces);
            m_front = back;
            m_finished = true;
            m_laying = false;
        }
        m_idle.notify_all();
        if (m_onFinished)
            m_onFinished(generation);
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
    lay(pixels, *m_job->pieces, top, bottom);
}

} // namespace noxa
