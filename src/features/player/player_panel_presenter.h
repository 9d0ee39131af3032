#pragma once

#include "core/api/emby_api.h"
#include "core/services/playback_info_prefetch_service.h"
#include "features/player/player_controls_visibility_controller.h"
#include "features/player/player_engine.h"
#include "features/player/player_episode_navigator.h"
#include "features/player/player_lifecycle_manager.h"
#include "features/player/player_state.h"
#include "features/player/player_track_controller.h"
#include "features/player/player_volume_controller.h"
#include "features/player/widgets/player_panel_models.h"

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QTimer>

#include <functional>

namespace noxa {

// The player page's one entry point to its side panels and pop-ups. At most
// one is open at a time (`openPanel`); the view shows it and hands every
// choice back here, and the presenter turns it into a call on the player's
// controllers. The open panel follows changes made elsewhere (keys, remote
// commands, the engine) while it is shown.
class PlayerPanelPresenter : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the player page")
    Q_PROPERTY(QString openPanel READ openPanel NOTIFY openPanelChanged)
    Q_PROPERTY(QString panelTitle READ panelTitle NOTIFY openPanelChanged)
    Q_PROPERTY(double panelWidth READ panelWidth NOTIFY openPanelChanged)
    Q_PROPERTY(double anchorX READ anchorX NOTIFY openPanelChanged)
    Q_PROPERTY(double anchorY READ anchorY NOTIFY openPanelChanged)
    Q_PROPERTY(noxa::PlayerPanelListModel *playlist READ playlist CONSTANT)
    Q_PROPERTY(noxa::PlayerPanelListModel *audioTracks READ audioTracks CONSTANT)
    Q_PROPERTY(noxa::PlayerPanelListModel *subtitleTracks READ subtitleTracks CONSTANT)
    Q_PROPERTY(noxa::PlayerPanelListModel *mediaSources READ mediaSources CONSTANT)
    Q_PROPERTY(noxa::PlayerPanelListModel *speeds READ speeds CONSTANT)
    Q_PROPERTY(noxa::PlaybackInfoModel *info READ info CONSTANT)
    Q_PROPERTY(int currentEpisodeRow READ currentEpisodeRow NOTIFY openPanelChanged)
    Q_PROPERTY(int subtitleTab READ subtitleTab WRITE setSubtitleTab NOTIFY subtitleTabChanged)
    Q_PROPERTY(int videoFit READ videoFit NOTIFY choicesChanged)
    Q_PROPERTY(QString aspectRatio READ aspectRatio NOTIFY choicesChanged)
    Q_PROPERTY(double speed READ speed NOTIFY choicesChanged)
    Q_PROPERTY(double volume READ volume NOTIFY volumeChanged)
    Q_PROPERTY(bool muted READ muted NOTIFY volumeChanged)

public:
    struct Dependencies {
        PlayerStateScope *states = nullptr;
        PlayerEngine *engine = nullptr;
        PlayerTrackController *tracks = nullptr;
        PlayerVolumeController *volume = nullptr;
        PlayerControlsVisibilityController *controls = nullptr;
        PlayerEpisodeNavigator *navigator = nullptr;
        IntNotifier *subtitleIndex = nullptr;
        std::function<EmbyApi *()> api = [] { return nullptr; };
        std::function<bool()> isFullscreen = [] { return false; };
        // Replaces the playing item by the episode (the page's playlist choice).
        std::function<void(Episode, bool fullscreen)> playEpisode = [](Episode, bool) {};
        std::function<void(const QString &)> toastInfo = [](const QString &) {};
        QPointer<PlaybackInfoPrefetchService> prefetch;
    };

    explicit PlayerPanelPresenter(Dependencies deps, QObject *parent = nullptr);

