#pragma once

#include <QString>

#include <nlohmann/json.hpp>

namespace noxa {

// One episode of a site show.
struct DanmuEpisode {
    QString id; // in the form the same source's getDanmu accepts
    int episode = 0;
    QString title;
    QString animeId;
    QString source;

    nlohmann::ordered_json toJson() const;
    bool operator==(const DanmuEpisode &) const = default;
};

} // namespace noxa
