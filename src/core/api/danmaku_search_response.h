#pragma once

#include "core/api/danmaku_episode_response.h"

#include <QString>

#include <nlohmann/json.hpp>

#include <optional>
#include <vector>

namespace noxa {

// One show of the comment service.
struct DanmakuAnime {
    qint64 animeId = 0;
    QString animeTitle;
    QString typeDescription;
    std::optional<qint64> year;
    std::optional<QString> imageUrl;
    std::vector<DanmakuEpisode> episodes;

    static DanmakuAnime fromJson(const nlohmann::ordered_json &json);
    QString toString() const;
    bool operator==(const DanmakuAnime &) const = default;
};

// The answer of the comment service's episode search.
struct DanmakuSearchResponse {
    bool success = true;
    std::vector<DanmakuAnime> animes;

    static DanmakuSearchResponse fromJson(const nlohmann::ordered_json &json);
    bool operator==(const DanmakuSearchResponse &) const = default;
};

} // namespace noxa
