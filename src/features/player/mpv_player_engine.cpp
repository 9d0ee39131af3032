/*
 * Plays media through one libmpv core and shows its picture in a Qt Quick item. Calls go down as
 * mpv commands and properties; state comes back as mpv events, which a queued drainEvents turns
 * into cached members and change signals. Engine, video item and renderer share the core by
 * shared_ptr, and the renderer frees its render context before letting go of its share. Apart from
 * playOrPause, the coroutines never suspend, so their work is done when the call returns and a
 * failure travels in the task. After dispose the core pointer is empty, so methods test m_disposed
 * before touching it.
 */
#include "features/player/mpv_player_engine.h"

#include "core/logging/app_logger.h"
#include "features/player/player_open_rules.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImage>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QQuickOpenGLUtils>
#include <QQuickWindow>

#include <mpv/client.h>
#include <mpv/render_gl.h>

#include <mutex>
#include <stdexcept>

namespace noxa {

using namespace std::chrono;

namespace {

ModuleLogger &engineLog() { return AppLogger::get(QStringLiteral("MpvEngine")); }

// The sink is a function-local static, empty until a test installs one, so callers test it before
// calling.
std::function<void(const QString &)> &logSink() {
    static std::function<void(const QString &)> sink;
    return sink;
}

QString mpvError(int code) { return QString::fromUtf8(mpv_error_string(code)); }

// A rejected option is logged and start-up goes on with mpv's default, so one unknown name does
// not stop the player.
void setOptionString(mpv_handle *h, const char *name, const char *value) {
    const int rc = mpv_set_option_string(h, name, value);
    if (rc < 0)
        engineLog().warning(QStringLiteral("mpv option %1 rejected").arg(QString::fromLatin1(name)), mpvError(rc));
}

} // namespace

// Options go in between mpv_create and mpv_initialize, because several of them, such as "config"
// or "vo", are read while the core starts. A core that cannot be created or started throws, so a
// constructed MpvHandle holds a running one.
MpvHandle::MpvHandle() : m_handle(mpv_create()) {
    if (!m_handle)
        throw std::runtime_error("mpv_create failed");
    // The picture goes through the render API into our own view.
    setOptionString(m_handle, "vo", "libmpv");
    setOptionString(m_handle, "hwdec", "no");
    // 2147483648 bytes is 2 GiB (2048 * 1024 * 1024). The forward and backward limits count
    // separately, so the demuxer cache may grow to about 4 GiB in total.
    setOptionString(m_handle, "demuxer-max-bytes", "2147483648");
    setOptionString(m_handle, "demuxer-max-back-bytes", "2147483648");
    // The program draws subtitles itself from "sub-text".
    setOptionString(m_handle, "sub-visibility", "no");
    setOptionString(m_handle, "secondary-sub-visibility", "no");
    setOptionString(m_handle, "sub-ass", "no");
    // End of file keeps the last frame and reports eof-reached.
    setOptionString(m_handle, "keep-open", "yes");
    setOptionString(m_handle, "input-default-bindings", "no");
    setOptionString(m_handle, "terminal", "no");
    {
        // The option is passed as a node map because its value contains commas, which the string
        // form would read as separators between key=value pairs. The node, list and key are
        // locals; mpv copies them during the call.
        mpv_node_list list{};
        mpv_node value{};
        value.format = MPV_FORMAT_STRING;
        value.u.string = const_cast<char *>("udp,rtp,tcp,tls,data,file,http,https,crypto");
        char *key = const_cast<char *>("protocol_whitelist");
        list.num = 1;
        list.values = &value;
        list.keys = &key;
        mpv_node map{};
        map.format = MPV_FORMAT_NODE_MAP;
        map.u.list = &list;
        mpv_set_option(m_handle, "demuxer-lavf-o", MPV_FORMAT_NODE, &map);
    }
    if (const int rc = mpv_initialize(m_handle); rc < 0) {
        // A constructor that throws gets no destructor call, so the core has to be destroyed by
        // hand here.
        mpv_terminate_destroy(m_handle);
        throw std::runtime_error("mpv_initialize failed: " + mpvError(rc).toStdString());
    }
    // Messages of level debug and above now arrive as MPV_EVENT_LOG_MESSAGE in the event queue,
    // where drainEvents masks and sorts them.
    mpv_request_log_messages(m_handle, "debug");
}

MpvHandle::~MpvHandle() {
    if (m_handle)
        mpv_terminate_destroy(m_handle);
}

// ------------------------------------------------------------ video view

namespace {

// Lives on Qt Quick's render thread, with the OpenGL context current when render runs. It holds
// its own share of the core, so the core is still there when the destructor body frees the render
// context; the members are released only after that.
class MpvRenderer : public QQuickFramebufferObject::Renderer {
public:
    explicit MpvRenderer(const MpvVideoItem *item)
        : m_handle(item->handle()), m_item(const_cast<MpvVideoItem *>(item)) {}

