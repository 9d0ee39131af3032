#pragma once

#include "core/utils/clock.h"
#include "features/player/danmaku_player_helper.h"
#include "features/player/player_engine.h"
#include "features/player/player_remote_command_controller.h"
#include "features/player/player_server.h"
#include "features/player/player_shortcut_handler.h"
#include "features/player/player_toast.h"
#include "features/player/screenshot_controller.h"

#include <QObject>
#include <QQuickItem>
#include <QPointer>
#include <QTimer>

#include <QCoroTask>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QKeyEvent;
class QSettings;

namespace noxa {

class PlayerResumeWatchdog;

// The one screen of playback: owns the engine and the player's controllers,
// opens the item at its resume point, reports it to the server, obeys keys and
// remote commands, and leaves through one leave step that stops the engine and
// reports the stop. Its view (PlayerPage.qml) binds to the properties below.
class PlayerPage : public QObject {
    Q_OBJECT
    Q_PROPERTY(int mainLayer READ mainLayer NOTIFY stateChanged)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY stateChanged)
    Q_PROPERTY(int errorType READ errorTypeInt NOTIFY stateChanged)
    Q_PROPERTY(QString itemTitle READ itemTitle NOTIFY stateChanged)
    Q_PROPERTY(bool isPlaying READ isPlaying NOTIFY stateChanged)
    Q_PROPERTY(bool isSeeking READ isSeeking NOTIFY stateChanged)
    Q_PROPERTY(double positionMs READ positionMs NOTIFY positionChanged)
    Q_PROPERTY(double durationMs READ durationMs NOTIFY stateChanged)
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

public:
    enum class ErrorType { none = 0, network = 1, source = 2, unknown = 3 };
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
        std::shared_ptr<Clock> clock = Clock::system();
        PlayerToastSink toast;
        std::function<QCoro::Task<std::optional<QString>>(const std::optional<QString> &)> pickFolder;
        std::function<bool()> isTvMode;
        std::function<bool()> isFullscreen;
        std::function<void(bool)> setFullscreen;
        std::function<void()> toggleWindowFullscreen;
        std::function<QCoro::Task<PlayerShortcutHandler::Settings>()> loadShortcutSettings;
        std::function<QList<QMetaObject::Connection>(PlayerRemoteCommandController *)> connectRemoteCommands;
        // Installs (or, with an empty function, removes) the system media-key handler.
        std::function<void(std::function<void(MediaKeyType)>)> setMediaKeyHandler;
    };

    PlayerPage(Params params, Services services, QObject *parent = nullptr);
    ~PlayerPage() override;

    // The page's disposal: runs once, when the route goes (the destructor runs
    // it too). The engine release continues after the page is gone.
    void dispose();

    // --- read by the view ---
    int mainLayer() const;
    QString errorMessage() const { return m_errorMessage.value_or(QString()); }
    ErrorType errorType() const { return m_errorType; }
    int errorTypeInt() const { return int(m_errorType); }
    QString itemTitle() const;
    bool isPlaying() const { return m_playing; }
    bool isSeeking() const { return m_seeking; }
    double positionMs() const { return double(m_position.count()) / 1000.0; }
    double durationMs() const { return double(m_duration.count()) / 1000.0; }
    bool showBufferingUI() const { return m_showBufferingUI; }
    QString bufferText() const;
    bool controlsVisible() const { return m_controlsVisible; }
    bool cursorVisible() const { return m_cursorVisible; }
    double volume() const { return m_volume; }
    bool muted() const { return m_muted; }
    bool showVolumeIndicator() const { return m_showVolumeIndicator; }
    QString volumeIcon() const;
    bool hasNextEpisode() const { return false; }
    bool nextEpisodePromptVisible() const { return false; }
    QString nextEpisodeName() const { return {}; }
    int nextEpisodeNumber() const { return 0; }
    bool progressSyncFailed() const { return m_progressSyncFailed; }
    bool danmakuVisible() const { return m_danmaku && m_danmaku->initialized() && m_danmaku->enabled(); }
    bool isLeaving() const { return m_isLeaving; }
    bool isMounted() const { return m_mounted; }
    bool tvMode() const { return m_services.isTvMode && m_services.isTvMode(); }
    QObject *danmakuHelperObject() const { return m_danmaku; }
    ScreenshotController *screenshot() const { return m_screenshot; }
    PlayerEngine *engine() const { return m_engine.get(); }
    QQuickItem *videoItem() const { return m_videoItem; }
    const Params &params() const { return m_params; }
    std::chrono::microseconds position() const { return m_position; }
    std::optional<std::chrono::microseconds> pendingResumePosition() const { return m_pendingResume; }
    std::optional<QString> playSessionId() const { return m_playSessionId; }
    QString playMethod() const { return m_playMethod; }
    std::optional<int> selectedAudioIndex() const { return m_selectedAudio >= 0 ? std::optional(m_selectedAudio) : std::nullopt; }
    PlayerShortcutHandler *shortcutHandler() { return m_shortcuts.get(); }
    PlayerRemoteCommandController *remoteCommands() { return m_remote.get(); }

    // --- actions of the view ---
    Q_INVOKABLE void goBack();
    Q_INVOKABLE void retry();
    Q_INVOKABLE void togglePlayPause();
    Q_INVOKABLE void seekMs(double ms);
    Q_INVOKABLE void toggleFullscreen();
    Q_INVOKABLE void takeScreenshot();
    Q_INVOKABLE void saveScreenshot();
    Q_INVOKABLE void copyScreenshot();
    Q_INVOKABLE void showInfo() {}
    Q_INVOKABLE void showSettings() {}
    Q_INVOKABLE void playNext() {}
    Q_INVOKABLE void cancelNextEpisodePrompt() {}
    Q_INVOKABLE void screenTapped();
    Q_INVOKABLE void mouseHover(double y, double height);
    Q_INVOKABLE void setPlayerSize(double width, double height);
    // Returns true when the key was used.
    Q_INVOKABLE bool handleKey(QObject *keyEvent);
    bool handleKeyEvent(const PlayerKeyEvent &event);

    QCoro::Task<> seek(std::chrono::microseconds position);
    void skip(std::chrono::milliseconds offset);
    // The one leave step: stops the engine and reports the stop, once.
    QCoro::Task<> prepareForNavigation();
    // The whole open sequence; never throws, failures end in the error state.
    QCoro::Task<> openMediaWithPlaybackInfo();