    QString openPanel() const { return m_open; }
    QString panelTitle() const;
    double panelWidth() const;
    double anchorX() const { return m_anchor.x(); }
    double anchorY() const { return m_anchor.y(); }
    PlayerPanelListModel *playlist() { return &m_playlist; }
    PlayerPanelListModel *audioTracks() { return &m_audio; }
    PlayerPanelListModel *subtitleTracks() { return &m_subtitles; }
    PlayerPanelListModel *mediaSources() { return &m_sources; }
    PlayerPanelListModel *speeds() { return &m_speeds; }
    PlaybackInfoModel *info() { return &m_info; }
    int currentEpisodeRow() const { return m_currentEpisodeRow; }
    int subtitleTab() const { return m_subtitleTab; }
    void setSubtitleTab(int tab);
    int videoFit() const;
    QString aspectRatio() const;
    double speed() const;
    double volume() const { return m_volume; }
    bool muted() const { return m_muted; }
    const QSet<QString> &prefetchedEpisodes() const { return m_prefetched; }

    // --- openers
    Q_INVOKABLE void showPlaylistPanel();
    Q_INVOKABLE void showAudioTrackPanel();
    Q_INVOKABLE void showSubtitlePanel();
    Q_INVOKABLE void showInfoPanel();
    Q_INVOKABLE void showSettingsPanel();
    // The in-player comment panel, a dialog over the player.
    Q_INVOKABLE void showDanmakuPanel();
    // Anchored to the top-left corner of the pressed button, in page coordinates.
    Q_INVOKABLE void showPlaybackSpeedPanel(double anchorX, double anchorY);
    // Without a button: near the bottom-right corner of a page `width` x `height`.
    Q_INVOKABLE void showPlaybackSpeedPanelMobile(double width, double height);
    Q_INVOKABLE void showVolumePanel(double anchorX, double anchorY);
    // Closes whatever is open (the close button, the dimmed area, Escape).
    Q_INVOKABLE void close();

    // --- choices
    Q_INVOKABLE void chooseEpisode(int row);
    Q_INVOKABLE void prefetchEpisode(int row);
    Q_INVOKABLE void chooseAudioTrack(int serverIndex);
    Q_INVOKABLE void chooseSubtitleTrack(int serverIndex);
    Q_INVOKABLE void chooseSpeed(double speed);
    Q_INVOKABLE void chooseMediaSource(int row);
    Q_INVOKABLE void chooseVideoFit(int fit);
    Q_INVOKABLE void chooseAspectRatio(const QString &ratio);
    Q_INVOKABLE void setVolumeFromSlider(double value);
    // TV remote: one press moves the volume by `delta` (±0.05).
    Q_INVOKABLE void stepVolume(double delta);

    // The engine's form of a fit, for the video view.
    static void applyVideoFit(PlayerEngine *engine, VideoFit fit);

signals:
    void openPanelChanged();
    void subtitleTabChanged();
    void choicesChanged();
    void volumeChanged();

private:
    void open(const QString &panel, QPointF anchor = {});
    void refreshTrackSelection();
    void refreshInfo();
    void fillPlaylist();
    void prefetch(const QString &episodeId);
    const PlayerTrackState &trackState() const { return m_d.states->track()->state(); }
    const PlaybackState &playbackState() const { return m_d.states->playback()->state(); }

    Dependencies m_d;
    QString m_open;
    QPointF m_anchor;
    PlayerPanelListModel m_playlist, m_audio, m_subtitles, m_sources, m_speeds;
    PlaybackInfoModel m_info;
    QTimer m_infoTimer;
    QSet<QString> m_prefetched;
    int m_currentEpisodeRow = -1;
    int m_subtitleTab = 0;
    // The row the user just chose shows at once, before the controller's
    // switch has been published.
    qint64 m_shownSubtitle = -1;
    std::optional<int> m_chosenFit;
    std::optional<QString> m_chosenAspect;
    double m_volume = 1.0;
    bool m_muted = false;
    VideoFit m_appliedFit = VideoFit::contain;
};

} // namespace noxa