    ~MpvRenderer() override {
        // After this no update callback can arrive.
        if (m_context)
            mpv_render_context_free(m_context);
    }

    // Qt Quick takes ownership of the buffer and asks for a new one when the item's size changes,
    // which is why render fetches the current buffer for every frame instead of keeping it.
    QOpenGLFramebufferObject *createFramebufferObject(const QSize &size) override {
        return new QOpenGLFramebufferObject(size);
    }

    // The render context is created on the first frame, since it needs a current OpenGL context.
    // If that fails, m_context stays null, this frame is skipped and the next one tries again.
    void render() override {
        if (!m_context && !createContext())
            return;
        QOpenGLFramebufferObject *fbo = framebufferObject();
        // The last field is the buffer's internal format; 0 tells mpv that it is unknown.
        mpv_opengl_fbo target{int(fbo->handle()), fbo->width(), fbo->height(), 0};
        int flip = 0;
        mpv_render_param params[] = {{MPV_RENDER_PARAM_OPENGL_FBO, &target},
                                     {MPV_RENDER_PARAM_FLIP_Y, &flip},
                                     {MPV_RENDER_PARAM_INVALID, nullptr}};
        mpv_render_context_render(m_context, params);
        // mpv changes OpenGL state that the scene graph shares, so it is reset before Qt draws the
        // rest of the window.
        QQuickOpenGLUtils::resetOpenGLState();
    }

    void synchronize(QQuickFramebufferObject *item) override { m_window = item->window(); }

private:
    bool createContext() {
        // mpv looks up each OpenGL function by name through this callback. It asks the context
        // current on the calling thread and gives null when there is none.
        mpv_opengl_init_params gl{
            [](void *, const char *name) -> void * {
                QOpenGLContext *ctx = QOpenGLContext::currentContext();
                return ctx ? reinterpret_cast<void *>(ctx->getProcAddress(QByteArray(name))) : nullptr;
            },
            nullptr};
        mpv_render_param params[] = {{MPV_RENDER_PARAM_API_TYPE, const_cast<char *>(MPV_RENDER_API_TYPE_OPENGL)},
                                     {MPV_RENDER_PARAM_OPENGL_INIT_PARAMS, &gl},
                                     {MPV_RENDER_PARAM_INVALID, nullptr}};
        if (mpv_render_context_create(&m_context, m_handle->get(), params) < 0) {
            m_context = nullptr;
            engineLog().warning(QStringLiteral("视频渲染初始化失败"));
            return false;
        }
        // Called on any thread: ask the view for a frame on the GUI thread.
        mpv_render_context_set_update_callback(
            m_context,
            [](void *data) {
                // data points at the renderer's m_item, which stays valid because the destructor
                // frees the context, and with it this callback, before the members go. The queued
                // lambda carries its own QPointer, so an item deleted before the lambda runs is
                // skipped.
                auto *item = static_cast<QPointer<MpvVideoItem> *>(data);
                QPointer<MpvVideoItem> copy = *item;
                QMetaObject::invokeMethod(
                    qApp, [copy] { if (copy) copy->update(); }, Qt::QueuedConnection);
            },
            &m_item);
        return true;
    }

