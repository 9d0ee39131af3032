/*
 * Drives libmpv for the player: commands go out asynchronously, and their replies, property
 * changes and file events come back through one queue that is drained on the engine's own thread.
 * The wake-up callback only posts a drainEvents() call; handleEvent() and handleProperty() then
 * update the cached state and emit signals. Coroutines such as open(), seek() and screenshot()
 * build on command(), which waits for the reply with its own id, and open() also waits for the
 * load it numbered. The engine may be destroyed during such a wait, so they check a QPointer
 * before touching members again.
 */
#include "features/player/mpv_engine.h"

#include "core/api/reply_await.h"
#include "core/mpv/mpv_probe.h"
#include "core/utils/heap_release.h"
#include "core/utils/program_exit.h"
#include "features/player/player_open_rules.h"

#include "core/logging/app_logger.h"

#include <QPointer>
#include <QUrl>
#include <QUrlQuery>
#include <QMetaObject>

#include "core/mpv/libmpv.h"

#include <atomic>
#include <clocale>
#include <cmath>
#include <mutex>

namespace noxa {

namespace {

// Passed along when a property is observed and returned with its change events, so
// handleProperty() can switch on a number instead of comparing names.
enum Observed : quint64 {
    kTimePos = 1,
    kDuration,
    kPause,
    kPausedForCache,
    kCoreIdle,
    kCacheTime,
    kCacheBufferingState,
    kVolume,
    kEofReached,
    kTrackList,
    kSubText,
    kWidth,
    kHeight,
};

QString errorText(int code) { return QString::fromUtf8(libmpv::mpv_error_string(code)); }

// The demuxer's room at creation, for the forward and the backward buffer.
constexpr qint64 kCreationDemuxerBytes = 2147483648LL;

// Converts libmpv's seconds to whole microseconds: 1.5 becomes 1500000. NaN, infinite and negative
// input becomes 0, since rounding NaN or infinity to an integer has no defined result.
Duration secondsToDuration(double seconds) {
    if (!std::isfinite(seconds) || seconds < 0)
        return Duration{0};
    return Duration{static_cast<qint64>(std::llround(seconds * 1e6))};
}

// Searches the keys in order and returns a pointer into the map's own storage, valid only as long
// as the node is. A missing key or a node that is no map gives null, which nodeText(), nodeInt()
// and nodeFlag() accept.
const mpv_node *mapValue(const mpv_node &map, const char *key) {
    if (map.format != MPV_FORMAT_NODE_MAP)
        return nullptr;
    for (int i = 0; i < map.u.list->num; ++i)
        if (qstrcmp(map.u.list->keys[i], key) == 0)
            return &map.u.list->values[i];
    return nullptr;
}

QString nodeText(const mpv_node *node) {
    return node && node->format == MPV_FORMAT_STRING ? QString::fromUtf8(node->u.string) : QString();
}

// Takes doubles as well, cutting the fraction off toward zero; null and other formats give 0.
qint64 nodeInt(const mpv_node *node) {
    if (!node)
        return 0;
    if (node->format == MPV_FORMAT_INT64)
        return node->u.int64;
    if (node->format == MPV_FORMAT_DOUBLE)
        return static_cast<qint64>(node->u.double_);
    return 0;
}

// Copies a node tree recursively into Qt values, so that nothing points into libmpv's memory
// afterwards. A command's result is lost with the next mpv_wait_event() call, while its reply may
// be read later.
QVariant nodeToVariant(const mpv_node &node) {
    switch (node.format) {
    case MPV_FORMAT_STRING: return QString::fromUtf8(node.u.string);
    case MPV_FORMAT_FLAG: return bool(node.u.flag);
    case MPV_FORMAT_INT64: return qint64(node.u.int64);
    case MPV_FORMAT_DOUBLE: return node.u.double_;
    case MPV_FORMAT_BYTE_ARRAY:
        return QByteArray(static_cast<const char *>(node.u.ba->data), static_cast<qsizetype>(node.u.ba->size));
    case MPV_FORMAT_NODE_ARRAY: {
        QVariantList list;
        for (int i = 0; i < node.u.list->num; ++i)
            list << nodeToVariant(node.u.list->values[i]);
        return list;
    }
    case MPV_FORMAT_NODE_MAP: {
        QVariantMap map;
        for (int i = 0; i < node.u.list->num; ++i)
            map.insert(QString::fromUtf8(node.u.list->keys[i]), nodeToVariant(node.u.list->values[i]));
        return map;
    }
    default: return {};
    }
}

bool nodeFlag(const mpv_node *node) { return node && node->format == MPV_FORMAT_FLAG && node->u.flag; }

// Each unknown option name is reported once per process, not at every open.
void warnUnknownOptionOnce(const QString &name) {
    static QSet<QString> reported;
    if (reported.contains(name))
        return;
    reported.insert(name);
    AppLogger::player().warning(QStringLiteral("引擎不支持参数 ") + name + QStringLiteral("，已跳过"));
}

// Keeps the UTF-8 bytes and the null-terminated pointer array together, as libmpv takes the
// latter. The pointers lead into utf8, so the object must live until the command call returns.
struct CommandArgs {
    explicit CommandArgs(const QStringList &args) {
        for (const QString &a : args)
            utf8.push_back(a.toUtf8());
        for (const QByteArray &b : utf8)
            pointers.push_back(b.constData());
        pointers.push_back(nullptr);
    }
    std::vector<QByteArray> utf8;
    std::vector<const char *> pointers;
};

} // namespace

namespace {
// Counts MpvHandle objects, also those whose mpv_create() gave null, as constructor and destructor
// change it without a condition.
std::atomic_int g_aliveHandles{0};
} // namespace

MpvHandle::MpvHandle() {
    // libmpv refuses to start under a locale whose decimal separator is not ".".
    std::setlocale(LC_NUMERIC, "C");
    // May be null on failure; the destructor and the engine's methods test for that.
    m_handle = libmpv::mpv_create();
    ++g_aliveHandles;
}

MpvHandle::~MpvHandle() {
    if (m_handle) {
        // Returns once the core's threads have ended; what they freed stays
        // in their arenas until it is handed back.
        libmpv::mpv_terminate_destroy(m_handle);
        releaseFreedHeapSoon();
    }
    --g_aliveHandles;
}

int MpvHandle::alive() { return g_aliveHandles.load(); }

// Links libmpv's threads to the engine's thread. The mutex guards target, so the engine cannot go
// away while a callback is posting to it, and scheduled folds a burst of wake-ups into one queued
// drain.
struct MpvEngine::Wakeup {
    std::mutex mutex;
    MpvEngine *target = nullptr;
    std::atomic_bool scheduled{false};

