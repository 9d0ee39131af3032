#include "features/player/scroll_stage/danmaku_composer.h"

#include <QThread>

#include <algorithm>
#include <chrono>
#include <cstring>

#if defined(Q_OS_LINUX)
#include <pthread.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <time.h>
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

// The texts keep the process's own priority: a comment whose text was never
// drawn is in no picture at all, and beside two dozen busy processes a
// lowered thread drew so few that the pictures held none of the comments on
// screen. Drawing a text costs about a millisecond, laying all of them each
// frame many times that.
void nameTextThread() {
#if defined(Q_OS_LINUX)
    pthread_setname_np(pthread_self(), "danmaku-text");
#endif
}

// How long a picture waits for its new texts before it is laid without the
// rest of them.
constexpr int kTextWaitMs = 12;
// Comments covering a band this many times over are laid from the topmost
// down.
constexpr double kDeepFromTheTop = 20.0;

// How long the laying thread draws late texts itself before it lays the
// picture with those drawn by then.
constexpr int kLateDrawMs = 20;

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
    m_threads.emplace_back([this] { drawTexts(); });
    for (int band = 1; band < m_bands; ++band)
        m_threads.emplace_back([this, band] { helper(band); });
}

DanmakuComposer::~DanmakuComposer() {
    {
        std::scoped_lock lock(m_mutex, m_bandMutex, m_textMutex);
        m_stopping = true;
    }
    // The bands being laid end early; the picture they lay is never shown.
    m_abandon.store(true, std::memory_order_relaxed);
    m_wake.notify_all();
    m_idle.notify_all();
    m_bandWake.notify_all();
    m_textWake.notify_all();
    for (std::thread &t : m_threads)
        t.join();
}

