#pragma once

#include "core/utils/clock.h"
#include "features/player/danmaku_player_helper.h"
#include "features/player/player_buffer_info_controller.h"
#include "features/player/player_controls_visibility_controller.h"
#include "features/player/player_engine.h"
#include "features/player/player_lifecycle_manager.h"
#include "features/player/player_episode_navigator.h"
#include "features/player/player_next_episode_controller.h"
#include "features/player/player_panel_presenter.h"
#include "core/settings/subtitle_settings.h"
#include "features/player/player_progress_controller.h"
#include "features/player/player_track_controller.h"
#include "features/player/player_remote_command_controller.h"
#include "features/player/player_server.h"
#include "features/player/player_shortcut_handler.h"
#include "features/player/player_state.h"
#include "features/player/player_stream_listener_manager.h"
#include "features/player/player_toast.h"
#include "features/player/player_volume_controller.h"
#include "features/player/screenshot_controller.h"
#include "features/player/subtitle_view_config.h"

#include <QFuture>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>

#include <QCoroTask>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace noxa {

class PlayerResumeWatchdog;

// The playback information of an item as the prefetcher hands it over (a fresh
// prefetched result, else the running or a direct request), started now and
// awaited by the page's open: the page's `Params.prefetchedPlaybackInfo`.
std::shared_ptr<PendingPlaybackInfo> prefetchedPlaybackInfo(PlaybackInfoPrefetchService &service,
                                                            const QString &itemId);

// The one screen of playback: owns the engine and the player's controllers,
// opens the item at its resume point, reports it to the server, obeys keys and
// remote commands, and leaves through one leave step that stops the engine and
// reports the stop. The player's state lives in the six shared records; its
// view (PlayerPage.qml) binds to the properties below.
class PlayerPage : public QObject {
    Q_OBJECT
    Q_PROPERTY(int mainLayer READ mainLayer NOTIFY stateChanged)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY stateChanged)
    Q_PROPERTY(int errorType READ errorTypeInt NOTIFY stateChanged)
    Q_PROPERTY(QString itemTitle READ itemTitle NOTIFY stateChanged)
    Q_PROPERTY(bool isPlaying READ isPlaying NOTIFY stateChanged)
    Q_PROPERTY(bool isSeeking READ isSeeking NOTIFY stateChanged)
    // Position, length and buffer move many times a second; they have their own
    // signal so that a tick re-evaluates only what shows them.
    Q_PROPERTY(double positionMs READ positionMs NOTIFY progressChanged)
    Q_PROPERTY(double durationMs READ durationMs NOTIFY progressChanged)
    Q_PROPERTY(double bufferedMs READ bufferedMs NOTIFY progressChanged)
    Q_PROPERTY(double frozenProgress READ frozenProgress NOTIFY stateChanged)
    Q_PROPERTY(double playbackSpeed READ playbackSpeed NOTIFY stateChanged)
    Q_PROPERTY(int selectedAudioIndex READ selectedAudioIndexValue NOTIFY stateChanged)
    Q_PROPERTY(int selectedSubtitleIndex READ selectedSubtitleIndexValue NOTIFY stateChanged)
    Q_PROPERTY(bool isInitialized READ isInitialized NOTIFY stateChanged)
    Q_PROPERTY(bool isFullscreen READ isFullscreen NOTIFY stateChanged)
    Q_PROPERTY(QString itemCaption READ itemCaption NOTIFY stateChanged)
    Q_PROPERTY(QString seriesTitle READ seriesTitle NOTIFY stateChanged)
    // The logo drawn in place of the title text; empty when the user wants text
    // or the item has no logo.
    Q_PROPERTY(QString titleLogoUrl READ titleLogoUrl NOTIFY stateChanged)
    Q_PROPERTY(bool danmakuEnabled READ danmakuEnabled NOTIFY stateChanged)
    Q_PROPERTY(bool danmakuAvailable READ danmakuAvailable NOTIFY stateChanged)
    Q_PROPERTY(bool danmakuPanelAvailable READ danmakuPanelAvailable NOTIFY stateChanged)
    Q_PROPERTY(noxa::PlayerPanelPresenter *panels READ panels CONSTANT)
    Q_PROPERTY(noxa::PlayerLifecycleManager *lifecycle READ lifecycle CONSTANT)
    Q_PROPERTY(noxa::SubtitleSettingsNotifier *subtitleSettings READ subtitleSettings CONSTANT)
    Q_PROPERTY(bool showBufferingUI READ showBufferingUI NOTIFY stateChanged)
    Q_PROPERTY(QString bufferText READ bufferText NOTIFY stateChanged)
    Q_PROPERTY(bool controlsVisible READ controlsVisible NOTIFY stateChanged)
    Q_PROPERTY(bool cursorVisible READ cursorVisible NOTIFY stateChanged)
    Q_PROPERTY(double volume READ volume NOTIFY stateChanged)
    Q_PROPERTY(bool muted READ muted NOTIFY stateChanged)
    Q_PROPERTY(bool showVolumeIndicator READ showVolumeIndicator NOTIFY stateChanged)
    Q_PROPERTY(QString volumeIcon READ volumeIcon NOTIFY stateChanged)
    Q_PROPERTY(bool hasNextEpisode READ hasNextEpisode NOTIFY stateChanged)
    Q_PROPERTY(bool nextEpisodePromptVisible READ nextEpisodePromptVisible NOTIFY stateChanged)
    Q_PROPERTY(QString nextEpisodeName READ nextEpisodeName NOTIFY stateChanged)
    Q_PROPERTY(int nextEpisodeNumber READ nextEpisodeNumber NOTIFY stateChanged)
    Q_PROPERTY(bool progressSyncFailed READ progressSyncFailed NOTIFY stateChanged)
    Q_PROPERTY(bool danmakuVisible READ danmakuVisible NOTIFY stateChanged)
    Q_PROPERTY(bool leaving READ isLeaving NOTIFY stateChanged)
    Q_PROPERTY(bool tvMode READ tvMode CONSTANT)
    Q_PROPERTY(QObject *danmakuHelper READ danmakuHelperObject CONSTANT)
    Q_PROPERTY(noxa::ScreenshotController *screenshot READ screenshot CONSTANT)
    // The program's own subtitle view: the engine's current subtitle text, the
    // user's style and the distance from the bottom of the page.
    Q_PROPERTY(QString subtitleText READ subtitleText NOTIFY subtitleTextChanged)
    Q_PROPERTY(QVariantMap subtitleStyle READ subtitleStyle NOTIFY subtitleStyleChanged)
    Q_PROPERTY(double subtitleBottom READ subtitleBottom NOTIFY subtitleBottomChanged)

