#include "core/danmu_api/sources/leshi_source.h"

namespace noxa {

QCoro::Task<std::vector<DanmuAnime>> LeshiSource::search(QString) { co_return std::vector<DanmuAnime>{}; }

QCoro::Task<std::vector<DanmuEpisode>> LeshiSource::getEpisodes(QString) { co_return std::vector<DanmuEpisode>{}; }

QCoro::Task<std::vector<DanmuComment>> LeshiSource::getDanmu(QString, ProgressCallback) {
    co_return std::vector<DanmuComment>{};
}

} // namespace noxa
