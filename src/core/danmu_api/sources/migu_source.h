#pragma once

#include "core/danmu_api/sources/base_source.h"
#include "core/danmu_api/utils/danmu_http_client.h"
#include "core/danmu_api/utils/json_util.h"
#include "core/logging/app_logger.h"
#include "core/utils/clock.h"

#include <memory>
#include <optional>

namespace noxa {

// The migu site: a JSON search POST, the content information of a show (its
// episodes and running time) and comments in one-minute windows.
class MiguSource : public BaseDanmuSource, public LogMixin {
public:
    explicit MiguSource(std::shared_ptr<Clock> clock = Clock::system());

    QString name() const override { return QStringLiteral("migu"); }
    QCoro::Task<std::vector<DanmuAnime>> search(QString keyword) override;
    QCoro::Task<std::vector<DanmuEpisode>> getEpisodes(QString animeId) override;
    QCoro::Task<std::vector<DanmuComment>> getDanmu(QString episodeId, ProgressCallback progress = {}) override;

    // Site configuration, each a setting "danmu_site_migu_<role>" with the
    // built-in default.
    static QString searchBase();
    static QString programBase();
    static QString commentBase();
    static QString webBase();
    static QString sid();

    // The compact JSON body of a search for `keyword`, members in the site's order.
    static QByteArray searchBody(const QString &keyword);
    // One element of the search answer as a show, or nothing when it is not
    // a long video or lacks an id. Throws on a member of the wrong kind.
    static std::optional<DanmuAnime> parseAnime(const Json &element);
    static std::vector<DanmuEpisode> parseEpisodes(const Json &info, const QString &contentId);
    // Comments of one window appended to `out` as they are read, so a window
    // that breaks half-way keeps what came before the fault (it then throws).
    static void appendWindow(const QByteArray &body, const QString &contentId, qint64 nowSec,
                             std::vector<DanmuComment> &out);

    static constexpr int kMaxWindows = 60;

    static DanmuHttpClient &http();

private:
    QCoro::Task<Json> contentInfo(QString contentId);

    std::shared_ptr<Clock> m_clock;
};

} // namespace noxa
