// The comment canvas under load, beside a naive canvas that paints every
// comment with QPainter on every frame. A timed tool, not a test: run it under
// Xvfb (xvfb-run -a -s "-screen 0 1280x800x24" build/benchmarks/danmaku_canvas_bench [seconds]).
//
// For N comments held on screen (scrolling, top and bottom mixed, CJK and
// Latin text) it reports frames per second, GUI-thread time per frame (the
// canvas's clock step plus the scene-graph sync, during which the GUI thread
// waits), render-thread time per frame (sync end to swap), textures created
// per comment and resident memory per 1000 comments.

#include "features/player/scroll_stage/danmaku_image.h"
#include "features/player/scroll_stage/danmaku_screen.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QMutex>
#include <QPainter>
#include <QPainterPath>
#include <QQuickItem>
#include <QQuickPaintedItem>
#include <QQuickWindow>
#include <QRandomGenerator>
#include <QTimer>

#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace noxa;

namespace {

const QStringList kTexts = {
    QStringLiteral("前方高能预警！！！"), QStringLiteral("this scene is amazing"), QStringLiteral("哈哈哈哈哈哈"),
    QStringLiteral("名场面 名场面"), QStringLiteral("lol what just happened"), QStringLiteral("泪目了 T_T"),
    QStringLiteral("第一次看这部，好看"), QStringLiteral("OP is so good"), QStringLiteral("awsl"),
    QStringLiteral("这里的配乐绝了 bgm yyds"),
};

DanmakuContentItem randomComment(QRandomGenerator &rng) {
    DanmakuContentItem c;
    c.text = kTexts[int(rng.bounded(quint32(kTexts.size())))] + QString::number(rng.bounded(1000u));
    const quint32 roll = rng.bounded(10u);
    c.type = roll == 0 ? DanmakuItemType::Top : roll == 1 ? DanmakuItemType::Bottom : DanmakuItemType::Scroll;
    static const QColor colours[] = {Qt::white, Qt::white, Qt::white, QColor(0xFE, 0x03, 0x02), QColor(0xFF, 0xE1, 0x33),
                                     QColor(0x00, 0xCD, 0x00)};
    c.color = colours[rng.bounded(6u)];
    return c;
}

qint64 residentBytes() {
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> parts = f.readAll().split(' ');
    return parts.size() > 1 ? parts[1].toLongLong() * 4096 : 0;
}

// The reference: every comment painted with QPainter (outline and text) on
// every frame, as a straightforward canvas would.
class NaiveCanvas : public QQuickPaintedItem {
public:
    struct Comment {
        DanmakuContentItem content;
        double x = 0, y = 0, width = 0;
        qint64 start = -1;
    };
    explicit NaiveCanvas(QQuickItem *parent = nullptr) : QQuickPaintedItem(parent) {
        m_font = danmaku_image::font(25, 4, QString());
    }
    void add(const DanmakuContentItem &c, QRandomGenerator &rng) {
        Comment item{c, width(), double(rng.bounded(int(std::max(1.0, height() * 0.8)))),
                     danmaku_image::measure(c.text, m_font, 1.5).width(), -1};
        if (c.type != DanmakuItemType::Scroll)
            item.x = (width() - item.width) / 2;
        m_items.push_back(item);
    }
    int count() const { return int(m_items.size()); }
    void tick(qint64 clock) {
        for (auto &c : m_items) {
            if (c.start < 0)
                c.start = clock;
            if (c.content.type == DanmakuItemType::Scroll)
                c.x = width() - double(clock - c.start) / 8000.0 * (width() + c.width);
        }
        std::erase_if(m_items, [&](const Comment &c) {
            return c.content.type == DanmakuItemType::Scroll ? c.x < -c.width : clock - c.start > 5000;
        });
        update();
    }
    void paint(QPainter *p) override {
        p->setRenderHint(QPainter::Antialiasing);
        const QFontMetricsF fm(m_font);
        p->setFont(m_font);
        for (const auto &c : m_items) {
            const QPointF at(c.x + 0.75, c.y + 0.75 + fm.ascent());
            QPainterPath path;
            path.addText(at, m_font, c.content.text);
            p->strokePath(path, QPen(Qt::black, 1.5));
            p->setPen(c.content.color);
            p->drawText(at, c.content.text);
        }
    }

private:
    QFont m_font;
    std::vector<Comment> m_items;
};

struct Stats {
    std::vector<double> gui, render;
};

double percentile(std::vector<double> v, double p) {
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(p * double(v.size() - 1) + 0.5))];
}

struct Result {
    QString kind;
    int n;
    double fps, guiMedian, guiP99, renderMedian, renderP99, texturesPerComment, kbPer1000;
};

