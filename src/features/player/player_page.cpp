// GCC 12 reports a false "maybe uninitialized" inside std::optional<QString>
// when the error record's copy is inlined here.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

#include "features/player/player_page.h"

#include "core/api/emby_api.h"
#include "core/api/reply_await.h"
#include "core/logging/app_logger.h"
#include "features/player/player_open_rules.h"


#include "core/settings/playback_settings.h"
#include "core/tv/tv_focus.h"
#include "core/settings/subtitle_settings.h"
#include "features/player/subtitle_view_config.h"
#include "features/player/widgets/player_screen_format.h"

#include <QBuffer>
#include <QImage>
#include <QKeyEvent>
#include <QPromise>
#include <QScopeGuard>
#include <QSettings>
#include <QTimer>
#include <QUuid>

#include <cmath>

#include <QCoroFuture>

namespace noxa {

using namespace std::chrono;

namespace {

ModuleLogger &pageLog() { return AppLogger::get(QStringLiteral("PlayerPage")); }
ModuleLogger &initLog() { return AppLogger::get(QStringLiteral("PlayerInitializationHelper")); }

qint64 toTicks(microseconds us) { return us.count() * 10; }

QString describe(const std::exception &e) { return QString::fromUtf8(e.what()); }

// The first studio of a series, for narrowing the comment match to its sites.
QCoro::Task<std::optional<QString>> loadStudio(std::shared_ptr<PlayerServer> server, CancelToken token,
                                               QString seriesId) {
    EmbyApi *api = server ? server->client() : nullptr;
    if (!api)
        co_return std::nullopt;
    const MediaItem series = co_await api->getItem(seriesId, std::nullopt, token);
    if (series.studios && !series.studios->isEmpty())
        co_return series.studios->first();
    co_return std::nullopt;
}

// Releases the engine after the page has gone: stops it, sends the stop report
// from the data kept at open when the page's own leave step did not, and
// disposes it. Owns everything it touches.
QCoro::Task<> releaseEngine(std::unique_ptr<PlayerEngine> engine, QPointer<QQuickItem> video,
                            std::shared_ptr<PlayerServer> server, bool report, PlaybackStopReport stop,
                            std::optional<QFuture<void>> started) {
    if (!engine)
        co_return;
    if (report) {
        const PlayerProgressController::StopUnderway underway;
        try {
            engine->stop();
        } catch (const std::exception &e) {
            pageLog().debug(QStringLiteral("disposePlayerAsync stop failed: ") + describe(e));
        }
        if (server) {
            // The stop may not overtake its session's start on the way.
            if (started && !started->isFinished()) {
                QFuture<void> start = *started;
                co_await start;
            }
            try {
                stop.positionTicks = std::max<qint64>(0, stop.positionTicks);
                co_await server->reportPlaybackStopped(stop);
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

// Sends the start report and says when it is over, whatever its outcome: the
// session's stop waits for that. Not tied to the page's token: a start the
// server may already have is never cut off before its stop.
QCoro::Task<> sendStartReport(std::shared_ptr<PlayerServer> server, PlayerStartReport report,
                              std::shared_ptr<QPromise<void>> done) {
    const auto finish = qScopeGuard([done] { done->finish(); });
    try {
        co_await server->reportPlaybackStart(report, CancelToken::create());
    } catch (const std::exception &e) {
        initLog().warning(QStringLiteral("HTTP 播放开始报告失败: ") + describe(e));
    }
}

// Pages with an open playback session (made, not yet disposed). UI thread only.
QList<PlayerPage *> &livePages() {
    static QList<PlayerPage *> pages;
    return pages;
}

} // namespace

std::shared_ptr<PendingPlaybackInfo> prefetchedPlaybackInfo(PlaybackInfoPrefetchService &service,
                                                            const QString &itemId) {
    return PendingPlaybackInfo::start(service.get(itemId));
}

PlayerPage::PlayerPage(Params params, Services services, QObject *parent)
    : QObject(parent), m_params(std::move(params)), m_services(std::move(services)) {
    livePages().append(this);
    initialize();
}

PlayerPage::~PlayerPage() {
    dispose();
    // Replaced by a page nobody answered with (no launcher): still over.
    end();
}

QList<PlayerPage *> PlayerPage::openPages() { return livePages(); }

void PlayerPage::end() {
    if (std::exchange(m_ended, true))
        return;
    emit closed();
}

void PlayerPage::handOver(PlayerPage *next) {
    if (m_ended)
        return;
    if (!next) {
        end();
        return;
    }
    m_ended = true;
    emit replacedBy(next);
}

QCoro::Task<> PlayerPage::endSessionForQuit() {
    QPointer<PlayerPage> self(this);
    co_await awaitLeave();
    if (self)
        end();
}

PageHooks PlayerPage::hooks() {
    QPointer<PlayerPage> self(this);
    PageHooks h;
    h.isLeaving = [self] { return !self || self->m_isLeaving; };
    h.isMounted = [self] { return self && self->m_mounted; };
    return h;
}

std::optional<int> PlayerPage::selectedAudioIndex() const {
    const qint64 index = tracks().selectedAudioIndex;
    return index >= 0 ? std::optional<int>(int(index)) : std::nullopt;
}

// The controllers come to life in a fixed order; each gets callbacks and
// readers instead of the page itself.
void PlayerPage::initialize() {
    m_state = m_services.state ? m_services.state : &PlayerStateScope::instance();
    m_cancelToken = CancelToken::create();
    const auto clock = m_services.clock;

    m_engine = m_services.createEngine();
    if (m_services.createVideoItem)
        m_videoItem = m_services.createVideoItem(m_engine.get());
    m_engine->setProperty(QStringLiteral("volume-max"), QStringLiteral("200"));

    ScreenshotController::Deps shot;
    shot.capture = [this]() -> QCoro::Task<QByteArray> {
        QPointer<PlayerPage> self(this);
        const std::optional<QImage> frame = co_await m_engine->screenshot();
        if (!self || !frame)
            co_return QByteArray();
        co_return co_await encodePng(*frame);
    };
    shot.pickFolder = m_services.pickFolder;
    shot.lastDirectory = [] { return PlaybackSettingsStore::getLastScreenshotDirectory(); };
    shot.setLastDirectory = [](const QString &dir) { PlaybackSettingsStore::setLastScreenshotDirectory(dir); };
    shot.isMounted = [this] { return m_mounted; };
    shot.toast = m_services.toast;
    m_screenshot = new ScreenshotController(std::move(shot), this);

    m_lifecycle = new PlayerLifecycleManager(this);
    m_lifecycle->initAnimations();

    m_volume = new PlayerVolumeController(m_engine.get(), clock, this);
    // The remembered volume applies from the first frame.
    m_volume->setInitialVolume(PlaybackSettingsStore::getLastVolume());

    PlayerControlsVisibilityController::Callbacks controls;
    controls.readControls = [this] { return m_state->controls()->state(); };
    controls.hooks = hooks();
    controls.isPlaying = [this] { return playback().isPlaying; };
    controls.panelOpen = [this] { return m_panels && !m_panels->openPanel().isEmpty(); };
    m_controls = new PlayerControlsVisibilityController(m_lifecycle->controlsAnimationController(),
                                                        m_state->controls(), std::move(controls), clock, this);
    connect(m_controls, &PlayerControlsVisibilityController::hiding, this,
            [this] { m_controlAtHide = focusedControl(); });
    connect(m_controls, &PlayerControlsVisibilityController::showControlsChanged, this, [this] {
        if (controlsVisible())
            refocusControlAtHide();
    });

    PlayerDanmakuHelper::Deps danmaku;
    danmaku.isLeaving = [this] { return m_isLeaving; };
    danmaku.isMounted = [this] { return m_mounted; };
    danmaku.autoMatchAction = [this] { startDanmakuAutoMatch(); };
    danmaku.loadSeriesStudio = [server = m_services.server,
                                token = m_cancelToken](const QString &seriesId) { return loadStudio(server, token, seriesId); };
    danmaku.clock = clock;
    danmaku.toast = [this](PlayerToastKind kind, const QString &text, const QString &secondary) {
        toast(kind, text, secondary);
    };
    // The presenter is made later; it exists by the time a panel can open.
    // Opened by itself (after a failed automatic match) the comment panel
    // never takes the place of a panel the user has open, nor opens over a
    // page on its way out (Back, or the next episode taking its place): the
    // modal panel would cover the page that follows. Nor does it take the
    // keys from the screenshot's card or its folder picker while the user is
    // at them: it waits until both have gone (`openHeldDanmakuPanel`).
    danmaku.openPanel = [this] {
        if (m_isLeaving || m_navigationPrepared)
            return;
        if (!m_openingDanmakuPanel && screenshotInUse()) {
            m_danmakuPanelHeld = true;
            return;
        }
        if (m_panels && (m_openingDanmakuPanel || m_panels->openPanel().isEmpty()))
            m_panels->showDanmakuPanel();
    };
    m_danmaku = new PlayerDanmakuHelper(std::move(danmaku), this);
    connect(m_screenshot, &ScreenshotController::changed, this, &PlayerPage::openHeldDanmakuPanel);
    // Comments may follow the playback speed (a comment setting).
    connect(m_state->playback(), &PlaybackStateNotifier::changed, m_danmaku,
            [this] { m_danmaku->setPlaybackRate(playback().playbackSpeed); });

    PlayerNextEpisodeController::Callbacks next;
    next.playNext = [this] { m_navigator->playNext(); };
    next.hooks = hooks();
    next.isSeeking = [this] { return ui().isSeeking; };
    next.lastSeekTime = [this] { return ui().lastSeekTime; };
    next.engineCompleted = [this] { return m_engine && m_engine->isCompleted(); };
    next.position = [this] { return playback().position; };
    next.duration = [this] { return playback().duration; };
    next.currentIndex = [this] { return m_navigator->currentIndex(); };
    next.episodeCount = [this] { return qint64(m_navigator->episodeCount()); };
    m_nextEpisode = new PlayerNextEpisodeController(m_lifecycle->nextEpisodePromptAnimationController(),
                                                    std::move(next), clock, this);

    PlayerEpisodeNavigator::Dependencies episodes;
    episodes.api = [server = m_services.server] { return server ? server->client() : nullptr; };
    episodes.cancelToken = m_cancelToken;
    episodes.hooks = hooks();
    episodes.itemId = [this] { return m_params.itemId; };
    episodes.seriesId = [this] { return m_params.seriesId; };
    episodes.isFullscreen = [this] { return m_services.isFullscreen && m_services.isFullscreen(); };
    // The stop is reported once the next episode's playback information is
    // at hand, just before the switch: the engine goes on playing (and the
    // session reporting) until then, so a switch that fails leaves the
    // current episode on screen with its session open. The leave step then
    // stops the engine without a second report.
    episodes.reportStopped = [this] { return reportStopForSwitch(); };
    episodes.navigate = [this](EpisodeNavigation navigation) { switchToEpisode(std::move(navigation)); };
    episodes.switchFailed = [this](int step, const QString &error, bool network) {
        onSwitchFailed(step, error, network);
    };
    episodes.prefetch = m_services.prefetch;
    m_navigator = new PlayerEpisodeNavigator(std::move(episodes), this);

    PlayerShortcutHandler::Deps keys;
    keys.togglePlayPause = [this] { togglePlayPause(); };
    keys.skip = [this](milliseconds offset) { skip(offset); };
    keys.volume = [this] { return m_volume->volume(); };
    keys.setVolume = [this](double v) { m_volume->setVolume(v); };
    keys.toggleFullscreen = [this] { toggleFullscreen(); };
    keys.toggleMute = [this] { m_volume->toggleMute(); };
    keys.playNext = [this] { m_navigator->playNext(); };
    keys.playPrevious = [this] { m_navigator->playPrevious(); };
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
    keys.controlsVisible = [this] { return m_controls->showControls(); };
    // Brought back by a key, they hide again after the usual wait.
    keys.showControls = [this] { showControls(); };
    keys.isTvMode = m_services.isTvMode;
    keys.keysOnHiddenControls = [this] { return !m_controlAtHide.isNull(); };
    keys.loadSettings = m_services.loadShortcutSettings;
    keys.clock = clock;
    m_shortcuts = std::make_unique<PlayerShortcutHandler>(std::move(keys));

    m_progress = new PlayerProgressController(
        m_state, [server = m_services.server] { return server ? server->client() : nullptr; }, m_params.itemId,
        m_services.prefetch, clock, this);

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
    remoteEngine.setRate = [this](double r) -> QCoro::Task<bool> {
        if (const auto error = m_engine->setRate(r)) {
            pageLog().warning(QStringLiteral("远程倍速被播放器拒绝: ") + QString::number(r) + QStringLiteral(" (") +
                              *error + QLatin1Char(')'));
            co_return false;
        }
        co_return true;
    };
    PlayerRemoteCommandController::Volume remoteVolume;
    remoteVolume.setVolumeFromRemote = [this](double v) { m_volume->setVolumeFromRemote(v); };
    remoteVolume.mute = [this] { m_volume->mute(); };
    remoteVolume.unmute = [this] { m_volume->unmute(); };
    remoteVolume.toggleMute = [this] { m_volume->toggleMute(); };
    PlayerRemoteCommandController::Callbacks remote;
    remote.isPlaying = [this] { return playback().isPlaying; };
    remote.stop = [this] { leaveAndClose(); };
    remote.nextEpisode = [this] { m_navigator->playNext(); };
    remote.previousEpisode = [this] { m_navigator->playPrevious(); };
    remote.rateChanged = [this](double r) { m_state->playback()->setPlaybackSpeed(r); };
    remote.showMessage = [this](const QString &text, const std::optional<QString> &header) {
        toast(PlayerToastKind::Plain, text, header.value_or(QString()));
    };
    remote.serverStatus = [this](RemoteServerStatus status) {
        switch (status) {
        case RemoteServerStatus::restarting: toast(PlayerToastKind::Plain, tr("Server is restarting...")); break;
        case RemoteServerStatus::shuttingDown: toast(PlayerToastKind::Plain, tr("Server is shutting down...")); break;
        case RemoteServerStatus::restartRequired: toast(PlayerToastKind::Plain, tr("Server restart required")); break;
        }
    };
    remote.toggleFullscreen = [this] { toggleFullscreen(); };
    remote.connectBus = m_services.connectRemoteCommands;
    m_remote = std::make_unique<PlayerRemoteCommandController>(std::move(remoteEngine), std::move(remoteVolume),
                                                               std::move(remote));

    PlayerTrackController::Dependencies trackDeps;
    trackDeps.engine = m_engine.get();
    trackDeps.states = m_state;
    trackDeps.api = [server = m_services.server] { return server ? server->client() : nullptr; };
    trackDeps.itemId = m_params.itemId;
    trackDeps.progress = m_progress;
    trackDeps.subtitleIndex = m_lifecycle->subtitleIndexNotifier();
    trackDeps.resetNextEpisodeTrigger = [this] { m_nextEpisode->resetTrigger(); };
    trackDeps.setInitialized = [this](bool v) { m_state->error()->setInitialized(v); };
    trackDeps.reportError = [this](const QString &message) {
        if (m_mounted)
            m_state->error()->setError(message, PlayerErrorType::unknown);
    };
    m_tracks = new PlayerTrackController(std::move(trackDeps), this);

    PlayerBufferInfoController::Callbacks buffer;
    buffer.nativeEngine = [this]() -> PlayerEngine * {
        return m_engine && m_engine->isNative() ? m_engine.get() : nullptr;
    };
    buffer.isBuffering = [this] { return playback().isBuffering; };
    buffer.hooks = hooks();
    buffer.onBufferingPercentageChanged = [this](double v) { m_state->playback()->setBufferingPercentage(v); };
    buffer.onCacheSpeedChanged = [this](qint64 v) { m_state->playback()->setCacheSpeed(v); };
    m_bufferInfo = new PlayerBufferInfoController(std::move(buffer), clock, this);

    PlayerStreamListenerManager::Dependencies streams;
    streams.engine = m_engine.get();
    streams.lifecycle = m_lifecycle;
    streams.controlsVisibility = m_controls;
    streams.readControls = [this] { return m_state->controls()->state(); };
    streams.danmaku.syncDanmaku = [this](Duration p) { m_danmaku->syncDanmaku(p); };
    streams.danmaku.pause = [this] { m_danmaku->pause(); };
    streams.danmaku.resume = [this] { m_danmaku->resume(); };
    streams.volume = m_volume;
    streams.nextEpisode = m_nextEpisode;
    streams.bufferInfo = m_bufferInfo;
    streams.playback = m_state->playback();
    streams.hooks = hooks();
    streams.readPlayback = [this] { return playback(); };
    streams.readUi = [this] { return ui(); };
    streams.userScrubbing = [this] { return m_scrubbing; };
    streams.setFirstFrameLogged = [this](bool v) { m_state->ui()->setFirstFrameLogged(v); };
    streams.logFirstFrame = [](const QString &line) { pageLog().info(line); };
    streams.streamEndedEarly = [this] { reopenEndedStream(); };
    m_streams = new PlayerStreamListenerManager(std::move(streams), clock, this);

    SubtitleViewConfigurator::Callbacks subtitleView;
    subtitleView.hooks = hooks();
    subtitleView.windowHeight = [this] { return playback().playerSize.height(); };
    subtitleView.applyPadding = [this](const QMarginsF &padding) {
        if (m_subtitlePaddingBottom != padding.bottom()) {
            m_subtitlePaddingBottom = padding.bottom();
            emit subtitleBottomChanged();
        }
        return true;
    };
    m_subtitleView = new SubtitleViewConfigurator(m_state->track(), std::move(subtitleView), this);
    connect(m_engine.get(), &PlayerEngine::subtitleTextChanged, this, [this](const QString &text) {
        if (text != m_subtitleText && !m_isLeaving) {
            m_subtitleText = text;
            emit subtitleTextChanged();
        }
    });
    connect(m_state->track(), &PlayerTrackNotifier::changed, this, [this] {
        if (tracks().subtitleViewConfig != m_shownSubtitleConfig) {
            m_shownSubtitleConfig = tracks().subtitleViewConfig;
            emit subtitleStyleChanged();
        }
    });
    // The controls' fade moves the subtitles up and down with them.
    connect(m_state->controls(), &PlayerControlsNotifier::changed, this, &PlayerPage::subtitleBottomChanged);

    m_remote->bindTrackCallbacks([this](int index) { m_tracks->changeAudioTrack(index); },
                                 [this](int index) { m_tracks->changeSubtitleTrack(index); });

    PlayerPanelPresenter::Dependencies panels;
    panels.states = m_state;
    panels.engine = m_engine.get();
    panels.tracks = m_tracks;
    panels.volume = m_volume;
    panels.controls = m_controls;
    panels.navigator = m_navigator;
    panels.subtitleIndex = m_lifecycle->subtitleIndexNotifier();
    panels.api = [server = m_services.server] { return server ? server->client() : nullptr; };
    panels.isFullscreen = [this] { return isFullscreen(); };
    panels.playEpisode = [this](Episode episode, bool fullscreen) { playEpisodeFromPlaylist(std::move(episode), fullscreen); };
    panels.toastInfo = [this](const QString &text) { toast(PlayerToastKind::Info, text); };
    panels.prefetch = m_services.prefetch;
    m_panels = new PlayerPanelPresenter(std::move(panels), this);
    // The controls stay under a panel (the hide checks for one); once it
    // closes they hide after the usual wait.
    connect(m_panels, &PlayerPanelPresenter::openPanelChanged, this, [this] {
        if (m_panels->openPanel().isEmpty() && playback().isPlaying && !m_isLeaving)
            m_controls->startHideTimer();
    });

    // The view follows every record and every controller it shows; the
    // playback record wakes the page's bindings only for what they read
    // besides progress, which has its own signal.
    connect(m_state->playback(), &PlaybackStateNotifier::changed, this, [this] {
        const PlaybackState &s = playback();
        emit progressChanged();
        const PlaybackViewKey key{s.isPlaying, s.isBuffering, s.showBufferingUI, s.progressSyncFailed,
                                  s.playbackSpeed, s.frozenPlayProgress, int(s.videoFit), s.aspectRatio};
        if (key != m_playbackKey) {
            m_playbackKey = key;
            emit stateChanged();
        }
    });
    for (QObject *source : std::initializer_list<QObject *>{m_state->track(), m_state->session(), m_state->ui(),
                                                             m_state->controls(), m_state->error()})
        connect(source, SIGNAL(changed()), this, SIGNAL(stateChanged()));
    connect(m_volume, &PlayerVolumeController::changed, this, &PlayerPage::stateChanged);
    connect(m_danmaku, &PlayerDanmakuHelper::changed, this, &PlayerPage::stateChanged);
    connect(m_nextEpisode, &PlayerNextEpisodeController::changed, this, &PlayerPage::stateChanged);
    connect(m_navigator, &PlayerEpisodeNavigator::changed, this, &PlayerPage::stateChanged);
    connect(m_bufferInfo, &PlayerBufferInfoController::changed, this, &PlayerPage::stateChanged);

    // A source switch reopens the stream with the page's network options.
    m_tracks->setConfigureNetwork([this] { return configurePlayerNetwork(std::nullopt); });

    // The request runs while the page builds.
    m_initRequest = m_params.prefetchedPlaybackInfo;
    if (!m_initRequest)
        startPlaybackInfoRequest();

    QTimer::singleShot(0, this, [this] { firstTurn(); });
    m_shortcuts->initSettings();
    // New steps and bindings from the settings page apply to an open player.
    connect(&AppShortcutManager::instance(), &AppShortcutManager::settingsReloaded, this, [this] {
        if (m_shortcuts)
            m_shortcuts->initSettings();
    });
    m_danmaku->initialize();
    m_streams->setup();
    m_remote->subscribe();
    if (m_services.setMediaKeyHandler)
        m_services.setMediaKeyHandler([this](MediaKeyType key) { m_shortcuts->handleMediaKey(key); });
}

void PlayerPage::startPlaybackInfoRequest() {
    m_initRequest = PendingPlaybackInfo::start(m_services.server->getPlaybackInfo(m_params.itemId, m_cancelToken));
}

void PlayerPage::firstTurn() {
    if (!m_mounted || m_isLeaving)
        return;
    // Nothing of the previous item may show; the page's own size stays. The
    // view was laid out when the route was pushed and will not be again, and
    // without it the subtitles lose their distance from the bottom.
    m_state->resetAll();
    if (!m_viewSize.isEmpty())
        m_state->playback()->setPlayerSize(m_viewSize);
    openMediaWithPlaybackInfo();
}

int PlayerPage::mainLayer() const {
    if (error().initError)
        return Error;
    if (error().isInitialized && session().cachedMediaItem)
        return PlayerUi;
    return Loading;
}

QString PlayerPage::itemTitle() const {
    const MediaItem &item = session().cachedMediaItem ? *session().cachedMediaItem : m_params.item;
    if (item.seriesName && !item.seriesName->isEmpty() && item.indexNumber)
        return QStringLiteral("%1 · %2").arg(*item.seriesName, item.name);
    return item.name;
}

QString PlayerPage::volumeIcon() const {
    if (muted() || volume() == 0)
        return QStringLiteral("off");
    return volume() < 0.5 ? QStringLiteral("down") : QStringLiteral("up");
}

void PlayerPage::toast(PlayerToastKind kind, const QString &text, const QString &secondary) {
    if (m_mounted && m_services.toast)
        m_services.toast(kind, text, secondary);
}

void PlayerPage::close() {
    // Two ways out at once (a second Back, a remote stop during Back) must not
    // pop a second route; a page that handed over to the next episode's page
    // has no route of its own left to close.
    if (m_mounted && !m_closeRequested && !m_handingOver) {
        m_closeRequested = true;
        QPointer<PlayerPage> self(this);
        emit closeRequested();
        if (self)
            end();
    }
}

void PlayerPage::showErrorAndClose(const QString &message) {
    toast(PlayerToastKind::Error, message);
    close();
}

// ---------------------------------------------------------------- opening

void PlayerPage::startDanmakuAutoMatch() {
    if (m_isLeaving || !m_mounted)
        return;
    // A panel held for an earlier failure waits for this match's own answer.
    m_danmakuPanelHeld = false;
    const MediaItem item = session().cachedMediaItem.value_or(m_params.item);
    const QString title = item.seriesName && !item.seriesName->isEmpty() ? *item.seriesName : item.name;
    const auto narrow = [](std::optional<qint64> v) {
        return v ? std::optional<int>(int(std::clamp<qint64>(*v, -1, 1 << 20))) : std::nullopt;
    };
    const std::optional<int> episode = m_params.episodeNumber ? m_params.episodeNumber : narrow(item.indexNumber);
    const std::optional<int> season = m_params.seasonNumber ? m_params.seasonNumber : narrow(item.parentIndexNumber);
    m_danmaku->autoMatch(title, episode, season, m_danmaku->seriesStudio());
}

QCoro::Task<> PlayerPage::openMediaWithPlaybackInfo() {
    QPointer<PlayerPage> self(this);
    m_streamOpened = false;
    m_state->ui()->setPlayStartTime(QDateTime::currentDateTime());
    m_state->ui()->setFirstFrameLogged(false);
    std::shared_ptr<PendingPlaybackInfo> request = m_initRequest;
    std::optional<QString> failure;
    QString logged; // the failure's own words, for the log
    PlayerErrorType kind = PlayerErrorType::source;
    try {
        // The wait ends with the page too: a request that never finishes must
        // not keep this coroutine suspended for the life of the process.
        if (!request->isDone()) {
            const WaitEnd end = co_await SignalOrGone(request.get(), &PendingPlaybackInfo::finished, this);
            if (end == WaitEnd::Gone)
                co_return;
        }
        const PlaybackInfo info = co_await request->result();
        if (!self || sessionEnding())
            co_return;
        const MediaItem &item = m_params.item;
        m_state->session()->setCachedMediaItem(item);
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
        m_state->track()->setMediaSources(info.mediaSources);
        if (info.playSessionId)
            m_state->session()->setPlaySessionId(*info.playSessionId);
        MediaSource source = info.mediaSources.first();
        if (m_params.mediaSourceId) {
            for (const auto &candidate : info.mediaSources) {
                if (candidate.id == *m_params.mediaSourceId) {
                    source = candidate;
                    break;
                }
            }
        }
        m_state->track()->setCurrentMediaSource(source);
        m_state->session()->cacheStopData(m_services.server->client(), source.id, info.playSessionId);

        const QList<MediaStream> streams = source.mediaStreams.value_or(QList<MediaStream>());
        initLog().debug(QStringLiteral("媒体源流总数: %1").arg(streams.size()));
        initLog().debug(QStringLiteral("视频流: %1, 音频流: %2, 字幕流: %3")
                            .arg(source.videoStreams().size())
                            .arg(source.audioStreams().size())
                            .arg(source.subtitleStreams().size()));
        for (const auto &s : streams)
            initLog().debug(QStringLiteral("流 #%1: Type=%2, Codec=%3, Language=%4, DisplayTitle=%5")
                                .arg(s.index)
                                .arg(s.type, s.codec.value_or(QStringLiteral("null")),
                                     s.language.value_or(QStringLiteral("null")),
                                     s.displayTitle.value_or(QStringLiteral("null"))));

        co_await m_tracks->selectDefaultTracks(source);
        if (!self || sessionEnding())
            co_return;
        co_await m_tracks->applySubtitleLanguagePreference(source);
        if (!self || sessionEnding())
            co_return;
        initLog().info(QStringLiteral("续播位置 startPositionTicks=%1")
                           .arg(m_params.startPositionTicks ? QString::number(*m_params.startPositionTicks)
                                                            : QStringLiteral("null")));

        if (const auto videos = source.videoStreams(); !videos.isEmpty()) {
            const auto narrow = [](std::optional<qint64> v) {
                return v ? std::optional<int>(int(std::clamp<qint64>(*v, 0, 1 << 20))) : std::nullopt;
            };
            if (const auto estimate =
                    PlayerOpenRules::estimateBitrate(narrow(videos.first().width), narrow(videos.first().height)))
                m_state->ui()->setEstimatedBitrate(*estimate);
        }
        // Retry after a stream failed mid-way starts where it failed.
        const auto start = m_failedAt ? std::optional<microseconds>(std::exchange(m_failedAt, std::nullopt))
                                      : PlayerOpenRules::startPosition(m_params.startPositionTicks);
        co_await openEmbyStream(selectedAudioIndex(), source.id, start);
        // Left while the stream opened: the engine is already on its way out.
        if (!self || sessionEnding())
            co_return;
        m_streamOpened = true;
        if (m_mounted) {
            const bool playing = playback().isPlaying;
            m_controls->showControlsUI();
            if (playing)
                m_controls->startHideTimer();
            m_state->error()->setInitialized(true);
        }
        // The first automatic comment match, once per page, after the media is open.
        if (!m_danmaku->autoMatchTriggered() && m_danmaku->enabled() && m_danmaku->initialized()) {
            m_danmaku->markAutoMatchTriggered();
            QTimer::singleShot(0, this, [this] { startDanmakuAutoMatch(); });
        }
        co_await configurePlaybackAfterOpen(source);
    } catch (const std::exception &e) {
        kind = PlayerOpenRules::failureKind(e);
        failure = PlayerOpenRules::failureReason(e);
        logged = describe(e);
    }
    // A page already being left cancelled the request itself: nothing failed.
    if (!failure || !self || !m_mounted || sessionEnding())
        co_return;
    initLog().error(QStringLiteral("播放初始化失败"), logged);
    // A failed request is asked again on Retry instead of failing again at once.
    m_retryNeedsRequest = true;
    // Nothing may keep playing behind the error overlay.
    if (m_streamOpened) {
        try {
            m_engine->stop();
        } catch (...) {
        }
    }
    // The server's own words on a missing item ("item not found") are for
    // the log: the overlay says what it means.
    m_state->error()->setError(kind == PlayerErrorType::missing ? tr("The server does not have this item; it may have been removed")
                                                                 : tr("Load Failed: ") + *failure,
                               kind);
}

QCoro::Task<> PlayerPage::openEmbyStream(std::optional<int> audioIndex, QString sourceId,
                                         std::optional<microseconds> start) {
    const std::optional<qint64> startTicks =
        start && start->count() > 0 ? std::optional<qint64>(toTicks(*start)) : std::nullopt;
    const std::optional<MediaSource> &current = tracks().currentMediaSource;
    const QString container = PlayerOpenRules::streamContainer(current ? current->container : std::nullopt);
    const QString url = m_services.server->streamUrl(m_params.itemId, container, sourceId, session().playSessionId,
                                                     audioIndex, startTicks);
    const HeaderList headers = PlayerOpenRules::buildHttpHeaders(
        current ? std::optional(toHeaderList(current->getHttpHeaders())) : std::nullopt);

    QPointer<PlayerPage> self(this);
    co_await configurePlayerNetwork(ui().estimatedBitrate);
    if (!self || sessionEnding())
        co_return;
    co_await setMpvStartPosition(start);
    if (!self || sessionEnding())
        co_return;
    co_await m_engine->open(url, headers);
    if (!self || sessionEnding())
        co_return;
    if (start && *start >= milliseconds(1)) {
        m_state->ui()->setPendingResumePosition(start);
        scheduleResumeSeek();
    }
}

QCoro::Task<> PlayerPage::configurePlayerNetwork(std::optional<qint64> videoBitrate) {
    try {
        const BufferMode bufferMode = PlaybackSettingsStore::getBufferMode();
        const QString mode = bufferModeName(bufferMode);
        const EngineOptionList options = PlayerOpenRules::networkOptions(
            PlaybackSettingsStore::getBufferConfig(bufferMode, videoBitrate), PlayerOpenRules::cpuThreadCount());
        // Each write answers at once; none waits for the engine's start-up.
        QStringList failed;
        QStringList skipped;
        for (const auto &[name, value] : options) {
            if (!m_engine->canApply(name))
                skipped << name;
            if (const auto error = m_engine->setProperty(name, value)) {
                initLog().warning(QStringLiteral("播放器参数 %1 设置失败: %2").arg(name, *error));
                failed << name;
            }
        }
        if (failed.isEmpty() && skipped.isEmpty())
            initLog().debug(QStringLiteral("播放器网络参数配置完成，缓冲模式: %1").arg(mode));
        else if (failed.isEmpty())
            // What the engine lacks was said once when first met; say here that
            // not everything applied.
            initLog().debug(QStringLiteral("播放器网络参数配置完成，缓冲模式: %1，引擎不支持而未应用: %2")
                                .arg(mode, skipped.join(QStringLiteral(", "))));
        else
            initLog().warning(QStringLiteral("播放器网络参数 %1/%2 个失败: %3")
                                  .arg(failed.size())
                                  .arg(options.size())
                                  .arg(failed.join(QStringLiteral(", "))));
    } catch (const std::exception &e) {
        initLog().warning(QStringLiteral("播放器网络参数配置异常: ") + describe(e));
    }
    co_return;
}

QCoro::Task<> PlayerPage::setMpvStartPosition(std::optional<microseconds> position) {
    if (m_engine) {
        if (const auto error =
                m_engine->setProperty(QStringLiteral("start"), PlayerOpenRules::formatMpvStartSeconds(position)))
            initLog().warning(QStringLiteral("播放器参数 start 设置失败: ") + *error);
    }
    co_return;
}

QCoro::Task<> PlayerPage::configurePlaybackAfterOpen(MediaSource source) {
    if (!session().cachedMediaItem) {
        initLog().error(QStringLiteral("媒体项未初始化"));
        co_return;
    }
    if (!session().playSessionId)
        m_state->session()->setPlaySessionId(QUuid::createUuid().toString(QUuid::WithoutBraces));
    m_state->session()->setPlayMethod(
        PlayerOpenRules::determinePlayMethod(source.protocol, source.supportsDirectPlay.value_or(false)));

    PlayerStartReport start;
    start.itemId = m_params.itemId;
    start.mediaSourceId = source.id;
    start.playSessionId = session().playSessionId;
    start.audioStreamIndex = selectedAudioIndex();
    if (const qint64 subtitle = tracks().selectedSubtitleIndex; subtitle >= 0)
        start.subtitleStreamIndex = int(subtitle);
    start.playMethod = session().playMethod;
    start.positionTicks = m_params.startPositionTicks;
    reportStart(std::move(start));

    if (m_params.startPositionTicks && *m_params.startPositionTicks > 0) {
        m_state->ui()->setPendingResumePosition(microseconds(*m_params.startPositionTicks / 10));
        initLog().info(QStringLiteral("续播位置: %1s (ticks=%2)")
                           .arg(*m_params.startPositionTicks / 10000000)
                           .arg(*m_params.startPositionTicks));
        scheduleResumeSeek();
    }
    if (const auto &series = session().cachedMediaItem->seriesId; series && !series->isEmpty())
        m_navigator->loadEpisodes(*series);
    m_nextEpisode->setPromptEnabled(PlaybackSettingsStore::getNextEpisodePrompt());
    m_progress->startProgressSync();
    // Subtitles are drawn by the program in the user's style, which follows
    // every change made while the page is open.
    auto &subtitles = SubtitleSettingsNotifier::instance();
    m_subtitleView->updateSubtitleViewConfiguration(subtitles.ensureInitialized());
    m_lifecycle->registerSubtitleListener(connect(&subtitles, &SubtitleSettingsNotifier::changed, this,
                                                  [this](const SubtitleAppearanceSettings &settings) {
                                                      m_subtitleView->updateSubtitleViewConfiguration(settings);
                                                  }));
    // The chosen subtitle by its place among the source's subtitle streams;
    // none switches the engine's subtitles off.
    int subtitlePosition = -1;
    if (const qint64 index = tracks().selectedSubtitleIndex; index >= 0) {
        const QList<MediaStream> subtitles = source.subtitleStreams();
        for (qsizetype i = 0; i < subtitles.size(); ++i) {
            if (subtitles[i].index == index) {
                subtitlePosition = int(i);
                break;
            }
        }
    }
    QPointer<PlayerPage> self(this);
    co_await m_tracks->applySubtitleTrackToPlayer(subtitlePosition);
    if (!self || sessionEnding())
        co_return;
    if (m_params.shouldEnterFullscreen && m_services.setFullscreen)
        m_services.setFullscreen(true);
    co_return;
}

void PlayerPage::reportStart(PlayerStartReport start) {
    // Once the session's stop is on its way a start would open it again on the
    // server, which would show the item as playing for good.
    if (sessionEnding())
        return;
    auto done = std::make_shared<QPromise<void>>();
    done->start();
    m_startReported = done->future();
    m_progress->setStartReport(*m_startReported);
    sendStartReport(m_services.server, std::move(start), std::move(done));
}

QCoro::Task<> PlayerPage::reopenEndedStream() {
    if (m_reopening || sessionEnding() || !m_mounted || !m_streamOpened || error().initError)
        co_return;
    const std::optional<MediaSource> source = tracks().currentMediaSource;
    if (!source)
        co_return;
    const microseconds position = playback().position;
    QPointer<PlayerPage> self(this);
    std::optional<QString> failure;
    QString logged; // the failure's own words, for the log
    // Reopened here before and ended again without a second of playing: the
    // server sends no more of it, however often it is asked.
    if (m_reopenedAt && position - *m_reopenedAt < seconds(1)) {
        failure = tr("The stream ended before the end of the video");
    } else {
        m_reopening = true;
        m_reopenedAt = position;
        pageLog().info(QStringLiteral("播放流提前结束，从 %1s 重新打开").arg(position.count() / 1000000));
        // "keep-open" pauses the engine at the end it reached, once its audio
        // ran out, which may come after this: it was playing, so it plays on.
        m_engine->play();
        try {
            co_await openEmbyStream(selectedAudioIndex(), source->id, position);
        } catch (const std::exception &e) {
            failure = PlayerOpenRules::failureReason(e);
            logged = describe(e);
        }
        if (!self)
            co_return;
        m_reopening = false;
        if (!failure && !sessionEnding())
            m_engine->play();
    }
    if (!failure || sessionEnding() || !m_mounted)
        co_return;
    // Refused (a 401 after the server restarted, a stream it no longer has) or
    // gone: say so instead of buffering for ever, and stop reporting a
    // position that no longer moves.
    pageLog().error(QStringLiteral("播放流无法继续"), logged.isEmpty() ? *failure : logged);
    m_progress->stopProgressSync();
    m_bufferInfo->reset();
    m_state->playback()->setBufferingInfo(false, false, 0);
    try {
        m_engine->stop();
        // Retry plays at once, as it would have gone on playing.
        m_engine->play();
    } catch (...) {
    }
    m_failedAt = position;
    m_reopenedAt.reset();
    m_retryNeedsRequest = true;
    m_state->error()->setError(tr("Load Failed: ") + *failure, PlayerErrorType::network);
}

void PlayerPage::scheduleResumeSeek() {
    PlayerResumeWatchdog::Deps d;
    d.isLeaving = [this] { return m_isLeaving; };
    d.pendingResumePosition = [this] { return ui().pendingResumePosition; };
    d.clearPendingResumePosition = [this] { m_state->ui()->setPendingResumePosition(std::nullopt); };
    d.enginePlaying = [this] { return m_engine->isPlaying(); };
    d.engineBuffering = [this] { return m_engine->isBuffering(); };
    d.engineDuration = [this] { return m_engine->duration(); };
    d.position = [this] { return playback().position; };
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
        m_lifecycle->registerTimer(w->timer());
}

// ---------------------------------------------------------------- leaving

microseconds PlayerPage::stopPosition() const {
    const microseconds position = playback().position;
    // Until the stream plays from the resume point the user is still there: a
    // stop at 0 from a stream that is opening (or failed to open) would erase
    // the place the server keeps.
    if (const auto pending = ui().pendingResumePosition; pending && *pending > position)
        return *pending;
    if (!m_streamOpened && position.count() <= 0 && m_params.startPositionTicks && *m_params.startPositionTicks > 0)
        return microseconds(*m_params.startPositionTicks / 10);
    return position;
}

QCoro::Task<> PlayerPage::prepareForNavigation() {
    if (m_isLeaving || m_navigationPrepared)
        co_return;
    m_navigationPrepared = true;
    // Other ways out that come while this runs wait for it (awaitLeave).
    auto finished = std::make_shared<QPromise<void>>();
    finished->start();
    m_leaveDone = finished->future();
    const auto markDone = qScopeGuard([finished] { finished->finish(); });
    if (m_seekTimer) {
        m_lifecycle->cancelTimer(m_seekTimer);
        m_seekTimer->deleteLater();
        m_seekTimer = nullptr;
    }
    const microseconds position = stopPosition();
    m_state->ui()->setPendingResumePosition(std::nullopt);
    m_bufferInfo->reset();
    // Nothing of the session may reach the server after its stop.
    m_progress->stopProgressSync();
    QPointer<PlayerPage> self(this);
    try {
        m_engine->stop();
    } catch (const std::exception &e) {
        pageLog().debug(QStringLiteral("navigateToEpisode stop failed: ") + describe(e));
    }
    if (!m_stopReported) {
        m_stopReported = true;
        co_await m_progress->reportPlaybackStopped(position);
        if (!self)
            co_return;
    }
    m_progress->dispose();
}

QCoro::Task<> PlayerPage::reportStopForSwitch() {
    if (m_isLeaving || m_stopReported)
        co_return;
    m_stopReported = true;
    m_progress->stopProgressSync();
    co_await m_progress->reportPlaybackStopped(stopPosition());
}

void PlayerPage::onSwitchFailed(int step, const QString &error, bool network) {
    if (m_isLeaving || !m_mounted || m_navigationPrepared)
        return;
    // No stop was reported: the session stays open and the leave reports it.
    if (m_engine && !m_engine->isCompleted()) {
        toast(PlayerToastKind::Error, tr("Unable to switch episode"), error);
        return;
    }
    // Nothing left to watch here: say so, and let Retry try the switch again.
    m_failedSwitchStep = step;
    m_state->error()->setError(tr("Load Failed: ") + error,
                               network ? PlayerErrorType::network : PlayerErrorType::source);
}

QCoro::Task<> PlayerPage::awaitLeave() {
    QPointer<PlayerPage> self(this);
    co_await prepareForNavigation();
    if (!self || !m_leaveDone)
        co_return;
    // A leave that began elsewhere (a first Back, an episode switch) is still
    // reporting the stop: this way out ends after it, never before.
    const QFuture<void> running = *m_leaveDone;
    if (!running.isFinished())
        co_await running;
}

QCoro::Task<> PlayerPage::leaveAndClose() {
    QPointer<PlayerPage> self(this);
    co_await awaitLeave();
    if (self)
        close();
}

void PlayerPage::goBack() { leaveAndClose(); }

void PlayerPage::showControls() {
    if (m_isLeaving || !m_mounted || !m_controls)
        return;
    m_controls->showControlsUI();
    if (playback().isPlaying)
        m_controls->startHideTimer();
}

QCoro::Task<> PlayerPage::switchToEpisode(EpisodeNavigation navigation) {
    const auto narrow = [](std::optional<qint64> v) {
        return v ? std::optional<int>(int(std::clamp<qint64>(*v, 0, 1 << 20))) : std::nullopt;
    };
    Params next;
    next.itemId = navigation.itemId;
    next.startPositionTicks = navigation.startPositionTicks;
    next.seriesId = navigation.seriesId;
    next.seasonNumber = narrow(navigation.seasonNumber);
    next.episodeNumber = narrow(navigation.episodeNumber);
    next.shouldEnterFullscreen = navigation.shouldEnterFullscreen;
    next.item = navigation.episode.toMediaItem();
    // Not tied to this page's token: the request belongs to the next page.
    next.prefetchedPlaybackInfo =
        navigation.prefetchedPlaybackInfo
            ? PendingPlaybackInfo::ready(*navigation.prefetchedPlaybackInfo)
            : PendingPlaybackInfo::start(m_services.server->getPlaybackInfo(navigation.itemId, CancelToken::create()));
    QPointer<PlayerPage> self(this);
    co_await prepareForNavigation();
    // Left by another way meanwhile (Back while the stop was reported).
    if (!self || !m_mounted || m_isLeaving || m_closeRequested)
        co_return;
    m_episodeParams = std::move(next);
    m_handingOver = true;
    emit openEpisodeRequested();
}

QCoro::Task<> PlayerPage::playEpisodeFromPlaylist(Episode episode, bool fullscreen) {
    // Asked at once, through the program's prefetcher when there is one, so a
    // neighbour the playlist already warmed starts without a new request.
    std::shared_ptr<PendingPlaybackInfo> info =
        m_services.prefetch ? prefetchedPlaybackInfo(*m_services.prefetch, episode.id)
                            : PendingPlaybackInfo::start(m_services.server->getPlaybackInfo(episode.id, CancelToken::create()));
    if (!m_mounted || m_isLeaving)
        co_return;
    m_navigator->setNavigatingToEpisode(true);
    m_panels->close();
    QPointer<PlayerPage> self(this);
    co_await prepareForNavigation();
    if (!self || !m_mounted || m_isLeaving || m_closeRequested)
        co_return;
    Params next;
    next.itemId = episode.id;
    next.startPositionTicks = episode.userData.playbackPositionTicks;
    next.seriesId = m_params.seriesId;
    const auto narrow = [](std::optional<qint64> v) {
        return v ? std::optional<int>(int(std::clamp<qint64>(*v, 0, 1 << 20))) : std::nullopt;
    };
    next.seasonNumber = narrow(episode.parentIndexNumber);
    next.episodeNumber = narrow(episode.indexNumber);
    next.shouldEnterFullscreen = fullscreen;
    next.item = episode.toMediaItem();
    next.prefetchedPlaybackInfo = std::move(info);
    m_episodeParams = std::move(next);
    m_handingOver = true;
    emit openEpisodeRequested();
}

QString PlayerPage::itemCaption() const {
    const auto &item = session().cachedMediaItem;
    return item ? player_screen::episodeCaption(*item) : player_screen::episodeCaption(m_params.item);
}

QString PlayerPage::seriesTitle() const {
    const auto &item = session().cachedMediaItem;
    return player_screen::itemTitle(item ? *item : m_params.item);
}

QString PlayerPage::titleLogoUrl() const {
    if (!m_services.showLogoAsTitle || !m_services.showLogoAsTitle() || !m_services.server)
        return {};
    const auto &cached = session().cachedMediaItem;
    const player_screen::TitleLogo logo = player_screen::titleLogo(cached ? *cached : m_params.item);
    EmbyApi *api = m_services.server->client();
    if (logo.tag.isEmpty() || !api)
        return {};
    return api->getOptimizedImageUrl(logo.itemId, logo.tag, logo.imageType);
}

void PlayerPage::showInfo() {
    if (!m_isLeaving)
        m_panels->showInfoPanel();
}

void PlayerPage::showSettings() {
    if (!m_isLeaving && isInitialized())
        m_panels->showSettingsPanel();
}

void PlayerPage::toggleDanmaku() {
    if (!m_isLeaving)
        m_danmaku->toggle();
}

bool PlayerPage::screenshotInUse() const {
    return m_screenshot->isPicking() || (m_screenshot->isPopupVisible() && m_screenshot->hasScreenshot());
}

// The comment panel held back by the screenshot's card or picker opens once
// they have gone, as it would have at the failure: only while that failure
// still stands (the comments on, none loaded since) and the page stays.
// Dropping it instead would leave a user who asked for the panel on a failed
// match with a toast that showed behind the picker, long gone by now.
void PlayerPage::openHeldDanmakuPanel() {
    if (!m_danmakuPanelHeld || screenshotInUse())
        return;
    m_danmakuPanelHeld = false;
    if (m_isLeaving || m_navigationPrepared || !m_mounted || !m_panels || !m_panels->openPanel().isEmpty())
        return;
    if (!m_danmaku->enabled() || m_danmaku->loading() || m_danmaku->totalCount() > 0
        || m_danmaku->errorMessage().isEmpty())
        return;
    m_panels->showDanmakuPanel();
}

void PlayerPage::showDanmakuPanel() {
    if (m_isLeaving || !danmakuPanelAvailable())
        return;
    m_openingDanmakuPanel = true;
    QMetaObject::invokeMethod(m_danmaku, "showPanel");
    m_openingDanmakuPanel = false;
}

void PlayerPage::seekStart() {
    if (m_isLeaving)
        return;
    const qint64 position = playback().position.count() / 1000;
    const qint64 duration = playback().duration.count() / 1000;
    m_state->playback()->setFrozenPlayProgress(player_screen::progressFraction(position, duration));
    m_state->ui()->setSeeking(true);
    m_scrubbing = true;
    m_danmaku->clear();
    // The controls stay up while the user seeks; the seek's end restarts the timer.
    m_controls->cancelHideTimer();
}

void PlayerPage::previewPosition(double ms) {
    if (!m_isLeaving && std::isfinite(ms))
        m_state->playback()->updatePosition(microseconds(qint64(std::max(0.0, ms) * 1000)));
}

void PlayerPage::hoverAt(double ms) {
    if (m_isLeaving || !std::isfinite(ms))
        return;
    m_state->playback()->setHoverPosition(microseconds(qint64(std::max(0.0, ms) * 1000)));
    m_state->playback()->setHovering(true);
}

void PlayerPage::hoverEnd() {
    if (!m_isLeaving)
        m_state->playback()->setHovering(false);
}

void PlayerPage::showCastNotice() { toast(PlayerToastKind::Info, tr("This feature is coming soon")); }

bool PlayerPage::hasNextEpisode() const {
    if (!m_navigator)
        return false;
    const qint64 index = m_navigator->currentIndex();
    return index >= 0 && index + 1 < m_navigator->episodeCount();
}

QString PlayerPage::nextEpisodeName() const {
    return hasNextEpisode() ? m_navigator->episodes()[m_navigator->currentIndex() + 1].name : QString();
}

int PlayerPage::nextEpisodeNumber() const {
    if (!hasNextEpisode())
        return 0;
    const qint64 index = m_navigator->currentIndex();
    // An episode without a number is named by its place in the list.
    return int(m_navigator->episodes()[index + 1].indexNumber.value_or(index + 2));
}

void PlayerPage::playNext() {
    if (!m_isLeaving)
        m_navigator->playNext();
}

void PlayerPage::playPrevious() {
    if (!m_isLeaving)
        m_navigator->playPrevious();
}

void PlayerPage::dispose() {
    if (m_disposed)
        return;
    m_disposed = true;
    m_isLeaving = true;
    livePages().removeAll(this);
    // What the final stop report needs, as it stood when disposal began.
    const microseconds position = stopPosition();
    const PlayerSessionState stopData = session();
    m_cancelToken.cancel();
    if (m_seekTimer) {
        m_lifecycle->cancelTimer(m_seekTimer);
        m_seekTimer->deleteLater();
        m_seekTimer = nullptr;
    }
    m_bufferInfo->reset();
    watchKeysOf(nullptr);
    // The view is going: nothing more reaches it or the route. `closed` and
    // `destroyed` stay connected, since the pages below wait for them.
    disconnect(this, &PlayerPage::stateChanged, nullptr, nullptr);
    disconnect(this, &PlayerPage::progressChanged, nullptr, nullptr);
    disconnect(this, &PlayerPage::closeRequested, nullptr, nullptr);
    disconnect(this, &PlayerPage::openEpisodeRequested, nullptr, nullptr);
    disconnect(this, &PlayerPage::subtitleTextChanged, nullptr, nullptr);
    disconnect(this, &PlayerPage::subtitleStyleChanged, nullptr, nullptr);
    disconnect(this, &PlayerPage::subtitleBottomChanged, nullptr, nullptr);
    m_screenshot->dispose();
    m_remote->dispose();
    if (m_services.setMediaKeyHandler)
        m_services.setMediaKeyHandler({});
    // The next episode's page keeps the window as it is.
    if (!m_navigator->isNavigatingToEpisode() && m_services.isFullscreen && m_services.isFullscreen() &&
        m_services.setFullscreen)
        m_services.setFullscreen(false);
    m_volume->dispose();
    m_controls->dispose();
    m_panels->close();
    m_danmaku->dispose();
    m_nextEpisode->dispose();
    m_navigator->dispose();
    m_bufferInfo->dispose();
    m_lifecycle->dispose();
    m_progress->dispose();

    // Stop listening before the engine outlives the page.
    if (m_engine)
        m_engine->disconnect(this);
    const bool report = !m_navigationPrepared && !m_stopReported;
    const bool haveStopData = stopData.cachedMediaSourceId.has_value();
    PlaybackStopReport stop{stopData.cachedServerUrl, stopData.cachedUserId, m_params.itemId,
                            stopData.cachedMediaSourceId.value_or(QString()), stopData.cachedPlaySessionId,
                            toTicks(position)};
    releaseEngine(std::move(m_engine), m_videoItem, report && haveStopData ? m_services.server : nullptr, report,
                  std::move(stop), m_startReported);
    m_mounted = false;
    // The route went without a leave of the page's own (the navigator
    // cleared, the window closed): the player is over all the same. A page
    // handing over to another episode's page hears from the launcher.
    if (!m_handingOver)
        end();
}

// ---------------------------------------------------------------- actions

void PlayerPage::retry() {
    if (m_isLeaving)
        return;
    m_state->error()->clearError();
    if (const int step = std::exchange(m_failedSwitchStep, 0)) {
        if (step > 0)
            m_navigator->playNext();
        else
            m_navigator->playPrevious();
        return;
    }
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
    m_scrubbing = false;
    if (m_isLeaving)
        co_return;
    if (position.count() < 0)
        position = microseconds(0);
    const microseconds duration = playback().duration;
    if (duration.count() > 0 && position > duration)
        position = duration;
    if (m_seekTimer) {
        m_lifecycle->cancelTimer(m_seekTimer);
        m_seekTimer->deleteLater();
        m_seekTimer = nullptr;
    }
    m_state->ui()->setSeeking(true);
    m_state->ui()->setLastSeekTime(QDateTime::currentDateTime());
    QPointer<PlayerPage> self(this);
    try {
        co_await m_engine->seek(position);
    } catch (const std::exception &e) {
        if (self)
            pageLog().debug(QStringLiteral("seek 失败: ") + describe(e));
    }
    if (!self || m_isLeaving)
        co_return;
    m_danmaku->clear();
    auto *timer = new QTimer(this);
    timer->setSingleShot(true);
    m_seekTimer = timer;
    m_lifecycle->registerTimer(timer);
    connect(timer, &QTimer::timeout, this, [this, timer] {
        if (m_seekTimer == timer)
            m_seekTimer = nullptr;
        timer->deleteLater();
        if (m_isLeaving || !m_mounted)
            return;
        m_state->ui()->setSeeking(false);
        if (playback().isPlaying)
            m_controls->startHideTimer();
    });
    timer->start(m_services.clock->scaled(milliseconds(800)));
}

void PlayerPage::skip(milliseconds offset) {
    if (!m_engine)
        return;
    const microseconds target = m_engine->position() + duration_cast<microseconds>(offset);
    const microseconds duration = playback().duration;
    if (duration_cast<milliseconds>(target).count() < 0)
        seek(microseconds(0));
    else if (duration >= milliseconds(1) && target > duration)
        seek(duration);
    else
        seek(target);
}

void PlayerPage::toggleFullscreen() {
    if (m_services.setFullscreen)
        m_services.setFullscreen(!(m_services.isFullscreen && m_services.isFullscreen()));
    emit stateChanged();
}

void PlayerPage::takeScreenshot() {
    if (!m_isLeaving && m_mounted)
        m_screenshot->takeScreenshot();
}

void PlayerPage::saveScreenshot() {
    const auto &item = session().cachedMediaItem;
    m_screenshot->saveScreenshot(item ? std::optional(item->name) : std::nullopt);
}

void PlayerPage::copyScreenshot() { m_screenshot->copyToClipboard(); }

void PlayerPage::cancelNextEpisodePrompt() { m_nextEpisode->onCancelPrompt(); }

void PlayerPage::skipToNextEpisode() {
    if (!m_isLeaving)
        m_nextEpisode->onJumpToNext();
}

void PlayerPage::screenTapped() { m_controls->onScreenTap(); }

void PlayerPage::mouseHover(double y, double height) { m_controls->onMouseHover(y, height); }

void PlayerPage::pointerAt(double x, double y, double height) {
    if (m_pointer == QPointF(x, y))
        return;
    m_pointer = QPointF(x, y);
    mouseHover(y, height);
}

void PlayerPage::setPlayerSize(double width, double height) {
    m_viewSize = QSizeF(width, height);
    if (m_isLeaving || playback().playerSize == QSizeF(width, height))
        return;
    m_state->playback()->setPlayerSize(QSizeF(width, height));
    // The subtitles' height is a share of the page's: follow the new size.
    m_subtitleView->updateSubtitleViewConfiguration(SubtitleSettingsNotifier::instance().state());
}

void PlayerPage::setControlsInset(double height) {
    if (m_controlsInset != height) {
        m_controlsInset = height;
        emit subtitleBottomChanged();
    }
}

void PlayerPage::setControlsArea(QQuickItem *area) {
    if (m_controlsArea == area)
        return;
    if (m_controlsArea)
        disconnect(m_controlsArea, &QQuickItem::windowChanged, this, nullptr);
    m_controlsArea = area;
    watchKeysOf(area ? area->window() : nullptr);
    if (area)
        connect(area, &QQuickItem::windowChanged, this, [this](QQuickWindow *window) { watchKeysOf(window); });
}

void PlayerPage::watchKeysOf(QQuickWindow *window) {
    if (m_keysWindow == window)
        return;
    if (m_keysWindow)
        m_keysWindow->removeEventFilter(this);
    m_keysWindow = window;
    if (window && !m_disposed)
        window->installEventFilter(this);
}

// Seen before any item takes the key: the keys a control uses itself (an
// arrow moving the highlight, OK pressing a button) never reach the page.
bool PlayerPage::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == QEvent::KeyPress && watched == m_keysWindow && m_controls && !m_isLeaving) {
        m_controls->keyPressed();
        // Tab or Shift+Tab while the controls are hidden, the keys on them or
        // on the page: the shortcut handler only brings them back. Taken
        // here, before the window's keyboard: it set the Tab right along its
        // chain once they showed, and the ring went on to the Back arrow.
        const auto *key = static_cast<QKeyEvent *>(event);
        const bool plain = !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
        if (plain && (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) && m_controlsArea
            && !m_controls->showControls()) {
            QQuickItem *focused = m_keysWindow->activeFocusItem();
            const bool onPage = focused
                                && (focused == m_controlsArea || focused->isAncestorOf(m_controlsArea)
                                    || m_controlsArea->isAncestorOf(focused));
            if (onPage && handleKeyEvent(playerKeyEventFromQt(*key)))
                return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

QQuickItem *PlayerPage::focusedControl() const {
    // Where the remote's focus chain ends, also while another window has
    // the keyboard (the window then has no active focus item).
    QQuickItem *focused = TvFocus::remoteFocusItem(m_controlsArea);
    return m_controlsArea && focused && m_controlsArea->isAncestorOf(focused) ? focused : nullptr;
}

void PlayerPage::refocusControlAtHide() {
    const QPointer<QQuickItem> control = std::exchange(m_controlAtHide, nullptr);
    if (!control || !m_controlsArea || !control->isVisible() || !control->isEnabled())
        return;
    // Only from where the hide left it (the page, or Qt's own return to the
    // control): a panel or card that took it meanwhile keeps it.
    QQuickItem *focused = TvFocus::remoteFocusItem(m_controlsArea);
    if (focused && !focused->isAncestorOf(m_controlsArea) && !m_controlsArea->isAncestorOf(focused))
        return;
    if (focused != control)
        control->forceActiveFocus(Qt::OtherFocusReason);
}

double PlayerPage::subtitleBottom() const {
    const bool controlsShown = m_state->controls()->state().showControls;
    return std::max(m_subtitlePaddingBottom, controlsShown ? m_controlsInset : 0.0);
}

QVariantMap PlayerPage::subtitleStyle() const {
    const SubtitleViewConfig &config = m_shownSubtitleConfig;
    QVariantList shadows;
    for (const TextShadow &shadow : config.shadows.value_or(QList<TextShadow>()))
        shadows << QVariantMap{{QStringLiteral("color"), shadow.color},
                               {QStringLiteral("x"), shadow.offset.x()},
                               {QStringLiteral("y"), shadow.offset.y()},
                               {QStringLiteral("blur"), shadow.blurRadius}};
    return {{QStringLiteral("visible"), config.visible},
            {QStringLiteral("color"), config.textColor},
            {QStringLiteral("background"), config.backgroundColor.value_or(QColor(Qt::transparent))},
            {QStringLiteral("pixelSize"), config.fontSize},
            {QStringLiteral("lineHeight"), config.lineHeight},
            {QStringLiteral("fontFamily"), config.fontFamily.value_or(QString())},
            {QStringLiteral("shadows"), shadows}};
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