    std::shared_ptr<MpvHandle> m_handle;
    QPointer<MpvVideoItem> m_item;
    QPointer<QQuickWindow> m_window;
    mpv_render_context *m_context = nullptr;
};

} // namespace

MpvVideoItem::MpvVideoItem(std::shared_ptr<MpvHandle> handle, QQuickItem *parent)
    : QQuickFramebufferObject(parent), m_handle(std::move(handle)) {
    setFlag(ItemHasContents, true);
}

// Qt Quick owns the returned renderer and deletes it on the render thread, where the render
// context must be freed.
QQuickFramebufferObject::Renderer *MpvVideoItem::createRenderer() const { return new MpvRenderer(this); }

// ------------------------------------------------------------ engine

void MpvPlayerEngine::setLogSinkForTesting(std::function<void(const QString &)> sink) {
    logSink() = std::move(sink);
}

// The observed names must match the strings compared in handleProperty, and each format decides
// the type it casts to: FLAG is an int, DOUBLE a double, INT64 an int64_t. mpv also reports each
// property once right after it is observed, which fills in the starting state.
MpvPlayerEngine::MpvPlayerEngine(QObject *parent) : PlayerEngine(parent), m_handle(std::make_shared<MpvHandle>()) {
    mpv_handle *h = m_handle->get();
    mpv_observe_property(h, 0, "pause", MPV_FORMAT_FLAG);
    mpv_observe_property(h, 0, "idle-active", MPV_FORMAT_FLAG);
    mpv_observe_property(h, 0, "time-pos", MPV_FORMAT_DOUBLE);
    mpv_observe_property(h, 0, "duration", MPV_FORMAT_DOUBLE);
    mpv_observe_property(h, 0, "paused-for-cache", MPV_FORMAT_FLAG);
    mpv_observe_property(h, 0, "cache-buffering-state", MPV_FORMAT_INT64);
    mpv_observe_property(h, 0, "eof-reached", MPV_FORMAT_FLAG);
    QPointer<MpvPlayerEngine> self(this);
    // The wakeup comes from mpv's threads; events are read on ours.
    mpv_set_wakeup_callback(
        h,
        [](void *data) {
            // The callback only queues a call, because mpv forbids calling its API from inside a
            // wakeup. One drain empties the whole queue, so later queued calls may find nothing to
            // do.
            auto *engine = static_cast<MpvPlayerEngine *>(data);
            QMetaObject::invokeMethod(engine, &MpvPlayerEngine::drainEvents, Qt::QueuedConnection);
        },
        this);
    // The item has no parent here, so the engine deletes it. m_video is a QPointer and turns null
    // if something else deletes the item first.
    m_video = new MpvVideoItem(m_handle);
}

// The callback holds a raw pointer to this engine, so it is removed before the object goes. After
// dispose the handle is already empty and the callback already gone.
MpvPlayerEngine::~MpvPlayerEngine() {
    if (m_handle)
        mpv_set_wakeup_callback(m_handle->get(), nullptr, nullptr);
    delete m_video.data();
}

// Runs on the engine's thread. The handle test covers a call that was queued before dispose and
// arrives after it.
void MpvPlayerEngine::drainEvents() {
    if (!m_handle)
        return;
    mpv_handle *h = m_handle->get();
    while (true) {
        // A timeout of 0 returns at once with MPV_EVENT_NONE when the queue is empty, so the loop
        // does not block the thread. The event and its data are valid only until the next
        // mpv_wait_event, so everything needed is copied or handled within this pass.
        mpv_event *event = mpv_wait_event(h, 0);
        if (!event || event->event_id == MPV_EVENT_NONE)
            break;
        switch (event->event_id) {
        case MPV_EVENT_PROPERTY_CHANGE: {
            auto *p = static_cast<mpv_event_property *>(event->data);
            handleProperty(p->name, p->format, p->data);
            break;
        }
        case MPV_EVENT_FILE_LOADED:
            m_loaded = true;
            updatePlaying();
            break;
        case MPV_EVENT_END_FILE:
            m_loaded = false;
            updatePlaying();
            break;
        case MPV_EVENT_LOG_MESSAGE: {
            auto *m = static_cast<mpv_event_log_message *>(event->data);
            QString line = QStringLiteral("[%1] %2").arg(QString::fromUtf8(m->prefix),
                                                         QString::fromUtf8(m->text).trimmed());
            // The engine's own lines can carry the stream address and the
            // request headers: never let the token through.
            line = PlayerOpenRules::maskEngineLogLine(line, m_secret);
            if (logSink())
                logSink()(line);
            // mpv's level numbers get smaller as severity rises, so <= ERROR also takes fatal
            // messages.
            if (m->log_level <= MPV_LOG_LEVEL_ERROR)
                engineLog().error(line);
            else if (m->log_level <= MPV_LOG_LEVEL_WARN)
                engineLog().warning(line);
            else
                engineLog().debug(line);
            break;
        }
        default:
            break;
        }
    }
}

void MpvPlayerEngine::handleProperty(const char *name, int format, void *data) {
    const QByteArray n(name);
    // A property that is unavailable, such as the duration with no file open, comes with
    // MPV_FORMAT_NONE. Each branch then falls back to false or 0 instead of reading data.
    const bool has = data && format != MPV_FORMAT_NONE;
    if (n == "pause") {
        m_paused = has && *static_cast<int *>(data);
        updatePlaying();
    } else if (n == "idle-active") {
        m_idle = has && *static_cast<int *>(data);
        updatePlaying();
    } else if (n == "time-pos") {
        // mpv gives seconds as a double; 1.5 becomes 1500000 microseconds, and any fraction of a
        // microsecond is cut off.
        m_position = has ? microseconds(qint64(*static_cast<double *>(data) * 1e6)) : microseconds(0);
        emit positionChanged(m_position);
    } else if (n == "duration") {
        m_duration = has ? microseconds(qint64(*static_cast<double *>(data) * 1e6)) : microseconds(0);
        emit durationChanged(m_duration);
    } else if (n == "paused-for-cache") {
        const bool b = has && *static_cast<int *>(data);
        if (b != m_buffering) {
            m_buffering = b;
            emit bufferingChanged(b);
            updatePlaying();
        }
    } else if (n == "cache-buffering-state") {
        m_bufferingPercentage = has ? double(*static_cast<int64_t *>(data)) : 0.0;
        emit bufferingPercentageChanged(m_bufferingPercentage);
    } else if (n == "eof-reached") {
        // With keep-open on, the file stays loaded at its natural end and no END_FILE arrives, so
        // this property is what marks completion.
        const bool b = has && *static_cast<int *>(data);
        if (b != m_completed) {
            m_completed = b;
            emit completedChanged(b);
            updatePlaying();
        }
    }
}

// Playing is derived from four flags and signalled only when the result changes. A loaded,
// unpaused file gives true; when eof-reached sets m_completed it turns false, although the file is
// still loaded. Call this after changing any of the four.
void MpvPlayerEngine::updatePlaying() {
    const bool playing = m_loaded && !m_idle && !m_paused && !m_completed;
    if (playing != m_playing) {
        m_playing = playing;
        emit playingChanged(playing);
    }
}

// Blocks until mpv has handled the command and throws with the command's name and mpv's error
// text. storage keeps the UTF-8 bytes alive for as long as argv points at them, and mpv finds the
// end of the arguments by the closing null.
void MpvPlayerEngine::command(const QStringList &args) {
    if (m_disposed)
        throw std::runtime_error("engine disposed");
    std::vector<QByteArray> storage;
    storage.reserve(size_t(args.size()));
    std::vector<const char *> argv;
    for (const QString &a : args) {
        storage.push_back(a.toUtf8());
        argv.push_back(storage.back().constData());
    }
    argv.push_back(nullptr);
    if (const int rc = mpv_command(m_handle->get(), argv.data()); rc < 0)
        throw std::runtime_error(QStringLiteral("%1: %2").arg(args.value(0), mpvError(rc)).toStdString());
}

// An unknown name is logged and counts as success, while a known name with a value mpv refuses
// throws.
void MpvPlayerEngine::setPlainProperty(const QString &name, const QString &value) {
    if (m_disposed)
        throw std::runtime_error("engine disposed");
    const int rc = mpv_set_property_string(m_handle->get(), name.toUtf8().constData(), value.toUtf8().constData());
    if (rc == MPV_ERROR_PROPERTY_NOT_FOUND) {
        // An option this engine does not have: it has nothing to apply.
        engineLog().debug(QStringLiteral("mpv has no option %1").arg(name));
        return;
    }
    if (rc < 0)
        throw std::runtime_error(QStringLiteral("%1=%2: %3").arg(name, value, mpvError(rc)).toStdString());
}

QCoro::Task<> MpvPlayerEngine::setProperty(QString name, QString value) {
    setPlainProperty(name, value);
    co_return;
}

QCoro::Task<> MpvPlayerEngine::open(QString url, HeaderList headers) {
    if (m_disposed)
        throw std::runtime_error("engine disposed");
    // Header lines go as a node list, so a comma inside a value stays intact.
    QList<QByteArray> lines;
    for (const auto &[name, value] : std::as_const(headers)) {
        if (name.compare(QLatin1String("User-Agent"), Qt::CaseInsensitive) == 0) {
            // mpv has a separate option for the user agent, so it is kept out of the header list.
            setPlainProperty(QStringLiteral("user-agent"), value);
            continue;
        }
        // The token is remembered before loadfile runs, so log lines about this stream can already
        // be masked with it.
        if (name.compare(QLatin1String("X-Emby-Token"), Qt::CaseInsensitive) == 0)
            m_secret = value;
        lines << (name + QStringLiteral(": ") + value).toUtf8();
    }
    // The nodes point into the byte arrays of lines, so lines must stay unchanged until
    // mpv_set_property has copied them. With no headers an empty array is written, which clears
    // those of the previous open.
    std::vector<mpv_node> nodes(size_t(lines.size()));
    for (int i = 0; i < lines.size(); ++i) {
        nodes[size_t(i)].format = MPV_FORMAT_STRING;
        nodes[size_t(i)].u.string = const_cast<char *>(lines[i].constData());
    }
    mpv_node_list list{};
    list.num = int(nodes.size());
    list.values = nodes.data();
    mpv_node array{};
    array.format = MPV_FORMAT_NODE_ARRAY;
    array.u.list = &list;
    if (const int rc = mpv_set_property(m_handle->get(), "http-header-fields", MPV_FORMAT_NODE, &array); rc < 0)
        throw std::runtime_error("http-header-fields: " + mpvError(rc).toStdString());
    m_completed = false;
    // Pause is a setting of the core and outlives a file, so it is cleared before loading;
    // otherwise a paused or finished stream would leave the new one paused. loadfile returns
    // before the file is open, and MPV_EVENT_FILE_LOADED sets m_loaded later.
    setPlainProperty(QStringLiteral("pause"), QStringLiteral("no"));
    command({QStringLiteral("loadfile"), url, QStringLiteral("replace")});
    co_return;
}

// keep-open pauses the core at the end of the file, so after the seek back to 0 the pause must
// still be lifted.
QCoro::Task<> MpvPlayerEngine::play() {
    if (m_completed) // at the end, play starts over as a player would
        command({QStringLiteral("seek"), QStringLiteral("0"), QStringLiteral("absolute")});
    setPlainProperty(QStringLiteral("pause"), QStringLiteral("no"));
    co_return;
}

QCoro::Task<> MpvPlayerEngine::pause() {
    setPlainProperty(QStringLiteral("pause"), QStringLiteral("yes"));
    co_return;
}

// At the end of a file m_playing is false, so this goes to play and starts over.
QCoro::Task<> MpvPlayerEngine::playOrPause() {
    if (m_playing)
        co_await pause();
    else
        co_await play();
}

QCoro::Task<> MpvPlayerEngine::seek(microseconds position) {
    // mpv takes seconds: 12500000 microseconds becomes "12.500000". Six decimals keep the full
    // microsecond.
    command({QStringLiteral("seek"), QString::number(double(position.count()) / 1e6, 'f', 6),
             QStringLiteral("absolute")});
    co_return;
}

QCoro::Task<> MpvPlayerEngine::setRate(double rate) {
    // QString::number writes a decimal point in every locale, as mpv expects: 1.25 gives "1.25".
    setPlainProperty(QStringLiteral("speed"), QString::number(rate));
    co_return;
}

QCoro::Task<> MpvPlayerEngine::setVolume(double volume) {
    setPlainProperty(QStringLiteral("volume"), QString::number(volume));
    co_return;
}

QCoro::Task<> MpvPlayerEngine::stop() {
    command({QStringLiteral("stop")});
    // Cleared here instead of waiting for END_FILE, so playingChanged(false) goes out before the
    // call returns.
    m_loaded = false;
    updatePlaying();
    co_return;
}

// Returns the encoded picture, or an empty array when the engine is disposed, there is no frame,
// the pixel layout is unexpected or encoding yields nothing.
QCoro::Task<QByteArray> MpvPlayerEngine::screenshot(QString format) {
    if (m_disposed)
        co_return QByteArray();
    const char *args[] = {"screenshot-raw", "video", nullptr};
    mpv_node result{};
    if (mpv_command_ret(m_handle->get(), args, &result) < 0)
        co_return QByteArray();
    qint64 w = 0, h = 0, stride = 0;
    QByteArray fmt;
    const mpv_byte_array *data = nullptr;
    if (result.format == MPV_FORMAT_NODE_MAP) {
        for (int i = 0; i < result.u.list->num; ++i) {
            const QByteArray key(result.u.list->keys[i]);
            const mpv_node &v = result.u.list->values[i];
            if (key == "w")
                w = v.u.int64;
            else if (key == "h")
                h = v.u.int64;
            else if (key == "stride")
                stride = v.u.int64;
            else if (key == "format")
                fmt = v.u.string;
            else if (key == "data" && v.format == MPV_FORMAT_BYTE_ARRAY)
                data = v.u.ba;
        }
    }
    QByteArray bytes;
    // stride is the bytes per row, padding included; 1920x1080 with a stride of 7680 needs 8294400
    // bytes. The size test keeps QImage from reading past the data, and "bgr0" is the byte order
    // of Format_RGB32 on little-endian machines.
    if (data && w > 0 && h > 0 && fmt == "bgr0" && qint64(data->size) >= stride * h) {
        // QImage wraps mpv's memory without copying, so the node may be freed only after save. Any
        // format other than "image/jpeg" is written as PNG.
        const QImage image(static_cast<const uchar *>(data->data), int(w), int(h), int(stride), QImage::Format_RGB32);
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, format == QLatin1String("image/jpeg") ? "JPG" : "PNG");
    }
    mpv_free_node_contents(&result);
    co_return bytes;
}

// A second call does nothing. m_disposed is set first so later calls are turned away, and the
// callback is removed while the handle is still there. The core itself ends when the item and its
// renderer drop their shares.
QCoro::Task<> MpvPlayerEngine::dispose() {
    if (m_disposed)
        co_return;
    m_disposed = true;
    mpv_set_wakeup_callback(m_handle->get(), nullptr, nullptr);
    // The view holds the handle until its render context is gone.
    if (m_video) {
        m_video->setParentItem(nullptr);
        m_video->deleteLater();
    }
    m_handle.reset();
    co_return;
}

} // namespace noxa