Result run(QQuickWindow &window, bool naive, int n, int seconds) {
    QRandomGenerator rng(42);
    DanmakuScreen *screen = nullptr;
    NaiveCanvas *painted = nullptr;
    const qint64 rssBefore = residentBytes();
    if (naive) {
        painted = new NaiveCanvas(window.contentItem());
        painted->setSize(window.size());
    } else {
        screen = new DanmakuScreen(window.contentItem());
        screen->setSize(window.size());
        DanmakuOption o;
        o.fontSize = 25;
        o.lineHeight = 1.0;
        o.area = 1.0;
        o.duration = 8.0;
        o.massiveMode = true; // hold the load at N even when the tracks are full
        screen->setInitialOption(o);
    }

    // Timing hooks: the GUI thread's part of a frame is the canvas's clock step
    // (between our two afterAnimating slots around the canvas's own) and the
    // sync, during which the GUI thread is blocked.
    QElapsedTimer clock;
    clock.start();
    QMutex lock;
    Stats stats;
    qint64 tickStart = 0, tickNs = 0, syncStart = 0, syncEnd = 0;
    int frames = 0;
    bool measuring = false;
    quint64 addedDuring = 0;
    const quint64 texturesBefore = DanmakuScreen::texturesCreated();
    qint64 animStart = 0;

    auto before = QObject::connect(&window, &QQuickWindow::beforeSynchronizing, &window,
                                   [&] { syncStart = clock.nsecsElapsed(); }, Qt::DirectConnection);
    auto after = QObject::connect(&window, &QQuickWindow::afterSynchronizing, &window,
                                  [&] { syncEnd = clock.nsecsElapsed(); }, Qt::DirectConnection);
    auto swapped = QObject::connect(&window, &QQuickWindow::frameSwapped, &window, [&] {
        const qint64 end = clock.nsecsElapsed();
        QMutexLocker guard(&lock);
        if (!measuring)
            return;
        ++frames;
        stats.gui.push_back(double(tickNs + (syncEnd - syncStart)) / 1e6);
        stats.render.push_back(double(end - syncEnd) / 1e6);
    }, Qt::DirectConnection);
    // Ours runs first: the naive canvas's clock step (its frame cost) and the
    // load top-up (not a frame cost). The scene-graph canvas's own step runs in
    // its slot after ours; a last slot, connected once the canvas has joined
    // the window, times it.
    qint64 canvasStepStart = 0;
    auto anim = QObject::connect(&window, &QQuickWindow::afterAnimating, &window, [&] {
        qint64 stepNs = 0;
        if (painted) {
            const qint64 t0 = clock.nsecsElapsed();
            if (!animStart)
                animStart = clock.elapsed();
            painted->tick(clock.elapsed() - animStart);
            stepNs = clock.nsecsElapsed() - t0;
        }
        int count = naive ? painted->count() : screen->itemCount();
        for (int i = 0; count < n && i < 40; ++i) {
            const DanmakuContentItem c = randomComment(rng);
            if (naive)
                painted->add(c, rng);
            else
                screen->addDanmaku(c);
            count = naive ? painted->count() : screen->itemCount();
            if (measuring)
                ++addedDuring;
        }
        {
            QMutexLocker guard(&lock);
            tickNs = stepNs;
        }
        canvasStepStart = clock.nsecsElapsed();
        // Keep frames coming even in the instant the load is topped up from empty.
        window.update();
    });
    QMetaObject::Connection step;
    QTimer::singleShot(200, &window, [&] {
        step = QObject::connect(&window, &QQuickWindow::afterAnimating, &window, [&] {
            if (!screen)
                return;
            const qint64 ns = clock.nsecsElapsed() - canvasStepStart;
            QMutexLocker guard(&lock);
            tickNs += ns;
        });
    });

    window.update();
    QEventLoop loop;
    QTimer::singleShot(2500, &loop, [&] {
        QMutexLocker guard(&lock);
        measuring = true;
    });
    qint64 rssAtLoad = 0;
    QTimer::singleShot(2500 + seconds * 500, &loop, [&] { rssAtLoad = residentBytes(); });
    QTimer::singleShot(2500 + seconds * 1000, &loop, &QEventLoop::quit);
    loop.exec();
    {
        QMutexLocker guard(&lock);
        measuring = false;
    }
    for (auto c : {before, after, swapped, anim, step})
        QObject::disconnect(c);

    Result r;
    r.kind = naive ? QStringLiteral("naive QPainter") : QStringLiteral("scene graph");
    r.n = n;
    r.fps = double(frames) / seconds;
    r.guiMedian = percentile(stats.gui, 0.5);
    r.guiP99 = percentile(stats.gui, 0.99);
    r.renderMedian = percentile(stats.render, 0.5);
    r.renderP99 = percentile(stats.render, 0.99);
    const quint64 textures = DanmakuScreen::texturesCreated() - texturesBefore;
    r.texturesPerComment = naive ? 0 : double(textures) / double(std::max<quint64>(1, DanmakuScreen::imagesRendered()));
    r.kbPer1000 = double(rssAtLoad - rssBefore) / 1024.0 / n * 1000.0;
    delete screen;
    delete painted;
    QCoreApplication::processEvents();
    return r;
}

