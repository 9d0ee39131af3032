// The video path's CPU time per displayed 1080p frame: the player's video item
// (MpvVideoItem over MpvEngine) beside a bare Qt Quick + libmpv player that
// renders into a framebuffer object, alternating in one process. Each phase
// plays one of them alone (the other paused and hidden) and counts the CPU
// time of the whole process, the frames drawn and libmpv's dropped frames.
//
//   xvfb-run -a -s "-screen 0 1920x1080x24" build/benchmarks/video_cpu_bench [seconds-per-phase] [rounds]
#include "core/mpv/libmpv.h"
#include "features/player/mpv_engine.h"
#include "features/player/mpv_video_item.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QProcess>
#include <QQuickFramebufferObject>
#include <QQuickView>
#include <QSGRendererInterface>
#include <QTemporaryDir>
#include <QTimer>

#include <QCoroTask>

#include <sys/resource.h>

#include <atomic>
#include <clocale>
#include <memory>
#include <cstdio>

namespace {

namespace m = noxa::libmpv;

// User and system time of every thread in the process, so decoding and render threads count too.
// The absolute value means little; the phases use the difference of two calls.
double cpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// Keeps the event loop running while it waits. A plain sleep would hold back the queued updates
// and window events that make frames appear.
void wait(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// libmpv calls this while the render context is being created. It needs a current OpenGL context
// on the calling thread and returns null without one.
void *procAddress(void *, const char *name) {
    QOpenGLContext *context = QOpenGLContext::currentContext();
    return context ? reinterpret_cast<void *>(context->getProcAddress(QByteArray(name))) : nullptr;
}

// The textbook Qt Quick + libmpv player: a framebuffer object item whose
// renderer draws the render context's frame; libmpv's update callback asks
// for a new frame.
class BareMpvItem : public QQuickFramebufferObject {
public:
    // The handle is borrowed: main creates it and destroys it after the window that holds this
    // item.
    explicit BareMpvItem(mpv_handle *h, QQuickItem *parent) : QQuickFramebufferObject(parent), handle(h) {}
    Renderer *createRenderer() const override;
    mpv_handle *handle;
    // Raised by the renderer and read by main, which run on different threads under Qt's threaded
    // render loop, hence atomic.
    std::atomic<int> frames{0};
};

class BareRenderer : public QQuickFramebufferObject::Renderer {
public:
    explicit BareRenderer(BareMpvItem *item) : m_item(item) {}
    // Qt Quick destroys the renderer with its OpenGL context current, which libmpv needs to free
    // its resources. The context is still null if no render ever created it.
    ~BareRenderer() override {
        if (m_context)
            m::mpv_render_context_free(m_context);
    }
    QOpenGLFramebufferObject *createFramebufferObject(const QSize &size) override {
        return new QOpenGLFramebufferObject(size);
    }
    void render() override {
        // Created on the first render rather than in the constructor, because creation looks up
        // OpenGL functions through the current context.
        if (!m_context) {
            mpv_opengl_init_params gl{&procAddress, nullptr};
            mpv_render_param params[] = {{MPV_RENDER_PARAM_API_TYPE, const_cast<char *>(MPV_RENDER_API_TYPE_OPENGL)},
                                         {MPV_RENDER_PARAM_OPENGL_INIT_PARAMS, &gl},
                                         {MPV_RENDER_PARAM_INVALID, nullptr}};
            if (m::mpv_render_context_create(&m_context, m_item->handle, params) < 0)
                return;
            // libmpv may call back from a thread of its own, while update() belongs to the item's
            // thread; invokeMethod queues the call there. The lambda captures nothing, so that it
            // converts to a C function pointer.
            m::mpv_render_context_set_update_callback(
                m_context, [](void *item) { QMetaObject::invokeMethod(static_cast<QQuickItem *>(item), "update"); },
                m_item);
        }
        QOpenGLFramebufferObject *fbo = framebufferObject();
        // The final 0 tells libmpv that the internal format of the texture is unknown.
        mpv_opengl_fbo target{static_cast<int>(fbo->handle()), fbo->width(), fbo->height(), 0};
        int flipY = 0;
        mpv_render_param params[] = {{MPV_RENDER_PARAM_OPENGL_FBO, &target},
                                     {MPV_RENDER_PARAM_FLIP_Y, &flipY},
                                     {MPV_RENDER_PARAM_INVALID, nullptr}};
        m::mpv_render_context_render(m_context, params);
        ++m_item->frames;
    }

private:
    BareMpvItem *m_item;
    mpv_render_context *m_context = nullptr;
};

QQuickFramebufferObject::Renderer *BareMpvItem::createRenderer() const {
    // createRenderer is const, but the renderer has to raise the item's frame counter.
    return new BareRenderer(const_cast<BareMpvItem *>(this));
}

// Adds the drops at output to those in the decoder. Both are running totals, so callers subtract
// an earlier reading; a property that can't be read counts as 0.
qint64 dropped(mpv_handle *h) {
    int64_t n = 0;
    m::mpv_get_property(h, "frame-drop-count", MPV_FORMAT_INT64, &n);
    int64_t d = 0;
    m::mpv_get_property(h, "decoder-frame-drop-count", MPV_FORMAT_INT64, &d);
    return n + d;
}

void setPause(mpv_handle *h, bool pause) { m::mpv_set_property_string(h, "pause", pause ? "yes" : "no"); }

// Sums over all rounds of one player, kept as doubles so that the later divisions keep their
// fractions.
struct Phase {
    double cpu = 0;
    double frames = 0;
    double dropped = 0;
};

} // namespace

int main(int argc, char **argv) {
    // Has to come before the first window is made; QQuickFramebufferObject works only with OpenGL.
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    QGuiApplication app(argc, argv);
    const int seconds = argc > 1 ? std::max(2, atoi(argv[1])) : 6;
    const int rounds = argc > 2 ? std::max(1, atoi(argv[2])) : 3;

    QTemporaryDir dir;
    const QString movie = dir.filePath(QStringLiteral("stream1080.mkv"));
    // The defaults give 6 * 3 + 15 = 33 s. In the rounds one player plays 3 * 6.5 = 19.5 s, and
    // the rest leaves room for start-up.
    const int total = seconds * rounds + 15;
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 {"-v", "error", "-f", "lavfi", "-i", QStringLiteral("testsrc2=size=1920x1080:rate=30:duration=%1").arg(total),
                  "-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p", movie});
    // waitForFinished also returns false when ffmpeg can't be started, so a missing program ends
    // here too.
    if (!ffmpeg.waitForFinished(600000) || ffmpeg.exitCode() != 0) {
        std::fprintf(stderr, "ffmpeg could not make the stream\n");
        return 1;
    }

