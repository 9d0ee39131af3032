// What the player's controls cost while a 1080p stream plays: the process's
// CPU time per second with the bottom controls and the density wave shown,
// against the same stream with the controls hidden, alternating in one run.
//
//   xvfb-run -a -s "-screen 0 1920x1080x24" build/benchmarks/player_controls_cpu_bench [seconds-per-phase]
//
// The stream is a 1080p30 H.264 file made with ffmpeg; the engine decodes and
// renders it into the real video item under the real controls.

#include "core/danmu_api/danmu_api_service.h"
#include "core/settings/danmaku_settings.h"
#include "features/player/danmaku_controller.h"
#include "features/player/danmaku_engine_controller.h"
#include "features/player/danmaku_player_helper.h"
#include "features/player/mpv_engine.h"
#include "features/player/mpv_video_item.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QSettings>
#include <QSGRendererInterface>
#include <QTemporaryDir>
#include <QTimer>

#include <QtQml/qqmlextensionplugin.h>

#include <sys/resource.h>

#include <cstdio>
#include <iostream>

// Encodes a test stream, plays it through one engine into a QML scene, and reads the process's CPU
// time around equal phases with the controls hidden and shown. BenchPage turns the engine's
// position and duration signals into the properties the controls bind to. loadComments and
// openStream are coroutines that main starts without awaiting; they report through bool flags and
// move on only while wait() runs the event loop. The scene, the page and the engine are tied by
// plain pointers, so the order of the locals in main matters.
Q_IMPORT_QML_PLUGIN(NoxaPlugin)

