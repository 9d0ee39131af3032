/*
 * Keeps the observable state of the video player: plain value records, each owned by a notifier
 * that is its only writer. A setter copies the record, changes the copy, stores it and then emits
 * changed, so a connected slot already reads the new values through state(). The setters only
 * record what they are given; bringing the engine into line is the caller's work. PlayerStateScope
 * holds one notifier of each kind, so controllers and QML share the same records, and a reset
 * returns a record to the defaults written here.
 */
#pragma once

#include "core/api/emby_api.h"
#include "core/api/models/item_models.h"
#include "core/api/models/playback_models.h"
#include "features/player/player_engine.h"
#include "features/player/subtitle_view_config.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QSizeF>

#include <optional>

namespace noxa {

// How the picture fills its area.
enum class VideoFit { contain, cover, fill, fitWidth, fitHeight, none, scaleDown };

// C++ code reads the Duration fields, which count microseconds; QML gets milliseconds through the
// getters. hoverPosition and playerSize have no property, so QML cannot read them from this
// record.
struct PlaybackState {
    Q_GADGET
    Q_PROPERTY(bool isPlaying MEMBER isPlaying)
    Q_PROPERTY(qint64 positionMs READ positionMs)
    Q_PROPERTY(qint64 durationMs READ durationMs)
    Q_PROPERTY(qint64 bufferedPositionMs READ bufferedPositionMs)
    Q_PROPERTY(bool isBuffering MEMBER isBuffering)
    Q_PROPERTY(bool showBufferingUI MEMBER showBufferingUI)
    Q_PROPERTY(double bufferingPercentage MEMBER bufferingPercentage)
    Q_PROPERTY(qint64 cacheSpeed MEMBER cacheSpeed)
    Q_PROPERTY(double playbackSpeed MEMBER playbackSpeed)
    Q_PROPERTY(int videoFit READ videoFitIndex)
    Q_PROPERTY(QString aspectRatio MEMBER aspectRatio)
    Q_PROPERTY(bool isHovering MEMBER isHovering)
    Q_PROPERTY(double frozenPlayProgress MEMBER frozenPlayProgress)
    Q_PROPERTY(bool progressSyncFailed MEMBER progressSyncFailed)

public:
    bool isPlaying = false;
    Duration position{0};
    Duration duration{0};
    // Trails the engine: PlayerStreamListenerManager passes a report on only when it differs from
    // this value by more than half a second.
    Duration bufferedPosition{0};
    bool isBuffering = false;
    // Kept apart from isBuffering because a seek within data already buffered sets isBuffering but
    // leaves this false.
    bool showBufferingUI = false;
    double bufferingPercentage = 0.0;
    qint64 cacheSpeed = 0;
    double playbackSpeed = 1.0;
    VideoFit videoFit = VideoFit::contain;
    // A name from the table in PlayerTrackController::applyAspectRatio, not a number; a name
    // outside that table changes nothing in the engine.
    QString aspectRatio = QStringLiteral("Auto");
    // Keeps its last value after the pointer leaves, so it counts only while isHovering is true.
    std::optional<Duration> hoverPosition;
    bool isHovering = false;
    double frozenPlayProgress = 0.0;
    QSizeF playerSize{0, 0};
    bool progressSyncFailed = false;