    // Ours: the engine class and its video item.
    noxa::MpvEngine engine(noxa::MpvEngine::Config{QStringLiteral("libmpv"), QStringLiteral("null")});
    // Declared after the engine, so on return the view is destroyed first.
    QQuickView ownView;
    ownView.setColor(Qt::black);
    ownView.resize(1920, 1080);
    auto *video = new noxa::MpvVideoItem(ownView.contentItem());
    video->setSize(QSizeF(1920, 1080));
    video->setEngine(&engine);
    ownView.show();
    bool opened = false;
    // The coroutine reaches its captures through the lambda object, so the lambda needs a name and
    // must outlive the suspended call.
    auto open = [&]() -> QCoro::Task<> {
        co_await engine.open(movie, {});
        opened = true;
    };
    auto task = open();
    for (int waited = 0; !opened && waited < 30000; waited += 50)
        wait(50);
    if (!opened) {
        std::fprintf(stderr, "the engine did not open the stream\n");
        return 1;
    }
    mpv_handle *own = engine.handle()->get();
    setPause(own, true);
    ownView.hide();

    // The reference: libmpv with the same creation options, its own item.
    std::setlocale(LC_NUMERIC, "C");
    // mpv_create fails unless LC_NUMERIC is "C", and the Qt application object may have set the
    // user's locale, hence the setlocale before it.
    mpv_handle *bare = m::mpv_create();
    // Set before mpv_initialize, since some options have no effect later. Turning config off keeps
    // the user's own settings out of the measurement.
    for (const auto &[name, value] : {std::pair{"config", "no"}, {"vo", "libmpv"}, {"ao", "null"}, {"keep-open", "yes"},
                                       {"idle", "yes"}, {"osc", "no"}, {"ytdl", "no"}, {"terminal", "no"}})
        m::mpv_set_option_string(bare, name, value);
    m::mpv_initialize(bare);
    // Held by pointer so that it can be destroyed at a chosen moment, before the core.
    auto bareWindow = std::make_unique<QQuickView>();
    QQuickView &bareView = *bareWindow;
    bareView.setColor(Qt::black);
    bareView.resize(1920, 1080);
    auto *bareItem = new BareMpvItem(bare, bareView.contentItem());
    bareItem->setSize(QSizeF(1920, 1080));
    // Shown before the file is loaded: the first render creates the context that the libmpv video
    // output draws through.
    bareView.show();
    wait(500);
    const QByteArray path = movie.toUtf8();
    const char *load[] = {"loadfile", path.constData(), "replace", nullptr};
    m::mpv_command_async(bare, 0, load);
    wait(3000);
    setPause(bare, true);
    bareView.hide();

