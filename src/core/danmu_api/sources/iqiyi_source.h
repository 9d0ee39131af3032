#pragma once

#include "core/danmu_api/sources/base_source.h"
#include "core/danmu_api/utils/danmu_http_client.h"
#include "core/danmu_api/utils/json_util.h"
#include "core/danmu_api/utils/segment_batch.h"
#include "core/utils/clock.h"

#include <QList>
#include <QPair>
#include <QStringList>

#include <memory>
#include <optional>

namespace noxa {

// The iqiyi site: portal search, the signed base-information API for episode
// lists (page video ids turned into entity ids), and comments as
// zlib-compressed XML files of 300 seconds each.
class IqiyiSource : public BaseDanmuSource {
public:
    using Params = QList<QPair<QString, QString>>;

    struct Segment {
        int index = 0;
        QUrl url;
        QUrl backupUrl;
    };

    explicit IqiyiSource(std::shared_ptr<Clock> clock = Clock::system());

    QString name() const override { return QStringLiteral("iqiyi"); }
    QCoro::Task<std::vector<DanmuAnime>> search(QString keyword) override;
    QCoro::Task<std::vector<DanmuEpisode>> getEpisodes(QString animeId) override;
    QCoro::Task<std::vector<DanmuComment>> getDanmu(QString episodeId, ProgressCallback progress = {}) override;

    // Site configuration, each a setting "danmu_site_iqiyi_<role>" with the
    // built-in default.
    static QString meshBase();
    static QString mainBase();
    static QString intlBase();
    static QString pcwBase();
    static QString commentBase();
    static QString webBase();
    static QString searchUserId();
    static QString deviceId();
    static QString signSecret();
    static quint64 entityMask();
    // Every host this source may fetch from; addresses found in answers are
    // fetched only when they point at one of these.
    static QStringList allowedHosts();

    // One album of a search answer as a show, or nothing when it is not one.
    // Throws on a member of the wrong kind.
    static std::optional<DanmuAnime> parseAnime(const Json &album);
    // The signature of a base-information request: sorted "k=v" pairs, the
    // secret appended, MD5 in upper-case hexadecimal.
    static QString createSign(const Params &params);
    // A page video id (base 36) as its decimal entity id; nothing when the id
    // is not base 36.
    static std::optional<QString> videoIdToEntityId(const QString &videoId);
    // Segments of a video of `durationSec` (0: unknown) with the two ids that
    // name its files.
    static std::vector<Segment> planSegments(const QString &tvId, const QString &givenId, qint64 durationSec,
                                             const QString &albumId, const QString &categoryId);
    // A segment file (compressed or not) as comments; nothing on malformed
    // text. `nowSec` is the creation time given to every comment.
    static std::vector<DanmuComment> decodeSegment(const QByteArray &bytes, int segmentIndex, qint64 nowSec);
    static std::vector<DanmuComment> parseDanmuXml(QStringView xml, int segmentIndex, qint64 nowSec);

    static constexpr int kMaxSegments = 100;

    static DanmuHttpClient &http();

private:
    struct VideoFacts {
        QString tvId;
        QString givenId;
        qint64 duration = 0;
        std::optional<QString> albumId;
        std::optional<QString> categoryId;
    };

    Params baseInfoParams(const QString &entityId, bool film) const;
    QCoro::Task<std::optional<QString>> getMovieVideoId(QString qipuId);
    QCoro::Task<std::vector<DanmuEpisode>> getSeriesEpisodes(QString animeId, QString entityId);
    QCoro::Task<std::vector<Segment>> getDanmuSegments(QString episodeId);
    QCoro::Task<std::vector<DanmuComment>> getSegmentDanmu(QUrl url, int index);
    QCoro::Task<std::vector<DanmuComment>> getSegmentDanmuWithFallback(Segment segment);
    site::SegmentFetch<DanmuComment> segmentFetcher(std::vector<Segment> segments);

    std::shared_ptr<Clock> m_clock;
};

} // namespace noxa
