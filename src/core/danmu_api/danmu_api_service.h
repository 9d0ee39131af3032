#pragma once

#include "core/danmu_api/sources/base_source.h"
#include "core/utils/clock.h"

#include <QString>

#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

namespace noxa {

// Raised for a source name that is not registered.
class DanmuSourceError : public std::runtime_error {
public:
    explicit DanmuSourceError(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString &message() const { return m_message; }

private:
    QString m_message;
};

// The registry of the thirteen video-site sources: searches one or all of
// them and routes episode and comment requests to the named source.
class DanmuApiService {
public:
    // An empty registry; `registerSources` fills it.
    explicit DanmuApiService(std::shared_ptr<Clock> clock = Clock::system());
    // A registry with every site source registered.
    static std::shared_ptr<DanmuApiService> create(std::shared_ptr<Clock> clock = Clock::system());

    void registerSources();
    // Stores `source` under its name; a second source of the same name
    // replaces the first in place.
    void registerSource(std::shared_ptr<BaseDanmuSource> source);

    // All sources in registration order (a new list on each call).
    std::vector<std::shared_ptr<BaseDanmuSource>> sources() const;
    QStringList sourceNames() const;
    std::shared_ptr<BaseDanmuSource> source(const QString &name) const;

    // With a registered name: that source's result unchanged. Otherwise every
    // source at once, sorted by relevance to the keyword, highest first.
    QCoro::Task<std::vector<DanmuAnime>> search(QString keyword, std::optional<QString> sourceName = std::nullopt);
    // Throw DanmuSourceError for an unregistered name.
    QCoro::Task<std::vector<DanmuEpisode>> getEpisodes(QString sourceName, QString animeId);
    QCoro::Task<std::vector<DanmuComment>> getDanmu(QString sourceName, QString episodeId,
                                                    ProgressCallback progress = {});

    static int calculateRelevance(const DanmuAnime &anime, const QString &keyword);

    const std::shared_ptr<Clock> &clock() const { return m_clock; }

private:
    std::shared_ptr<Clock> m_clock;
    std::vector<std::pair<QString, std::shared_ptr<BaseDanmuSource>>> m_sources;
};

} // namespace noxa