    Phase ours, reference;
    for (int r = 0; r < rounds; ++r) {
        // Even rounds start with the player's item, odd ones with the reference, so a slow drift
        // of the machine's speed falls on both.
        for (const bool mine : {r % 2 == 0, r % 2 != 0}) {
            QQuickView &view = mine ? ownView : bareView;
            mpv_handle *h = mine ? own : bare;
            view.show();
            setPause(h, false);
            // Lets playback get going before the counters are read, so resuming isn't charged to
            // the phase.
            wait(500);
            const int frames0 = mine ? video->framesRendered() : bareItem->frames.load();
            const qint64 drops0 = dropped(h);
            const double cpu0 = cpuSeconds();
            wait(seconds * 1000);
            Phase &p = mine ? ours : reference;
            p.cpu += cpuSeconds() - cpu0;
            p.frames += (mine ? video->framesRendered() : bareItem->frames.load()) - frames0;
            p.dropped += double(dropped(h) - drops0);
            setPause(h, true);
            view.hide();
            // Lets the paused player settle, so its remaining work doesn't fall into the other
            // one's phase.
            wait(300);
        }
    }
    // For example, 9 s of CPU over 540 frames is 16.67 ms a frame. With no frames the result is 0
    // instead of a division by zero.
    const double refMs = reference.frames > 0 ? reference.cpu * 1000 / reference.frames : 0;
    const double ownMs = ours.frames > 0 ? ours.cpu * 1000 / ours.frames : 0;
    std::printf("1080p30 H.264, %d rounds of %d s each, alternating\n", rounds, seconds);
    std::printf("%-36s %16s %16s %7s\n", "", "bare libmpv FBO", "player video", "ratio");
    std::printf("%-36s %16.2f %16.2f %6.2fx\n", "CPU ms per displayed frame", refMs, ownMs, refMs > 0 ? ownMs / refMs : 0);
    std::printf("%-36s %16.1f %16.1f\n", "frames displayed per second", reference.frames / (rounds * seconds),
                ours.frames / (rounds * seconds));
    std::printf("%-36s %16.0f %16.0f\n", "frames dropped (libmpv)", reference.dropped, ours.dropped);
    std::printf("goal: ratio at most 0.80 with no more dropped frames\n");
    std::fflush(stdout);
    engine.stop();
    // libmpv wants the render context freed before its core.
    bareWindow.reset();
    m::mpv_terminate_destroy(bare);
    return 0;
}
