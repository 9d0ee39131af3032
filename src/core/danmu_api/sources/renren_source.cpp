#include "core/danmu_api/sources/renren_source.h"

namespace noxa {

QCoro::Task<std::vector<DanmuAnime>> RenrenSource::search(QString) { co_return std::vector<DanmuAnime>{}; }

QCoro::Task<std::vector<DanmuEpisode>> RenrenSource::getEpisodes(QString) { co_return std::vector<DanmuEpisode>{}; }

QCoro::Task<std::vector<DanmuComment>> RenrenSource::getDanmu(QString, ProgressCallback) {
    co_return std::vector<DanmuComment>{};
}

} // namespace noxa
