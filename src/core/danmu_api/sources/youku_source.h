#pragma once

#include "core/danmu_api/sources/base_source.h"
#include "core/danmu_api/utils/danmu_http_client.h"
#include "core/danmu_api/utils/json_util.h"
#include "core/danmu_api/utils/segment_batch.h"
#include "core/utils/clock.h"

#include <memory>
#include <optional>

namespace noxa {

// The youku site: web search, the open API's video lists and video
// information, and comments minute by minute from the gateway, whose
// requests are signed twice and carry a token taken from a cookie.
class YoukuSource : public BaseDanmuSource {
public:
    explicit YoukuSource(std::shared_ptr<Clock> clock = Clock::system());

    QString name() const override { return QStringLiteral("youku"); }
    QCoro::Task<std::vector<DanmuAnime>> search(QString keyword) override;
    QCoro::Task<std::vector<DanmuEpisode>> getEpisodes(QString animeId) override;
    // The id is a video id or a page address that holds one.
    QCoro::Task<std::vector<DanmuComment>> getDanmu(QString episodeId, ProgressCallback progress = {}) override;

    // Site configuration, each a setting "danmu_site_youku_<role>" with the
    // built-in default. The client id, package, app key and signing secret
    // are the values the site issued to a client; the defaults are
    // placeholders in their forms.
    static QString searchBase();
    static QString openApiBase();
    static QString gatewayBase();
    static QString analyticsBase();
    static QString webBase();
    static QString siteDomain();
    static QString clientId();
    static QString packageName();
    static QString appKey();
    static QString signSecret();

    struct SearchHit {
        QString mediaId;
        QString title;
        std::optional<QString> imageUrl;
        std::optional<int> year;
        QString cats;
        std::optional<int> episodeCount;
    };
    // One "commonData" of the search answer, or nothing when it is not a
    // show of this site, lacks a name or id, or is an extra. Throws on a
    // member of the wrong kind.
    static std::optional<SearchHit> filterSearchItem(const Json &commonData);
    static QString categoryOf(const QString &cats);
    static std::vector<DanmuEpisode> parseEpisodes(const Json &body, const QString &showId);
    static QString extractVideoId(const QString &id);
    // Whole seconds from the video information's "duration", 0 when unreadable.
    static qint64 parseDuration(const Json *value);

    struct AuthInfo {
        QString cna;
        QString token;
        QString tokenEnc;
    };
    // The values of "_m_h5_tk" and "_m_h5_tk_enc" among Set-Cookie lines; the
    // first of each counts. A value with control characters is not taken.
    static AuthInfo tokensFromCookies(const QList<QByteArray> &setCookies);
    static QString randomCna();

    struct SignedRequest {
        QUrl url;
        QByteArray body;
        QByteArray data; // the signed JSON text inside the body
    };
    // The gateway request for minute `minute`; `nowMs` is read for the
    // message and again (`nowMs2`) for the outer signature, as the site does.
    static SignedRequest buildSegmentRequest(const AuthInfo &auth, int minute, const QString &videoId, qint64 nowMs,
                                             qint64 nowMs2);
    // The comments of one segment answer; throws when it can't be read.
    static std::vector<DanmuComment> parseSegment(const QByteArray &body, int minute, qint64 nowSec);

    // `text` with every configured secret and the given values replaced by
    // "***", for log lines that may quote an address or a request.
    static QString redact(QString text, const QStringList &more = {});

    // Segments at most fetched (13 batches of 8).
    static constexpr int kMaxSegments = 104;
    static constexpr int kBatch = 8;

    static DanmuHttpClient &http();

private:
    struct VideoInfo {
        QString videoId;
        qint64 duration = 0;
        QString title;
    };
    QCoro::Task<std::optional<VideoInfo>> getVideoInfo(QString videoId);
    QCoro::Task<AuthInfo> getAuthInfo();
    QCoro::Task<std::vector<DanmuComment>> getSegmentDanmu(AuthInfo auth, int minute, QString videoId);
    site::SegmentFetch<DanmuComment> segmentFetcher(const AuthInfo &auth, int firstMinute, const QString &videoId);

    std::shared_ptr<Clock> m_clock;
};

} // namespace noxa
