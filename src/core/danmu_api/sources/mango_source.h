#pragma once

#include "core/danmu_api/sources/base_source.h"
#include "core/danmu_api/utils/danmu_http_client.h"
#include "core/danmu_api/utils/json_util.h"
#include "core/danmu_api/utils/json_view.h"
#include "core/danmu_api/utils/segment_batch.h"

#include <optional>

namespace noxa {

// The mango site: mobile search, the first page of a collection's episodes,
// and ten numbered comment pages per video.
class MangoSource : public BaseDanmuSource {
public:
    QString name() const override { return QStringLiteral("mango"); }
    QCoro::Task<std::vector<DanmuAnime>> search(QString keyword) override;
    QCoro::Task<std::vector<DanmuEpisode>> getEpisodes(QString animeId) override;
    QCoro::Task<std::vector<DanmuComment>> getDanmu(QString episodeId, ProgressCallback progress = {}) override;

    // Site configuration, each a setting "danmu_site_mango_<role>" with the
    // built-in default.
    static QString searchBase();
    static QString apiBase();
    static QString commentBase();
    static QString webBase();

    // One search element as a show, or nothing when the filter drops it.
    // Throws on a member of the wrong kind.
    static std::optional<DanmuAnime> parseAnime(const Json &item);
    static QString normalizeType(const QString &text);
    // The episodes of an episode-list answer; throws on a number that is not
    // an integer.
    static std::vector<DanmuEpisode> parseEpisodes(const Json &body, const QString &animeId);
    // One comment page; throws (dropping the whole page) on an answer that is
    // not JSON, a time that is not a number or a creation time that is not an
    // integer.
    static std::vector<DanmuComment> parsePage(const QByteArray &body);
    static int parseDanmuType(const site::JsonView &value);
    static QColor transformV2Color(const site::JsonView &value);
    static qint64 rgbToInt(const site::JsonView &value);

    static constexpr int kPages = 10;

    static DanmuHttpClient &http();

private:
    QCoro::Task<std::vector<DanmuComment>> fetchSegmentDanmu(QString videoId, int page);
    site::SegmentFetch<DanmuComment> pageFetcher(const QString &videoId);
};

} // namespace noxa
