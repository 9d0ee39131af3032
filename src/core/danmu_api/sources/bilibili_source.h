#pragma once

#include "core/danmu_api/sources/base_source.h"
#include "core/danmu_api/utils/danmu_http_client.h"
#include "core/danmu_api/utils/json_util.h"
#include "core/logging/app_logger.h"
#include "core/utils/clock.h"

#include <QList>
#include <QPair>

#include <memory>
#include <optional>

namespace noxa {

// The bilibili site: season and film search through the signed (WBI) search
// API, season episodes and video parts, and comments as protobuf segments of
// six minutes.
class BilibiliSource : public BaseDanmuSource, public LogMixin {
public:
    using Params = QList<QPair<QString, QString>>;

    explicit BilibiliSource(std::shared_ptr<Clock> clock = Clock::system());

    QString name() const override { return QStringLiteral("bilibili"); }
    QCoro::Task<std::vector<DanmuAnime>> search(QString keyword) override;
    QCoro::Task<std::vector<DanmuEpisode>> getEpisodes(QString animeId) override;
    QCoro::Task<std::vector<DanmuComment>> getDanmu(QString episodeId, ProgressCallback progress = {}) override;

    // Site configuration, each a setting "danmu_site_bilibili_<role>" with
    // the built-in default.
    static QString apiBase();
    static QString mainPage();
    static QString searchPage();
    static QString fallbackMixinKey();
    static QList<int> mixinTable();

    // The 32-character mixin key from the two key names; throws when their
    // joined text is shorter than the table needs.
    static QString getMixinKey(const QString &imgKey, const QString &subKey);
    // The parameters with "wts" (now, whole seconds) and "w_rid" added.
    Params signParams(const Params &params, const QString &mixinKey) const;

    static QString cleanTitle(const QString &text);
    static QString mediaType(const std::optional<QString> &text);
    static std::optional<int> year(const Json *value);
    // Throws when "ep_size" is neither an integer nor absent.
    static DanmuAnime parseAnime(const Json &hit);

    // Segment reply and comment element decoding (keeps what was read before
    // a fault; a malformed element is dropped alone).
    static std::vector<DanmuComment> parseDanmaku(const QByteArray &bytes);
    static std::optional<DanmuComment> parseElem(const unsigned char *data, std::size_t size);
    // The value and the position after it, or nothing when the bytes end
    // first or the varint is longer than ten bytes.
    static std::optional<std::pair<quint64, std::size_t>> readVarint(const unsigned char *data, std::size_t size,
                                                                      std::size_t pos);

    // Segments beyond this many are not requested, whatever length the site
    // claims (100 hours of video).
    static constexpr int kMaxSegments = 1000;
    // Six-minute segments covering `durationSeconds` (36 when it is unknown or
    // below a second), counted at most to kMaxSegments + 1 so that a larger
    // claim shows as "too many"; any length the site sends is safe.
    static int segmentCount(std::optional<qint64> durationSeconds);

    static void resetKeyCacheForTesting();
    static DanmuHttpClient &http();

private:
    struct VideoInfo {
        QString cid;
        QString aid;
        std::optional<qint64> duration;
    };
    struct SegmentOutcome {
        std::vector<DanmuComment> comments;
        std::optional<QString> error;
    };

    QCoro::Task<HttpResult> httpGet(QUrl url, HttpHeaders headers);
    HttpHeaders headers(bool search = false) const;
    QCoro::Task<QString> getWbiMixinKey();
    QCoro::Task<std::vector<DanmuAnime>> searchByType(QString keyword, QString searchType, QString mixinKey);
    QCoro::Task<std::optional<QString>> resolveMediaId(QString mediaId);
    QCoro::Task<std::vector<DanmuEpisode>> getPgcEpisodes(QString seasonId);
    QCoro::Task<std::vector<DanmuEpisode>> getUgcEpisodes(QString id);
    QCoro::Task<std::optional<VideoInfo>> getVideoInfo(QString episodeId);
    QCoro::Task<std::vector<DanmuComment>> getSegment(QString cid, int n, QString aid, int retry = 0,
                                                      bool useAltUa = false);
    QCoro::Task<SegmentOutcome> getSegmentOutcome(QString cid, int n, QString aid);

    std::shared_ptr<Clock> m_clock;
};

} // namespace noxa