    // Integer division drops the part below a millisecond: 1,500,999 microseconds give 1500.
    qint64 positionMs() const { return position.count() / 1000; }
    qint64 durationMs() const { return duration.count() / 1000; }
    qint64 bufferedPositionMs() const { return bufferedPosition.count() / 1000; }
    // The number is the enumerator's place, contain 0 through scaleDown 6, so reordering VideoFit
    // changes what readers of the property receive.
    int videoFitIndex() const { return static_cast<int>(videoFit); }
};

struct PlayerTrackState {
    Q_GADGET
    Q_PROPERTY(qint64 selectedAudioIndex MEMBER selectedAudioIndex)
    Q_PROPERTY(qint64 selectedSubtitleIndex MEMBER selectedSubtitleIndex)

public:
    // Empty until a source is set; a change to a numbered track then finds no stream and is
    // refused.
    std::optional<MediaSource> currentMediaSource;
    QList<MediaSource> mediaSources;
    // The server's stream index, not a place in a list: with streams numbered 1, 3 and 4, choosing
    // the second stores 3. -1 means no track is chosen.
    qint64 selectedAudioIndex = -1;
    // Here -1 is also a choice the user can make: subtitles off.
    qint64 selectedSubtitleIndex = -1;
    SubtitleViewConfig subtitleViewConfig;
};

struct PlayerSessionState {
    Q_GADGET
    Q_PROPERTY(QString playMethod MEMBER playMethod)
    Q_PROPERTY(bool hasItem READ hasItem)

public:
    std::optional<QString> playSessionId;
    QString playMethod = QStringLiteral("DirectPlay");
    std::optional<MediaItem> cachedMediaItem;
    // Does not own the client. The pointer turns null when the client is destroyed, while the
    // address and user below are copies and remain.
    QPointer<EmbyApi> cachedApi;
    std::optional<QString> cachedMediaSourceId;
    // Written by cacheStopData and separate from playSessionId, so setting one does not update the
    // other.
    std::optional<QString> cachedPlaySessionId;
    // The server and user the session was opened for: its stop belongs to
    // them even when the sign-in ends while it plays.
    QString cachedServerUrl;
    QString cachedUserId;

    // True from the first setCachedMediaItem until reset, as no setter empties the item.
    bool hasItem() const { return cachedMediaItem.has_value(); }
};

struct PlayerUiState {
    Q_GADGET
    Q_PROPERTY(bool isSeeking MEMBER isSeeking)
    Q_PROPERTY(bool firstFrameLogged MEMBER firstFrameLogged)

public:
    // While true, position reports skip the throttle, and a stall inside buffered data shows no
    // indicator.
    bool isSeeking = false;
    std::optional<QDateTime> lastSeekTime;
    std::optional<Duration> pendingResumePosition;
    std::optional<qint64> estimatedBitrate;
    // Keeps the time to the first picture from being logged again on each resume after a pause; a
    // reset arms it for the next media.
    bool firstFrameLogged = false;
    // Start point for the first-frame time; while it is empty no time is logged.
    std::optional<QDateTime> playStartTime;
};

struct PlayerControlsState {
    Q_GADGET
    Q_PROPERTY(bool showControls MEMBER showControls)
    Q_PROPERTY(bool isCursorVisible MEMBER isCursorVisible)

public:
    // Also sets the pace of position updates, which come through more often while this is true.
    bool showControls = true;
    bool isCursorVisible = true;
};

// Q_ENUM needs an enclosing class with a meta-object, so the enum sits in this holder and gets a
// short alias below.
class PlayerErrorTypes {
    Q_GADGET
public:
    // `missing`: the server has no such item (a 404), which no retry brings back.
    enum class PlayerErrorType { none, network, source, unknown, missing };
    Q_ENUM(PlayerErrorType)
};
using PlayerErrorType = PlayerErrorTypes::PlayerErrorType;

struct PlayerErrorState {
    Q_GADGET
    Q_PROPERTY(QString initError READ initErrorText)
    Q_PROPERTY(bool hasError READ hasError)
    Q_PROPERTY(int type READ typeIndex)
    Q_PROPERTY(bool isInitialized MEMBER isInitialized)

public:
    // Presence marks the error, not the text: an empty message still makes hasError true, while
    // initErrorText returns an empty string in both cases.
    std::optional<QString> initError;
    PlayerErrorType type = PlayerErrorType::none;
    bool isInitialized = false;

