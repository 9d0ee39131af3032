#pragma once

#include "core/danmu_api/sources/base_source.h"
#include "core/danmu_api/utils/danmu_http_client.h"
#include "core/logging/app_logger.h"

namespace noxa {

// The xigua site: shows from the long-video cards of its mobile search page.
// A show is its own single episode, and the site offers no comments to
// fetch, so a show matched here gives an empty comment list.
class XiguaSource : public BaseDanmuSource, public LogMixin {
public:
    QString name() const override { return QStringLiteral("xigua"); }
    QCoro::Task<std::vector<DanmuAnime>> search(QString keyword) override;
    QCoro::Task<std::vector<DanmuEpisode>> getEpisodes(QString animeId) override;
    QCoro::Task<std::vector<DanmuComment>> getDanmu(QString episodeId, ProgressCallback progress = {}) override;

    // Site configuration, each a setting "danmu_site_xigua_<role>" with the
    // built-in default.
    static QString mobileBase();
    static QString webBase();

    // The search address: the keyword is one encoded path segment. Nothing
    // for a keyword that can't be one ("", "." or "..").
    static std::optional<QUrl> searchUrl(const QString &keyword);

    static DanmuHttpClient &http();
};

} // namespace noxa
