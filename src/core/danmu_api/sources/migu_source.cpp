#include "core/danmu_api/sources/migu_source.h"

namespace noxa {

QCoro::Task<std::vector<DanmuAnime>> MiguSource::search(QString) { co_return std::vector<DanmuAnime>{}; }

QCoro::Task<std::vector<DanmuEpisode>> MiguSource::getEpisodes(QString) { co_return std::vector<DanmuEpisode>{}; }

QCoro::Task<std::vector<DanmuComment>> MiguSource::getDanmu(QString, ProgressCallback) {
    co_return std::vector<DanmuComment>{};
}

} // namespace noxa