public:
    enum Layer { Loading = 0, PlayerUi = 1, Error = 2 };

    // What the opening page knows; every play button passes these.
    struct Params {
        QString itemId;
        std::optional<qint64> startPositionTicks;
        std::optional<QString> seriesId;
        std::optional<int> seasonNumber;
        std::optional<int> episodeNumber;
        std::optional<QString> mediaSourceId;
        bool shouldEnterFullscreen = false;
        MediaItem item;
        std::shared_ptr<PendingPlaybackInfo> prefetchedPlaybackInfo;
    };

    // What the page is given by the program (or by a test).
    struct Services {
        std::function<std::unique_ptr<PlayerEngine>()> createEngine;
        // The view that shows the engine's picture; none in tests without a window.
        std::function<QQuickItem *(PlayerEngine *)> createVideoItem;
        std::shared_ptr<PlayerServer> server;
        // The six player records; the program-wide ones when none is given.
        PlayerStateScope *state = nullptr;
        std::shared_ptr<Clock> clock = Clock::system();
        PlayerToastSink toast;
        std::function<QCoro::Task<std::optional<QString>>(const std::optional<QString> &)> pickFolder;
        std::function<bool()> isTvMode;
        // The display setting that puts the item's logo in place of its title.
        std::function<bool()> showLogoAsTitle;
        std::function<bool()> isFullscreen;
        std::function<void(bool)> setFullscreen;
        std::function<void()> toggleWindowFullscreen;
        std::function<QCoro::Task<PlayerShortcutHandler::Settings>()> loadShortcutSettings;
        std::function<QList<QMetaObject::Connection>(PlayerRemoteCommandController *)> connectRemoteCommands;
        // Installs (or, with an empty function, removes) the system media-key handler.
        std::function<void(std::function<void(MediaKeyType)>)> setMediaKeyHandler;
        // The program's prefetcher: an item's prefetched information is dropped
        // once its stop has been reported.
        QPointer<PlaybackInfoPrefetchService> prefetch;
    };

    PlayerPage(Params params, Services services, QObject *parent = nullptr);
    ~PlayerPage() override;

    // The page's disposal: runs once, when the route goes (the destructor runs
    // it too). The engine release continues after the page is gone.
    void dispose();

    // The launcher's answer to openEpisodeRequested: the page that plays the
    // next episode in this one's place (none when it could not be opened, and
    // then this page's player is over).
    void handOver(PlayerPage *next);
    // True once `closed` or `replacedBy` went out.
    bool hasEnded() const { return m_ended; }
    // Pages whose playback session is still open, in the order they opened:
    // quitting the program ends these first.
    static QList<PlayerPage *> openPages();
    // Ends the session before the program quits: stops the engine and reports
    // the stop with the current position, awaited. Once per page, like every
    // other leave.
    QCoro::Task<> endSessionForQuit();

    // --- read by the view ---
    int mainLayer() const;
    QString errorMessage() const { return error().initError.value_or(QString()); }
    PlayerErrorType errorType() const { return error().type; }
    int errorTypeInt() const { return int(error().type); }
    QString itemTitle() const;
    bool isPlaying() const { return playback().isPlaying; }
    bool isSeeking() const { return ui().isSeeking; }
    double positionMs() const { return double(playback().position.count()) / 1000.0; }
    double durationMs() const { return double(playback().duration.count()) / 1000.0; }
    double bufferedMs() const { return double(playback().bufferedPosition.count()) / 1000.0; }
    double frozenProgress() const { return playback().frozenPlayProgress; }
    double playbackSpeed() const { return playback().playbackSpeed; }
    int selectedAudioIndexValue() const { return int(tracks().selectedAudioIndex); }
    int selectedSubtitleIndexValue() const { return int(tracks().selectedSubtitleIndex); }
    bool isInitialized() const { return error().isInitialized; }
    bool isFullscreen() const { return m_services.isFullscreen && m_services.isFullscreen(); }
    QString itemCaption() const;
    // The series name, else the item's own: the title over the controls.
    QString seriesTitle() const;
    QString titleLogoUrl() const;
    bool danmakuEnabled() const { return m_danmaku && m_danmaku->enabled(); }
    // The comment switches act once the comment facade exists.
    bool danmakuAvailable() const { return m_danmaku && m_danmaku->controller(); }
    // The in-player comment panel, once the comment overlay offers one.
    bool danmakuPanelAvailable() const {
        return danmakuAvailable() && m_danmaku->metaObject()->indexOfMethod("showPanel()") >= 0;
    }
    PlayerPanelPresenter *panels() const { return m_panels; }
    PlayerLifecycleManager *lifecycle() const { return m_lifecycle; }
    PlayerVolumeController *volumeController() const { return m_volume; }
    bool controlsHideTimerActive() const { return m_controls && m_controls->isHideTimerActive(); }
    static SubtitleSettingsNotifier *subtitleSettings() { return &SubtitleSettingsNotifier::instance(); }
    bool showBufferingUI() const { return playback().showBufferingUI; }
    QString bufferText() const { return m_bufferInfo ? m_bufferInfo->buildBufferInfoText() : QString(); }
    bool controlsVisible() const { return m_state->controls()->state().showControls; }
    PlayerControlsVisibilityController *controlsVisibility() const { return m_controls; }
    bool cursorVisible() const { return m_state->controls()->state().isCursorVisible; }
    double volume() const { return m_volume ? m_volume->volume() : 1.0; }
    bool muted() const { return m_volume && m_volume->isMuted(); }
    bool showVolumeIndicator() const { return m_volume && m_volume->showVolumeIndicator(); }
    QString volumeIcon() const;
    bool hasNextEpisode() const;
    bool nextEpisodePromptVisible() const { return m_nextEpisode && m_nextEpisode->promptVisible(); }
    QString nextEpisodeName() const;
    int nextEpisodeNumber() const;
    bool progressSyncFailed() const { return playback().progressSyncFailed; }
    bool danmakuVisible() const { return m_danmaku && m_danmaku->initialized() && m_danmaku->enabled(); }
    bool isLeaving() const { return m_isLeaving; }
    bool isMounted() const { return m_mounted; }
    bool tvMode() const { return m_services.isTvMode && m_services.isTvMode(); }
    QObject *danmakuHelperObject() const { return m_danmaku; }
    ScreenshotController *screenshot() const { return m_screenshot; }
    QString subtitleText() const { return m_subtitleText; }
    QVariantMap subtitleStyle() const;
    // Above the bottom controls while they show, so a line is never hidden by them.
    double subtitleBottom() const;
    PlayerEngine *engine() const { return m_engine.get(); }
    QQuickItem *videoItem() const { return m_videoItem; }
    const Params &params() const { return m_params; }
    std::chrono::microseconds position() const { return playback().position; }
    std::optional<std::chrono::microseconds> pendingResumePosition() const { return ui().pendingResumePosition; }
    PlayerShortcutHandler *shortcutHandler() { return m_shortcuts.get(); }
    PlayerRemoteCommandController *remoteCommands() { return m_remote.get(); }
    PlayerProgressController *progress() const { return m_progress; }
    PlayerTrackController *trackController() const { return m_tracks; }
    PlayerEpisodeNavigator *episodeNavigator() const { return m_navigator; }
    // What the page that replaces this one opens, once openEpisodeRequested fired.
    const Params &episodeParams() const { return m_episodeParams; }
    PlayerStateScope *state() const { return m_state; }

    // --- actions of the view ---
    Q_INVOKABLE void goBack();
    Q_INVOKABLE void retry();
    Q_INVOKABLE void togglePlayPause();
    Q_INVOKABLE void seekMs(double ms);
    Q_INVOKABLE void toggleFullscreen();
    Q_INVOKABLE void takeScreenshot();
    Q_INVOKABLE void saveScreenshot();
    Q_INVOKABLE void copyScreenshot();
    Q_INVOKABLE void showInfo();
    Q_INVOKABLE void showSettings();
    Q_INVOKABLE void toggleDanmaku();
    Q_INVOKABLE void showDanmakuPanel();
    // Brings the controls back as a key does (they hide again after the usual wait).
    Q_INVOKABLE void showControls();
    // The seek bar's side of a seek: a press or drag begins, the preview moves,
    // the pointer hovers or leaves.
    Q_INVOKABLE void seekStart();
    Q_INVOKABLE void previewPosition(double ms);
    Q_INVOKABLE void hoverAt(double ms);
    Q_INVOKABLE void hoverEnd();
    Q_INVOKABLE void showCastNotice();
    // The playlist's choice: replaces this page by one for the episode.
    QCoro::Task<> playEpisodeFromPlaylist(Episode episode, bool fullscreen);
    Q_INVOKABLE void playNext();
    Q_INVOKABLE void playPrevious();
    Q_INVOKABLE void cancelNextEpisodePrompt();
    // The prompt's "Skip to next": through the prompt controller, so the
    // prompt hides whatever becomes of the switch.
    Q_INVOKABLE void skipToNextEpisode();
    Q_INVOKABLE void screenTapped();
    Q_INVOKABLE void mouseHover(double y, double height);
    // The pointer over the picture at (x, y): Qt repeats a hover where the
    // pointer stands whenever the picture under it changes, which is no move
    // of the user's and would keep the controls up for good.
    Q_INVOKABLE void pointerAt(double x, double y, double height);
    Q_INVOKABLE void setPlayerSize(double width, double height);
    // Height of the bottom controls, which the subtitles keep clear of while shown.
    Q_INVOKABLE void setControlsInset(double height);
    // The controls' layer. Every key its window takes while the player
    // stands restarts the controls' wait; the control the remote or the keys
    // were on as they hid takes the focus again when they come back.
    Q_INVOKABLE void setControlsArea(QQuickItem *area);
    // The control of the controls' layer the remote (or the keyboard) is on, or none.
    QQuickItem *focusedControl() const;
    // The control the remote or the keys were on as the controls hid, while they are hidden.
    QQuickItem *controlAtHide() const { return m_controlAtHide; }
    // Returns true when the key was used.
    Q_INVOKABLE bool handleKey(QObject *keyEvent);
    bool handleKeyEvent(const PlayerKeyEvent &event);

    QCoro::Task<> seek(std::chrono::microseconds position);
    void skip(std::chrono::milliseconds offset);
    // The one leave step: stops the engine and reports the stop, once.
    QCoro::Task<> prepareForNavigation();
    // The whole open sequence; never throws, failures end in the error state.
    QCoro::Task<> openMediaWithPlaybackInfo();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