signals:
    void stateChanged();
    void positionChanged();
    // The page asks its route to close; the navigator pops and disposes it.
    void closeRequested();

private:
    void initialize();
    void firstTurn();
    void startPlaybackInfoRequest();
    void connectEngine();
    void resetState();
    void setError(const QString &message, ErrorType type);
    void showErrorAndClose(const QString &message);
    void close();
    QCoro::Task<> leaveAndClose();
    QCoro::Task<> openEmbyStream(std::optional<int> audioIndex, QString sourceId,
                                 std::optional<std::chrono::microseconds> start);
    QCoro::Task<> configurePlayerNetwork(std::optional<qint64> videoBitrate);
    QCoro::Task<> setMpvStartPosition(std::optional<std::chrono::microseconds> position);
    QCoro::Task<> configurePlaybackAfterOpen(MediaSource source);
    void scheduleResumeSeek();
    void selectDefaultTracks(const MediaSource &source);
    void startProgressSync();
    QCoro::Task<> syncProgress();
    QCoro::Task<> reportPlaybackStopped(std::optional<std::chrono::microseconds> savedPosition);
    void showControlsUI();
    void startHideTimer();
    void setVolume(double volume);
    void toggleMute();
    void flashVolumeIndicator();
    void toast(PlayerToastKind kind, const QString &text, const QString &secondary = {});

    Params m_params;
    Services m_services;
    std::unique_ptr<PlayerEngine> m_engine;
    QPointer<QQuickItem> m_videoItem;
    CancelToken m_cancelToken;
    std::shared_ptr<PendingPlaybackInfo> m_initRequest;
    ScreenshotController *m_screenshot = nullptr;
    PlayerDanmakuHelper *m_danmaku = nullptr;
    std::unique_ptr<PlayerShortcutHandler> m_shortcuts;
    std::unique_ptr<PlayerRemoteCommandController> m_remote;

    // Page flags.
    bool m_isLeaving = false;
    bool m_navigationPrepared = false;
    bool m_mounted = true;
    bool m_disposed = false;
    bool m_streamOpened = false;
    bool m_retryNeedsRequest = false;
    bool m_closeRequested = false;

    // Player state.
    bool m_playing = false;
    bool m_buffering = false;
    bool m_showBufferingUI = false;
    bool m_seeking = false;
    qint64 m_lastSeekMs = 0;
    std::chrono::microseconds m_position{0};
    std::chrono::microseconds m_duration{0};
    double m_bufferingPercentage = 0;
    bool m_isInitialized = false;
    std::optional<QString> m_errorMessage;
    ErrorType m_errorType = ErrorType::none;
    std::optional<MediaItem> m_cachedItem;
    QList<MediaSource> m_mediaSources;
    std::optional<MediaSource> m_currentSource;
    int m_selectedAudio = -1;
    int m_selectedSubtitle = -1;
    std::optional<QString> m_playSessionId;
    QString m_playMethod = QStringLiteral("DirectPlay");
    std::optional<QString> m_cachedMediaSourceId;
    std::optional<QString> m_cachedPlaySessionId;
    bool m_hasCachedStopData = false;
    std::optional<std::chrono::microseconds> m_pendingResume;
    std::optional<qint64> m_estimatedBitrate;
    std::optional<QString> m_seriesStudio;
    bool m_progressSyncFailed = false;
    bool m_controlsVisible = true;
    bool m_cursorVisible = true;
    double m_volume = 1.0;
    bool m_muted = false;
    bool m_showVolumeIndicator = false;

    QTimer *m_seekTimer = nullptr;
    QTimer *m_hideTimer = nullptr;
    QTimer *m_volumeIndicatorTimer = nullptr;
    QTimer *m_progressTimer = nullptr;
    bool m_progressDisposed = false;
    QList<QPointer<PlayerResumeWatchdog>> m_watchdogs;
};

} // namespace noxa