// Resident memory held by comments on screen: images, textures (in system
// memory with software GL) and bookkeeping, measured on a canvas whose
// comments stay put for the whole measurement.
struct Resident {
    double raw = 0;     // KiB per 1000 comments, as the process holds it
    double trimmed = 0; // the same after the heap's free pages went back
};
Resident kibPer1000(QQuickWindow &window) {
    QRandomGenerator rng(7);
    auto *screen = new DanmakuScreen(window.contentItem());
    screen->setSize(window.size());
    DanmakuOption o;
    o.fontSize = 25;
    o.lineHeight = 1.0;
    o.duration = 100000.0;
    o.staticDuration = 100000.0;
    o.massiveMode = true;
    screen->setInitialOption(o);
    auto settle = [&](int ms) {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < ms) {
            window.update();
            QCoreApplication::processEvents(QEventLoop::AllEvents, 16);
        }
    };
    for (int i = 0; i < 50; ++i)
        screen->addDanmaku(randomComment(rng));
    settle(1500);
    malloc_trim(0);
    const qint64 before = residentBytes();
    const int added = 2000;
    for (int i = 0; i < added; ++i) {
        DanmakuContentItem c = randomComment(rng);
        c.type = DanmakuItemType::Scroll;
        screen->addDanmaku(c);
    }
    settle(1500);
    const qint64 after = residentBytes();
    // Freed images (each comment's pixels pass through two short-lived copies
    // on their way to the texture) stay in the heap until trimmed.
    malloc_trim(0);
    const qint64 trimmed = residentBytes();
    delete screen;
    settle(300);
    return {double(after - before) / 1024.0 / added * 1000.0, double(trimmed - before) / 1024.0 / added * 1000.0};
}

} // namespace

int main(int argc, char **argv) {
    QGuiApplication app(argc, argv);
    const int seconds = argc > 1 ? std::max(1, atoi(argv[1])) : 10;
    QQuickWindow window;
    window.resize(1280, 800);
    window.setColor(QColor(20, 20, 20));
    window.show();
    QElapsedTimer wait;
    wait.start();
    while (!window.isExposed() && wait.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);

    const Resident resident = kibPer1000(window);
    std::printf("resident memory: %.0f KiB per 1000 comments on screen (%.0f KiB once freed heap pages are returned)\n",
                resident.raw, resident.trimmed);
    std::printf("%-16s %6s %7s %10s %9s %11s %10s %9s %10s\n", "canvas", "N", "fps", "gui med", "gui p99",
                "render med", "render p99", "tex/cmt", "");
    std::vector<Result> results;
    for (int n : {100, 500, 2000}) {
        for (bool naive : {false, true}) {
            const quint64 texturesBefore = DanmakuScreen::texturesCreated();
            const quint64 imagesBefore = DanmakuScreen::imagesRendered();
            Result r = run(window, naive, n, seconds);
            if (!naive) {
                const quint64 images = DanmakuScreen::imagesRendered() - imagesBefore;
                r.texturesPerComment =
                    double(DanmakuScreen::texturesCreated() - texturesBefore) / double(std::max<quint64>(1, images));
            }
            std::printf("%-16s %6d %7.1f %8.3fms %7.3fms %9.3fms %8.3fms %9.2f %10s\n", qPrintable(r.kind), r.n,
                        r.fps, r.guiMedian, r.guiP99, r.renderMedian, r.renderP99, r.texturesPerComment, "");
            std::fflush(stdout);
            results.push_back(r);
        }
    }
    for (size_t i = 0; i + 1 < results.size(); i += 2) {
        const double ours = results[i].guiMedian + results[i].renderMedian;
        const double theirs = results[i + 1].guiMedian + results[i + 1].renderMedian;
        std::printf("N=%d: scene-graph frame %.3f ms vs naive %.3f ms (%.1fx cheaper)\n", results[i].n, ours, theirs,
                    ours > 0 ? theirs / ours : 0.0);
    }
    return 0;
}
