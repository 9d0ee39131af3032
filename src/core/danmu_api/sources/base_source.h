#pragma once

#include "core/danmu_api/models/danmu_anime.h"
#include "core/danmu_api/models/danmu_comment.h"
#include "core/danmu_api/models/danmu_episode.h"

#include <QCoroTask>

#include <functional>
#include <vector>

namespace noxa {

// Fraction of a comment fetch that is done, 0 to 1.
using ProgressCallback = std::function<void(double)>;

// What every video-site source offers. A source never throws: each operation
// catches its own failures and answers an empty list (or what it gathered
// before the failure), so one broken site never stops a search across sites.
// Ids pass back unchanged: getEpisodes takes the ids search produced, getDanmu
// the ids getEpisodes produced.
class BaseDanmuSource {
public:
    virtual ~BaseDanmuSource() = default;

    virtual QString name() const = 0;
    virtual QCoro::Task<std::vector<DanmuAnime>> search(QString keyword) = 0;
    virtual QCoro::Task<std::vector<DanmuEpisode>> getEpisodes(QString animeId) = 0;
    virtual QCoro::Task<std::vector<DanmuComment>> getDanmu(QString episodeId, ProgressCallback progress = {}) = 0;
};

} // namespace noxa
