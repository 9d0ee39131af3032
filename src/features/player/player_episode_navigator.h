#pragma once

#include "core/api/emby_api.h"
#include "core/services/playback_info_prefetch_service.h"
#include "features/player/player_page_hooks.h"

#include <QHash>
#include <QObject>
#include <QPointer>

#include <QCoroTask>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace noxa {

// What the page needs to open another episode in place of the current one.
struct EpisodeNavigation {
    QString itemId;
    std::optional<QString> seriesId;
    std::optional<qint64> seasonNumber;
    std::optional<qint64> episodeNumber;
    bool shouldEnterFullscreen = false;
    std::optional<qint64> startPositionTicks;
    Episode episode;
    std::optional<PlaybackInfo> prefetchedPlaybackInfo;
};

// Loads the series' episode list, prefetches the neighbours' playback
// information and switches the player to the previous or next episode.
class PlayerEpisodeNavigator : public QObject {
    Q_OBJECT
    Q_PROPERTY(qint64 currentIndex READ currentIndex NOTIFY changed)
    Q_PROPERTY(int episodeCount READ episodeCount NOTIFY changed)
    Q_PROPERTY(bool isNavigatingToEpisode READ isNavigatingToEpisode NOTIFY changed)

public:
    struct Dependencies {
        std::function<EmbyApi *()> api;
        CancelToken cancelToken;
        PageHooks hooks;
        std::function<QString()> itemId;
        std::function<std::optional<QString>()> seriesId;
        std::function<bool()> isFullscreen = [] { return false; };
        // The stop report (without a saved position), sent once the other
        // episode's playback information is at hand.
        std::function<QCoro::Task<>()> reportStopped;
        std::function<void(EpisodeNavigation)> navigate;
        // A switch that could not be made (the episode's playback information
        // could not be had; no stop was reported): `step` is +1 for the next
        // episode, -1 for the previous one.
        std::function<void(int step, const QString &error, bool network)> switchFailed;
        // The program's prefetcher, when there is one: neighbours are asked
        // through it, so what another page (or the playlist) asked already is
        // not asked again.
        QPointer<PlaybackInfoPrefetchService> prefetch;
    };

    explicit PlayerEpisodeNavigator(Dependencies deps, QObject *parent = nullptr);
    ~PlayerEpisodeNavigator() override;

    const QList<Episode> &episodes() const { return m_episodes; }
    qint64 currentIndex() const { return m_currentIndex; }
    int episodeCount() const { return static_cast<int>(m_episodes.size()); }
    bool isNavigatingToEpisode() const { return m_navigating; }
    // The playlist's switch marks the page as being replaced, like a step does.
    void setNavigatingToEpisode(bool navigating) {
        if (navigating != m_navigating) {
            m_navigating = navigating;
            emit changed();
        }
    }
    bool hasPrefetched(const QString &episodeId) const { return m_prefetched.contains(episodeId); }
    QStringList prefetchedIds() const { return m_prefetched.keys(); }

    // Loads on the next turn of the event loop.
    // A switch already in flight ignores further requests (a key pressed
    // twice opens one page).
    void loadEpisodes(const QString &seriesId);
    Q_INVOKABLE void playNext() { navigate(+1); }
    Q_INVOKABLE void playPrevious() { navigate(-1); }
    void dispose();

signals:
    void changed();

private:
    struct Prefetch;
    QCoro::Task<> load(QString seriesId);
    void prefetchNeighbours();
    QCoro::Task<> switchTo(int step);
    // Logs `what` with the error, ends the switch and tells the page.
    void failSwitch(int step, const char *what, const std::exception &e);
    void navigate(int step);

    Dependencies m_d;
    QList<Episode> m_episodes;
    qint64 m_currentIndex = -1;
    QHash<QString, std::shared_ptr<Prefetch>> m_prefetched;
    bool m_navigating = false;
};

} // namespace noxa
