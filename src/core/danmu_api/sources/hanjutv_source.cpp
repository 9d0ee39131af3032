#include "core/danmu_api/sources/hanjutv_source.h"

namespace noxa {

QCoro::Task<std::vector<DanmuAnime>> HanjutvSource::search(QString) { co_return std::vector<DanmuAnime>{}; }

QCoro::Task<std::vector<DanmuEpisode>> HanjutvSource::getEpisodes(QString) { co_return std::vector<DanmuEpisode>{}; }

QCoro::Task<std::vector<DanmuComment>> HanjutvSource::getDanmu(QString, ProgressCallback) {
    co_return std::vector<DanmuComment>{};
}

} // namespace noxa