    static void callback(void *data) {
        auto *self = static_cast<Wakeup *>(data);
        std::lock_guard lock(self->mutex);
        // If exchange() returns true, a drain is already queued and will pick up this event too.
        // The target is tested first, so a wake-up without an engine leaves the flag as it was.
        if (!self->target || self->scheduled.exchange(true))
            return;
        MpvEngine *target = self->target;
        // libmpv does not allow its API to be called from the wake-up callback, so the draining is
        // queued to the engine's thread. Qt drops queued calls whose target object is destroyed,
        // which keeps the captured pointer from being used too late.
        QMetaObject::invokeMethod(target, [target] { target->drainEvents(); }, Qt::QueuedConnection);
    }
};

// Follows the order libmpv needs: options first, then mpv_initialize(), then observers, and the
// wake-up callback last. When the core cannot be created the object still exists, and command()
// and setProperty() answer with an error.
MpvEngine::MpvEngine(Config config, QObject *parent)
    : PlayerEngine(parent), m_handle(std::make_shared<MpvHandle>()), m_wakeup(std::make_shared<Wakeup>()) {
    mpv_handle *h = m_handle->get();
    if (!h) {
        AppLogger::player().error(QStringLiteral("创建播放器引擎失败"));
        noteMediaEngineStart(mediaEngineCreateFailure());
        return;
    }
    auto opt = [h](const char *name, const QString &value) {
        if (const int rc = libmpv::mpv_set_option_string(h, name, value.toUtf8().constData()); rc < 0)
            AppLogger::player().warning(QStringLiteral("播放器参数 %1 设置失败: %2")
                                            .arg(QString::fromLatin1(name), errorText(rc)));
    };
    opt("config", QStringLiteral("no"));
    opt("terminal", QStringLiteral("no"));
    opt("input-default-bindings", QStringLiteral("no"));
    opt("input-vo-keyboard", QStringLiteral("no"));
    opt("osc", QStringLiteral("no"));
    opt("ytdl", QStringLiteral("no"));
    // Keeps the core running without a file, so it can wait for the first loadfile and is still
    // there after a stop.
    opt("idle", QStringLiteral("yes"));
    // Stay on the last frame at the end so the player decides what comes next.
    opt("keep-open", QStringLiteral("yes"));
    opt("vo", config.videoOutput);
    // Left unset when empty, so that libmpv chooses the audio output itself.
    if (!config.audioOutput.isEmpty())
        opt("ao", config.audioOutput);
    // Subtitles are drawn by the program's own view over the video, from the
    // plain text of the current cue.
    opt("sub-visibility", QStringLiteral("no"));
    opt("secondary-sub-visibility", QStringLiteral("no"));
    opt("sub-ass", QStringLiteral("no"));
    // Room for the demuxer until a stream's own cache options replace it.
    opt("demuxer-max-bytes", QString::number(kCreationDemuxerBytes));
    opt("demuxer-max-back-bytes", QString::number(kCreationDemuxerBytes));
    // Only these protocols may be reached by what a server's address leads to.
    m_lavfStreamOptions.insert(QStringLiteral("protocol_whitelist"),
                               QStringLiteral("udp,rtp,tcp,tls,data,file,http,https,crypto"));
    // The core is not initialised yet, so the map goes in as an option here; applyMissingOption()
    // later writes the same map as a property.
    writeStreamLavfOptions(/*asOption=*/true);
    if (const int rc = libmpv::mpv_initialize(h); rc < 0) {
        AppLogger::player().error(QStringLiteral("初始化播放器引擎失败"));
        noteMediaEngineStart(QStringLiteral("mpv_initialize failed: ") + QString::fromUtf8(libmpv::mpv_error_string(rc)));
        return;
    }
    noteMediaEngineStart();
    // Asks for everything down to debug detail; handleEvent() drops the lines the logger would not
    // print.
    libmpv::mpv_request_log_messages(h, "debug");

    mpv_node options;
    // The names gathered here decide in setProperty() whether a name is passed on, mapped or
    // skipped. The node is filled only on success, so it is freed inside this branch alone.
    if (libmpv::mpv_get_property(h, "options", MPV_FORMAT_NODE, &options) >= 0) {
        if (options.format == MPV_FORMAT_NODE_ARRAY)
            for (int i = 0; i < options.u.list->num; ++i)
                m_options.insert(nodeText(&options.u.list->values[i]));
        libmpv::mpv_free_node_contents(&options);
    }

    // The format requested here fixes the cast in handleProperty(): a flag arrives as int, INT64
    // as int64_t, DOUBLE as double, and a string as char pointer. Change both together. libmpv
    // also reports each property once at the start, which fills the cached fields.
    libmpv::mpv_observe_property(h, kTimePos, "time-pos", MPV_FORMAT_DOUBLE);
    libmpv::mpv_observe_property(h, kDuration, "duration", MPV_FORMAT_DOUBLE);
    libmpv::mpv_observe_property(h, kPause, "pause", MPV_FORMAT_FLAG);
    libmpv::mpv_observe_property(h, kPausedForCache, "paused-for-cache", MPV_FORMAT_FLAG);
    libmpv::mpv_observe_property(h, kCoreIdle, "core-idle", MPV_FORMAT_FLAG);
    libmpv::mpv_observe_property(h, kCacheTime, "demuxer-cache-time", MPV_FORMAT_DOUBLE);
    libmpv::mpv_observe_property(h, kCacheBufferingState, "cache-buffering-state", MPV_FORMAT_INT64);
    libmpv::mpv_observe_property(h, kVolume, "volume", MPV_FORMAT_DOUBLE);
    libmpv::mpv_observe_property(h, kEofReached, "eof-reached", MPV_FORMAT_FLAG);
    libmpv::mpv_observe_property(h, kTrackList, "track-list", MPV_FORMAT_NODE);
    libmpv::mpv_observe_property(h, kSubText, "sub-text", MPV_FORMAT_STRING);
    libmpv::mpv_observe_property(h, kWidth, "dwidth", MPV_FORMAT_INT64);
    libmpv::mpv_observe_property(h, kHeight, "dheight", MPV_FORMAT_INT64);

    // Set before the callback is registered, because a wake-up that finds no target is dropped.
    m_wakeup->target = this;
    libmpv::mpv_set_wakeup_callback(h, &Wakeup::callback, m_wakeup.get());
}

MpvEngine::~MpvEngine() {
    if (mpv_handle *h = m_handle->get()) {
        // After this returns libmpv calls no wake-up any more (it holds the
        // same lock while calling one).
        libmpv::mpv_set_wakeup_callback(h, nullptr, nullptr);
        // The video item may keep the core alive a little longer; make sure
        // nothing goes on playing meanwhile.
        // Asynchronous: a synchronous stop would wait for the video output,
        // which may be waiting for the render thread.
        const char *stop[] = {"stop", nullptr};
        libmpv::mpv_command_async(h, 0, stop);
    }
    // Pairs with the lock in the callback: target cannot be cleared between the callback's test
    // and its use.
    std::lock_guard lock(m_wakeup->mutex);
    m_wakeup->target = nullptr;
}

bool MpvEngine::knowsOption(const QString &name) const { return m_options.contains(name); }

void MpvEngine::drainEvents() {
    // Cleared before the queue is read. An event arriving during the loop then schedules another
    // drain; clearing after the loop could swallow its wake-up and leave the event lying there.
    m_wakeup->scheduled = false;
    mpv_handle *h = m_handle->get();
    if (!h)
        return;
    while (true) {
        // A timeout of 0 polls without blocking the thread. The event and its data belong to
        // libmpv and hold only until the next call, so handleEvent() copies what it keeps.
        mpv_event *event = libmpv::mpv_wait_event(h, 0);
        if (!event || event->event_id == MPV_EVENT_NONE)
            break;
        handleEvent(*event);
    }
}

void MpvEngine::handleEvent(const mpv_event &event) {
    switch (event.event_id) {
    case MPV_EVENT_PROPERTY_CHANGE:
        handleProperty(event.reply_userdata, *static_cast<mpv_event_property *>(event.data));
        break;
    case MPV_EVENT_COMMAND_REPLY: {
        // Id 0 is used by stop() and the destructor, where nobody waits for the answer; storing it
        // would leave an entry that is not collected.
        if (event.reply_userdata == 0)
            break;
        Reply reply{event.error, {}};
        if (event.error >= 0 && event.data)
            reply.result = nodeToVariant(static_cast<mpv_event_command *>(event.data)->result);
        // Stored before the signal goes out, because the signal resumes command(), which looks for
        // its id in this map.
        m_replies.insert(event.reply_userdata, reply);
        emit commandReplied(event.reply_userdata, event.error);
        break;
    }
    case MPV_EVENT_START_FILE:
        // Remembered until the file is loaded. The end event of a file being replaced carries
        // another id and so is not taken for a failure of the new load.
        m_pendingEntry = static_cast<mpv_event_start_file *>(event.data)->playlist_entry_id;
        break;
    case MPV_EVENT_FILE_LOADED:
        m_loaded = true;
        m_pendingEntry = -1;
        updatePlaying();
        // Generation and error are recorded before the signal, since open() decides by these
        // fields and not by the signal's arguments.
        m_lastLoadGeneration = m_loadGeneration;
        m_lastLoadError.clear();
        emit loadFinished(m_loadGeneration, QString());
        break;
    case MPV_EVENT_PLAYBACK_RESTART:
        // This event follows a load as well as a seek once playback is under way again, so it ends
        // both states.
        m_loading = false;
        m_seeking = false;
        recomputeBuffering();
        emit playbackRestarted();
        break;
    case MPV_EVENT_SEEK:
        m_seeking = true;
        recomputeBuffering();
        break;
    case MPV_EVENT_END_FILE: {
        const auto *end = static_cast<mpv_event_end_file *>(event.data);
        m_loaded = false;
        m_loading = false;
        m_seeking = false;
        updatePlaying();
        recomputeBuffering();
        QString error;
        // Only a real error is announced with errorOccurred(). A stop or replacement merely gets a
        // text for a waiting open(), and a regular end leaves the text empty.
        if (end->reason == MPV_END_FILE_REASON_ERROR) {
            error = errorText(end->error);
            emit errorOccurred(error);
        } else if (end->reason != MPV_END_FILE_REASON_EOF) {
            error = QStringLiteral("playback stopped");
        }
        // Settles the load only if the entry that ended is the one still being loaded. Even a
        // clean end is a failure then, so it needs some text: open() takes an empty
        // m_lastLoadError for success.
        if (end->playlist_entry_id == m_pendingEntry) {
            m_pendingEntry = -1;
            m_lastLoadGeneration = m_loadGeneration;
            m_lastLoadError = error.isEmpty() ? QStringLiteral("media ended before it was loaded") : error;
            emit loadFinished(m_loadGeneration, m_lastLoadError);
        }
        break;
    }
    case MPV_EVENT_LOG_MESSAGE: {
        const auto *msg = static_cast<mpv_event_log_message *>(event.data);
        // libmpv gives more severe levels lower numbers, so each test also catches what is worse:
        // fatal lines become Error, while verbose and debug lines fall through to Debug.
        const LogLevel level = msg->log_level <= MPV_LOG_LEVEL_ERROR  ? LogLevel::Error
                               : msg->log_level <= MPV_LOG_LEVEL_WARN ? LogLevel::Warning
                               : msg->log_level <= MPV_LOG_LEVEL_INFO ? LogLevel::Info
                                                                      : LogLevel::Debug;
        // The engine talks a lot at its debug level: build only lines that print.
        if (!ModuleLogger::enabled(level))
            break;
        // The logger masks "api_key" values; the token in any other form
        // (decoded, quoted alone) is masked here, where it is known.
        const QString line = PlayerOpenRules::maskEngineLogLine(
            QStringLiteral("[mpv/") + QString::fromUtf8(msg->prefix) + QStringLiteral("] ") +
                QString::fromUtf8(msg->text).trimmed(),
            m_secret);
        AppLogger::player().log(level, line);
        break;
    }
    default:
        break;
    }
}

void MpvEngine::handleProperty(quint64 id, const mpv_event_property &p) {
    // MPV_FORMAT_NONE means the property has no value at the moment, as with no file loaded. There
    // is then nothing behind data, so it must be tested before each dereference.
    const bool none = p.format == MPV_FORMAT_NONE;
    switch (id) {
    case kTimePos: {
        const Duration v = none ? Duration{0} : secondsToDuration(*static_cast<double *>(p.data));
        if (v != m_position) {
            m_position = v;
            emit positionChanged(v);
        }
        break;
    }
    case kDuration: {
        const Duration v = none ? Duration{0} : secondsToDuration(*static_cast<double *>(p.data));
        if (v != m_duration) {
            m_duration = v;
            emit durationChanged(v);
        }
        break;
    }
    case kPause:
        // The pause, cache and idle flags have no signal of their own here; they only feed the two
        // derived states, which emit when their result changes.
        m_paused = !none && *static_cast<int *>(p.data);
        updatePlaying();
        recomputeBuffering();
        break;
    case kPausedForCache:
        m_pausedForCache = !none && *static_cast<int *>(p.data);
        recomputeBuffering();
        break;
    case kCoreIdle:
        m_coreIdle = !none && *static_cast<int *>(p.data);
        recomputeBuffering();
        break;
    case kCacheTime: {
        const Duration v = none ? Duration{0} : secondsToDuration(*static_cast<double *>(p.data));
        if (v != m_buffer) {
            m_buffer = v;
            emit bufferChanged(v);
        }
        break;
    }
    case kCacheBufferingState: {
        const double v = none ? 0.0 : static_cast<double>(*static_cast<int64_t *>(p.data));
        if (v != m_bufferingPercent) {
            m_bufferingPercent = v;
            emit bufferingPercentageChanged(v);
        }
        break;
    }
    case kVolume: {
        // Without a value the last known volume stays, as a reported 0 would look like silence.
        if (none)
            break;
        const double v = *static_cast<double *>(p.data);
        if (v != m_volume) {
            m_volume = v;
            emit volumeChanged(v);
        }
        break;
    }
    case kEofReached: {
        // With "keep-open" the file stays loaded on its last frame, so reaching the end shows in
        // this flag rather than in an end-of-file event. Seeking back makes it false again.
        const bool v = !none && *static_cast<int *>(p.data);
        if (v != m_completed) {
            m_completed = v;
            updatePlaying();
            recomputeBuffering();
            emit completedChanged(v);
        }
        break;
    }
    case kTrackList: {
        // Both lists are rebuilt from scratch and compared with the old ones. The "selected" entry
        // is not copied, so picking another track does not by itself emit tracksChanged().
        QList<EngineTrack> audio, subs;
        if (!none) {
            const auto &list = *static_cast<mpv_node *>(p.data);
            if (list.format == MPV_FORMAT_NODE_ARRAY) {
                for (int i = 0; i < list.u.list->num; ++i) {
                    const mpv_node &t = list.u.list->values[i];
                    // The id is kept as text because selectAudioTrack() and selectSubtitleTrack()
                    // hand it back to libmpv in that form. Missing titles and languages become
                    // empty strings.
                    EngineTrack track{QString::number(nodeInt(mapValue(t, "id"))), nodeText(mapValue(t, "title")),
                                      nodeText(mapValue(t, "lang")), nodeFlag(mapValue(t, "default")),
                                      nodeFlag(mapValue(t, "external"))};
                    const QString type = nodeText(mapValue(t, "type"));
                    if (type == QLatin1String("audio"))
                        audio << track;
                    else if (type == QLatin1String("sub"))
                        subs << track;
                }
            }
        }
        if (audio != m_audioTracks || subs != m_subtitleTracks) {
            m_audioTracks = audio;
            m_subtitleTracks = subs;
            emit tracksChanged();
        }
        break;
    }
    case kSubText: {
        const QString v = none ? QString() : QString::fromUtf8(*static_cast<char **>(p.data));
        if (v != m_subtitleText) {
            m_subtitleText = v;
            emit subtitleTextChanged(v);
        }
        break;
    }
    case kWidth:
    case kHeight: {
        const int v = none ? 0 : static_cast<int>(*static_cast<int64_t *>(p.data));
        // Width and height arrive as separate events and share this code through the reference. A
        // change from 1280x720 to 1920x1080 can therefore emit 1920x720 in between.
        int &field = id == kWidth ? m_videoWidth : m_videoHeight;
        if (v != field) {
            field = v;
            emit videoSizeChanged(m_videoWidth, m_videoHeight);
        }
        break;
    }
    default:
        break;
    }
}

// A stall for data is not a pause: m_playing stays true while m_buffering is on, so listeners can
// see both at once.
void MpvEngine::updatePlaying() {
    const bool playing = m_loaded && !m_paused && !m_completed;
    if (playing != m_playing) {
        m_playing = playing;
        emit playingChanged(playing);
    }
}

// Works from the cached fields, so they must be updated before the call. A paused core is idle
// too, which is why idleness counts only without a pause: idle and unpaused gives true, idle and
// paused gives false. Without a loaded file the result is false, even while m_loading is set.
void MpvEngine::recomputeBuffering() {
    // With "cache-pause" off libmpv never pauses for the cache: a stall shows
    // as an idle core while not paused, so both count as buffering.
    setBuffering(m_loaded && !m_completed && (m_loading || m_seeking || m_pausedForCache || (m_coreIdle && !m_paused)));
}

void MpvEngine::setBuffering(bool buffering) {
    if (buffering != m_buffering) {
        m_buffering = buffering;
        emit bufferingChanged(buffering);
    }
}

// Sends the command and resumes with its reply. Failures come back in the reply's error and are
// not thrown, so callers must check it. A missing core, or an engine released during the wait,
// gives MPV_ERROR_UNINITIALIZED.
QCoro::Task<MpvEngine::Reply> MpvEngine::command(QStringList args) {
    mpv_handle *h = m_handle->get();
    if (!h)
        co_return Reply{MPV_ERROR_UNINITIALIZED, {}};
    // A fresh id per call keeps commands that run side by side from taking each other's replies.
    const quint64 id = m_nextReply++;
    CommandArgs a(args);
    const int rc = libmpv::mpv_command_async(h, id, a.pointers.data());
    if (rc < 0)
        co_return Reply{rc, {}};
    // A plain signal wait would stay suspended for good once the engine is
    // released: its frame, and the page's open above it, would never end.
    QPointer<MpvEngine> self(this);
    // commandReplied() fires for other commands too, so the map is tested again after each
    // wake-up: while waiting for id 8, the reply to 7 only sends this loop round once more.
    while (!m_replies.contains(id)) {
        if (co_await SignalOrGone(this, &MpvEngine::commandReplied) == WaitEnd::Gone || !self)
            co_return Reply{MPV_ERROR_UNINITIALIZED, {}};
    }
    // Taking the reply out also keeps the map from growing with each command.
    co_return m_replies.take(id);
}

namespace {

// Replaces the headers used for the files opened from now on. User-Agent has a property of its own
// and is recognised in any letter case. If the list has none, an empty text is written, so the one
// from an earlier open does not linger.
void applyHeaders(mpv_handle *h, const HttpHeaders &headers) {
    QString userAgent;
    QList<QByteArray> fields;
    for (const auto &header : headers) {
        if (header.first.compare(QLatin1String("User-Agent"), Qt::CaseInsensitive) == 0)
            userAgent = header.second;
        else
            fields << (header.first + QStringLiteral(": ") + header.second).toUtf8();
    }
    libmpv::mpv_set_property_string(h, "user-agent", userAgent.toUtf8().constData());
    // A list node keeps header values intact even when they hold commas.
    std::vector<mpv_node> items(fields.size());
    // The nodes only point into the byte arrays. libmpv copies the value during
    // mpv_set_property(), so these locals need to live just until that call returns.
    for (qsizetype i = 0; i < fields.size(); ++i) {
        items[i].format = MPV_FORMAT_STRING;
        items[i].u.string = fields[i].data();
    }
    mpv_node_list list{static_cast<int>(items.size()), items.data(), nullptr};
    mpv_node node;
    node.format = MPV_FORMAT_NODE_ARRAY;
    node.u.list = &list;
    libmpv::mpv_set_property(h, "http-header-fields", MPV_FORMAT_NODE, &node);
}

} // namespace

// Replaces the current file and completes only when the new one is loaded; failures surface as
// EngineError. A newer open() makes an older one that is still waiting throw.
QCoro::Task<> MpvEngine::open(QString url, HttpHeaders headers) {
    mpv_handle *h = m_handle->get();
    if (!h)
        throw EngineError(QString::fromLatin1("engine not available"));
    // Must precede loadfile, because the first request for the file already uses the headers.
    applyHeaders(h, headers);
    // The engine's own log lines may quote the address, also decoded: its
    // token is masked wherever it shows.
    m_secret = QUrlQuery(QUrl(url)).queryItemValue(QStringLiteral("api_key"), QUrl::FullyDecoded);
    // The page may release the engine while an open waits; nothing of it may
    // be touched after that.
    QPointer<MpvEngine> self(this);
    // A video item shown in the same turn as the open has not drawn yet;
    // opening before its render context exists would leave the video without
    // an output for the whole file.
    // Each step also ends when the engine is released or the program leaves:
    // a bare timer step left pending when the event loop stops would keep
    // this open, and the page's above it, suspended for good.
    for (int waited = 0; m_handle->videoItems > 0 && !m_handle->renderContextReady && waited < 3000; waited += 10) {
        // A step lasts up to 10 ms, so 300 steps make the limit of 3000 ms. After that the load
        // goes ahead without a render context. With no video item attached the loop does not run
        // at all.
        const WaitEnd end = co_await SignalOrGone(this, &QObject::destroyed, nullptr, std::chrono::milliseconds(10),
                                                  ProgramExit::token());
        if (end == WaitEnd::Gone || !self)
            throw EngineError(QString::fromLatin1("engine released"));
        if (end == WaitEnd::Cancelled)
            throw EngineError(QString::fromLatin1("program leaving"));
    }

    // Events stamp their result with the newest number. If this load is 4 and another open makes
    // it 5, the wait below sees the mismatch and gives up instead of taking the other file's
    // result.
    const quint64 generation = ++m_loadGeneration;
    m_loading = true;
    m_completed = false;
    QStringList args{QString::fromLatin1("loadfile"), url, QString::fromLatin1("replace")};
    const Reply reply = co_await command(args);
    // Tested before the reply's error, because an engine that went away also yields an error reply
    // and would otherwise be reported with a less fitting text.
    if (!self)
        throw EngineError(QString::fromLatin1("engine released"));
    if (reply.error < 0)
        throw EngineError(errorText(reply.error));
    // The reply only says that loadfile was accepted. The outcome comes as an event that may
    // already have been handled by now, so the recorded generation is tested before any waiting;
    // waiting first could miss the signal for good.
    while (m_lastLoadGeneration != generation) {
        if (m_loadGeneration != generation)
            throw EngineError(QString::fromLatin1("replaced by another open"));
        if (co_await SignalOrGone(this, &MpvEngine::loadFinished) == WaitEnd::Gone || !self)
            throw EngineError(QString::fromLatin1("engine released"));
    }
    if (!m_lastLoadError.isEmpty())
        throw EngineError(m_lastLoadError);
}

// Turns microseconds into seconds with six decimals, so 1500000 is sent as "1.500000" and no
// precision is lost. It completes with the command's reply; playbackRestarted() is what tells that
// playback runs again at the new place.
QCoro::Task<> MpvEngine::seek(Duration position) {
    QPointer<MpvEngine> self(this);
    const double seconds = static_cast<double>(position.count()) / 1e6;
    QStringList args{QString::fromLatin1("seek"), QString::number(seconds, 'f', 6), QString::fromLatin1("absolute")};
    const Reply reply = co_await command(args);
    if (!self)
        throw EngineError(QString::fromLatin1("engine released"));
    if (reply.error < 0)
        throw EngineError(errorText(reply.error));
}

void MpvEngine::play() { setProperty(QStringLiteral("pause"), QStringLiteral("no")); }
void MpvEngine::pause() { setProperty(QStringLiteral("pause"), QStringLiteral("yes")); }
void MpvEngine::playOrPause() {
    // m_paused follows the engine's own report, so the toggle also respects a pause that did not
    // come from play() or pause().
    setProperty(QStringLiteral("pause"), m_paused ? QStringLiteral("no") : QStringLiteral("yes"));
}

// Queued without waiting; the loaded and playing states change later, when the end-of-file event
// is handled.
void MpvEngine::stop() {
    if (mpv_handle *h = m_handle->get()) {
        const char *args[] = {"stop", nullptr};
        libmpv::mpv_command_async(h, 0, args);
    }
}

void MpvEngine::setVolume(double enginePercent) {
    setProperty(QStringLiteral("volume"), QString::number(enginePercent, 'f', 2));
}

std::optional<QString> MpvEngine::setRate(double rate) {
    // "nan" or "inf" in text form would reach the engine as words it may read
    // its own way; only a real rate is offered.
    if (!std::isfinite(rate) || rate <= 0)
        return QStringLiteral("invalid rate");
    return setProperty(QStringLiteral("speed"), QString::number(rate, 'f', 3));
}

// Wider than knowsOption(): it also accepts names that libmpv lacks but applyMissingOption() can
// translate.
bool MpvEngine::canApply(const QString &name) const {
    return m_options.contains(name) || mapsMissingOption(name);
}

// Keep this list in step with applyMissingOption(). A name added only here would match no branch
// there, rewrite the unchanged stream options and still report success.
bool MpvEngine::mapsMissingOption(const QString &name) {
    static const QSet<QString> mapped{
        QStringLiteral("reconnect"),   QStringLiteral("reconnect-times"), QStringLiteral("reconnect-delay"),
        QStringLiteral("http-timeout"), QStringLiteral("tcp-nodelay"),    QStringLiteral("http-keepalive"),
        QStringLiteral("hls-readahead-secs"),
    };
    return mapped.contains(name);
}

// Serves names libmpv lacks. The timeout and the read-ahead map to properties of libmpv and return
// at once; the others change an entry of m_lavfStreamOptions, which the last line writes out. The
// nested setProperty() calls use names outside the mapped list, so they cannot lead back here.
std::optional<QString> MpvEngine::applyMissingOption(const QString &name, const QString &value) {
    // Only yes, 1 and true switch on, whatever the letter case or surrounding blanks; other text,
    // including an empty one, switches off.
    const auto flag = [&value] {
        const QString v = value.trimmed().toLower();
        return v == QLatin1String("yes") || v == QLatin1String("1") || v == QLatin1String("true") ? QStringLiteral("1")
                                                                                                   : QStringLiteral("0");
    };
    bool ok = true;
    if (name == QLatin1String("http-timeout"))
        return setProperty(QStringLiteral("network-timeout"), value);
    if (name == QLatin1String("hls-readahead-secs")) {
        // An HLS stream is read by the same demuxer as any other, so its
        // read-ahead is the demuxer's: raise it, never lower it.
        const double secs = value.trimmed().toDouble(&ok);
        // Written as a negated comparison so that NaN is refused too, for which "secs < 0" would
        // be false.
        if (!ok || !(secs >= 0))
            return QStringLiteral("invalid value");
        // A value that cannot be read converts to 0, so a positive request still takes effect.
        // With 10 in force, a request for 20 is written and one for 5 is left out and counts as
        // success.
        const double current = getProperty(QStringLiteral("demuxer-readahead-secs")).toDouble();
        if (secs <= current)
            return std::nullopt;
        return setProperty(QStringLiteral("demuxer-readahead-secs"), value.trimmed());
    }
    if (name == QLatin1String("reconnect")) {
        // ffmpeg reconnects a dropped HTTP stream itself, also one without a
        // known length and after a network error, not only at a clean end.
        const QString on = flag();
        for (const char *key : {"reconnect", "reconnect_streamed", "reconnect_on_network_error"})
            m_lavfStreamOptions.insert(QString::fromLatin1(key), on);
    } else if (name == QLatin1String("reconnect-times") || name == QLatin1String("reconnect-delay")) {
        // Either of the two options may arrive first: the number goes into its own field, and the
        // bound is worked out again from both.
        const int n = value.trimmed().toInt(&ok);
        if (!ok || n < 0)
            return QStringLiteral("invalid value");
        (name == QLatin1String("reconnect-times") ? m_reconnectTimes : m_reconnectDelayMs) = n;
        // ffmpeg counts no attempts: it waits longer after each one and gives
        // up once the wait would pass this bound, which covers the same span.
        const qint64 seconds = (qint64(std::max(1, m_reconnectTimes)) * std::max(1, m_reconnectDelayMs) + 999) / 1000;
        // The span is rounded up to whole seconds: 5 tries at 1500 ms are 7500 ms, and (7500 +
        // 999) / 1000 gives 8. Zero in either field counts as 1, and widening to 64 bits before
        // multiplying prevents an overflow.
        m_lavfStreamOptions.insert(QStringLiteral("reconnect_delay_max"), QString::number(std::max<qint64>(1, seconds)));
    } else if (name == QLatin1String("tcp-nodelay")) {
        m_lavfStreamOptions.insert(QStringLiteral("tcp_nodelay"), flag());
    } else if (name == QLatin1String("http-keepalive")) {
        m_lavfStreamOptions.insert(QStringLiteral("multiple_requests"), flag());
    }
    return writeStreamLavfOptions(/*asOption=*/false);
}

// Writes the whole map each time, because setting "stream-lavf-o" replaces its former content. The
// protocol list from the constructor stays in m_lavfStreamOptions for that reason; sending only a
// changed key would drop it.
std::optional<QString> MpvEngine::writeStreamLavfOptions(bool asOption) {
    mpv_handle *h = m_handle->get();
    if (!h)
        return QStringLiteral("engine not available");
    std::vector<QByteArray> keys, values;
    for (auto it = m_lavfStreamOptions.cbegin(); it != m_lavfStreamOptions.cend(); ++it) {
        keys.push_back(it.key().toUtf8());
        values.push_back(it.value().toUtf8());
    }
    // The nodes and key pointers lead into the byte arrays filled above, so keys and values must
    // not change until libmpv has copied the map.
    std::vector<char *> keyPointers;
    std::vector<mpv_node> nodes(keys.size());
    for (size_t i = 0; i < keys.size(); ++i) {
        keyPointers.push_back(keys[i].data());
        nodes[i].format = MPV_FORMAT_STRING;
        nodes[i].u.string = values[i].data();
    }
    mpv_node_list list{};
    list.num = int(nodes.size());
    list.values = nodes.data();
    list.keys = keyPointers.data();
    mpv_node map{};
    map.format = MPV_FORMAT_NODE_MAP;
    map.u.list = &list;
    // A map node keeps commas inside values (the protocol list) intact.
    const int rc = asOption ? libmpv::mpv_set_option(h, "stream-lavf-o", MPV_FORMAT_NODE, &map)
                            : libmpv::mpv_set_property(h, "stream-lavf-o", MPV_FORMAT_NODE, &map);
    if (rc < 0)
        return errorText(rc);
    return std::nullopt;
}

// Returns an error text, or nothing on success. A name that is neither known nor mapped is logged
// and also returns nothing, so a caller who must know asks canApply() first. The test goes by
// option names, so a plain property such as "time-pos" does not get through.
std::optional<QString> MpvEngine::setProperty(const QString &name, const QString &value) {
    mpv_handle *h = m_handle->get();
    if (!h)
        return QStringLiteral("engine not available");
    if (!m_options.contains(name)) {
        // Names this libmpv lacks but serves under another one.
        if (mapsMissingOption(name))
            return applyMissingOption(name, value);
        warnUnknownOptionOnce(name);
        return std::nullopt;
    }
    const int rc = libmpv::mpv_set_property_string(h, name.toUtf8().constData(), value.toUtf8().constData());
    if (rc < 0)
        return errorText(rc);
    return std::nullopt;
}

// Asks libmpv directly without the test against m_options, so it reads properties that are no
// options as well. An empty result can mean a missing core, a failed read or an empty value.
QString MpvEngine::getProperty(const QString &name) const {
    mpv_handle *h = m_handle->get();
    if (!h)
        return {};
    char *text = libmpv::mpv_get_property_string(h, name.toUtf8().constData());
    if (!text)
        return {};
    // Copied before the release; the text was allocated by libmpv and has to go back through
    // mpv_free().
    QString out = QString::fromUtf8(text);
    libmpv::mpv_free(text);
    return out;
}

std::optional<QString> MpvEngine::selectAudioTrack(const QString &id) { return setProperty(QStringLiteral("aid"), id); }
std::optional<QString> MpvEngine::selectSubtitleTrack(const QString &id) {
    return setProperty(QStringLiteral("sid"), id);
}
std::optional<QString> MpvEngine::selectNoSubtitle() { return setProperty(QStringLiteral("sid"), QStringLiteral("no")); }

// The "select" flag makes the added subtitle the current one at once. The arguments go by
// position, so an empty title must still be sent to keep the language in its place.
QCoro::Task<> MpvEngine::addExternalSubtitle(QString url, QString title, QString language) {
    QPointer<MpvEngine> self(this);
    QStringList args{QString::fromLatin1("sub-add"), url, QString::fromLatin1("select"), title, language};
    const Reply reply = co_await command(args);
    if (!self)
        throw EngineError(QString::fromLatin1("engine released"));
    if (reply.error < 0)
        throw EngineError(errorText(reply.error));
}

// Takes the current frame without subtitles or on-screen display, which is what "video" asks for.
// A refused command or an unusable frame gives nothing, while an engine released during the wait
// throws.
QCoro::Task<std::optional<QImage>> MpvEngine::screenshot() {
    QPointer<MpvEngine> self(this);
    QStringList args{QString::fromLatin1("screenshot-raw"), QString::fromLatin1("video")};
    const Reply reply = co_await command(args);
    if (!self)
        throw EngineError(QString::fromLatin1("engine released"));
    if (reply.error < 0)
        co_return std::nullopt;
    const QVariantMap map = reply.result.toMap();
    const qint64 w = map.value(QString::fromLatin1("w")).toLongLong();
    const qint64 h = map.value(QString::fromLatin1("h")).toLongLong();
    const qint64 stride = map.value(QString::fromLatin1("stride")).toLongLong();
    const QByteArray data = map.value(QString::fromLatin1("data")).toByteArray();
    // Checked before the bytes are wrapped, as QImage trusts the sizes it is given. A row needs 4
    // bytes per pixel and may be padded: 1920x1080 with a stride of 7680 needs 8294400 bytes.
    // Missing entries read as 0 or empty and fail here too.
    if (w <= 0 || h <= 0 || stride < w * 4 || data.size() < stride * h ||
        map.value(QString::fromLatin1("format")).toString() != QLatin1String("bgr0"))
        co_return std::nullopt;
    QImage frame(reinterpret_cast<const uchar *>(data.constData()), static_cast<int>(w), static_cast<int>(h),
                 static_cast<qsizetype>(stride), QImage::Format_RGB32);
    // The image above only borrows the memory of data, which ends with this coroutine; copy()
    // gives the caller pixels of its own.
    co_return frame.copy();
}

} // namespace noxa
