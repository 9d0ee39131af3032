// Comments over a playing video, in the real player: the player page with the
// real engine plays a movie from the stand-in server in a 1280×800 window, and
// rounds with N comments held on screen alternate with rounds of the same
// player without comments. A timed tool, not a test:
//
//   xvfb-run -a -s "-screen 0 1280x800x24" build/benchmarks/danmaku_canvas_bench [seconds-per-round=8] [pairs=3] [counts=500,2000]
//
// The player opens over an item's page as in the program (its play button
// turning while the player plays). Comments go into the page's own canvas (the
// one the comment engine feeds), with the player's comment settings at their
// defaults but the whole height in use and massive mode on, so that N comments
// fit; they arrive as fast as they leave, so they spread over the view as in
// playback. A first round with comments is not counted (glyphs rendered once).
// Each round reports the comments actually on screen (median of samples), the
// window's frames per second and the video's, the process's CPU time per frame
// and per second (every thread: the GUI, the scene graph's renderer, the
// software rasteriser's threads, the engine's decoders) and its resident and
// proportional memory. Each pair's ratios are printed as minimum, median and
// maximum; "added" is the CPU per frame the comments add. The load is printed
// before and after: the machine is shared, so compare ratios of pairs.

#include "core/danmu_api/danmu_api_service.h"
#include "core/providers/danmu_api_service_provider.h"
#include "core/settings/danmaku_settings.h"
#include "features/player/mpv_video_item.h"
#include "features/player/player_page.h"
#include "features/player/scroll_stage/danmaku_screen.h"
#include "support/player_harness.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QRandomGenerator>
#include <QSettings>
#include <QSGRendererInterface>
#include <QTemporaryDir>
#include <QTimer>

#include <malloc.h>
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <iostream>
#include <vector>

using namespace noxa;

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 800;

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

struct Round {
    double fps = 0, cpuMsPerFrame = 0, cpuPerSecond = 0, rss = 0, pss = 0, videoFps = 0;
    int comments = 0;
};

double median(std::vector<double> v) {
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

struct Spread {
    double min, median, max;
};
Spread spread(const std::vector<double> &v) {
    return {*std::min_element(v.begin(), v.end()), median(v), *std::max_element(v.begin(), v.end())};
}

} // namespace

