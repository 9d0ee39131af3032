// Comments over a playing video, in the real player: the player page with the
// real engine plays a movie from the stand-in server in a 1280×800 window, and
// rounds with N comments held on screen alternate with rounds of the same
// player without comments. A timed tool, not a test:
//
//   xvfb-run -a -s "-screen 0 1280x800x24" build/benchmarks/danmaku_canvas_bench [seconds-per-round=8] [pairs=3] [counts=500,2000] [sizes=1.7,2.0]
//
// Sizes are the comment settings' font size (the settings page's 0.5..2.0):
// each is stored in the settings and taken by the player as a user's change
// is, so the text is drawn at the size the program draws it (1.7, the
// default, is 42.5 px; 2.0, the largest, 50 px).
//
// The player opens over an item's page as in the program (its play button
// turning while the player plays). Comments go into the page's own canvas (the
// one the comment engine feeds), with the player's comment settings at their
// defaults but the whole height in use and massive mode on, so that N comments
// fit, and full opacity, so that they can be counted on the frame; they arrive
// as fast as they leave, so they spread over the view as in playback. They
// look like real ones: 4 to 20 characters drawn from thousands of distinct
// CJK ideographs, kana, Latin letters, digits and punctuation, mostly white,
// the rest red, yellow, green, cyan or pink, all with their outline. A first
// round with comments at each size is not counted (the rasteriser's shaders
// are made once).
//
// What is drawn is counted on the frame, not in the model: every comment has
// a shade of its own (white ones stay within 16 levels of white). Frames are
// grabbed in two ways. Moving (no pause, the comments going on): the frame is
// judged against the picture it shows, the places of the state the composer
// laid it for, which on a busy machine is some frames behind the model's (how
// many is printed); every comment of that picture whose uncovered text is a
// third of its text must show its shade, the frame must not be black, and
// the film where no comment covers it must be as bright as the film (its
// colour bars each have a channel near full) where enough of it is
// uncovered. Paused: once the frames show the canvas as it stands, every
// comment is where the model has it. For each comment the pixels wholly
// inside its text (from the comment's own coverage) that no later comment's
// place covers are looked up on the frame; a comment whose uncovered text is
// at least a third of its text is checked, and counts as drawn only when most
// of that uncovered text shows its shade. With massive mode on most comments
// lie under others, so at each size a round of comments that do not overlap
// (massive mode off, scrolling comments over the whole height) checks every
// comment on screen, moving and paused. A round fails (and the tool exits
// with 1) when a checked comment is not drawn or a moving frame is dark. The
// frames are grabbed before and after the timed part of each round with
// comments, so the grab costs nothing measured; NOXA_DANMAKU_SHOT=prefix
// saves each grabbed frame as prefix_NNN_kind.png. NOXA_DANMAKU_BUSY=n runs
// the tool beside n programs that each keep a processor busy, ended with it.
// benchmarks/danmaku_canvas_outside.sh grabs the screen from outside while
// it runs. The allocator is set as the program sets it, first thing
// (`tuneHeapForLongSessions`); NOXA_DANMAKU_UNTUNED=1 leaves it as glibc has
// it, to compare.
//
// Both sides ask for frames the same way, on the same clock: an item in the
// window asks for the next frame on every frame, as the canvas does while a
// comment moves, so the CPU per frame of the two sides compares the same
// frames; a round whose frame rate falls far below its side's is marked.
// Each round reports the comments on screen (median of samples), the window's
// frames per second, the video's frames shown and dropped per second
// (libmpv's own counts), the process's CPU time per frame and per second
// (every thread: the GUI, the scene graph's renderer, the software
// rasteriser's threads, the engine's decoders, the comments' own) and its
// resident and proportional memory. Memory is read the same way on both
// sides: each round starts with the allocator's free pages handed back (on the
// side with comments right after the grab that counts them, whose megabytes
// are the tool's own), and ends with the memory read as the process holds it,
// free pages the allocator kept included. What the allocator then gives back
// when asked, the heap in use and the bytes of the comments' own images are
// printed beside it. Each figure is given over the pairs as minimum, median
// (of an even number, the mean of the middle two) and maximum; "added" is the
// CPU per frame the comments add. The load is printed before and after each
// round: the machine is shared, so compare ratios of pairs.

#include "core/danmu_api/danmu_api_service.h"
#include "core/providers/danmu_api_service_provider.h"
#include "core/settings/danmaku_settings.h"
#include "core/utils/heap_release.h"
#include "features/player/mpv_video_item.h"
#include "features/player/player_page.h"
#include "features/player/scroll_stage/danmaku_screen.h"
#include "support/player_harness.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QPointer>
#include <QProcess>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QRandomGenerator>
#include <QSet>
#include <QSettings>
#include <QSGRendererInterface>
#include <QSGSimpleRectNode>
#include <QTemporaryDir>
#include <QTimer>

#include <malloc.h>
#include <sys/resource.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

using namespace noxa;

