#pragma once

#include "core/danmu_api/sources/base_source.h"
#include "core/danmu_api/utils/danmu_http_client.h"
#include "core/danmu_api/utils/json_util.h"
#include "core/logging/app_logger.h"
#include "core/utils/clock.h"

#include <memory>
#include <optional>

namespace noxa {

// The leshi site: the search page's script data, the detail block's video
// list and comments in windows of an hour until one comes back nearly empty.
class LeshiSource : public BaseDanmuSource, public LogMixin {
public:
    explicit LeshiSource(std::shared_ptr<Clock> clock = Clock::system());

    QString name() const override { return QStringLiteral("leshi"); }
    QCoro::Task<std::vector<DanmuAnime>> search(QString keyword) override;
    QCoro::Task<std::vector<DanmuEpisode>> getEpisodes(QString animeId) override;
    QCoro::Task<std::vector<DanmuComment>> getDanmu(QString episodeId, ProgressCallback progress = {}) override;

    // Site configuration, each a setting "danmu_site_leshi_<role>" with the
    // built-in default.
    static QString searchBase();
    static QString detailBase();
    static QString commentBase();
    static QString webBase();

    // The shows of a search page, appended to `out` one by one: a fault in
    // the data throws and leaves the shows read before it in `out`.
    static void parseSearchPage(const QByteArray &page, std::vector<DanmuAnime> &out);
    static QString categoryOf(const QString &type);
    static std::vector<DanmuEpisode> parseEpisodes(const Json &body, const QString &pid);
    // One comment window appended to `out`; gives the number of elements the
    // window held (skipped ones included). Throws on a fault, keeping what
    // was read before it.
    static qsizetype appendWindow(const QByteArray &body, const QString &videoId, qint64 nowSec,
                                  std::vector<DanmuComment> &out);

    static constexpr int kWindows = 20;
    // A window with fewer elements than this is the last one asked for.
    static constexpr int kFullWindow = 5;

    static DanmuHttpClient &http();

private:
    std::shared_ptr<Clock> m_clock;
};

} // namespace noxa