namespace {

// User plus system time, summed over all threads of this process, so a busy run can gain more than
// one second per second. Child processes such as ffmpeg are not included. For example, 3 s + 1 s
// and 700000 us + 600000 us give 5.3.
double cpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// The properties of the player page that the bottom controls read, fed from the engine.
class BenchPage : public QObject {
    Q_OBJECT
    Q_PROPERTY(double positionMs READ positionMs NOTIFY progressChanged)
    Q_PROPERTY(double durationMs READ durationMs NOTIFY progressChanged)
    Q_PROPERTY(double bufferedMs READ bufferedMs NOTIFY progressChanged)
    Q_PROPERTY(bool isPlaying READ isPlaying CONSTANT)
    Q_PROPERTY(bool isSeeking READ isSeeking CONSTANT)
    Q_PROPERTY(double frozenProgress READ frozenProgress CONSTANT)
    Q_PROPERTY(QObject *danmakuHelper READ helper CONSTANT)
    Q_PROPERTY(bool danmakuPanelAvailable READ no CONSTANT)
    Q_PROPERTY(double playbackSpeed READ speed CONSTANT)
    Q_PROPERTY(QString itemTitle READ title CONSTANT)
    Q_PROPERTY(QString itemCaption READ caption CONSTANT)
    Q_PROPERTY(QString volumeIcon READ volumeIcon CONSTANT)
    Q_PROPERTY(QString seriesTitle READ title CONSTANT)
    Q_PROPERTY(QString titleLogoUrl READ noLogo CONSTANT)
    Q_PROPERTY(bool hasNextEpisode READ yes CONSTANT)
    Q_PROPERTY(bool danmakuAvailable READ yes CONSTANT)
    Q_PROPERTY(bool danmakuEnabled READ yes CONSTANT)
    Q_PROPERTY(bool isInitialized READ yes CONSTANT)
    Q_PROPERTY(bool muted READ no CONSTANT)
    Q_PROPERTY(bool isFullscreen READ no CONSTANT)
    Q_PROPERTY(int selectedAudioIndex READ one CONSTANT)
    Q_PROPERTY(int selectedSubtitleIndex READ one CONSTANT)

public:
    // The engine's counts are divided by 1000 to give milliseconds: 2500000 becomes 2500. Passing
    // `this` as context ends both connections when the page is destroyed. Neither pointer is owned
    // here.
    BenchPage(noxa::MpvEngine *engine, QObject *helper) : m_engine(engine), m_helper(helper) {
        connect(engine, &noxa::PlayerEngine::positionChanged, this, [this](noxa::Duration p) {
            m_position = double(p.count()) / 1000.0;
            emit progressChanged();
        });
        connect(engine, &noxa::PlayerEngine::durationChanged, this, [this](noxa::Duration d) {
            m_duration = double(d.count()) / 1000.0;
            emit progressChanged();
        });
    }
    double positionMs() const { return m_position; }
    double durationMs() const { return m_duration; }
    // Reports the whole length as buffered, so this value moves only with the duration, though it
    // shares progressChanged with the position.
    double bufferedMs() const { return m_duration; }
    bool isPlaying() const { return true; }
    bool isSeeking() const { return false; }
    double frozenProgress() const { return 0; }
    QObject *helper() const { return m_helper; }
    QString noLogo() const { return {}; }
    double speed() const { return 1.0; }
    QString title() const { return QStringLiteral("Benchmark Show"); }
    QString caption() const { return QStringLiteral("S1:E1 - Pilot"); }
    QString volumeIcon() const { return QStringLiteral("up"); }
    bool yes() const { return true; }
    bool no() const { return false; }
    int one() const { return 1; }

signals:
    void progressChanged();

private:
    noxa::MpvEngine *m_engine;
    QObject *m_helper;
    double m_position = 0, m_duration = 0;
};

// The comment helper with an episode's worth of comments loaded, so the
// density wave above the seek bar is drawn as it is during playback.
QCoro::Task<> loadComments(noxa::PlayerDanmakuHelper *helper, int seconds, bool *loaded) {
    // The helper and the flag are used again after each suspension, so both must outlive the
    // coroutine.
    co_await helper->initialize();
    std::vector<noxa::Danmaku> comments;
    for (int i = 0; i < seconds * 20; ++i) {
        noxa::Danmaku d;
        d.cid = QString::number(i);
        d.message = QStringLiteral("comment %1").arg(i);
        // Denser in the middle, so the wave has a shape.
        const double t = double(i) / 20.0;
        // Squeezes the first half into the stretch from 10% to 50% of the length and leaves the
        // second half as it is. With 42 seconds, t = 10 becomes 12.2 and t = 20 becomes 20.2; both
        // branches meet at 21, so the times stay in ascending order.
        d.time = t < seconds / 2.0 ? t * 0.8 + seconds * 0.1 : t;
        d.type = 1;
        comments.push_back(d);
    }
    // Without a controller nothing is loaded, yet the flag is still set: it says that the
    // coroutine ended, not that comments exist.
    if (helper->controller())
        co_await helper->controller()->engineController()->loadDanmaku(std::move(comments));
    *loaded = true;
}

// The url is taken by value so the coroutine frame keeps its own copy across the suspension.
QCoro::Task<> openStream(noxa::MpvEngine *engine, QString url, bool *opened) {
    co_await engine->open(url, {});
    *opened = true;
}

// A nested event loop rather than a sleep: timers, signals, coroutines and window updates go on
// while it waits.
void wait(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace

int main(int argc, char **argv) {
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    QGuiApplication app(argc, argv);
    // Text that is not a number reads as 0 and is raised to 2.
    const int phaseSeconds = argc > 1 ? std::max(2, atoi(argv[1])) : 8;

    QTemporaryDir dir;
    const QString movie = dir.filePath(QStringLiteral("stream1080.mkv"));
    // Four phases, two rounds of hidden and shown, plus 10 s for opening, settling and the short
    // pauses. At 8 s a phase that is 42 s, of which about 35 s are used after opening.
    const int total = phaseSeconds * 4 + 10;
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 {"-v", "error", "-f", "lavfi", "-i", QStringLiteral("testsrc2=size=1920x1080:rate=30:duration=%1").arg(total),
                  "-f", "lavfi", "-i", QStringLiteral("sine=frequency=440:duration=%1").arg(total), "-c:v", "libx264",
                  "-preset", "ultrafast", "-pix_fmt", "yuv420p", "-c:a", "aac", "-shortest", movie});
    // Blocks until the encoder has ended, so its load does not overlap the measurement. A failed
    // start also lands here.
    if (!ffmpeg.waitForFinished(600000) || ffmpeg.exitCode() != 0) {
        std::cerr << "ffmpeg could not make the stream\n";
        return 1;
    }

    noxa::MpvEngine::Config config;
    config.audioOutput = QStringLiteral("null");
    noxa::MpvEngine engine(config);
    noxa::DanmakuSettings::setStore(
        std::make_shared<QSettings>(dir.filePath(QStringLiteral("comments.ini")), QSettings::IniFormat));
    noxa::PlayerDanmakuHelper::Deps helperDeps;
    helperDeps.isLeaving = [] { return false; };
    helperDeps.isMounted = [] { return true; };
    helperDeps.autoMatchAction = [] {};
    helperDeps.registry = std::make_shared<noxa::DanmuApiService>();
    helperDeps.toast = [](noxa::PlayerToastKind, const QString &, const QString &) {};
    noxa::PlayerDanmakuHelper helper(helperDeps);
    bool loaded = false;
    // The dropped task does not cancel the coroutine; `loaded` is checked once the stream has been
    // playing.
    loadComments(&helper, total, &loaded);
    BenchPage page(&engine, &helper);

    // Declared after the page and the engine, so it is destroyed before them and its bindings
    // never see a dead object.
    QQuickView view;
    view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
    view.rootContext()->setContextProperty(QStringLiteral("benchPage"), &page);
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.setColor(Qt::black);
    const QString scene = dir.filePath(QStringLiteral("scene.qml"));
    {
        // The inner scope closes the file, which flushes it before setSource reads it.
        QFile f(scene);
        f.open(QIODevice::WriteOnly);
        f.write(QByteArrayLiteral(
        "import QtQuick\nimport Noxa\nItem {\n"
        "  property alias controlsShown: controls.visible\n"
        "  MpvVideoItem { objectName: 'video'; anchors.fill: parent }\n"
        "  Item { id: controls; anchors.fill: parent\n"
        "    PlayerBottomControls { anchors { left: parent.left; right: parent.right; bottom: parent.bottom }\n"
        "      page: benchPage; overlay: parent } }\n"
        "}\n"));
    }
    view.setSource(QUrl::fromLocalFile(scene));
    // A local file loads synchronously, so a missing root here means the QML failed.
    if (!view.rootObject()) {
        std::cerr << "the scene did not load\n";
        return 1;
    }
    view.resize(1920, 1080);
    view.show();
    auto *video = view.rootObject()->findChild<noxa::MpvVideoItem *>(QStringLiteral("video"));
    video->setEngine(&engine);

    bool opened = false;
    openStream(&engine, movie, &opened);
    QElapsedTimer openWait;
    openWait.start();
    // Polls in 50 ms steps, since the open can only complete while events are handled.
    while (!opened && openWait.elapsed() < 20000)
        wait(50);
    if (!opened) {
        std::cerr << "the stream did not open\n";
        return 1;
    }
    wait(2000);
    auto *wave = view.rootObject()->findChild<QQuickItem *>(QStringLiteral("danmakuEnergyBar"));
    // isVisible is also false when a parent is hidden, so this check must come before the first
    // phase hides the controls.
    if (!loaded || !wave || !wave->isVisible()) {
        std::cerr << "the density wave is not drawn\n";
        return 1;
    }

    // Each is the mean of its two rounds: 0.40 and 0.44 give 0.42. The divisor 2 and the 4 in
    // `total` must follow the number of rounds.
    double shown = 0, hidden = 0;
    for (int round = 0; round < 2; ++round) {
        for (bool show : {false, true}) {
            view.rootObject()->setProperty("controlsShown", show);
            // Keeps the cost of the switch itself out of the sample.
            wait(300);
            const double cpu0 = cpuSeconds();
            QElapsedTimer t;
            t.start();
            wait(phaseSeconds * 1000);
            // Divides by the time measured, not the nominal phase, because the loop may return
            // late.
            const double perSecond = (cpuSeconds() - cpu0) / (double(t.elapsed()) / 1000.0);
            (show ? shown : hidden) += perSecond / 2;
            std::printf("round %d, controls %-6s: %.3f CPU s per s\n", round + 1, show ? "shown" : "hidden", perSecond);
        }
    }
    std::printf("controls hidden: %.3f CPU s/s\ncontrols shown + wave: %.3f CPU s/s\nratio shown / hidden: %.3f\n",
                hidden, shown, shown / hidden);
    engine.stop();
    return 0;
}

#include "player_controls_cpu_bench.moc"
