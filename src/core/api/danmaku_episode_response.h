#pragma once

#include <QString>

#include <nlohmann/json.hpp>

#include <optional>

namespace noxa {

// One episode of the comment service.
struct DanmakuEpisode {
    qint64 episodeId = 0;
    std::optional<qint64> episodeNumber;
    QString episodeTitle;

    // Throws DanmakuFormatError when a known key holds the wrong type.
    static DanmakuEpisode fromJson(const nlohmann::ordered_json &json);
    QString toString() const;
    bool operator==(const DanmakuEpisode &) const = default;
};

} // namespace noxa
