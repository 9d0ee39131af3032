#pragma once

#include "core/danmu_api/sources/base_source.h"
#include "core/danmu_api/utils/danmu_http_client.h"
#include "core/logging/app_logger.h"
#include "core/utils/clock.h"

#include <memory>

namespace noxa {

// The bahamut anime site: HTML search and episode pages, and every comment
// of an episode (known by its serial number) in one JSON answer.
class BahamutSource : public BaseDanmuSource, public LogMixin {
public:
    explicit BahamutSource(std::shared_ptr<Clock> clock = Clock::system());

    QString name() const override { return QStringLiteral("bahamut"); }
    QCoro::Task<std::vector<DanmuAnime>> search(QString keyword) override;
    // Never empty: without episode links (or on a failure) the show itself is
    // its one episode "正片".
    QCoro::Task<std::vector<DanmuEpisode>> getEpisodes(QString animeId) override;
    QCoro::Task<std::vector<DanmuComment>> getDanmu(QString episodeId, ProgressCallback progress = {}) override;

    // Site configuration, each a setting "danmu_site_bahamut_<role>" with the
    // built-in default.
    static QString siteBase();
    static QString webBase();

    // The comment answer, sorted by time; throws when it is not JSON or a
    // colour or time has the wrong kind.
    static std::vector<DanmuComment> parseComments(const QByteArray &body, const QString &serial, qint64 nowSec);

    static DanmuHttpClient &http();

private:
    std::shared_ptr<Clock> m_clock;
};

} // namespace noxa
