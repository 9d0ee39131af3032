#include "core/danmu_api/sources/iqiyi_source.h"

namespace noxa {

QCoro::Task<std::vector<DanmuAnime>> IqiyiSource::search(QString) { co_return std::vector<DanmuAnime>{}; }

QCoro::Task<std::vector<DanmuEpisode>> IqiyiSource::getEpisodes(QString) { co_return std::vector<DanmuEpisode>{}; }

QCoro::Task<std::vector<DanmuComment>> IqiyiSource::getDanmu(QString, ProgressCallback) {
    co_return std::vector<DanmuComment>{};
}

} // namespace noxa
