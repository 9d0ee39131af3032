#include "features/player/player_page.h"

#include "core/logging/app_logger.h"
#include "features/player/player_open_rules.h"


#include "core/settings/playback_settings.h"

#include <QBuffer>
#include <QImage>
#include <QKeyEvent>
#include <QSettings>
#include <QUuid>

namespace noxa {

using namespace std::chrono;

namespace {

ModuleLogger &pageLog() { return AppLogger::get(QStringLiteral("PlayerPage")); }
ModuleLogger &initLog() { return AppLogger::get(QStringLiteral("PlayerInitializationHelper")); }

qint64 toTicks(microseconds us) { return us.count() * 10; }

QString describe(const std::exception &e) { return QString::fromUtf8(e.what()); }

// Releases the engine after the page has gone: stops it, sends the stop report
// from the data kept at open when the page's own leave step did not, and
// disposes it. Owns everything it touches.
QCoro::Task<> releaseEngine(std::unique_ptr<PlayerEngine> engine, QPointer<QQuickItem> video,
                            std::shared_ptr<PlayerServer> server, bool report, QString itemId, QString sourceId,
                            std::optional<QString> sessionId, qint64 ticks) {
    if (!engine)
        co_return;
    if (report) {
        try {
            engine->stop();
        } catch (const std::exception &e) {
            pageLog().debug(QStringLiteral("disposePlayerAsync stop failed: ") + describe(e));
        }
        if (server) {
            try {
                co_await server->reportPlaybackStopped(itemId, sourceId, sessionId, std::max<qint64>(0, ticks));
                pageLog().debug(QStringLiteral("disposePlayerAsync 播放停止报告成功"));
            } catch (const std::exception &e) {
                pageLog().debug(QStringLiteral("disposePlayerAsync reportStopped failed: ") + describe(e));
            }
        }
    }
    // The view goes first: it holds the engine's render context.
    delete video.data();
    engine.reset();
}

} // namespace

PlayerPage::PlayerPage(Params params, Services services, QObject *parent)
    : QObject(parent), m_params(std::move(params)), m_services(std::move(services)) {
    initialize();
}

PlayerPage::~PlayerPage() { dispose(); }

void PlayerPage::initialize() {
    m_cancelToken = CancelToken::create();

    m_engine = m_services.createEngine();
    if (m_services.createVideoItem)
        m_videoItem = m_services.createVideoItem(m_engine.get());
    m_engine->setProperty(QStringLiteral("volume-max"), QStringLiteral("200"));

    ScreenshotController::Deps shot;
    shot.capture = [this]() -> QCoro::Task<QByteArray> {
        QPointer<PlayerPage> self(this);
        const std::optional<QImage> frame = co_await m_engine->screenshot();
        QByteArray png;
        if (self && frame && !frame->isNull()) {
            QBuffer buffer(&png);
            buffer.open(QIODevice::WriteOnly);
            frame->save(&buffer, "PNG");
        }
        co_return png;
    };
    shot.pickFolder = m_services.pickFolder;
    shot.lastDirectory = [] { return PlaybackSettingsStore::getLastScreenshotDirectory(); };
    shot.setLastDirectory = [](const QString &dir) { PlaybackSettingsStore::setLastScreenshotDirectory(dir); };
    shot.isMounted = [this] { return m_mounted; };
    shot.toast = m_services.toast;
    m_screenshot = new ScreenshotController(std::move(shot), this);

    // The remembered volume applies from the first frame.
    m_volume = std::clamp(PlaybackSettingsStore::getLastVolume(), 0.0, 2.0);
    m_engine->setVolume(m_volume * 100);

    m_hideTimer = new QTimer(this);
    m_hideTimer->setSingleShot(true);
    connect(m_hideTimer, &QTimer::timeout, this, [this] {
        if (m_isLeaving || !m_mounted || !m_playing)
            return;
        m_controlsVisible = false;
        m_cursorVisible = false;
        emit stateChanged();
    });
    m_volumeIndicatorTimer = new QTimer(this);
    m_volumeIndicatorTimer->setSingleShot(true);
    connect(m_volumeIndicatorTimer, &QTimer::timeout, this, [this] {
        m_showVolumeIndicator = false;
        emit stateChanged();
    });

    PlayerDanmakuHelper::Deps danmaku;
    danmaku.isLeaving = [this] { return m_isLeaving; };
    danmaku.isMounted = [this] { return m_mounted; };
    m_danmaku = new PlayerDanmakuHelper(std::move(danmaku), this);
    connect(m_danmaku, &PlayerDanmakuHelper::changed, this, &PlayerPage::stateChanged);

    PlayerShortcutHandler::Deps keys;
    keys.togglePlayPause = [this] { togglePlayPause(); };
    keys.skip = [this](milliseconds offset) { skip(offset); };
    keys.volume = [this] { return m_volume; };
    keys.setVolume = [this](double v) { setVolume(v); };
    keys.toggleFullscreen = [this] { toggleFullscreen(); };
    keys.toggleMute = [this] { toggleMute(); };
    keys.playNext = [] {};
    keys.playPrevious = [] {};
    keys.toggleDanmaku = [this] { m_danmaku->toggle(); };
    keys.takeScreenshot = [this] { takeScreenshot(); };
    keys.showInfo = [this] { showInfo(); };
    keys.exitFullscreen = [this] {
        if (m_services.setFullscreen)
            m_services.setFullscreen(false);
    };
    keys.isFullscreen = [this] { return m_services.isFullscreen && m_services.isFullscreen(); };
    keys.goBack = [this] { goBack(); };
    keys.toggleWindowFullscreen = m_services.toggleWindowFullscreen;
    keys.isLeaving = [this] { return m_isLeaving; };
    keys.isMounted = [this] { return m_mounted; };
    keys.controlsVisible = [this] { return m_controlsVisible; };
    keys.showControls = [this] { showControlsUI(); };
    keys.isTvMode = m_services.isTvMode;
    keys.loadSettings = m_services.loadShortcutSettings;
    keys.clock = m_services.clock;
    m_shortcuts = std::make_unique<PlayerShortcutHandler>(std::move(keys));

    PlayerRemoteCommandController::Engine remoteEngine;
    remoteEngine.play = [this]() -> QCoro::Task<> {
        m_engine->play();
        co_return;
    };
    remoteEngine.pause = [this]() -> QCoro::Task<> {
        m_engine->pause();
        co_return;
    };
    remoteEngine.seek = [this](microseconds p) -> QCoro::Task<> {
        QPointer<PlayerPage> self(this);
        try {
            co_await m_engine->seek(p);
        } catch (const std::exception &e) {
            if (self)
                pageLog().debug(QStringLiteral("seek 失败: ") + describe(e));
        }
    };
    remoteEngine.setRate = [this](double r) -> QCoro::Task<> {
        m_engine->setRate(r);
        co_return;
    };
    PlayerRemoteCommandController::Volume remoteVolume;
    remoteVolume.setVolumeFromRemote = [this](double v) { setVolume(std::clamp(v, 0.0, 200.0) / 100.0); };
    remoteVolume.mute = [this] {
        if (!m_muted)
            toggleMute();
    };
    remoteVolume.unmute = [this] {
        if (m_muted)
            toggleMute();
    };
    remoteVolume.toggleMute = [this] { toggleMute(); };
    PlayerRemoteCommandController::Callbacks remote;
    remote.isPlaying = [this] { return m_playing; };
    remote.stop = [this] { leaveAndClose(); };
    remote.nextEpisode = [] {};
    remote.previousEpisode = [] {};
    remote.rateChanged = [](double) {};
    remote.showMessage = [this](const QString &text, const std::optional<QString> &header) {
        toast(PlayerToastKind::Info, text, header.value_or(QString()));
    };
    remote.serverStatus = [this](RemoteServerStatus status) {
        switch (status) {
        case RemoteServerStatus::restarting: toast(PlayerToastKind::Info, tr("Server is restarting...")); break;
        case RemoteServerStatus::shuttingDown: toast(PlayerToastKind::Info, tr("Server is shutting down...")); break;
        case RemoteServerStatus::restartRequired: toast(PlayerToastKind::Info, tr("Server restart required")); break;
        }
    };
    remote.toggleFullscreen = [this] { toggleFullscreen(); };
    remote.connectBus = m_services.connectRemoteCommands;
    m_remote = std::make_unique<PlayerRemoteCommandController>(std::move(remoteEngine), std::move(remoteVolume),
                                                               std::move(remote));
    m_remote->bindTrackCallbacks([](int) {}, [](int) {});

    // The request runs while the page builds.
    m_initRequest = m_params.prefetchedPlaybackInfo;
    if (!m_initRequest)
        startPlaybackInfoRequest();

    QTimer::singleShot(0, this, [this] { firstTurn(); });
    m_shortcuts->initSettings();
    m_danmaku->initialize();
    connectEngine();
    m_remote->subscribe();
    if (m_services.setMediaKeyHandler)
        m_services.setMediaKeyHandler([this](MediaKeyType key) { m_shortcuts->handleMediaKey(key); });
}

void PlayerPage::startPlaybackInfoRequest() {
    m_initRequest =
        PendingPlaybackInfo::start(m_services.server->getPlaybackInfo(m_params.itemId, m_cancelToken));
}

void PlayerPage::connectEngine() {
    PlayerEngine *e = m_engine.get();
    connect(e, &PlayerEngine::playingChanged, this, [this](bool playing) {
        if (m_isLeaving || !m_mounted)
            return;
        m_playing = playing;
        if (playing)
            startHideTimer();
        else
            m_hideTimer->stop();
        if (playing)
            m_danmaku->resume();
        else
            m_danmaku->pause();
        emit stateChanged();
    });
    connect(e, &PlayerEngine::positionChanged, this, [this](microseconds p) {
        if (m_isLeaving || !m_mounted)
            return;
        m_position = p;
        m_danmaku->syncDanmaku(p);
        emit positionChanged();
    });
    connect(e, &PlayerEngine::durationChanged, this, [this](microseconds d) {
        if (m_isLeaving || !m_mounted)
            return;
        m_duration = d;
        emit stateChanged();
    });
    connect(e, &PlayerEngine::bufferingChanged, this, [this](bool buffering) {
        if (m_isLeaving || !m_mounted)
            return;
        m_buffering = buffering;
        m_showBufferingUI = buffering;
        emit stateChanged();
    });
    connect(e, &PlayerEngine::bufferingPercentageChanged, this, [this](double pct) {
        if (m_isLeaving || !m_mounted)
            return;
        m_bufferingPercentage = pct;
        if (m_showBufferingUI)
            emit stateChanged();
    });
}

void PlayerPage::resetState() {
    m_playing = m_buffering = m_showBufferingUI = m_seeking = false;
    m_position = m_duration = microseconds(0);
    m_bufferingPercentage = 0;
    m_isInitialized = false;
    m_errorMessage.reset();
    m_errorType = ErrorType::none;
    m_cachedItem.reset();
    m_mediaSources.clear();
    m_currentSource.reset();
    m_selectedAudio = m_selectedSubtitle = -1;
    m_playSessionId.reset();
    m_playMethod = QStringLiteral("DirectPlay");
    m_cachedMediaSourceId.reset();
    m_cachedPlaySessionId.reset();
    m_hasCachedStopData = false;
    m_pendingResume.reset();
    m_estimatedBitrate.reset();
    m_progressSyncFailed = false;
    m_controlsVisible = m_cursorVisible = true;
    emit stateChanged();
}

void PlayerPage::firstTurn() {
    if (!m_mounted || m_isLeaving)
        return;
    resetState();
    openMediaWithPlaybackInfo();
}

int PlayerPage::mainLayer() const {
    if (m_errorMessage)
        return Error;
    if (m_isInitialized && m_cachedItem)
        return PlayerUi;
    return Loading;
}

QString PlayerPage::itemTitle() const {
    if (!m_cachedItem)
        return m_params.item.name;
    const MediaItem &item = *m_cachedItem;
    if (item.seriesName && !item.seriesName->isEmpty() && item.indexNumber)
        return QStringLiteral("%1 · %2").arg(*item.seriesName, item.name);
    return item.name;
}

QString PlayerPage::bufferText() const {
    return m_bufferingPercentage > 0 ? QStringLiteral("%1%").arg(int(m_bufferingPercentage)) : QString();
}

QString PlayerPage::volumeIcon() const {
    if (m_muted || m_volume == 0)
        return QStringLiteral("off");
    return m_volume < 0.5 ? QStringLiteral("down") : QStringLiteral("up");
}

void PlayerPage::toast(PlayerToastKind kind, const QString &text, const QString &secondary) {
    if (m_mounted && m_services.toast)
        m_services.toast(kind, text, secondary);
}

void PlayerPage::setError(const QString &message, ErrorType type) {
    m_errorMessage = message;
    m_errorType = type;
    emit stateChanged();
}

void PlayerPage::close() {
    // Two ways out at once (a second Back, a remote stop during Back) must not
    // pop a second route.
    if (m_mounted && !m_closeRequested) {
        m_closeRequested = true;
        emit closeRequested();
    }
}

void PlayerPage::showErrorAndClose(const QString &message) {
    toast(PlayerToastKind::Error, message);
    close();
}

// ---------------------------------------------------------------- opening

QCoro::Task<> PlayerPage::openMediaWithPlaybackInfo() {
    QPointer<PlayerPage> self(this);
    m_streamOpened = false;
    std::shared_ptr<PendingPlaybackInfo> request = m_initRequest;
    std::optional<QString> failure;
    bool network = false;
    try {
        const PlaybackInfo info = co_await request->result();
        if (!self || m_isLeaving)
            co_return;
        const MediaItem &item = m_params.item;
        m_cachedItem = item;
        if (item.studios && !item.studios->isEmpty())
            m_danmaku->setSeriesStudio(item.studios->first());
        else if (item.seriesId)
            m_danmaku->fetchSeriesStudio(*item.seriesId);
        initLog().info(QStringLiteral("媒体信息: %1 (%2), studio: %3")
                           .arg(item.name, item.type, m_danmaku->seriesStudio().value_or(QStringLiteral("null"))));

        if (info.mediaSources.isEmpty()) {
            const QString text = tr("Unable to load playback info");
            initLog().error(text);
            if (m_mounted)
                showErrorAndClose(text);
            co_return;
        }
        m_mediaSources = info.mediaSources;
        m_playSessionId = info.playSessionId;
        MediaSource source = info.mediaSources.first();
        if (m_params.mediaSourceId) {
            for (const auto &candidate : info.mediaSources) {
                if (candidate.id == *m_params.mediaSourceId) {
                    source = candidate;
                    break;
                }
            }
        }
        m_currentSource = source;
        m_cachedMediaSourceId = source.id;
        m_cachedPlaySessionId = info.playSessionId;
        m_hasCachedStopData = true;

        const QList<MediaStream> streams = source.mediaStreams.value_or(QList<MediaStream>());
        int video = 0, audio = 0, subtitle = 0;
        for (const auto &s : streams) {
            video += s.type == QLatin1String("Video");
            audio += s.type == QLatin1String("Audio");
            subtitle += s.type == QLatin1String("Subtitle");
        }
        initLog().debug(QStringLiteral("媒体源流总数: %1").arg(streams.size()));
        initLog().debug(QStringLiteral("视频流: %1, 音频流: %2, 字幕流: %3").arg(video).arg(audio).arg(subtitle));

        selectDefaultTracks(source);
        initLog().info(QStringLiteral("续播位置 startPositionTicks=%1")
                           .arg(m_params.startPositionTicks ? QString::number(*m_params.startPositionTicks)
                                                            : QStringLiteral("null")));

        if (const auto videos = source.videoStreams(); !videos.isEmpty()) {
            const auto narrow = [](std::optional<qint64> v) {
                return v ? std::optional<int>(int(std::clamp<qint64>(*v, 0, 1 << 20))) : std::nullopt;
            };
            m_estimatedBitrate = PlayerOpenRules::estimateBitrate(narrow(videos.first().width), narrow(videos.first().height));
        }
        const auto start = PlayerOpenRules::startPosition(m_params.startPositionTicks);
        co_await openEmbyStream(m_selectedAudio >= 0 ? std::optional(m_selectedAudio) : std::nullopt, source.id,
                                start);
        // Left while the stream opened: the engine is already on its way out.
        if (!self || m_isLeaving)
            co_return;
        m_streamOpened = true;
        if (m_mounted && !m_isLeaving) {
            showControlsUI();
            if (m_playing)
                startHideTimer();
            m_isInitialized = true;
            emit stateChanged();
        }
        co_await configurePlaybackAfterOpen(source);
    } catch (const std::exception &e) {
        const auto *request = dynamic_cast<const EmbyException *>(&e);
        network = request != nullptr;
        failure = request ? request->message() : describe(e);
    }
    // A page already being left cancelled the request itself: nothing failed.
    if (!failure || !self || !m_mounted || m_isLeaving)
        co_return;
    initLog().error(QStringLiteral("播放初始化失败"), *failure);
    // A failed request is asked again on Retry instead of failing again at once.
    m_retryNeedsRequest = true;
    // Nothing may keep playing behind the error overlay.
    if (m_streamOpened) {
        try {
            m_engine->stop();
        } catch (...) {
        }
    }
    setError(tr("Load Failed: ") + *failure, network ? ErrorType::network : ErrorType::source);
}

void PlayerPage::selectDefaultTracks(const MediaSource &source) {
    // The default audio stream, else the first; subtitles stay off.
    m_selectedAudio = -1;
    for (const auto &s : source.audioStreams()) {
        if (m_selectedAudio < 0 || s.isDefault.value_or(false))
            m_selectedAudio = s.index;
        if (s.isDefault.value_or(false))
            break;
    }
    m_selectedSubtitle = -1;
}

QCoro::Task<> PlayerPage::openEmbyStream(std::optional<int> audioIndex, QString sourceId,
                                         std::optional<microseconds> start) {
    const std::optional<qint64> startTicks =
        start && start->count() > 0 ? std::optional<qint64>(toTicks(*start)) : std::nullopt;
    const QString container =
        PlayerOpenRules::streamContainer(m_currentSource ? m_currentSource->container : std::nullopt);
    const QString url =
        m_services.server->streamUrl(m_params.itemId, container, sourceId, m_playSessionId, audioIndex, startTicks);
    const HeaderList headers = PlayerOpenRules::buildHttpHeaders(
        m_currentSource ? std::optional(toHeaderList(m_currentSource->getHttpHeaders())) : std::nullopt, m_services.server->accessToken());

    QPointer<PlayerPage> self(this);
    co_await configurePlayerNetwork(m_estimatedBitrate);
    if (!self || m_isLeaving)
        co_return;
    co_await setMpvStartPosition(start);
    if (!self || m_isLeaving)
        co_return;
    co_await m_engine->open(url, headers);
    if (!self || m_isLeaving)
        co_return;
    if (start && *start >= milliseconds(1)) {
        m_pendingResume = start;
        scheduleResumeSeek();
    }
}

QCoro::Task<> PlayerPage::configurePlayerNetwork(std::optional<qint64> videoBitrate) {
    QPointer<PlayerPage> self(this);
    try {
        const BufferMode bufferMode = PlaybackSettingsStore::getBufferMode();
        const QString mode = bufferModeName(bufferMode);
        const EngineOptionList buffer = PlaybackSettingsStore::getBufferConfig(bufferMode, videoBitrate);
        const EngineOptionList options = PlayerOpenRules::networkOptions(buffer, PlayerOpenRules::cpuThreadCount());
        // Written one after another without waiting for the engine's start-up;
        // each write answers at once.
        QStringList failed;
        for (const auto &[name, value] : options) {
            if (const auto error = m_engine->setProperty(name, value)) {
                initLog().warning(QStringLiteral("播放器参数 %1 设置失败: %2").arg(name, *error));
                failed << name;
            }
        }
        if (!self)
            co_return;
        if (failed.isEmpty())
            initLog().debug(QStringLiteral("播放器网络参数配置完成，缓冲模式: %1").arg(mode));
        else
            initLog().warning(QStringLiteral("播放器网络参数 %1/%2 个失败: %3")
                                  .arg(failed.size())
                                  .arg(options.size())
                                  .arg(failed.join(QStringLiteral(", "))));
    } catch (const std::exception &e) {
        initLog().warning(QStringLiteral("播放器网络参数配置异常: ") + describe(e));
    }
}

QCoro::Task<> PlayerPage::setMpvStartPosition(std::optional<microseconds> position) {
    if (const auto error =
            m_engine->setProperty(QStringLiteral("start"), PlayerOpenRules::formatMpvStartSeconds(position)))
        initLog().warning(QStringLiteral("播放器参数 start 设置失败: ") + *error);
    co_return;
}

QCoro::Task<> PlayerPage::configurePlaybackAfterOpen(MediaSource source) {
    if (!m_cachedItem) {
        initLog().error(QStringLiteral("媒体项未初始化"));
        co_return;
    }
    if (!m_playSessionId)
        m_playSessionId = QUuid::createUuid().toString(QUuid::WithoutBraces);
    m_playMethod = PlayerOpenRules::determinePlayMethod(source.protocol, source.supportsDirectPlay.value_or(false));

    PlayerStartReport start;
    start.itemId = m_params.itemId;
    start.mediaSourceId = source.id;
    start.playSessionId = m_playSessionId;
    start.audioStreamIndex = selectedAudioIndex();
    start.playMethod = m_playMethod;
    start.positionTicks = m_params.startPositionTicks;
    QTimer::singleShot(0, this, [this, start] {
        [](std::shared_ptr<PlayerServer> server, PlayerStartReport report, CancelToken token) -> QCoro::Task<> {
            try {
                co_await server->reportPlaybackStart(report, token);
            } catch (const std::exception &e) {
                initLog().warning(QStringLiteral("HTTP 播放开始报告失败: ") + describe(e));
            }
        }(m_services.server, start, m_cancelToken);
    });

    if (m_params.startPositionTicks && *m_params.startPositionTicks > 0) {
        m_pendingResume = microseconds(*m_params.startPositionTicks / 10);
        initLog().info(QStringLiteral("续播位置: %1s (ticks=%2)")
                           .arg(*m_params.startPositionTicks / 10000000)
                           .arg(*m_params.startPositionTicks));
        scheduleResumeSeek();
    }
    startProgressSync();
    // The engine draws no subtitles of its own choosing; the selected one, if
    // any, is applied by the track controller.
    if (m_selectedSubtitle < 0) {
        if (const auto error = m_engine->selectNoSubtitle())
            throw EngineError(*error);
    }
    if (m_params.shouldEnterFullscreen && m_services.setFullscreen)
        m_services.setFullscreen(true);
    co_return;
}

void PlayerPage::scheduleResumeSeek() {
    PlayerResumeWatchdog::Deps d;
    d.isLeaving = [this] { return m_isLeaving; };
    d.pendingResumePosition = [this] { return m_pendingResume; };
    d.clearPendingResumePosition = [this] { m_pendingResume.reset(); };
    d.enginePlaying = [this] { return m_engine->isPlaying(); };
    d.engineBuffering = [this] { return m_engine->isBuffering(); };
    d.engineDuration = [this] { return m_engine->duration(); };
    d.position = [this] { return m_position; };
    d.seek = [this](microseconds target) {
        // Not awaited; a refused seek leaves playback where the engine started it.
        [](QPointer<PlayerPage> self, PlayerEngine *engine, microseconds to) -> QCoro::Task<> {
            try {
                co_await engine->seek(to);
            } catch (const std::exception &e) {
                if (self)
                    pageLog().debug(QStringLiteral("seek 失败: ") + describe(e));
            }
        }(this, m_engine.get(), target);
    };
    d.resetStartOption = [this] { setMpvStartPosition(std::nullopt); };
    d.clock = m_services.clock;
    if (auto *w = PlayerResumeWatchdog::arm(std::move(d), this))
        m_watchdogs << w;
}

// ---------------------------------------------------------------- progress

void PlayerPage::startProgressSync() {
    if (!m_progressTimer) {
        m_progressTimer = new QTimer(this);
        connect(m_progressTimer, &QTimer::timeout, this, [this] {
            if (m_progressDisposed) {
                m_progressTimer->stop();
                return;
            }
            syncProgress();
        });
    }
    m_progressTimer->start(m_services.clock->scaled(seconds(5)));
}

QCoro::Task<> PlayerPage::syncProgress() {
    if (m_progressDisposed || duration_cast<milliseconds>(m_position).count() <= 0 || !m_currentSource ||
        !m_playSessionId)
        co_return;
    const qint64 durationMs = duration_cast<milliseconds>(m_duration).count();
    if (durationMs <= 0 || m_duration < m_position || toTicks(m_position) <= 0)
        co_return;
    PlayerProgressReport report;
    report.itemId = m_params.itemId;
    report.mediaSourceId = m_currentSource->id;
    report.playSessionId = m_playSessionId;
    report.audioStreamIndex = selectedAudioIndex();
    report.isPaused = !m_playing;
    report.playMethod = m_playMethod;
    report.positionTicks = std::max<qint64>(0, toTicks(m_position));
    QPointer<PlayerPage> self(this);
    bool failed = false;
    try {
        co_await m_services.server->reportPlaybackProgress(report);
    } catch (const std::exception &e) {
        pageLog().warning(QStringLiteral("播放进度报告失败: ") + describe(e));
        failed = true;
    }
    if (self && !m_isLeaving && m_progressSyncFailed != failed) {
        m_progressSyncFailed = failed;
        emit stateChanged();
    }
}

QCoro::Task<> PlayerPage::reportPlaybackStopped(std::optional<microseconds> savedPosition) {
    if (m_progressDisposed || !m_currentSource)
        co_return;
    const qint64 ticks = std::max<qint64>(0, toTicks(savedPosition.value_or(m_position)));
    auto server = m_services.server;
    const QString itemId = m_params.itemId;
    try {
        co_await server->reportPlaybackStopped(itemId, m_currentSource->id, m_playSessionId, ticks);
        pageLog().debug(QStringLiteral("HTTP 播放停止报告成功"));
    } catch (const std::exception &e) {
        pageLog().warning(QStringLiteral("HTTP 播放停止报告失败: ") + describe(e));
    }
    server->forgetPrefetched(itemId);
}

// ---------------------------------------------------------------- leaving

QCoro::Task<> PlayerPage::prepareForNavigation() {
    if (m_isLeaving || m_navigationPrepared)
        co_return;
    m_navigationPrepared = true;
    if (m_seekTimer) {
        m_seekTimer->stop();
        m_seekTimer->deleteLater();
        m_seekTimer = nullptr;
    }
    m_pendingResume.reset();
    m_bufferingPercentage = 0;
    const microseconds position = m_position;
    QPointer<PlayerPage> self(this);
    try {
        m_engine->stop();
    } catch (const std::exception &e) {
        pageLog().debug(QStringLiteral("navigateToEpisode stop failed: ") + describe(e));
    }
    co_await reportPlaybackStopped(position);
    if (!self)
        co_return;
    m_progressDisposed = true;
    if (m_progressTimer)
        m_progressTimer->stop();
}

QCoro::Task<> PlayerPage::leaveAndClose() {
    QPointer<PlayerPage> self(this);
    co_await prepareForNavigation();
    if (self)
        close();
}

void PlayerPage::goBack() { leaveAndClose(); }

void PlayerPage::dispose() {
    if (m_disposed)
        return;
    m_disposed = true;
    m_isLeaving = true;
    m_cancelToken.cancel();
    if (m_seekTimer) {
        m_seekTimer->stop();
        m_seekTimer = nullptr;
    }
    m_bufferingPercentage = 0;
    disconnect(this, nullptr, nullptr, nullptr);
    m_screenshot->dispose();
    m_remote->dispose();
    if (m_services.setMediaKeyHandler)
        m_services.setMediaKeyHandler({});
    if (m_services.isFullscreen && m_services.isFullscreen() && m_services.setFullscreen)
        m_services.setFullscreen(false);
    m_hideTimer->stop();
    m_volumeIndicatorTimer->stop();
    m_danmaku->dispose();
    for (const auto &w : std::as_const(m_watchdogs))
        delete w.data();
    m_watchdogs.clear();
    m_progressDisposed = true;
    if (m_progressTimer)
        m_progressTimer->stop();

    // Stop listening before the engine outlives the page.
    if (m_engine)
        m_engine->disconnect(this);
    const bool report = !m_navigationPrepared;
    const bool haveStopData = m_hasCachedStopData && m_cachedMediaSourceId;
    releaseEngine(std::move(m_engine), m_videoItem, report && haveStopData ? m_services.server : nullptr, report,
                  m_params.itemId, m_cachedMediaSourceId.value_or(QString()), m_cachedPlaySessionId,
                  toTicks(m_position));
    m_mounted = false;
}

// ---------------------------------------------------------------- actions

void PlayerPage::retry() {
    if (m_isLeaving)
        return;
    m_errorMessage.reset();
    m_errorType = ErrorType::none;
    emit stateChanged();
    if (m_retryNeedsRequest || !m_initRequest) {
        m_retryNeedsRequest = false;
        startPlaybackInfoRequest();
    }
    openMediaWithPlaybackInfo();
}

void PlayerPage::togglePlayPause() {
    if (m_engine && !m_isLeaving)
        m_engine->playOrPause();
}

void PlayerPage::seekMs(double ms) { seek(microseconds(qint64(ms * 1000))); }

QCoro::Task<> PlayerPage::seek(microseconds position) {
    if (m_isLeaving)
        co_return;
    if (position.count() < 0)
        position = microseconds(0);
    if (m_duration.count() > 0 && position > m_duration)
        position = m_duration;
    if (m_seekTimer) {
        m_seekTimer->stop();
        m_seekTimer->deleteLater();
        m_seekTimer = nullptr;
    }
    m_seeking = true;
    m_lastSeekMs = m_services.clock->nowMs();
    emit stateChanged();
    QPointer<PlayerPage> self(this);
    try {
        co_await m_engine->seek(position);
    } catch (const std::exception &e) {
        pageLog().debug(QStringLiteral("seek 失败: ") + describe(e));
    }
    if (!self || m_isLeaving)
        co_return;
    m_danmaku->clear();
    m_seekTimer = new QTimer(this);
    m_seekTimer->setSingleShot(true);
    QTimer *timer = m_seekTimer;
    connect(timer, &QTimer::timeout, this, [this, timer] {
        timer->deleteLater();
        if (m_seekTimer == timer)
            m_seekTimer = nullptr;
        if (m_isLeaving || !m_mounted)
            return;
        m_seeking = false;
        emit stateChanged();
        if (m_playing)
            startHideTimer();
    });
    timer->start(m_services.clock->scaled(milliseconds(800)));
}

void PlayerPage::skip(milliseconds offset) {
    if (!m_engine)
        return;
    const microseconds target = m_engine->position() + duration_cast<microseconds>(offset);
    if (duration_cast<milliseconds>(target).count() < 0)
        seek(microseconds(0));
    else if (m_duration >= milliseconds(1) && target > m_duration)
        seek(m_duration);
    else
        seek(target);
}

void PlayerPage::toggleFullscreen() {
    if (m_services.setFullscreen)
        m_services.setFullscreen(!(m_services.isFullscreen && m_services.isFullscreen()));
}

void PlayerPage::takeScreenshot() {
    if (!m_isLeaving && m_mounted)
        m_screenshot->takeScreenshot();
}

void PlayerPage::saveScreenshot() {
    m_screenshot->saveScreenshot(m_cachedItem ? std::optional(m_cachedItem->name) : std::nullopt);
}

void PlayerPage::copyScreenshot() { m_screenshot->copyToClipboard(); }

void PlayerPage::showControlsUI() {
    m_controlsVisible = true;
    m_cursorVisible = true;
    emit stateChanged();
}

void PlayerPage::startHideTimer() {
    m_hideTimer->stop();
    if (tvMode())
        return;
    m_hideTimer->start(m_services.clock->scaled(seconds(3)));
}

void PlayerPage::screenTapped() {
    m_controlsVisible = !m_controlsVisible;
    if (m_controlsVisible) {
        m_cursorVisible = true;
        if (m_playing)
            startHideTimer();
    } else if (m_playing) {
        startHideTimer();
    } else {
        m_cursorVisible = false;
    }
    emit stateChanged();
}

void PlayerPage::mouseHover(double y, double height) {
    bool changed = !m_cursorVisible;
    m_cursorVisible = true;
    const bool edge = height > 0 && (y < height * 0.12 || y > height * 0.82);
    if (!m_controlsVisible && edge) {
        m_controlsVisible = true;
        changed = true;
    }
    if (changed)
        emit stateChanged();
    if (m_playing)
        startHideTimer();
}

void PlayerPage::setPlayerSize(double, double) {}

void PlayerPage::setVolume(double volume) {
    m_volume = std::clamp(volume, 0.0, 2.0);
    if (m_volume > 0)
        m_muted = false;
    if (m_engine)
        m_engine->setVolume(m_muted ? 0 : m_volume * 100);
    PlaybackSettingsStore::setLastVolume(m_volume);
    flashVolumeIndicator();
}

void PlayerPage::toggleMute() {
    m_muted = !m_muted;
    if (m_engine)
        m_engine->setVolume(m_muted ? 0 : m_volume * 100);
    flashVolumeIndicator();
}

void PlayerPage::flashVolumeIndicator() {
    m_showVolumeIndicator = true;
    m_volumeIndicatorTimer->start(m_services.clock->scaled(seconds(2)));
    emit stateChanged();
}

bool PlayerPage::handleKey(QObject *keyEvent) {
    if (!keyEvent)
        return false;
    PlayerKeyEvent e;
    e.kind = keyEvent->property("isAutoRepeat").toBool() ? PlayerKeyEventKind::Repeat : PlayerKeyEventKind::Down;
    e.key = LogicalKey::fromQtKey(keyEvent->property("key").toInt());
    e.modifiers = Qt::KeyboardModifiers(keyEvent->property("modifiers").toInt());
    return handleKeyEvent(e);
}

bool PlayerPage::handleKeyEvent(const PlayerKeyEvent &event) {
    if (m_isLeaving)
        return false;
    return m_shortcuts->handleKeyEvent(event);
}

} // namespace noxa
