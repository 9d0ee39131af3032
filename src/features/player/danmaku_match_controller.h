#pragma once

#include "core/utils/clock.h"
#include "features/player/danmaku_auto_match_controller.h"
#include "features/player/danmaku_search_controller.h"
#include "core/api/danmaku_model.h"
#include "core/api/unified_search_result.h"

#include <QCoroTask>
#include <QObject>

#include <memory>
#include <optional>

namespace noxa {

class DanmakuEngineController;

// Decides which episode's comments are on screen: the automatic match, the
// loads from the comment service or a site, the manual search and pick. A
// version counter drops the results of superseded automatic matches.
class DanmakuMatchController : public QObject {
    Q_OBJECT
public:
    DanmakuMatchController(std::shared_ptr<DanmuApiService> registry, DanmakuEngineController *engine,
                           DanmakuSourceController *source, std::shared_ptr<Clock> clock = Clock::system(),
                           QObject *parent = nullptr);

    QCoro::Task<bool> autoMatchAndLoad(QString title, std::optional<int> episode, std::optional<int> season,
                                       std::optional<QString> studio);
    QCoro::Task<> selectUnifiedEpisode(UnifiedSearchResult result, UnifiedEpisode episode);
    QCoro::Task<> searchAnime(QString keyword);
    void dispose() { m_disposed = true; }

    const std::optional<QString> &initialAnimeName() const { return m_initialAnimeName; }
    const std::optional<qint64> &currentEpisodeId() const { return m_currentEpisodeId; }
    const std::optional<QString> &currentAnimeTitle() const { return m_currentAnimeTitle; }
    const std::optional<QString> &currentEpisodeTitle() const { return m_currentEpisodeTitle; }
    const std::optional<QString> &currentSourceName() const { return m_currentSourceName; }
    const std::optional<QString> &currentLocalEpisodeId() const { return m_currentLocalEpisodeId; }
    const std::optional<QString> &currentMatchedSourceType() const { return m_currentMatchedSourceType; }
    const std::optional<QString> &errorMessage() const { return m_errorMessage; }
    const std::vector<UnifiedSearchResult> &searchResults() const { return m_searchResults; }
    bool isLoading() const { return m_running > 0; }
    int version() const { return m_version; }

    // The comment-service load and the site load; an `expectedVersion` makes
    // the load give way to any newer automatic match.
    QCoro::Task<bool> loadDanmaku(QString animeTitle, qint64 episodeId, QString episodeTitle,
                                  std::optional<int> expectedVersion = std::nullopt);
    QCoro::Task<bool> loadDanmakuFromLocal(QString animeTitle, QString episodeId, QString episodeTitle, QString source,
                                           std::optional<int> expectedVersion = std::nullopt);

signals:
    void changed();

private:
    // What a successful load marks as current.
    struct Current {
        qint64 episodeId = 0;
        QString animeTitle;
        QString episodeTitle;
        std::optional<QString> sourceName;
        std::optional<QString> localEpisodeId;
        QString matchedSourceType;
    };
    // The steps both loads share: whether one may start (and then the old error
    // goes), what to do with the fetched comments (hand them to the engine, mark
    // them current) and a failure.
    bool startLoad(const std::optional<int> &expectedVersion);
    QCoro::Task<bool> takeFetched(Current target, std::vector<Danmaku> comments, std::optional<int> expectedVersion);
    void fail(const QString &prefix, const std::exception &e);
    bool stale(const std::optional<int> &expected) const { return expected && *expected != m_version; }
    void setError(std::optional<QString> text);

    std::shared_ptr<DanmuApiService> m_registry;
    DanmakuEngineController *m_engine;
    DanmakuAutoMatchController m_autoMatch;
    DanmakuSearchController m_search;
    std::optional<QString> m_initialAnimeName;
    std::optional<qint64> m_currentEpisodeId;
    std::optional<QString> m_currentAnimeTitle;
    std::optional<QString> m_currentEpisodeTitle;
    std::optional<QString> m_currentSourceName;
    std::optional<QString> m_currentLocalEpisodeId;
    std::optional<QString> m_currentMatchedSourceType;
    std::optional<QString> m_errorMessage;
    std::vector<UnifiedSearchResult> m_searchResults;
    int m_version = 0;
    int m_running = 0;
    bool m_disposed = false;
};

} // namespace noxa