int main(int argc, char **argv) {
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    QGuiApplication app(argc, argv);
    const int roundSeconds = argc > 1 ? std::max(2, atoi(argv[1])) : 8;
    const int pairs = argc > 2 ? std::max(1, atoi(argv[2])) : 3;
    std::vector<int> counts;
    for (const QByteArray &c : QByteArray(argc > 3 ? argv[3] : "500,2000").split(','))
        if (c.toInt() > 0)
            counts.push_back(c.toInt());

    QTemporaryDir dir;
    DanmakuSettings::setStore(
        std::make_shared<QSettings>(dir.filePath(QStringLiteral("danmaku.ini")), QSettings::IniFormat));
    DanmakuSettings::setArea(1.0);
    DanmakuSettings::setMassiveMode(true);
    DanmakuSettings::setAutoOpenPanelOnFail(false);
    // No comment source answers: the canvas gets only the benchmark's comments.
    DanmakuSettings::setCustomApiUrl(QStringLiteral("http://127.0.0.1:9"));
    overrideDanmuApiServiceProvider(std::make_shared<DanmuApiService>());

    const int movieSeconds = int(counts.size()) * pairs * 2 * (roundSeconds + 4) + 60;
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

    std::atomic<int> frames{0};
    QObject::connect(window, &QQuickWindow::frameSwapped, window, [&] { ++frames; }, Qt::DirectConnection);
    // Holds the canvas at `target` comments. They arrive at the rate at which
    // comments leave once the view is full (target per crossing), so they
    // spread over the view as during playback, and what leaves is replaced.
    QRandomGenerator rng(42);
    int target = 0;
    double owed = 0;
    QElapsedTimer sinceFeed;
    sinceFeed.start();
    std::vector<double> counted;
    QObject::connect(window, &QQuickWindow::afterAnimating, screen, [&] {
        const double dt = double(sinceFeed.restart());
        if (target <= 0)
            return;
        // Half again as fast, since standing comments that find no free track
        // are refused; the count caps it.
        owed = std::min(owed + 1.5 * target * dt / double(screen->option().durationMs()), double(target));
        for (int missing = target - screen->itemCount(); owed >= 1.0 && missing > 0; owed -= 1.0, --missing)
            screen->addDanmaku(randomComment(rng));
    });

    std::printf("load before: ");
    std::fflush(stdout);
    std::system("uptime");
    std::printf("window %dx%d, font %.1f px, opacity %.1f, outline %.1f, scroll %.2f s, movie 640x360 at 25 fps\n",
                kWidth, kHeight, screen->option().fontSize, screen->option().opacity, screen->option().strokeWidth,
                screen->option().duration);

    auto measure = [&](int count) {
        target = count;
        if (count == 0) {
            screen->clear();
            malloc_trim(0);
            wait(1500);
        } else {
            // One crossing: the view fills as during playback.
            owed = 0;
            wait(int(screen->option().durationMs()) + 1000);
        }
        counted.clear();
        QTimer sampler;
        QObject::connect(&sampler, &QTimer::timeout, [&] { counted.push_back(onScreen(*screen)); });
        sampler.start(200);
        const int frames0 = frames;
        const int video0 = video->framesRendered();
        const double cpu0 = cpuSeconds();
        QElapsedTimer t;
        t.start();
        wait(roundSeconds * 1000);
        const double seconds = double(t.elapsed()) / 1000.0;
        const double cpu = cpuSeconds() - cpu0;
        const int n = frames - frames0;
        sampler.stop();
        Round r;
        r.fps = n / seconds;
        r.videoFps = (video->framesRendered() - video0) / seconds;
        r.cpuMsPerFrame = n > 0 ? cpu * 1000.0 / n : 0;
        r.cpuPerSecond = cpu / seconds;
        r.comments = int(median(counted));
        if (count == 0)
            malloc_trim(0);
        std::tie(r.rss, r.pss) = memoryMiB();
        target = 0;
        return r;
    };

    // A first round with comments, not counted: the glyphs are rendered and
    // the rasteriser's shaders made once, as early in any playback.
    measure(counts.front());
    screen->clear();

    for (int count : counts) {
        std::vector<double> fpsRatio, cpuRatio, added, mibPer1000, videoRatio, cpsRatio;
        std::vector<Round> without, with;
        for (int pair = 0; pair < pairs; ++pair) {
            const Round a = measure(0);
            const Round b = measure(count);
            screen->clear();
            without.push_back(a);
            with.push_back(b);
            fpsRatio.push_back(b.fps / std::max(0.001, a.fps));
            cpuRatio.push_back(b.cpuMsPerFrame / std::max(0.001, a.cpuMsPerFrame));
            added.push_back(b.cpuMsPerFrame - a.cpuMsPerFrame);
            videoRatio.push_back(b.videoFps / std::max(0.001, a.videoFps));
            cpsRatio.push_back(b.cpuPerSecond / std::max(0.001, a.cpuPerSecond));
            mibPer1000.push_back((b.rss - a.rss) / std::max(1, b.comments) * 1000.0);
            for (const auto &[name, r] : {std::pair{"without", a}, std::pair{"with   ", b}})
                std::printf("%4d pair %d %s: %4d on screen, %5.1f fps (video %4.1f), %6.1f ms CPU/frame, %4.2f CPU s/s, "
                            "RSS %6.1f MiB, PSS %6.1f MiB\n",
                            count, pair + 1, name, r.comments, r.fps, r.videoFps, r.cpuMsPerFrame, r.cpuPerSecond, r.rss,
                            r.pss);
            std::fflush(stdout);
        }
        auto side = [](const std::vector<Round> &v, auto field) {
            std::vector<double> out;
            for (const Round &r : v)
                out.push_back(r.*field);
            return median(out);
        };
        const Spread f = spread(fpsRatio), c = spread(cpuRatio), d = spread(added), m = spread(mibPer1000),
                     v = spread(videoRatio), cps = spread(cpsRatio);
        std::printf("== %d comments (median on screen %.0f)\n", count, side(with, &Round::comments));
        for (const auto &[name, v] : {std::pair{"without", &without}, std::pair{"with   ", &with}})
            std::printf("   %s: %.1f fps (video %.1f), %.1f ms CPU/frame, %.2f CPU s/s, RSS %.1f MiB, PSS %.1f MiB\n", name,
                        side(*v, &Round::fps), side(*v, &Round::videoFps), side(*v, &Round::cpuMsPerFrame),
                        side(*v, &Round::cpuPerSecond), side(*v, &Round::rss), side(*v, &Round::pss));
        std::printf("   frame rate with/without:  min %.2f, median %.2f, max %.2f   (goal >= 0.9)\n", f.min, f.median,
                    f.max);
        std::printf("   CPU per frame with/without: min %.2f, median %.2f, max %.2f\n", c.min, c.median, c.max);
        std::printf("   CPU per frame added (ms): min %.1f, median %.1f, max %.1f   (goal <= 25 at 500)\n", d.min, d.median,
                    d.max);
        std::printf("   video frames with/without: min %.2f, median %.2f, max %.2f; CPU per second with/without: median %.2f\n",
                    v.min, v.median, v.max, cps.median);
        std::printf("   memory (RSS) per 1000 comments (MiB): min %.1f, median %.1f, max %.1f   (goal <= 30)\n", m.min,
                    m.median, m.max);
        std::fflush(stdout);
    }
    std::printf("load after: ");
    std::fflush(stdout);
    std::system("uptime");
    if (page)
        page->goBack();
    wait(500);
    return 0;
}
