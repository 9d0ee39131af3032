#pragma once

#include "features/player/scroll_stage/danmaku_image.h"

#include <QImage>
#include <QPoint>
#include <QRgb>
#include <QSize>

#include <array>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_set>
#include <vector>

namespace noxa {

// Draws the comments' texts and lays the comments of a frame into a picture
// on threads of its own, so that neither the GUI thread nor the scene graph's
// render thread (which also draws the video) waits while texts are drawn and
// thousands of comments are laid. The canvas hands over what a frame shows;
// a state handed over while an older one still waits replaces it, so a slow
// machine shows fewer pictures rather than older ones. The newest finished
// picture stays whole and readable until a newer one is finished, however
// long the laying takes: a frame never waits for the composer, and never
// finds nothing to show once one picture was laid. Two pictures, then: the
// one on show and the one being laid. New texts are drawn on a thread of
// their own; a picture waits for them a little, then is laid without those
// still missing and laid again once they come. The picture is split into
// bands laid at once on several threads; all these threads run at a lower
// priority than the rest of the process, so that on a busy machine the
// video's threads come first and the comments come late.
class DanmakuComposer {
public:
    struct Piece {
        std::shared_ptr<DanmakuTextImage> image; // drawn here if no frame drew it yet
        QPoint at; // the comment's top-left in the picture, physical pixels
        QRgb colour;
    };
    using Pieces = std::shared_ptr<const std::vector<Piece>>;
    struct Picture {
        QImage image; // premultiplied 32-bit, transparent where nothing is
        quint64 generation = 0;
        // The pixel ratio the pieces were placed at.
        double ratio = 0.0;
        // The rows that hold something: firstRow..endRow - 1.
        int firstRow = 0;
        int endRow = 0;
        // What it shows, in the order laid.
        Pieces pieces;
        // False when comments of its state were left out, their texts not
        // drawn yet; a picture of the same state with them follows.
        bool whole = true;
        // Counts the pictures finished.
        quint64 serial = 0;
    };

    // `bands` threads lay each picture (0: chosen from the processor count).
    // `finished` is called on the composer's thread after each picture is
    // finished, outside its locks.
    explicit DanmakuComposer(int bands = 0, std::function<void(quint64 generation)> finished = {});
    ~DanmakuComposer();
    DanmakuComposer(const DanmakuComposer &) = delete;
    DanmakuComposer &operator=(const DanmakuComposer &) = delete;

    // Hands over a frame's comments, in the order they are drawn (later ones
    // over earlier ones), for a picture of `size` at `ratio`. Returns its
    // generation.
    quint64 submit(QSize size, double ratio, std::vector<Piece> pieces);
    // Gives the newest finished picture to `use` (no newer one replaces it
    // meanwhile); false when none was finished yet. Never waits for laying.
    bool useNewest(const std::function<void(const Picture &)> &use);
    // The generation of the newest finished picture (0: none yet).
    quint64 finishedGeneration() const;
    // How many pictures were finished (the serial of the newest); takes no
    // lock, so a frame that finds nothing new never waits on the composer's
    // threads.
    quint64 finishedPictures() const;
    int bands() const { return m_bands; }
    // The processor time the last picture took to lay, over all its bands
    // (0 before the first): what one more picture a second costs.
    double lastPictureCpuMs() const { return double(m_lastLayingNs.load(std::memory_order_relaxed)) / 1e6; }
    // The bands of a composer made without a count.
    static int defaultBands();

    // Lays `pieces` over the rows firstRow..endRow - 1 of `pixels` on the
    // calling thread, drawing the texts no frame drew yet.
    // Stops early once `abandon` is set.
    static void lay(const danmaku_image::Pixels &pixels, const std::vector<Piece> &pieces, int firstRow, int endRow,
                    const std::atomic<bool> *abandon = nullptr);

    // For tests: while held, nothing is laid (a machine too busy to give the
    // composer any time); released, the newest state is. Returns once the
    // picture being laid, if any, is finished.
    void hold();
    void release();

private:
    struct Job {
        QSize size;
        double ratio = 0.0;
        std::shared_ptr<const std::vector<Piece>> pieces;
        quint64 generation = 0;
    };
    void run();
    void drawTexts();
    static std::vector<std::shared_ptr<DanmakuTextImage>> textsToDraw(const std::vector<Piece> &pieces);
    // The next text of the queue not drawn yet, taken off it; null when none.
    std::shared_ptr<DanmakuTextImage> nextText();
    void textCame();
    void drawLateTexts();
    void helper(int band);
    // Every band's thread lays its band; returns when all are done with it
    // (false, having laid nothing, once the composer is going).
    bool layBands();
    void layBand(int band);

    const int m_bands;
    const std::function<void(quint64)> m_onFinished;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake; // a job came, the hold ended, or the end
    std::shared_ptr<Job> m_pending;
    quint64 m_submitted = 0;
    bool m_held = false;
    bool m_laying = false;
    std::condition_variable m_idle; // the picture being laid is finished
    bool m_stopping = false;
    // The picture on show (m_front, once m_finished) and the one being laid.
    std::array<Picture, 2> m_pictures;
    int m_front = 0;
    bool m_finished = false;
    std::atomic<quint64> m_finishedCount{0};
    // A text was drawn since the last picture was begun.
    bool m_textsCame = false;

    // The texts of the newest state laid that are not drawn yet, the most
    // urgent first, each once.
    std::mutex m_textMutex;
    std::condition_variable m_textWake;
    std::deque<std::shared_ptr<DanmakuTextImage>> m_texts;

    // The job being laid, band by band.
    std::mutex m_bandMutex;
    std::condition_variable m_bandWake;
    std::condition_variable m_bandDone;
    const std::vector<Piece> *m_laid = nullptr;
    danmaku_image::Pixels m_pixels;
    int m_clearFirst = 0;
    int m_clearEnd = 0;
    quint64 m_round = 0;
    int m_bandsLeft = 0;
    // The composer is going: bands being laid stop.
    std::atomic<bool> m_abandon{false};
    // Which pixels of the picture being laid are opaque, for the bands laid
    // from the topmost comment down (each band its own rows).
    danmaku_image::Opacity m_opaque;
    std::atomic<qint64> m_layingNs{0};
    std::atomic<qint64> m_lastLayingNs{0};

    std::vector<std::thread> m_threads;
};

} // namespace noxa
