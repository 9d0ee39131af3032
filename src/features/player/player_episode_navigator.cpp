#include "features/player/player_episode_navigator.h"
#include "features/player/player_open_rules.h"

#include "core/logging/app_logger.h"

#include <QCoroSignal>
#include <QTimer>

namespace noxa {

namespace {
ModuleLogger &log() { return AppLogger::get(QStringLiteral("PlayerEpisodeNavigator")); }
} // namespace

// A neighbour's playback-information request, joinable by a switch.
struct PlayerEpisodeNavigator::Prefetch : QObject {
    Q_OBJECT
public:
    CancelToken token = CancelToken::create();
    // Asked through the program's prefetcher, which holds the answer.
    bool shared = false;
    bool done = false;
    std::optional<PlaybackInfo> result;
signals:
    void finished();
};

PlayerEpisodeNavigator::PlayerEpisodeNavigator(Dependencies deps, QObject *parent)
    : QObject(parent), m_d(std::move(deps)) {}

PlayerEpisodeNavigator::~PlayerEpisodeNavigator() { dispose(); }

void PlayerEpisodeNavigator::loadEpisodes(const QString &seriesId) {
    QTimer::singleShot(0, this, [this, seriesId] { load(seriesId); });
}

QCoro::Task<> PlayerEpisodeNavigator::load(QString seriesId) {
    if (m_d.hooks.isLeaving())
        co_return;
    QPointer<PlayerEpisodeNavigator> self(this);
    try {
        EmbyApi *api = m_d.api();
        if (!api)
            throw std::runtime_error("no server client");
        QList<Episode> episodes = co_await api->getEpisodes(seriesId, m_d.cancelToken);
        if (!self || m_d.hooks.gone())
            co_return;
        m_episodes = std::move(episodes);
        const QString itemId = m_d.itemId();
        m_currentIndex = -1;
        for (qsizetype i = 0; i < m_episodes.size(); ++i)
            if (m_episodes[i].id == itemId) {
                m_currentIndex = i;
                break;
            }
        prefetchNeighbours();
        log().debug(QString::fromUtf8("异步加载剧集列表完成: ") + QString::number(m_episodes.size()) +
                    QString::fromUtf8(" 集"));
        emit changed();
    } catch (const std::exception &e) {
        if (self)
            log().warning(QString::fromUtf8("异步加载剧集列表失败: ") + QString::fromUtf8(e.what()));
    }
}

void PlayerEpisodeNavigator::prefetchNeighbours() {
    if (m_currentIndex < 0)
        return;
    dispose();
    EmbyApi *api = m_d.api();
    if (!api)
        return;
    QList<qint64> neighbours;
    if (m_currentIndex > 0)
        neighbours << m_currentIndex - 1;
    if (m_currentIndex < m_episodes.size() - 1)
        neighbours << m_currentIndex + 1;
    for (qint64 i : neighbours) {
        const QString id = m_episodes[i].id;
        auto entry = std::make_shared<Prefetch>();
        m_prefetched.insert(id, entry);
        if (m_d.prefetch) {
            entry->shared = true;
            m_d.prefetch->prefetch(id);
            continue;
        }
        auto run = [](QPointer<EmbyApi> api, QString id, std::shared_ptr<Prefetch> entry) -> QCoro::Task<> {
            try {
                if (api)
                    entry->result = co_await api->getPlaybackInfo(id, entry->token);
            } catch (const std::exception &) {
                // Noticed only at the switch, which asks again.
            }
            entry->done = true;
            emit entry->finished();
        };
        run(api, id, entry);
    }
}

void PlayerEpisodeNavigator::navigate(int step) {
    const qint64 target = m_currentIndex + step;
    if (m_navigating || m_currentIndex < 0 || target < 0 || target >= m_episodes.size())
        return;
    switchTo(step);
}

QCoro::Task<> PlayerEpisodeNavigator::switchTo(int step) {
    QPointer<PlayerEpisodeNavigator> self(this);
    const bool fullscreen = m_d.isFullscreen();
    m_navigating = true;
    emit changed();
    // The stop goes out only once the other episode can be opened: the
    // current one plays on until then, and a switch that fails leaves its
    // session open, to be reported once when the page is left.
    const Episode episode = m_episodes[m_currentIndex + step];
    std::optional<PlaybackInfo> info;
    try {
        const auto entry = m_prefetched.value(episode.id);
        QPointer<PlaybackInfoPrefetchService> service = m_d.prefetch;
        if (entry && entry->shared && service) {
            // Its answer, the request in flight, or else a request of its own.
            info = co_await service->get(episode.id);
        } else if (entry) {
            if (!entry->done)
                co_await qCoro(entry.get(), &Prefetch::finished);
            info = entry->result;
        }
        if (!self || m_d.hooks.gone())
            co_return;
        if (!info) {
            EmbyApi *api = m_d.api();
            if (!api)
                throw std::runtime_error("no server client");
            info = co_await api->getPlaybackInfo(episode.id);
        }
    } catch (const std::exception &e) {
        if (self)
            failSwitch(step, step > 0 ? "playNext getPlaybackInfo failed" : "playPrevious getPlaybackInfo failed", e);
        co_return;
    }
    if (!self || m_d.hooks.gone())
        co_return;
    try {
        if (m_d.reportStopped)
            co_await m_d.reportStopped();
    } catch (const std::exception &e) {
        // The stop report never fails towards its caller; should it, the page
        // still switches, and its leave step reports what this one did not.
        if (self)
            log().error(QString::fromLatin1(step > 0 ? "playNext reportPlaybackStopped failed"
                                                     : "playPrevious reportPlaybackStopped failed"),
                        QString::fromUtf8(e.what()), NOXA_HERE);
    }
    if (!self || m_d.hooks.gone())
        co_return;
    EpisodeNavigation nav;
    nav.itemId = episode.id;
    nav.seriesId = m_d.seriesId();
    nav.seasonNumber = episode.parentIndexNumber;
    nav.episodeNumber = episode.indexNumber;
    nav.shouldEnterFullscreen = fullscreen;
    nav.startPositionTicks = episode.userData.playbackPositionTicks;
    nav.episode = episode;
    nav.prefetchedPlaybackInfo = info;
    m_d.navigate(nav);
}

void PlayerEpisodeNavigator::failSwitch(int step, const char *what, const std::exception &e) {
    const QString error = PlayerOpenRules::failureReason(e);
    log().error(QString::fromLatin1(what), QString::fromUtf8(e.what()), NOXA_HERE);
    // The page stays: let it leave normally later instead of behaving as if
    // it were being replaced, and let it tell the user.
    m_navigating = false;
    emit changed();
    if (m_d.switchFailed && !m_d.hooks.gone())
        m_d.switchFailed(step, error, dynamic_cast<const EmbyException *>(&e) != nullptr);
}

void PlayerEpisodeNavigator::dispose() {
    for (const auto &entry : std::as_const(m_prefetched))
        entry->token.cancel();
    m_prefetched.clear();
}

} // namespace noxa

#include "player_episode_navigator.moc"
