#pragma once

#include "core/danmu_api/danmu_api_service.h"
#include "core/utils/clock.h"

#include <QObject>
#include <QStringList>

#include <memory>
#include <optional>

namespace noxa {

struct MatchResult {
    bool success = false;
    std::optional<DanmuAnime> anime;
    std::optional<DanmuEpisode> episode;
    QString source;
    std::optional<QString> message;
};

// Finds, for the item that plays, the show and episode on the video sites:
// sites named by the studio text first, one after another, then (when the
// setting allows) every site with a time-out of 8 s each.
class DanmuAutoMatcher {
public:
    // Without a registry, makes its own with every source registered.
    explicit DanmuAutoMatcher(std::shared_ptr<DanmuApiService> service = nullptr, std::shared_ptr<Clock> clock = nullptr);

    // Never throws. Ends, unsuccessful and without a message, once the
    // matcher is destroyed while it waits on a fallback site; a site of the
    // first round still being asked then is the last one asked.
    QCoro::Task<MatchResult> match(std::optional<int> episode, std::optional<int> season,
                                   std::optional<QString> studio, QString title);

    QStringList getPrioritySources(const std::optional<QString> &studio) const;
    static QString buildSearchKeyword(const QString &title);
    static int calculateMatchScore(const DanmuAnime &anime, const QString &title, std::optional<int> season,
                                   int currentYear);
    static std::optional<DanmuAnime> selectBestMatch(const std::vector<DanmuAnime> &results, const QString &title,
                                                     std::optional<int> season, int currentYear);
    static std::vector<DanmuEpisode> filterPreviewEpisodes(const std::vector<DanmuEpisode> &episodes,
                                                           const QStringList &keywords);
    static std::optional<int> parseEpisodeFromTitle(const QString &title);
    static std::optional<DanmuEpisode> findEpisodeByParsedNumber(const std::vector<DanmuEpisode> &episodes, int number);

    // The studio aliases in table order, each with its source id.
    static QList<QPair<QString, QString>> aliasTable();

    static constexpr std::chrono::milliseconds kFallbackTimeout{8000};

    const std::shared_ptr<DanmuApiService> &service() const { return m_service; }

private:
    int currentYear() const;

    std::shared_ptr<DanmuApiService> m_service;
    std::shared_ptr<Clock> m_clock;
    // Dies with the matcher; a match still waiting on a site stops then
    // instead of staying suspended on a search nobody wants any more.
    std::unique_ptr<QObject> m_lifetime = std::make_unique<QObject>();
};

} // namespace noxa
