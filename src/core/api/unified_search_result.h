#pragma once

#include "core/danmu_api/models/danmu_episode.h"
#include "core/api/danmaku_episode_response.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <variant>
#include <vector>

namespace noxa {

// The fixed source ids and their display names (shown unchanged in every
// interface language).
class DanmakuSourceType {
public:
    static const QString dandan;
    static const QString bilibili;
    static const QString iqiyi;
    static const QString youku;
    static const QString tencent;
    static const QString mango;
    static const QString migu;
    static const QString sohu;
    static const QString leshi;
    static const QString xigua;
    static const QString maiduidui;
    static const QString renren;
    static const QString hanjutv;
    static const QString bahamut;

    // All fourteen ids, the comment service first.
    static const QStringList &allIds();
    // Exact, case-sensitive; an unknown id is returned unchanged.
    static QString getDisplayName(const QString &sourceId);
};

// One episode of a manual-search result; `rawEpisode` is the source's own
// record (a DanmakuEpisode for "dandan", else a DanmuEpisode).
struct UnifiedEpisode {
    QString id;
    std::optional<int> number;
    QString title;
    std::variant<DanmakuEpisode, DanmuEpisode> rawEpisode;

    QString toString() const;
};

// One show found by the manual search across the comment service and the sites.
struct UnifiedSearchResult {
    QString source;
    QString sourceName;
    QString title;
    std::optional<QString> description;
    std::optional<QString> imageUrl;
    std::vector<UnifiedEpisode> episodes;

    QString toString() const;
};

// The results of one source as the in-player panel lists them.
struct UnifiedSearchResultGroup {
    QString source;
    QString sourceName;
    std::vector<UnifiedSearchResult> results;

    QString toString() const;
};

} // namespace noxa
