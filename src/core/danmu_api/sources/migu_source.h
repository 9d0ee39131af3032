#pragma once

#include "core/danmu_api/sources/base_source.h"

namespace noxa {

// The migu site. Not wired to the site yet: every operation answers an empty
// list, which callers already read as "nothing found".
class MiguSource : public BaseDanmuSource {
public:
    QString name() const override { return QStringLiteral("migu"); }
    QCoro::Task<std::vector<DanmuAnime>> search(QString keyword) override;
    QCoro::Task<std::vector<DanmuEpisode>> getEpisodes(QString animeId) override;
    QCoro::Task<std::vector<DanmuComment>> getDanmu(QString episodeId, ProgressCallback progress = {}) override;
};

} // namespace noxa