namespace {

constexpr int kWidth = 1280;
// Frames grabbed while the comments move, in each round with comments.
constexpr int kMovingGrabs = 6;
constexpr int kHeight = 800;

// Characters comments are written with: the common CJK ideographs, kana,
// Latin letters, digits and the punctuation comments use. Thousands of
// distinct glyphs, as in a real episode; a handful would flatter any cache.
QString characterPool() {
    QString pool;
    for (char32_t c = 0x4E00; c < 0x4E00 + 3500; ++c)
        pool += QChar(c);
    for (char32_t c = 0x3041; c <= 0x3093; ++c)
        pool += QChar(c);
    for (char32_t c = 0x30A1; c <= 0x30F3; ++c)
        pool += QChar(c);
    for (int i = 0; i < 6; ++i) // Latin about as often as kana
        pool += QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789");
    pool += QStringLiteral("！？。，、…～!?.,~()（）【】「」 ");
    return pool;
}

// A shade of its own for each comment, so that the frame tells which comment
// a pixel belongs to: the base colour moved by up to 15 levels per channel,
// towards the middle (white stays white to the eye).
struct Shades {
    std::array<int, 6> next{};
    QRgb take(int base) {
        static const QRgb bases[] = {qRgb(255, 255, 255), qRgb(255, 0, 0),   qRgb(255, 255, 0),
                                     qRgb(0, 255, 0),     qRgb(0, 255, 255), qRgb(255, 0, 255)};
        const int k = next[size_t(base)]++ % 4096;
        const int d[3] = {k & 15, (k >> 4) & 15, (k >> 8) & 15};
        const QRgb b = bases[base];
        const int c[3] = {qRed(b), qGreen(b), qBlue(b)};
        int out[3];
        for (int i = 0; i < 3; ++i) // 255 - d or 16 + d: never a pure colour of the movie's bars
            out[i] = c[i] ? 255 - d[i] : 16 + d[i];
        return qRgb(out[0], out[1], out[2]);
    }
};

DanmakuContentItem randomComment(QRandomGenerator &rng, const QString &pool, Shades &shades) {
    DanmakuContentItem c;
    const int length = 4 + int(rng.bounded(17u));
    for (int i = 0; i < length; ++i)
        c.text += pool.at(int(rng.bounded(quint32(pool.size()))));
    c.text = c.text.trimmed();
    if (c.text.isEmpty())
        c.text = QStringLiteral("awsl");
    const quint32 roll = rng.bounded(10u);
    c.type = roll == 0 ? DanmakuItemType::Top : roll == 1 ? DanmakuItemType::Bottom : DanmakuItemType::Scroll;
    // Seven in ten white.
    const quint32 hue = rng.bounded(20u);
    c.color = QColor::fromRgb(shades.take(hue < 14 ? 0 : 1 + int(hue - 14) % 5));
    return c;
}

double cpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// Resident and proportional set sizes in MiB.
std::pair<double, double> memoryMiB() {
    QFile f(QStringLiteral("/proc/self/smaps_rollup"));
    double rss = 0, pss = 0;
    if (f.open(QIODevice::ReadOnly)) {
        for (const QByteArray &line : f.readAll().split('\n')) {
            const QList<QByteArray> parts = line.simplified().split(' ');
            if (parts.size() < 2)
                continue;
            if (parts[0] == "Rss:")
                rss = parts[1].toDouble() / 1024.0;
            else if (parts[0] == "Pss:")
                pss = parts[1].toDouble() / 1024.0;
        }
    }
    return {rss, pss};
}

void wait(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

template <typename T>
T *findItem(QQuickItem *root, const char *objectName) {
    if (!root)
        return nullptr;
    if (auto *hit = qobject_cast<T *>(root); hit && (!objectName || root->objectName() == QLatin1String(objectName)))
        return hit;
    for (QQuickItem *child : root->childItems())
        if (T *found = findItem<T>(child, objectName))
            return found;
    return nullptr;
}

int onScreen(const DanmakuScreen &screen) {
    const QRectF view(0, 0, screen.width(), screen.height());
    int n = 0;
    for (const auto &s : screen.snapshot())
        n += s.rect.intersects(view) ? 1 : 0;
    return n;
}

// Which pixels of a comment's cut are wholly inside its text (the comment's
// colour unmixed), row after row.
std::vector<bool> textMask(const DanmakuCoverage &c) {
    std::vector<bool> mask(size_t(c.width) * size_t(c.height), false);
    for (int y = 0; y < c.height; ++y) {
        const uchar *p = c.runs.data() + c.rows[size_t(y)];
        const uchar *end = c.runs.data() + c.rows[size_t(y) + 1];
        for (int x = 0; p < end;) {
            const int kind = *p >> 6;
            const int n = (*p & 63) + 1;
            ++p;
            for (int i = 0; i < n; ++i) {
                const bool text = kind == DanmakuCoverage::Text ||
                                  (kind == DanmakuCoverage::Mixed && p[2 * i] == 255 && p[2 * i + 1] == 255);
                mask[size_t(y) * size_t(c.width) + size_t(x + i)] = text;
            }
            if (kind == DanmakuCoverage::Mixed)
                p += 2 * n;
            x += n;
        }
    }
    return mask;
}

// Runs the event loop until `done` holds or `ms` ran out; answers `done`.
template <typename F>
bool waitUntil(F done, int ms) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms) {
        QEventLoop loop;
        QTimer::singleShot(10, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return done();
}

// A comment as laid into the frame: its pixels, where their cut's top-left
// lands in the canvas's picture, its shade, and its place in the model.
struct Placed {
    std::shared_ptr<const DanmakuCoverage> coverage;
    QPoint cut;
    QRgb shade;
    QRectF rect; // logical, in the canvas; empty when not known
};

// Comments on one grabbed frame: those laid on the view, those that can be
// checked (at least a third of their text not under a later comment's place;
// with `everyOne`, every comment with text on screen), and those of them
// drawn: most of their uncovered text in their own shade. And the video
// where no comment lies: its share as bright as the film (each colour bar of
// the stand-in's movie has a channel near full), against a layer that
// darkens it.
struct FrameCount {
    int model = 0;
    int expected = 0;
    int drawn = 0;
    double shownShare = 0; // of the checked comments' uncovered text, the share found
    bool black = false;    // every pixel of the frame black
    int open = 0;          // pixels of the video no comment covers (every second one counted)
    double bright = 0;     // of them, the share with a channel of 100 or more
    int missing() const { return expected - drawn; }
    // Too few open pixels to tell say nothing.
    bool dark() const { return black || (open >= 2000 && bright < 0.6); }
};

FrameCount judgeFrame(const QImage &shot, QQuickWindow *window, const DanmakuScreen &screen,
                      const std::vector<Placed> &placed, bool everyOne) {
    const double ratio = shot.width() / std::max(1.0, double(window->width()));
    const QPointF origin = screen.mapToScene(QPointF(0, 0));
    const QPoint originPx = (origin * ratio).toPoint();
    const QRect frame(QPoint(0, 0), shot.size());
    const QRect view = QRectF(origin * ratio, screen.size() * ratio).toAlignedRect().intersected(frame);
    FrameCount out;
    // Each comment's place: the cut of its pixels, where the canvas lays it.
    std::vector<QRect> rects;
    for (const auto &s : placed)
        rects.push_back(s.coverage && !s.coverage->isNull()
                            ? QRect(originPx + s.cut, QSize(s.coverage->width, s.coverage->height))
                            : QRect());
    // Who is on top where: places painted in the order drawn.
    std::vector<int> owner(size_t(shot.width()) * size_t(shot.height()), -1);
    for (size_t i = 0; i < rects.size(); ++i) {
        const QRect r = rects[i].intersected(view);
        for (int y = r.top(); y <= r.bottom(); ++y)
            std::fill_n(owner.begin() + qsizetype(y) * shot.width() + r.left(), r.width(), int(i));
    }
    // Pixels any comment covers at all.
    std::vector<bool> covered(owner.size(), false);
    for (size_t i = 0; i < rects.size(); ++i) {
        if (rects[i].isEmpty())
            continue;
        const DanmakuCoverage &c = *placed[i].coverage;
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x) {
                const QPoint at = rects[i].topLeft() + QPoint(x, y);
                if (frame.contains(at) && c.at(x, y).first > 0)
                    covered[size_t(at.y()) * size_t(shot.width()) + size_t(at.x())] = true;
            }
    }
    qint64 uncoveredSum = 0, shownSum = 0;
    for (size_t i = 0; i < placed.size(); ++i) {
        if (rects[i].isEmpty() || !rects[i].intersects(view))
            continue;
        ++out.model;
        const std::vector<bool> mask = textMask(*placed[i].coverage);
        const QRgb shade = placed[i].shade | 0xff000000u;
        int text = 0, uncovered = 0, shown = 0;
        for (int y = 0; y < rects[i].height(); ++y)
            for (int x = 0; x < rects[i].width(); ++x) {
                if (!mask[size_t(y) * size_t(rects[i].width()) + size_t(x)])
                    continue;
                const QPoint at = rects[i].topLeft() + QPoint(x, y);
                if (!view.contains(at))
                    continue;
                ++text;
                if (owner[size_t(at.y()) * size_t(shot.width()) + size_t(at.x())] != int(i))
                    continue;
                ++uncovered;
                shown += (shot.pixel(at) | 0xff000000u) == shade ? 1 : 0;
            }
        const bool checked = everyOne ? text >= 10 : uncovered >= 10 && uncovered * 3 >= text;
        if (!checked)
            continue;
        ++out.expected;
        out.drawn += shown * 2 > uncovered ? 1 : 0;
        uncoveredSum += uncovered;
        shownSum += shown;
    }
    out.shownShare = uncoveredSum ? double(shownSum) / double(uncoveredSum) : 0.0;
    // The film: the movie fills the window's width, its bars above and
    // below it black.
    int bright = 0;
    bool anyLight = false;
    const int filmTop = shot.height() / 10, filmBottom = shot.height() * 9 / 10;
    for (int y = 0; y < shot.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(shot.constScanLine(y));
        for (int x = 0; x < shot.width(); ++x) {
            anyLight = anyLight || (line[x] & 0xffffffu) != 0;
            if (y < filmTop || y >= filmBottom || (x | y) & 1 || covered[size_t(y) * size_t(shot.width()) + size_t(x)])
                continue;
            ++out.open;
            bright += std::max({qRed(line[x]), qGreen(line[x]), qBlue(line[x])}) >= 100 ? 1 : 0;
        }
    }
    out.black = !anyLight;
    out.bright = out.open ? double(bright) / out.open : 0.0;
    return out;
}

// NOXA_DANMAKU_SHOT=prefix keeps every grabbed frame, to look at.
void keepShot(const QImage &shot, const char *kind) {
    static int shots = 0;
    if (qEnvironmentVariableIsSet("NOXA_DANMAKU_SHOT"))
        shot.save(qEnvironmentVariable("NOXA_DANMAKU_SHOT") +
                  QStringLiteral("_%1_%2.png").arg(++shots, 3, 10, QChar('0')).arg(QLatin1String(kind)));
}

// The canvas paused: once the frames show it as it stands, every comment
// exactly where the model has it.
FrameCount countOnFrame(QQuickWindow *window, DanmakuScreen &screen, bool everyOne = false) {
    const bool wasRunning = screen.running();
    screen.pause();
    const bool current = waitUntil([&] { return screen.showsCurrentPicture(); }, 60000);
    const QImage shot = window->grabWindow().convertToFormat(QImage::Format_RGB32);
    keepShot(shot, "paused");
    // Read after the grab: the frame has drawn every text on it.
    std::vector<Placed> placed;
    for (const auto &s : screen.snapshot())
        placed.push_back({s.coverage, s.cutAt, s.color.rgb(), s.rect});
    if (wasRunning)
        screen.resume();
    FrameCount out = judgeFrame(shot, window, screen, placed, everyOne);
    if (!current)
        out.drawn = -1; // the frames never caught up: counted as missing
    return out;
}

// Frames grabbed while the comments move, none paused: each is judged
// against the picture it shows (the places of the state the composer laid
// it for, a frame or more behind the model's), and how many states behind
// that picture is, is kept.
struct MovingCount {
    int frames = 0;
    int allDrawn = 0; // frames where every checked comment was drawn
    int checked = 0;
    int drawn = 0;
    int dark = 0;   // darker than the film where no comment lies, or black
    int black = 0;  // every pixel black
    int judgedForDark = 0;
    std::vector<double> behind;
    void add(const MovingCount &o) {
        frames += o.frames;
        allDrawn += o.allDrawn;
        checked += o.checked;
        drawn += o.drawn;
        dark += o.dark;
        black += o.black;
        judgedForDark += o.judgedForDark;
        behind.insert(behind.end(), o.behind.begin(), o.behind.end());
    }
    // No frame grabbed (the comments stood still: the movie ended, or the
    // machine starved the player) judges nothing and fails.
    bool failed() const { return frames == 0 || allDrawn < frames || dark > 0; }
};

MovingCount judgeMoving(QQuickWindow *window, DanmakuScreen &screen, const std::atomic<int> &frames, int grabs,
                        bool everyOne) {
    MovingCount out;
    for (int i = 0; i < grabs; ++i) {
        const int start = frames;
        const qint64 clock = screen.clock();
        if (!waitUntil([&] { return frames >= start + 2 && screen.clock() > clock; }, 60000) || !screen.ticking())
            break;
        const QImage shot = window->grabWindow().convertToFormat(QImage::Format_RGB32);
        keepShot(shot, "moving");
        const DanmakuComposer::Pieces shown = screen.shownPieces();
        std::vector<Placed> placed;
        if (shown)
            for (const auto &piece : *shown) {
                const DanmakuCoverage *c = piece.image ? piece.image->drawn() : nullptr;
                placed.push_back({c ? std::shared_ptr<const DanmakuCoverage>(piece.image, c) : nullptr,
                                  piece.at + (c ? c->offset : QPoint()), piece.colour, QRectF()});
            }
        const FrameCount f = judgeFrame(shot, window, screen, placed, everyOne);
        ++out.frames;
        // A picture with no comment while the model holds some is drawn by no one.
        const bool emptied = placed.empty() && screen.itemCount() > 0;
        out.allDrawn += f.missing() == 0 && !emptied ? 1 : 0;
        out.checked += f.expected;
        out.drawn += f.drawn;
        out.dark += f.dark() ? 1 : 0;
        out.black += f.black ? 1 : 0;
        out.judgedForDark += f.open >= 2000 || f.black ? 1 : 0;
        out.behind.push_back(double(screen.shownStatesBehind()));
    }
    return out;
}

std::string describe(const MovingCount &m) {
    const auto [lo, hi] = m.behind.empty() ? std::pair{0.0, 0.0}
                                           : std::pair{*std::min_element(m.behind.begin(), m.behind.end()),
                                                       *std::max_element(m.behind.begin(), m.behind.end())};
    std::vector<double> sorted = m.behind;
    std::sort(sorted.begin(), sorted.end());
    const double mid = sorted.empty() ? 0.0 : sorted[sorted.size() / 2];
    char line[400];
    std::snprintf(line, sizeof line,
                  "%d moving frames grabbed, every checked comment drawn in %d (%d of %d comments), dark %d (of %d "
                  "with enough video uncovered to judge), black %d; the picture shown %.0f states behind the "
                  "model (median; %.0f-%.0f)",
                  m.frames, m.allDrawn, m.drawn, m.checked, m.dark, m.judgedForDark, m.black, mid, lo, hi);
    return line;
}

// Bytes of the heap in use (the allocator's arenas and its own mappings).
double heapInUseMiB() {
    const struct mallinfo2 m = mallinfo2();
    return double(m.uordblks + m.hblkhd) / (1024.0 * 1024.0);
}

struct Round {
    double fps = 0, cpuMsPerFrame = 0, cpuPerSecond = 0, rss = 0, pss = 0, videoFps = 0, droppedPerSecond = 0;
    double keptFree = 0, heap = 0, images = 0, load = 0;
    int comments = 0;
    FrameCount before, after;
    MovingCount moving;
    bool failed() const { return before.model == 0 || before.missing() > 0 || after.missing() > 0 || moving.failed(); }
};

// The middle value; of an even number, the mean of the middle two (never the
// better of two pairs).
double median(std::vector<double> v) {
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2.0;
}

struct Spread {
    double min, median, max;
};
Spread spread(const std::vector<double> &v) {
    return {*std::min_element(v.begin(), v.end()), median(v), *std::max_element(v.begin(), v.end())};
}

// The machine's load over the last minute.
double loadNow() {
    double load[1] = {0};
    return getloadavg(load, 1) == 1 ? load[0] : -1.0;
}

// Asks the window for its next frame on every frame, as the canvas does
// while a comment moves (its own update and the window's), on both sides.
class FramePacer : public QQuickItem {
public:
    explicit FramePacer(QQuickItem *parent) : QQuickItem(parent) {
        setFlag(ItemHasContents, true);
        setSize(QSizeF(1, 1));
    }
    void attach(QQuickWindow *window) {
        QObject::connect(window, &QQuickWindow::afterAnimating, this, [this, window] {
            update();
            window->update();
        });
    }

protected:
    QSGNode *updatePaintNode(QSGNode *old, UpdatePaintNodeData *) override {
        auto *node = static_cast<QSGSimpleRectNode *>(old);
        if (!node)
            node = new QSGSimpleRectNode(QRectF(0, 0, 1, 1), Qt::transparent);
        node->markDirty(QSGNode::DirtyMaterial);
        return node;
    }
};

} // namespace

