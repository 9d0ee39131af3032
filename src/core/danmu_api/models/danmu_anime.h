#pragma once

#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <optional>

namespace noxa {

// One show found by a site search.
struct DanmuAnime {
    QString id; // in the form the same source's getEpisodes accepts
    QString title;
    std::optional<QString> subtitle;
    std::optional<QString> cover;
    QString source;
    std::optional<int> year;
    std::optional<QStringList> tags;
    std::optional<QString> description;
    std::optional<int> totalEpisodes;

    nlohmann::ordered_json toJson() const;
    bool operator==(const DanmuAnime &) const = default;
};

} // namespace noxa
