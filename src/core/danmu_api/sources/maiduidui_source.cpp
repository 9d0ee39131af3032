#include "core/danmu_api/sources/maiduidui_source.h"

namespace noxa {

QCoro::Task<std::vector<DanmuAnime>> MaiduiduiSource::search(QString) { co_return std::vector<DanmuAnime>{}; }

QCoro::Task<std::vector<DanmuEpisode>> MaiduiduiSource::getEpisodes(QString) { co_return std::vector<DanmuEpisode>{}; }

QCoro::Task<std::vector<DanmuComment>> MaiduiduiSource::getDanmu(QString, ProgressCallback) {
    co_return std::vector<DanmuComment>{};
}

} // namespace noxa
