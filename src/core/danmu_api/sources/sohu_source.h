#pragma once

#include "core/danmu_api/sources/base_source.h"
#include "core/danmu_api/utils/danmu_http_client.h"
#include "core/danmu_api/utils/json_util.h"
#include "core/logging/app_logger.h"
#include "core/utils/clock.h"

#include <memory>
#include <optional>

namespace noxa {

// The sohu site: keyword search, album playlists (JSON or JSONP) and the
// comment service.
class SohuSource : public BaseDanmuSource, public LogMixin {
public:
    explicit SohuSource(std::shared_ptr<Clock> clock = Clock::system());

    QString name() const override { return QStringLiteral("sohu"); }
    QCoro::Task<std::vector<DanmuAnime>> search(QString keyword) override;
    QCoro::Task<std::vector<DanmuEpisode>> getEpisodes(QString animeId) override;
    QCoro::Task<std::vector<DanmuComment>> getDanmu(QString episodeId, ProgressCallback progress = {}) override;

    // Site configuration, each a setting "danmu_site_sohu_<role>" with the
    // built-in default.
    static QString searchBase();
    static QString playlistBase();
    static QString commentBase();
    static QString webBase();
    static QString playlistKey();

    // One search hit, or nothing when the site marks it as a trailer or it
    // lacks an id or a name. Throws on a member of the wrong kind.
    static std::optional<DanmuAnime> parseAnime(const Json &item);
    // The playlist answer (JSON or JSONP text) as episodes of `albumId`.
    static std::vector<DanmuEpisode> parseEpisodes(const QByteArray &body, const QString &albumId);
    // The comment answer as comments of `videoId`, in the site's order;
    // `nowSec` stands in for a missing creation time. Throws when the answer
    // is not JSON or a member has the wrong kind.
    static std::vector<DanmuComment> parseComments(const QByteArray &body, const QString &videoId, qint64 nowSec);

    static DanmuHttpClient &http();

private:
    std::shared_ptr<Clock> m_clock;
};

} // namespace noxa
