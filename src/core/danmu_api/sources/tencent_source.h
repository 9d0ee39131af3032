#pragma once

#include "core/danmu_api/sources/base_source.h"
#include "core/danmu_api/utils/danmu_http_client.h"
#include "core/danmu_api/utils/json_util.h"
#include "core/danmu_api/utils/json_view.h"
#include "core/danmu_api/utils/segment_batch.h"

#include <optional>

namespace noxa {

// The tencent site: the multi-terminal search service, cover episode lists
// through the page-data service (tab by tab), and comments as JSON segments
// listed by a segment index.
class TencentSource : public BaseDanmuSource {
public:
    QString name() const override { return QStringLiteral("tencent"); }
    QCoro::Task<std::vector<DanmuAnime>> search(QString keyword) override;
    QCoro::Task<std::vector<DanmuEpisode>> getEpisodes(QString animeId) override;
    QCoro::Task<std::vector<DanmuComment>> getDanmu(QString episodeId, ProgressCallback progress = {}) override;

    // Site configuration, each a setting "danmu_site_tencent_<role>" with the
    // built-in default.
    static QString apiBase();
    static QString commentBase();
    static QString webBase();
    static QString searchUuid();
    static QString headerH38();
    static QString headerH42();
    static QString headerUk();
    static QString cookieBossUuid();
    static QString cookiePvid();
    // The page tag: configured, or the web host with its dots as underscores.
    static QString pageTag();

    // The search request body, keys in the site's order.
    static QByteArray searchBody(const QString &keyword);
    // One search item as a show, or nothing when the filter drops it. Throws
    // on a member of the wrong kind.
    static std::optional<DanmuAnime> parseAnime(const Json &item);
    // The comments of one segment answer, in order; elements that cannot be
    // read are skipped.
    static std::vector<DanmuComment> parseSegment(const QByteArray &body);
    static int parseDanmuMode(const site::JsonView &style);
    static QColor parseColor(const site::JsonView &value);
    // Segment addresses of a segment index, in its order; names that are not
    // one plain path segment are passed over.
    static std::vector<QUrl> segmentUrls(const Json &index, const QString &videoId);

    // Segment indexes beyond this many entries are cut (about 16 hours of
    // 30-second segments).
    static constexpr int kMaxSegments = 2000;

    static DanmuHttpClient &http();

private:
    struct TabEntry {
        QString vid;
        QString title;
        QString unionTitle;
    };

    QCoro::Task<std::optional<Json>> pageData(QString coverId, QString pageContext);
    QCoro::Task<std::vector<TabEntry>> getTabEpisodesByContext(QString coverId, QString pageContext);
    QCoro::Task<std::optional<std::vector<QUrl>>> getDanmuSegments(QString videoId);
    QCoro::Task<std::vector<DanmuComment>> fetchSegmentDanmu(QUrl url);
    site::SegmentFetch<DanmuComment> segmentFetcher(std::vector<QUrl> urls);
};

} // namespace noxa