    QString initErrorText() const { return initError.value_or(QString()); }
    bool hasError() const { return initError.has_value(); }
    // none is 0, network 1, source 2, unknown 3 and missing 4; new kinds go at the end to keep
    // these numbers.
    int typeIndex() const { return static_cast<int>(type); }
};

// A notifier holds one record; every setter publishes a whole new record and
// emits `changed`, even when the value is the same (watchers rebuild).
template <typename State> class StateHolder {
public:
    // Returns a reference into the notifier, so its contents change with the next setter. Code
    // that needs steady values over several steps or across a co_await must copy the record, as
    // changeAudioTrack does.
    const State &state() const { return m_state; }

protected:
    // Writing this without emitting changed would leave bindings showing old values, so writes
    // belong in publish or reset.
    State m_state{};
};

// QObject must stay the first base, as moc requires. Since moc does not support templates with
// Q_OBJECT, StateHolder has no signal, and each notifier declares its own changed and publish.
class PlaybackStateNotifier : public QObject, public StateHolder<PlaybackState> {
    Q_OBJECT
    Q_PROPERTY(noxa::PlaybackState state READ state NOTIFY changed)
public:
    using QObject::QObject;
    // Emits on every call, so frequent engine reports are thinned out in
    // PlayerStreamListenerManager before they get here.
    void updatePosition(Duration v) { publish([&](auto &s) { s.position = v; }); }
    void updateDuration(Duration v) { publish([&](auto &s) { s.duration = v; }); }
    void updateBufferedPosition(Duration v) { publish([&](auto &s) { s.bufferedPosition = v; }); }
    void setPlaying(bool v) { publish([&](auto &s) { s.isPlaying = v; }); }
    // Changes the three buffering fields in one publish, so watchers do not see a new flag beside
    // an old percentage. Separate setters would emit three times and show the mixed states in
    // between.
    void setBufferingInfo(bool isBuffering, bool showBufferingUI, double percentage) {
        publish([&](auto &s) {
            s.isBuffering = isBuffering;
            s.showBufferingUI = showBufferingUI;
            s.bufferingPercentage = percentage;
        });
    }
    void setBufferingPercentage(double v) { publish([&](auto &s) { s.bufferingPercentage = v; }); }
    void setCacheSpeed(qint64 v) { publish([&](auto &s) { s.cacheSpeed = v; }); }
    // Records the speed only; nothing here reaches the engine.
    Q_INVOKABLE void setPlaybackSpeed(double v) { publish([&](auto &s) { s.playbackSpeed = v; }); }
    void setVideoFit(VideoFit v) { publish([&](auto &s) { s.videoFit = v; }); }
    Q_INVOKABLE void setAspectRatio(const QString &v) { publish([&](auto &s) { s.aspectRatio = v; }); }
    Q_INVOKABLE void setHovering(bool v) { publish([&](auto &s) { s.isHovering = v; }); }
    // A hover position cannot be taken back to none; leaving clears isHovering.
    void setHoverPosition(Duration v) { publish([&](auto &s) { s.hoverPosition = v; }); }
    Q_INVOKABLE void setFrozenPlayProgress(double v) { publish([&](auto &s) { s.frozenPlayProgress = v; }); }
    void setPlayerSize(QSizeF v) { publish([&](auto &s) { s.playerSize = v; }); }
    void setProgressSyncFailed(bool v) { publish([&](auto &s) { s.progressSyncFailed = v; }); }
    // Replaces the whole record, so a field added later is covered as long as it has a default
    // initializer.
    void reset() {
        m_state = PlaybackState{};
        emit changed();
    }
signals:
    void changed();
private:
    // The change runs on a copy, which is stored before the signal. A directly connected slot runs
    // inside emit, and if it calls another setter, that call builds on the stored record and loses
    // nothing. The setters' lambdas capture by reference, which works because publish runs them
    // before it returns.
    template <typename F> void publish(F &&change) {
        PlaybackState next = m_state;
        change(next);
        m_state = std::move(next);
        emit changed();
    }
};

class PlayerTrackNotifier : public QObject, public StateHolder<PlayerTrackState> {
    Q_OBJECT
    Q_PROPERTY(noxa::PlayerTrackState state READ state NOTIFY changed)
public:
    using QObject::QObject;
    // Leaves the selected indexes alone, so they still refer to the previous source until
    // changeMediaSource picks new ones.
    void setCurrentMediaSource(const MediaSource &v) { publish([&](auto &s) { s.currentMediaSource = v; }); }
    void setMediaSources(const QList<MediaSource> &v) { publish([&](auto &s) { s.mediaSources = v; }); }
    void setSelectedAudioIndex(qint64 v) { publish([&](auto &s) { s.selectedAudioIndex = v; }); }
    void setSelectedSubtitleIndex(qint64 v) { publish([&](auto &s) { s.selectedSubtitleIndex = v; }); }
    void setSubtitleViewConfig(const SubtitleViewConfig &v) { publish([&](auto &s) { s.subtitleViewConfig = v; }); }
    void reset() {
        m_state = PlayerTrackState{};
        emit changed();
    }
signals:
    void changed();
private:
    template <typename F> void publish(F &&change) {
        PlayerTrackState next = m_state;
        change(next);
        m_state = std::move(next);
        emit changed();
    }
};

class PlayerSessionNotifier : public QObject, public StateHolder<PlayerSessionState> {
    Q_OBJECT
    Q_PROPERTY(noxa::PlayerSessionState state READ state NOTIFY changed)
public:
    using QObject::QObject;
    void setPlaySessionId(const QString &v) { publish([&](auto &s) { s.playSessionId = v; }); }
    void setPlayMethod(const QString &v) { publish([&](auto &s) { s.playMethod = v; }); }
    void setCachedMediaItem(const MediaItem &v) { publish([&](auto &s) { s.cachedMediaItem = v; }); }
    // Stores everything a later stop needs in one publish, so the client, the ids and the copied
    // address and user belong to the same session.
    void cacheStopData(EmbyApi *api, const std::optional<QString> &mediaSourceId,
                       const std::optional<QString> &playSessionId) {
        publish([&](auto &s) {
            s.cachedApi = api;
            s.cachedMediaSourceId = mediaSourceId;
            s.cachedPlaySessionId = playSessionId;
            // The test for a null client comes before its user is read. Without a client or a user
            // id, both address and user become empty.
            s.cachedServerUrl = api && api->userId ? api->baseUrl : QString();
            s.cachedUserId = api && api->userId ? *api->userId : QString();
        });
    }
    // Drops the cached stop data too, so code that still needs it must read it before this call.
    void reset() {
        m_state = PlayerSessionState{};
        emit changed();
    }
signals:
    void changed();
private:
    template <typename F> void publish(F &&change) {
        PlayerSessionState next = m_state;
        change(next);
        m_state = std::move(next);
        emit changed();
    }
};

class PlayerUiStateNotifier : public QObject, public StateHolder<PlayerUiState> {
    Q_OBJECT
    Q_PROPERTY(noxa::PlayerUiState state READ state NOTIFY changed)
public:
    using QObject::QObject;
    Q_INVOKABLE void setSeeking(bool v) { publish([&](auto &s) { s.isSeeking = v; }); }
    void setLastSeekTime(const std::optional<QDateTime> &v) { publish([&](auto &s) { s.lastSeekTime = v; }); }
    // Passing std::nullopt clears the value without touching the rest of the record; the other
    // optional setters here work the same way.
    void setPendingResumePosition(const std::optional<Duration> &v) {
        publish([&](auto &s) { s.pendingResumePosition = v; });
    }
    void setEstimatedBitrate(const std::optional<qint64> &v) { publish([&](auto &s) { s.estimatedBitrate = v; }); }
    void setFirstFrameLogged(bool v) { publish([&](auto &s) { s.firstFrameLogged = v; }); }
    void setPlayStartTime(const std::optional<QDateTime> &v) { publish([&](auto &s) { s.playStartTime = v; }); }
    void reset() {
        m_state = PlayerUiState{};
        emit changed();
    }
signals:
    void changed();
private:
    template <typename F> void publish(F &&change) {
        PlayerUiState next = m_state;
        change(next);
        m_state = std::move(next);
        emit changed();
    }
};

class PlayerControlsNotifier : public QObject, public StateHolder<PlayerControlsState> {
    Q_OBJECT
    Q_PROPERTY(noxa::PlayerControlsState state READ state NOTIFY changed)
public:
    using QObject::QObject;
    // Controls and cursor are published separately, so changing both emits twice.
    void setShowControls(bool v) { publish([&](auto &s) { s.showControls = v; }); }
    void setCursorVisible(bool v) { publish([&](auto &s) { s.isCursorVisible = v; }); }
    void reset() {
        m_state = PlayerControlsState{};
        emit changed();
    }
signals:
    void changed();
private:
    template <typename F> void publish(F &&change) {
        PlayerControlsState next = m_state;
        change(next);
        m_state = std::move(next);
        emit changed();
    }
};

class PlayerErrorNotifier : public QObject, public StateHolder<PlayerErrorState> {
    Q_OBJECT
    Q_PROPERTY(noxa::PlayerErrorState state READ state NOTIFY changed)
public:
    using QObject::QObject;
    // Text and type change together, so watchers do not see a new message under an old type.
    // isInitialized stays as it was.
    void setError(const QString &message, PlayerErrorType type = PlayerErrorType::unknown) {
        publish([&](auto &s) {
            s.initError = message;
            s.type = type;
        });
    }
    // Undoes setError alone; reset would also turn isInitialized back to false.
    Q_INVOKABLE void clearError() {
        publish([](auto &s) {
            s.initError.reset();
            s.type = PlayerErrorType::none;
        });
    }
    void setInitialized(bool v) { publish([&](auto &s) { s.isInitialized = v; }); }
    void reset() {
        m_state = PlayerErrorState{};
        emit changed();
    }
signals:
    void changed();
private:
    template <typename F> void publish(F &&change) {
        PlayerErrorState next = m_state;
        change(next);
        m_state = std::move(next);
        emit changed();
    }
};

// The six player providers. They outlive a player page (the root scope keeps
// one instance); a new page resets them before it opens its media.
class PlayerStateScope : public QObject {
    Q_OBJECT
    Q_PROPERTY(noxa::PlaybackStateNotifier *playback READ playback CONSTANT)
    Q_PROPERTY(noxa::PlayerTrackNotifier *track READ track CONSTANT)
    Q_PROPERTY(noxa::PlayerSessionNotifier *session READ session CONSTANT)
    Q_PROPERTY(noxa::PlayerUiStateNotifier *ui READ ui CONSTANT)
    Q_PROPERTY(noxa::PlayerControlsNotifier *controls READ controls CONSTANT)
    Q_PROPERTY(noxa::PlayerErrorNotifier *error READ error CONSTANT)

public:
    explicit PlayerStateScope(QObject *parent = nullptr) : QObject(parent) {}

    // The program-wide instance (created on first use).
    static PlayerStateScope &instance();

    // The pointer stays the same across resets, so connections and bindings made to it hold. The
    // scope owns the object; callers must not delete it.
    PlaybackStateNotifier *playback() { return &m_playback; }
    PlayerTrackNotifier *track() { return &m_track; }
    PlayerSessionNotifier *session() { return &m_session; }
    PlayerUiStateNotifier *ui() { return &m_ui; }
    PlayerControlsNotifier *controls() { return &m_controls; }
    PlayerErrorNotifier *error() { return &m_error; }

    // In the order a new page resets them: playback, track, session, error,
    // controls, UI state.
    void resetAll();

private:
    // Held by value, so the notifiers live and die with the scope and nothing else may own them.
    PlaybackStateNotifier m_playback;
    PlayerTrackNotifier m_track;
    PlayerSessionNotifier m_session;
    PlayerUiStateNotifier m_ui;
    PlayerControlsNotifier m_controls;
    PlayerErrorNotifier m_error;
};

} // namespace noxa