quint64 DanmakuComposer::submit(QSize size, double ratio, std::vector<Piece> pieces) {
    auto job = std::make_shared<Job>();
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

quint64 DanmakuComposer::finishedPictures() const { return m_finishedCount.load(std::memory_order_acquire); }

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
                          int endRow, const std::atomic<bool> *abandon) {
    for (const Piece &piece : pieces) {
        if (abandon && abandon->load(std::memory_order_relaxed))
            return;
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
    // A state whose picture left texts undrawn: laid again, with more of
    // them drawn, until it is whole or a newer one replaces it.
    std::shared_ptr<Job> unfinished;
    for (;;) {
        std::shared_ptr<Job> job;
        int back;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock,
                        [&] { return m_stopping || (!m_held && (m_pending || (unfinished && m_textsCame))); });
            if (m_stopping)
                return;
            job = m_pending ? std::move(m_pending) : std::move(unfinished);
            m_pending.reset();
            unfinished.reset();
            m_textsCame = false;
            back = m_finished ? 1 - m_front : m_front;
            m_laying = true;
        }
        // Nobody reads the picture that is not on show.
        Picture &picture = m_pictures[size_t(back)];
        if (picture.image.size() != job->size) {
            picture.image = QImage(job->size, QImage::Format_ARGB32_Premultiplied);
            picture.image.fill(Qt::transparent);
            picture.firstRow = picture.endRow = 0;
        }
        // Texts no frame has shown yet are drawn on a thread of their own
        // (each thread that draws text keeps its own cache of the glyphs it
        // drew, megabytes with thousands of distinct characters). Drawing
        // one takes a millisecond or more, and many come at once (a crowded
        // second, a busy machine that let them pile up): the picture waits
        // for them only so long, then is laid with the comments drawn so
        // far, and laid again as the others come, so that the comments on
        // show go on moving meanwhile.
        const std::vector<std::shared_ptr<DanmakuTextImage>> missing = textsToDraw(*job->pieces);
        if (!missing.empty()) {
            {
                // What this state shows replaces what the states before
                // asked for: a text whose comments left the view is drawn
                // only if they come back.
                std::lock_guard lock(m_textMutex);
                m_texts.assign(missing.begin(), missing.end());
            }
            m_textWake.notify_one();
            size_t next = 0;
            {
                std::unique_lock lock(m_mutex);
                m_wake.wait_for(lock, std::chrono::milliseconds(kTextWaitMs), [&] {
                    while (next < missing.size() && missing[next]->drawn())
                        ++next;
                    return m_stopping || next == missing.size();
                });
            }
            // Still late: the text thread is starved (a machine whose
            // processors are all taken) or has hundreds to draw. This thread
            // draws beside it for a while, from the same end of the queue,
            // so that the comments entering the view are not left out of
            // picture after picture.
            if (next < missing.size())
                drawLateTexts();
        }
        bool whole = true;
        for (const auto &text : missing)
            whole = whole && text->drawn();
        std::shared_ptr<const std::vector<Piece>> laid = job->pieces;
        if (!whole) {
            auto some = std::make_shared<std::vector<Piece>>();
            for (const Piece &piece : *job->pieces)
                if (piece.image && piece.image->drawn())
                    some->push_back(piece);
            laid = std::move(some);
        }
        // Rows a comment will touch; the rest of the picture is clear once
        // what it held before is cleared.
        int first = job->size.height();
        int end = 0;
        for (const Piece &piece : *laid) {
            const DanmakuCoverage *coverage = piece.image ? piece.image->drawn() : nullptr;
            if (!coverage || coverage->isNull())
                continue;
            const int top = piece.at.y() + coverage->offset.y();
            first = std::min(first, std::max(0, top));
            end = std::max(end, std::min(job->size.height(), top + coverage->height));
        }
        m_laid = laid.get();
        m_pixels = {picture.image.bits(), picture.image.width(), picture.image.height(), picture.image.bytesPerLine()};
        if (m_opaque.words * 64 < job->size.width() ||
            m_opaque.bits.size() < size_t(m_opaque.words) * size_t(job->size.height()))
            m_opaque.resize(job->size);
        m_layingNs.store(0, std::memory_order_relaxed);
        m_clearFirst = picture.firstRow;
        m_clearEnd = picture.endRow;
        const bool laidAll = layBands();
        m_laid = nullptr;
        m_pixels = {};
        if (!laidAll)
            return;
        m_lastLayingNs.store(m_layingNs.load(std::memory_order_relaxed), std::memory_order_relaxed);
        const quint64 generation = job->generation;
        {
            std::lock_guard lock(m_mutex);
            // The composer is going: the bands may be half laid, and whoever
            // was told of finished pictures may be gone already.
            if (m_stopping)
                return;
            picture.generation = generation;
            picture.ratio = job->ratio;
            picture.firstRow = std::min(first, end);
            picture.endRow = end;
            picture.pieces = std::move(laid);
            picture.whole = whole;
            picture.serial = m_finishedCount.load(std::memory_order_relaxed) + 1;
            // The picture no longer on show keeps no comment alive.
            if (back != m_front)
                m_pictures[size_t(m_front)].pieces.reset();
            m_front = back;
            m_finished = true;
            m_laying = false;
            // Read without the lock by frames that only ask whether there
            // is anything new.
            m_finishedCount.store(picture.serial, std::memory_order_release);
            if (!whole)
                unfinished = std::move(job);
        }
        m_idle.notify_all();
        if (m_onFinished)
            m_onFinished(generation);
    }
}

// The texts of `pieces` not drawn yet, each once, those of the comments
// furthest right first: a scrolling comment enters there, and the newest
// are the ones a starved text thread would otherwise draw last, while the
// older ones it drew long ago go on showing further left.
std::vector<std::shared_ptr<DanmakuTextImage>> DanmakuComposer::textsToDraw(const std::vector<Piece> &pieces) {
    std::vector<const Piece *> undrawn;
    for (const Piece &piece : pieces)
        if (piece.image && !piece.image->drawn())
            undrawn.push_back(&piece);
    std::stable_sort(undrawn.begin(), undrawn.end(),
                     [](const Piece *a, const Piece *b) { return a->at.x() > b->at.x(); });
    std::vector<std::shared_ptr<DanmakuTextImage>> out;
    std::unordered_set<const DanmakuTextImage *> seen;
    for (const Piece *piece : undrawn)
        if (seen.insert(piece->image.get()).second)
            out.push_back(piece->image);
    return out;
}

std::shared_ptr<DanmakuTextImage> DanmakuComposer::nextText() {
    std::lock_guard lock(m_textMutex);
    while (!m_texts.empty()) {
        std::shared_ptr<DanmakuTextImage> text = std::move(m_texts.front());
        m_texts.pop_front();
        // Nor one whose comments have all gone: only the queue holds it.
        if (!text->drawn() && text.use_count() > 1)
            return text;
    }
    return nullptr;
}

