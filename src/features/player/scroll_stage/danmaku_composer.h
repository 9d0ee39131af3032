#pragma once

#include "features/player/scroll_stage/danmaku_image.h"

#include <QImage>
#include <QPoint>
#include <QRgb>
#include <QSize>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace noxa {

// Draws the comments' texts and lays the comments of a frame into a picture
// on threads of its own, so that neither the GUI thread nor the scene graph's
// render thread (which also draws the video) waits while texts are drawn and
// thousands of comments are laid. The canvas
// hands over what a frame shows and, at a later frame, copies the picture
// once it is finished; a state handed over while an older one still waits
// replaces it, so a slow machine shows fewer pictures rather than older ones.
// There is one picture: it is laid only after the last one was copied (or
// passed over), so it costs the memory of one frame. The picture is split
// into bands laid at once on several threads; the threads run at a lower
// priority than the rest of the process, so that on a busy machine the
// video's threads come first and the comments wait.
class DanmakuComposer {
public:
    struct Piece {
        std::shared_ptr<DanmakuTextImage> image; // drawn here if no frame drew it yet
        QPoint at; // the comment's top-left in the picture, physical pixels
        QRgb colour;
    };
    struct Picture {
        QImage image; // premultiplied 32-bit, transparent where nothing is
        quint64 generation = 0;
        // The rows that hold something: firstRow..endRow - 1.
        int firstRow = 0;
        int endRow = 0;
    };

    // `bands` threads lay each picture (0: chosen from the processor count).
    explicit DanmakuComposer(int bands = 0);
    ~DanmakuComposer();
    DanmakuComposer(const DanmakuComposer &) = delete;
    DanmakuComposer &operator=(const DanmakuComposer &) = delete;

    // Hands over a frame's comments, in the order they are drawn (later ones
    // over earlier ones), for a picture of `size`. Returns its generation.
    quint64 submit(QSize size, std::vector<Piece> pieces);
    // Gives the picture finished since the last one was used to `use`, and
    // answers whether there was one. With a generation, first waits for the
    // picture of that generation (or a later one), passing over older ones.
    bool useFinished(const std::function<void(const Picture &)> &use, quint64 waitFor = 0);
    int bands() const { return m_bands; }
    // The bands of a composer made without a count.
    static int defaultBands();

private:
    struct Job {
        QSize size;
        std::vector<Piece> pieces;
        quint64 generation = 0;
    };
    enum class State { Free, Busy, Finished };
    void run();
    void helper(int band);
    // Every band's thread lays its band; returns when all did.
    void layBands();
    void layBand(int band);

    const int m_bands;
    std::mutex m_mutex;
    std::condition_variable m_wake;     // a job came, the picture came free, or the end
    std::condition_variable m_finished; // the picture is laid
    std::unique_ptr<Job> m_pending;
    quint64 m_submitted = 0;
    State m_state = State::Free;
    Picture m_picture;
    bool m_stopping = false;

    // The job being laid, band by band.
    std::mutex m_bandMutex;
    std::condition_variable m_bandWake;
    std::condition_variable m_bandDone;
    const Job *m_job = nullptr;
    danmaku_image::Pixels m_pixels;
    int m_clearFirst = 0;
    int m_clearEnd = 0;
    quint64 m_round = 0;
    int m_bandsLeft = 0;

    std::vector<std::thread> m_threads;
};

} // namespace noxa