int main(int argc, char **argv) {
    // As the program's own start does, before anything is allocated: the
    // figures are the program's.
    const bool untuned = qEnvironmentVariableIntValue("NOXA_DANMAKU_UNTUNED") != 0;
    if (!untuned)
        tuneHeapForLongSessions();
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    QGuiApplication app(argc, argv);
    const int roundSeconds = argc > 1 ? std::max(2, atoi(argv[1])) : 8;
    const int pairs = argc > 2 ? std::max(1, atoi(argv[2])) : 3;
    std::vector<int> counts;
    for (const QByteArray &c : QByteArray(argc > 3 ? argv[3] : "500,2000").split(','))
        if (c.toInt() > 0)
            counts.push_back(c.toInt());
    std::vector<double> sizes;
    for (const QByteArray &s : QByteArray(argc > 4 ? argv[4] : "1.7,2.0").split(','))
        if (s.toDouble() > 0)
            sizes.push_back(s.toDouble());
    if (counts.empty() || sizes.empty()) {
        std::cerr << "no counts or no sizes\n";
        return 2;
    }

    QTemporaryDir dir;
    DanmakuSettings::setStore(
        std::make_shared<QSettings>(dir.filePath(QStringLiteral("danmaku.ini")), QSettings::IniFormat));
    DanmakuSettings::setArea(1.0);
    DanmakuSettings::setMassiveMode(true);
    DanmakuSettings::setFontSize(sizes.front());
    // Fully opaque, so that a comment's own shade reaches the frame unmixed
    // (the canvas's opacity is one factor on the whole picture either way).
    DanmakuSettings::setOpacity(1.0);
    DanmakuSettings::setAutoOpenPanelOnFail(false);
    // No comment source answers: the canvas gets only the benchmark's comments.
    DanmakuSettings::setCustomApiUrl(QStringLiteral("http://127.0.0.1:9"));
    overrideDanmuApiServiceProvider(std::make_shared<DanmuApiService>());

    // The movie outlasts every round, with room for a busy machine (grabs,
    // settings and waits all take longer there): a round with comments
    // first waits for one crossing of the view (about 12 s at the default
    // speed) and grabs the frame twice, one without them waits a second and
    // a half; and per size the first, uncounted round and the round without
    // overlaps.
    const int perSize = int(counts.size()) * pairs * (2 * roundSeconds + 25) + (roundSeconds + 25) + 25;
    // Beside busy processes every wait and grab takes several times as long
    // (at a load of 50 on 8 cores the first rounds alone outlasted the
    // movie made for a machine at rest).
    const int busyCount = qEnvironmentVariableIntValue("NOXA_DANMAKU_BUSY");
    const int movieSeconds = int(1.5 * double(int(sizes.size()) * perSize) * (busyCount > 0 ? 3.0 : 1.0)) + 60;
    test::PlayerHarness harness(movieSeconds);
    if (!harness.ready()) {
        std::cerr << "ffmpeg could not make the movie\n";
        return 1;
    }
    harness.view->resize(kWidth, kHeight);
    // The player opens from an item's page, whose play button turns while
    // the player plays, and whose posters and texts lie under the player.
    auto *below = new QQmlComponent(harness.view->engine(), harness.view.get());
    below->setData("import QtQuick\nimport Noxa\nRectangle {\n  color: '#202020'\n"
                   "  Grid { columns: 8; spacing: 12; x: 40; y: 300\n"
                   "    Repeater { model: 24\n"
                   "      Rectangle { width: 140; height: 200; radius: 8; color: Qt.hsla(index / 24, 0.5, 0.4, 1)\n"
                   "        AppText { anchors.bottom: parent.bottom; text: 'Episode ' + index; color: 'white' } } } }\n"
                   "  PillButton { x: 40; y: 200; text: 'Play'; busy: true }\n"
                   "}\n",
                   QUrl(QStringLiteral("qrc:/bench/Below.qml")));
    if (below->isError()) {
        std::cerr << qPrintable(below->errorString()) << "\n";
        return 1;
    }
    QVariant ignored;
    QMetaObject::invokeMethod(harness.navigator, "pushPage", Q_RETURN_ARG(QVariant, ignored),
                              Q_ARG(QVariant, QVariant::fromValue<QObject *>(below)), Q_ARG(QVariant, QVariantMap()),
                              Q_ARG(QVariant, 0));
    wait(500);
    QPointer<PlayerPage> page = harness.open(std::nullopt);
    QQuickWindow *window = harness.view.get();

    DanmakuScreen *screen = nullptr;
    MpvVideoItem *video = nullptr;
    QElapsedTimer ready;
    ready.start();
    while (ready.elapsed() < 30000) {
        wait(100);
        screen = findItem<DanmakuScreen>(window->contentItem(), "danmaku_screen");
        if (!video)
            video = findItem<MpvVideoItem>(window->contentItem(), nullptr);
        if (screen && video && video->framesRendered() > 10 && page && !page->controlsVisible())
            break;
    }
    if (!screen || !video || video->framesRendered() <= 10) {
        std::cerr << "the player did not start playing with a comment canvas (canvas " << (screen != nullptr)
                  << ", video frames " << (video ? video->framesRendered() : -1) << ")\n";
        return 1;
    }
    if (page->controlsVisible()) {
        std::cerr << "the controls did not hide\n";
        return 1;
    }
    QObject *helper = page->danmakuHelperObject();
    // A style setting changed as the comment panel changes it: stored, then
    // taken by the player.
    auto applySettings = [&](double size, bool massive) {
        DanmakuSettings::setFontSize(size);
        DanmakuSettings::setMassiveMode(massive);
        QMetaObject::invokeMethod(helper, "updateStyle");
        wait(100);
    };

    std::atomic<int> frames{0};
    QObject::connect(window, &QQuickWindow::frameSwapped, window, [&] { ++frames; }, Qt::DirectConnection);
    auto *pacer = new FramePacer(window->contentItem());
    pacer->attach(window);
    PlayerEngine *engine = page->engine();
    // The engine reads ahead as far as its cache lets it, and that heap grows
    // and shrinks for minutes of playback; held small, it stays still under
    // the rounds' memory readings. Both sides play with the same cache.
    engine->setProperty(QStringLiteral("demuxer-max-bytes"), QStringLiteral("16MiB"));
    engine->setProperty(QStringLiteral("demuxer-max-back-bytes"), QStringLiteral("4MiB"));
    auto dropped = [&] {
        return engine->getProperty(QStringLiteral("frame-drop-count")).toLongLong() +
               engine->getProperty(QStringLiteral("decoder-frame-drop-count")).toLongLong();
    };
    // Holds the canvas at `target` comments. They arrive at the rate at which
    // comments leave once the view is full (target per crossing), so they
    // spread over the view as during playback, and what leaves is replaced.
    const QString pool = characterPool();
    Shades shades;
    QRandomGenerator rng(42);
    int target = 0;
    bool scrollOnly = false;
    double owed = 0;
    QElapsedTimer sinceFeed;
    sinceFeed.start();
    std::vector<double> counted;
    QObject::connect(window, &QQuickWindow::afterAnimating, screen, [&] {
        const double dt = double(sinceFeed.restart());
        if (target <= 0 || !screen->running())
            return;
        // Half again as fast, since standing comments that find no free track
        // are refused; the count caps it.
        owed = std::min(owed + 1.5 * target * dt / double(screen->option().durationMs()), double(target));
        for (int missing = target - screen->itemCount(); owed >= 1.0 && missing > 0; owed -= 1.0, --missing) {
            DanmakuContentItem c = randomComment(rng, pool, shades);
            if (scrollOnly)
                c.type = DanmakuItemType::Scroll;
            screen->addDanmaku(c);
        }
    });
    window->update();

    // NOXA_DANMAKU_BUSY=n runs the benchmark beside n programs that keep a
    // processor busy each, ended with it (by their ids).
    std::vector<std::unique_ptr<QProcess>> busy;
    for (int i = 0; i < busyCount; ++i) {
        auto process = std::make_unique<QProcess>();
        process->start(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("while :; do :; done")});
        if (process->waitForStarted(30000))
            busy.push_back(std::move(process));
    }
    if (!busy.empty())
        std::printf("beside %zu busy processes\n", busy.size());
    std::printf("load before: ");
    std::fflush(stdout);
    std::system("uptime");
    std::printf("allocator %s\n", untuned ? "as glibc has it (NOXA_DANMAKU_UNTUNED)" : "set as the program sets it");
    std::printf("window %dx%d, opacity %.1f, outline %.1f, scroll %.2f s, movie 640x360 at 25 fps, "
                "%lld distinct characters, comments laid on %d threads\n",
                kWidth, kHeight, screen->option().opacity, screen->option().strokeWidth, screen->option().duration,
                qlonglong(QSet<QChar>(pool.begin(), pool.end()).size()), DanmakuComposer::defaultBands());

    auto measure = [&](int count) {
        target = count;
        Round r;
        if (count == 0) {
            screen->clear();
            malloc_trim(0);
            wait(1500);
        } else {
            // One crossing: the view fills as during playback.
            owed = 0;
            wait(int(screen->option().durationMs()) + 1000);
            // For grabs from outside: from here to "comments off" the view
            // holds comments all across.
            std::printf("comments on\n");
            std::fflush(stdout);
            r.moving = judgeMoving(window, *screen, frames, kMovingGrabs, false);
            r.before = countOnFrame(window, *screen);
            malloc_trim(0);
            wait(300);
        }
        counted.clear();
        QTimer sampler;
        QObject::connect(&sampler, &QTimer::timeout, [&] { counted.push_back(onScreen(*screen)); });
        sampler.start(200);
        const int frames0 = frames;
        const int video0 = video->framesRendered();
        const qint64 dropped0 = dropped();
        const double cpu0 = cpuSeconds();
        QElapsedTimer t;
        t.start();
        wait(roundSeconds * 1000);
        const double seconds = double(t.elapsed()) / 1000.0;
        const double cpu = cpuSeconds() - cpu0;
        const int n = frames - frames0;
        sampler.stop();
        r.load = loadNow();
        r.fps = n / seconds;
        r.videoFps = (video->framesRendered() - video0) / seconds;
        r.droppedPerSecond = double(dropped() - dropped0) / seconds;
        r.cpuMsPerFrame = n > 0 ? cpu * 1000.0 / n : 0;
        r.cpuPerSecond = cpu / seconds;
        r.comments = int(median(counted));
        r.images = double(screen->imageBytes()) / (1024.0 * 1024.0);
        r.heap = heapInUseMiB();
        std::tie(r.rss, r.pss) = memoryMiB();
        malloc_trim(0);
        r.keptFree = r.rss - memoryMiB().first;
        if (count > 0) {
            r.after = countOnFrame(window, *screen);
            std::printf("comments off\n");
            std::fflush(stdout);
        }
        target = 0;
        return r;
    };

    bool allDrawn = true;
    MovingCount movingAll;
    for (const double size : sizes) {
        applySettings(size, true);
        screen->clear();
        const double px = screen->option().fontSize;
        std::printf("=== font size %.2f in the settings: %.1f px (%d tracks)\n", size, px, screen->trackCount());
        std::fflush(stdout);
        // A first round with comments, not counted: the rasteriser's shaders
        // are made once, as early in any playback.
        measure(counts.front());
        screen->clear();

        // Comments that do not overlap, over the whole height: every one on
        // screen is checked on the frame.
        applySettings(size, false);
        scrollOnly = true;
        target = 1000;
        owed = 0;
        wait(int(screen->option().durationMs()) + 1000);
        {
            const MovingCount m = judgeMoving(window, *screen, frames, kMovingGrabs, true);
            movingAll.add(m);
            std::printf("%.1f px without overlaps, moving: %s%s\n", px, describe(m).c_str(),
                        m.failed() ? "  FAILED: a moving frame lacks comments or is darker than the film" : "");
            allDrawn = allDrawn && !m.failed();
            std::fflush(stdout);
        }
        for (int grab = 0; grab < 2; ++grab) {
            const FrameCount f = countOnFrame(window, *screen, true);
            std::printf("%.1f px without overlaps, frame %d: %d drawn of %d checked, %d on screen; %.1f%% of their "
                        "text shown%s\n",
                        px, grab + 1, f.drawn, f.expected, f.model, 100.0 * f.shownShare,
                        f.missing() > 0 || f.expected < f.model * 9 / 10 || f.model == 0
                            ? "  FAILED: comments on screen are not drawn or cannot be checked"
                            : "");
            allDrawn = allDrawn && f.missing() == 0 && f.expected >= f.model * 9 / 10 && f.model > 0;
            std::fflush(stdout);
            wait(1500);
        }
        target = 0;
        scrollOnly = false;
        screen->clear();
        applySettings(size, true);

        for (int count : counts) {
            std::vector<double> fpsRatio, cpuRatio, added, mibPer1000, videoRatio, cpsRatio, heapPer1000,
                imagesPer1000, loads;
            std::vector<Round> without, with;
            for (int pair = 0; pair < pairs; ++pair) {
                // Alternate which side goes first.
                Round a, b;
                if (pair % 2 == 0) {
                    a = measure(0);
                    b = measure(count);
                } else {
                    b = measure(count);
                    screen->clear();
                    a = measure(0);
                }
                screen->clear();
                without.push_back(a);
                with.push_back(b);
                fpsRatio.push_back(b.fps / std::max(0.001, a.fps));
                cpuRatio.push_back(b.cpuMsPerFrame / std::max(0.001, a.cpuMsPerFrame));
                added.push_back(b.cpuMsPerFrame - a.cpuMsPerFrame);
                videoRatio.push_back(b.videoFps / std::max(0.001, a.videoFps));
                cpsRatio.push_back(b.cpuPerSecond / std::max(0.001, a.cpuPerSecond));
                mibPer1000.push_back((b.rss - a.rss) / std::max(1, b.comments) * 1000.0);
                heapPer1000.push_back((b.heap - a.heap) / std::max(1, b.comments) * 1000.0);
                imagesPer1000.push_back(b.images / std::max(1, b.comments) * 1000.0);
                loads.push_back(a.load);
                loads.push_back(b.load);
                for (const auto &[name, r] : {std::pair{"without", a}, std::pair{"with   ", b}})
                    std::printf("%.1f px %4d pair %d %s: %4d on screen, %5.1f fps, video %4.1f shown %4.1f dropped "
                                "per s, %6.1f ms CPU/frame, %4.2f CPU s/s, RSS %6.1f MiB (of which %.1f free in the "
                                "allocator), PSS %6.1f MiB, heap in use %6.1f MiB, comment images %5.1f MiB, load "
                                "%.1f\n",
                                px, count, pair + 1, name, r.comments, r.fps, r.videoFps, r.droppedPerSecond,
                                r.cpuMsPerFrame, r.cpuPerSecond, r.rss, r.keptFree, r.pss, r.heap, r.images, r.load);
                std::printf("%.1f px %4d pair %d paused on the frame: before %d drawn of %d checked (model %d on "
                            "screen, %.0f%% of their uncovered text shown), after %d of %d (model %d, %.0f%%)%s\n",
                            px, count, pair + 1, b.before.drawn, b.before.expected, b.before.model,
                            100.0 * b.before.shownShare, b.after.drawn, b.after.expected, b.after.model,
                            100.0 * b.after.shownShare,
                            b.before.missing() > 0 || b.after.missing() > 0
                                ? "  FAILED: comments the model holds are not drawn"
                                : "");
                std::printf("%.1f px %4d pair %d moving: %s%s\n", px, count, pair + 1, describe(b.moving).c_str(),
                            b.moving.failed() ? "  FAILED: a moving frame lacks comments or is darker than the film"
                                              : "");
                movingAll.add(b.moving);
                allDrawn = allDrawn && !b.failed();
                if (a.videoFps < 1.0 || b.videoFps < 1.0)
                    std::printf("   note: the video stood still in pair %d (the movie ended?): its figures mean "
                                "nothing\n",
                                pair + 1);
                std::fflush(stdout);
            }
            auto side = [](const std::vector<Round> &v, auto field) {
                std::vector<double> out;
                for (const Round &r : v)
                    out.push_back(r.*field);
                return median(out);
            };
            // A round far slower than its side's others ran on another clock
            // (or the machine took it away): marked, never hidden.
            for (const auto &[name, v] : {std::pair{"without", &without}, std::pair{"with", &with}}) {
                const double usual = side(*v, &Round::fps);
                for (size_t i = 0; i < v->size(); ++i)
                    if ((*v)[i].fps < 0.8 * usual)
                        std::printf("   note: pair %zu %s ran at %.1f fps against its side's median %.1f\n", i + 1,
                                    name, (*v)[i].fps, usual);
            }
            const Spread f = spread(fpsRatio), c = spread(cpuRatio), d = spread(added), m = spread(mibPer1000),
                         v = spread(videoRatio), cps = spread(cpsRatio), hp = spread(heapPer1000),
                         im = spread(imagesPer1000), ld = spread(loads);
            std::printf("== %.1f px, %d comments (median on screen %.0f), %d pairs, load %.1f-%.1f\n", px, count,
                        side(with, &Round::comments), pairs, ld.min, ld.max);
            for (const auto &[name, v] : {std::pair{"without", &without}, std::pair{"with   ", &with}})
                std::printf("   %s: %.1f fps, video %.1f shown %.1f dropped per s, %.1f ms CPU/frame, %.2f CPU s/s, "
                            "RSS %.1f MiB, PSS %.1f MiB\n",
                            name, side(*v, &Round::fps), side(*v, &Round::videoFps), side(*v, &Round::droppedPerSecond),
                            side(*v, &Round::cpuMsPerFrame), side(*v, &Round::cpuPerSecond), side(*v, &Round::rss),
                            side(*v, &Round::pss));
            std::printf("   video frames shown with/without: min %.2f, median %.2f, max %.2f   (goal >= 0.95)\n", v.min,
                        v.median, v.max);
            std::printf("   frame rate with/without:  min %.2f, median %.2f, max %.2f\n", f.min, f.median, f.max);
            std::printf("   CPU per frame with/without: min %.2f, median %.2f, max %.2f; CPU per second with/without: "
                        "median %.2f\n",
                        c.min, c.median, c.max, cps.median);
            std::printf("   CPU per frame added (ms): min %.1f, median %.1f, max %.1f\n", d.min, d.median, d.max);
            std::printf("   memory (RSS) per 1000 comments (MiB): min %.1f, median %.1f, max %.1f   (goal <= %d)\n",
                        m.min, m.median, m.max, px > 45.0 ? 45 : 30);
            std::printf("   of which: heap in use per 1000 comments median %.1f MiB (min %.1f, max %.1f), the "
                        "comments' images per 1000 median %.1f MiB; free in the allocator with comments: median %.1f "
                        "MiB\n",
                        hp.median, hp.min, hp.max, im.median, side(with, &Round::keptFree));
            std::fflush(stdout);
        }
    }
    std::printf("load after: ");
    std::fflush(stdout);
    std::system("uptime");
    std::printf("moving frames, all rounds: %s\n", describe(movingAll).c_str());
    std::printf("%s\n", allDrawn ? "every comment checked on the frame was drawn in every counted round, paused and "
                                   "moving, and no moving frame was darker than the film"
                                 : "FAILED: some frames did not draw comments the model holds on screen or were "
                                   "darker than the film");
    for (auto &process : busy) {
        process->kill();
        process->waitForFinished(30000);
    }
    if (page)
        page->goBack();
    wait(500);
    return allDrawn ? 0 : 1;
}