void DanmakuComposer::textCame() {
    {
        std::lock_guard lock(m_mutex);
        m_textsCame = true;
    }
    m_wake.notify_all();
}

void DanmakuComposer::drawLateTexts() {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kLateDrawMs);
    while (!m_abandon.load(std::memory_order_relaxed) && std::chrono::steady_clock::now() < until) {
        const std::shared_ptr<DanmakuTextImage> text = nextText();
        if (!text)
            return;
        text->draw();
        textCame();
    }
}

void DanmakuComposer::drawTexts() {
    nameTextThread();
    for (;;) {
        {
            std::unique_lock lock(m_textMutex);
            m_textWake.wait(lock, [&] { return m_stopping || !m_texts.empty(); });
            if (m_stopping)
                return;
        }
        if (const std::shared_ptr<DanmakuTextImage> text = nextText()) {
            text->draw();
            textCame();
        }
    }
}

// Returns only once every band's thread is out of its band: they lay into
// the picture and read the comments through members that the laying thread
// clears next, and that the composer's end takes away. A round is begun only
// while the composer stays, and a helper leaves only when no round is begun
// that it has not laid, so the wait always ends.
bool DanmakuComposer::layBands() {
    {
        std::lock_guard lock(m_bandMutex);
        if (m_stopping)
            return false;
        m_bandsLeft = m_bands - 1;
        ++m_round;
    }
    m_bandWake.notify_all();
    layBand(0);
    std::unique_lock lock(m_bandMutex);
    m_bandDone.wait(lock, [&] { return m_bandsLeft == 0; });
    return true;
}

void DanmakuComposer::helper(int band) {
    lowerThisThread();
    quint64 seen = 0;
    for (;;) {
        {
            std::unique_lock lock(m_bandMutex);
            m_bandWake.wait(lock, [&] { return m_stopping || m_round != seen; });
            if (m_round == seen)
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

namespace {

// CPU time of the calling thread, in nanoseconds.
qint64 threadCpuNs() {
#if defined(Q_OS_LINUX)
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
#else
    return 0;
#endif
}

} // namespace

// One band of the picture: what it showed before cleared, then every comment
// laid over it, cut to the band's rows. Where comments lie many deep (a
// crowded episode in massive mode) they are laid from the topmost down, and
// each passes over the pixels those above it covered already: at 2000
// comments on 1280 × 800 (about 40 deep) one thread took 27–30 ms against
// 42–46 from the bottom up. A few deep, the bits cost more than they skip
// (500 comments, about 10 deep: 14–16 ms against 8–9), and the band is laid
// from the bottom up.
void DanmakuComposer::layBand(int band) {
    const qint64 began = threadCpuNs();
    const danmaku_image::Pixels &pixels = m_pixels;
    const int top = pixels.height * band / m_bands;
    const int bottom = pixels.height * (band + 1) / m_bands;
    for (int y = std::max(top, m_clearFirst); y < std::min(bottom, m_clearEnd); ++y)
        std::memset(pixels.bits + pixels.stride * y, 0, size_t(pixels.width) * 4);
    const std::vector<Piece> &pieces = *m_laid;
    double covered = 0.0;
    for (const Piece &piece : pieces) {
        const DanmakuCoverage *coverage = piece.image ? piece.image->drawn() : nullptr;
        if (!coverage || coverage->isNull())
            continue;
        const int y = piece.at.y() + coverage->offset.y();
        covered += double(std::max(0, std::min(bottom, y + coverage->height) - std::max(top, y))) * coverage->width;
    }
    const double area = double(std::max(1, bottom - top)) * std::max(1, pixels.width);
    if (covered < kDeepFromTheTop * area) {
        lay(pixels, pieces, top, bottom, &m_abandon);
    } else {
        m_opaque.clearRows(top, bottom);
        for (auto piece = pieces.rbegin(); piece != pieces.rend(); ++piece) {
            if (m_abandon.load(std::memory_order_relaxed))
                break;
            const DanmakuCoverage *coverage = piece->image ? piece->image->drawn() : nullptr;
            if (coverage && !coverage->isNull())
                danmaku_image::layUnder(pixels, m_opaque, piece->at + coverage->offset, *coverage, piece->colour, top,
                                        bottom);
        }
    }
    m_layingNs.fetch_add(threadCpuNs() - began, std::memory_order_relaxed);
}

} // namespace noxa
