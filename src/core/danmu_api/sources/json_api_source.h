#pragma once

#include "core/danmu_api/sources/base_source.h"
#include "core/danmu_api/utils/danmu_http_client.h"
#include "core/danmu_api/utils/json_util.h"
#include "core/logging/app_logger.h"
#include "core/utils/clock.h"

#include <memory>
#include <optional>

namespace noxa {

// What sets one site of the JSON-API family apart: where it is reached, which
// members carry what, and its own texts. Hosts are settings
// "danmu_site_<name>_api_base" / "_web_base" with the built-in defaults here.
struct JsonApiSite {
    QString name;
    QString defaultApiBase;
    QString defaultWebBase;
    std::chrono::milliseconds connectTimeout{10000};
    // False: any status is an answer and its body is read as usual.
    bool failOnErrorStatus = true;
    QString searchPath;
    // The search query, in order; "{keyword}" stands for the keyword.
    QList<QPair<QString, QString>> searchQuery;
    const char *titleKey = "title";
    const char *subtitleKey = "type";
    const char *coverKey = "cover";
    QString detailPath;
    const char *episodeTitleKey = "title";
    QString commentPath;
    const char *commentTimeKey = "time";
    QString userTag;
    QString searchFailure;
    QString episodesFailure;
    QString commentsFailure;
};

// Sites with a JSON search API, a JSON detail API listing a show's episodes
// and a JSON comment API that gives every comment of an episode in one
// answer. One algorithm; the sites differ only in their `JsonApiSite`.
class JsonApiSource : public BaseDanmuSource, public LogMixin {
public:
    JsonApiSource(const JsonApiSite &site, std::shared_ptr<Clock> clock);

    QString name() const override { return m_site.name; }
    QCoro::Task<std::vector<DanmuAnime>> search(QString keyword) override;
    QCoro::Task<std::vector<DanmuEpisode>> getEpisodes(QString animeId) override;
    // Never reports progress: there is one request.
    QCoro::Task<std::vector<DanmuComment>> getDanmu(QString episodeId, ProgressCallback progress = {}) override;

    const JsonApiSite &site() const { return m_site; }
    QString apiBase() const;
    QString webBase() const;

    // Readers of the three answers; they throw on an answer that is not JSON
    // or holds a member of the wrong kind.
    static std::vector<DanmuAnime> parseSearch(const JsonApiSite &site, const QByteArray &body);
    static std::vector<DanmuEpisode> parseEpisodes(const JsonApiSite &site, const QByteArray &body,
                                                   const QString &animeId);
    // Sorted by time; `nowSec` is every comment's creation time.
    static std::vector<DanmuComment> parseComments(const JsonApiSite &site, const QByteArray &body,
                                                   const QString &episodeId, qint64 nowSec);

    // The HTTP client of this site, shared by its instances.
    DanmuHttpClient &http() const;

private:
    QCoro::Task<QByteArray> fetch(QUrl url);

    JsonApiSite m_site;
    std::shared_ptr<Clock> m_clock;
};

} // namespace noxa
