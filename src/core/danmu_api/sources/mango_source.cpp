#include "core/danmu_api/sources/mango_source.h"

namespace noxa {

QCoro::Task<std::vector<DanmuAnime>> MangoSource::search(QString) { co_return std::vector<DanmuAnime>{}; }

QCoro::Task<std::vector<DanmuEpisode>> MangoSource::getEpisodes(QString) { co_return std::vector<DanmuEpisode>{}; }

QCoro::Task<std::vector<DanmuComment>> MangoSource::getDanmu(QString, ProgressCallback) {
    co_return std::vector<DanmuComment>{};
}

} // namespace noxa