signals:
    void stateChanged();
    void progressChanged();
    // The page asks its route to close; the navigator pops and disposes it.
    void closeRequested();
    // The page has left its item for another episode (episodeParams): its
    // route is to be replaced by a player page for that episode.
    void openEpisodeRequested();
    // The player is over: sent once on every way out (Back, Escape, a remote
    // stop, a failed open, the route taken away), after the leave step's stop
    // report when the page had one. Pages below listen here, not to
    // `destroyed`, to end their busy state and reload what was watched.
    void closed();
    // Sent instead of `closed` when another episode's page carries the
    // player on; its own `closed` (or `replacedBy`) ends the player.
    void replacedBy(noxa::PlayerPage *next);
    void subtitleTextChanged();
    // Only when the style itself changes: the view rebuilds its shadows then.
    void subtitleStyleChanged();
    void subtitleBottomChanged();

private:
    const PlaybackState &playback() const { return m_state->playback()->state(); }
    const PlayerUiState &ui() const { return m_state->ui()->state(); }
    const PlayerErrorState &error() const { return m_state->error()->state(); }
    const PlayerSessionState &session() const { return m_state->session()->state(); }
    const PlayerTrackState &tracks() const { return m_state->track()->state(); }
    PageHooks hooks();

    void initialize();
    // Matches comments for the playing item (series name or name, episode and
    // season of the page or the item, the series studio).
    void startDanmakuAutoMatch();
    // The screenshot's card or its folder picker is up: a panel that opens by
    // itself would take their keys.
    bool screenshotInUse() const;
    void openHeldDanmakuPanel();
    void firstTurn();
    void startPlaybackInfoRequest();
    void showErrorAndClose(const QString &message);
    // The position a stop report carries.
    std::chrono::microseconds stopPosition() const;
    void close();
    // Sends `closed`, once.
    void end();
    // The leave step, or the end of the one already running.
    QCoro::Task<> awaitLeave();
    QCoro::Task<> leaveAndClose();
    QCoro::Task<> switchToEpisode(EpisodeNavigation navigation);
    QCoro::Task<> reportStopForSwitch();
    void onSwitchFailed(int step, const QString &error, bool network);
    QCoro::Task<> openEmbyStream(std::optional<int> audioIndex, QString sourceId,
                                 std::optional<std::chrono::microseconds> start);
    QCoro::Task<> configurePlayerNetwork(std::optional<qint64> videoBitrate);
    QCoro::Task<> setMpvStartPosition(std::optional<std::chrono::microseconds> position);
    QCoro::Task<> configurePlaybackAfterOpen(MediaSource source);
    // Sends the session's start report, unless its stop has begun.
    void reportStart(PlayerStartReport start);
    // The session's stop has begun (a leave, an episode switch, disposal):
    // the open goes no further and nothing more is reported but the stop.
    bool sessionEnding() const { return m_isLeaving || m_navigationPrepared || m_stopReported; }
    // The stream ended before the media did: opens it again where it stopped;
    // when the server refuses (or cannot be reached), the error overlay says
    // so, progress reports stop, and Retry starts from that place.
    QCoro::Task<> reopenEndedStream();
    void scheduleResumeSeek();
    void toast(PlayerToastKind kind, const QString &text, const QString &secondary = {});
    void watchKeysOf(QQuickWindow *window);
    // The controls came back: the focus goes back to the control it was on as they hid.
    void refocusControlAtHide();
    std::optional<int> selectedAudioIndex() const;

    Params m_params;
    Services m_services;
    PlayerStateScope *m_state = nullptr;
    std::unique_ptr<PlayerEngine> m_engine;
    QPointer<QQuickItem> m_videoItem;
    CancelToken m_cancelToken;
    std::shared_ptr<PendingPlaybackInfo> m_initRequest;
    ScreenshotController *m_screenshot = nullptr;
    PlayerLifecycleManager *m_lifecycle = nullptr;
    PlayerVolumeController *m_volume = nullptr;
    PlayerControlsVisibilityController *m_controls = nullptr;
    PlayerDanmakuHelper *m_danmaku = nullptr;
    PlayerNextEpisodeController *m_nextEpisode = nullptr;
    PlayerEpisodeNavigator *m_navigator = nullptr;
    Params m_episodeParams;
    std::unique_ptr<PlayerShortcutHandler> m_shortcuts;
    PlayerProgressController *m_progress = nullptr;
    PlayerTrackController *m_tracks = nullptr;
    std::unique_ptr<PlayerRemoteCommandController> m_remote;
    PlayerBufferInfoController *m_bufferInfo = nullptr;
    PlayerStreamListenerManager *m_streams = nullptr;
    PlayerPanelPresenter *m_panels = nullptr;
    // What the page's bindings read of the playback record besides progress:
    // a record that changes only in progress does not wake them.
    struct PlaybackViewKey {
        bool isPlaying = false, isBuffering = false, showBufferingUI = false, progressSyncFailed = false;
        double speed = 1.0, frozen = 0;
        int fit = 0;
        QString aspect;
        bool operator==(const PlaybackViewKey &) const = default;
    };
    PlaybackViewKey m_playbackKey;
    SubtitleViewConfigurator *m_subtitleView = nullptr;
    SubtitleViewConfig m_shownSubtitleConfig;
    QString m_subtitleText;
    // The subtitle area's distance from the bottom, from the user's setting.
    double m_subtitlePaddingBottom = 0.0;
    double m_controlsInset = 0.0;
    QPointer<QQuickItem> m_controlsArea;
    // The window whose keys restart the controls' wait.
    QPointer<QQuickWindow> m_keysWindow;
    QPointer<QQuickItem> m_controlAtHide;
    std::optional<QPointF> m_pointer;
    // The view's own size, kept across the first turn's reset of the records.
    QSizeF m_viewSize;

    bool m_isLeaving = false;
    // Set while the user's own press opens the comment panel.
    bool m_openingDanmakuPanel = false;
    // The comment panel asked to open by itself while the screenshot's card
    // or folder picker was up; it opens once they have gone.
    bool m_danmakuPanelHeld = false;
    // Between the seek bar's seekStart and the seek it ends with.
    bool m_scrubbing = false;
    bool m_navigationPrepared = false;
    bool m_mounted = true;
    bool m_disposed = false;
    bool m_streamOpened = false;
    bool m_retryNeedsRequest = false;
    bool m_closeRequested = false;
    // openEpisodeRequested went out: the launcher answers with handOver.
    bool m_handingOver = false;
    // `closed` or `replacedBy` went out.
    bool m_ended = false;
    // Finishes when the leave step (prepareForNavigation) has done its work.
    std::optional<QFuture<void>> m_leaveDone;
    // The stop of this session has been reported (ahead of an episode switch).
    bool m_stopReported = false;
    // Finishes when the start report has its answer (or failed); the stop waits for it.
    std::optional<QFuture<void>> m_startReported;
    // The switch that failed behind the error overlay (+1 next, -1 previous):
    // Retry tries it again.
    int m_failedSwitchStep = 0;
    // A reopen after the stream ended early is running.
    bool m_reopening = false;
    // Where the last reopen started; the stream ending there again without
    // playing on means the server gives no more of it.
    std::optional<std::chrono::microseconds> m_reopenedAt;
    // Where Retry starts after a stream failed in the middle of playback.
    std::optional<std::chrono::microseconds> m_failedAt;

    QTimer *m_seekTimer = nullptr;
};

} // namespace noxa
