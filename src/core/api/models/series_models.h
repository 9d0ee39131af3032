#pragma once

#include "core/api/models/item_models.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <concepts>
#include <optional>
#include <utility>

namespace noxa {

struct Season {
    QString name;
    std::optional<qint64> indexNumber;

    static Season fromJson(const Json &json);
    // The same read from simdjson's document (json_dom.h); a template so
    // that a tree never converts to a document node.
    template <std::same_as<json::DomNode> Node>
    static Season fromJson(const Node &json);
};

struct Episode {
    QString id;
    QString name;
    std::optional<qint64> indexNumber;
    std::optional<qint64> parentIndexNumber;
    std::optional<QString> overview;
    std::optional<qint64> runTimeTicks;
    std::optional<QString> primaryImageTag;
    QString seriesId; // never absent, unlike MediaItem::seriesId
    std::optional<QString> seriesName;
    UserData userData;
    std::optional<QDateTime> premiereDate;
    std::optional<QStringList> studios;

    static Episode fromJson(const Json &json);
    // The same read from simdjson's document (json_dom.h); a template so
    // that a tree never converts to a document node.
    template <std::same_as<json::DomNode> Node>
    static Episode fromJson(const Node &json);
    MediaItem toMediaItem() const;
    // "YYYY-MM-DD" in the date's own zone.
    std::optional<QString> formattedPremiereDate() const;
    // Watching order: by season, then by episode (a missing number counts as
    // 0). Episode numbers start again in every season, so they alone would
    // put the first episodes of all seasons before any second one.
    static bool watchOrderLess(const Episode &a, const Episode &b) {
        const auto key = [](const Episode &e) {
            return std::pair{e.parentIndexNumber.value_or(0), e.indexNumber.value_or(0)};
        };
        return key(a) < key(b);
    }
};

struct PersonDetail {
    QString id;
    QString name;
    std::optional<QString> overview;
    std::optional<QString> primaryImageTag;
    std::optional<QDateTime> birthDate;
    std::optional<QString> birthPlace;
    std::optional<QDateTime> deathDate;
    std::optional<double> communityRating;
    std::optional<QStringList> biographies;

    static PersonDetail fromJson(const Json &json);

    // "1985年7月3日" (no leading zeros), in the date's own zone.
    std::optional<QString> formattedBirthDate() const { return formatChineseDate(birthDate); }
    std::optional<QString> formattedDeathDate() const { return formatChineseDate(deathDate); }
    // Whole years, up to the death date or else `now` (local date and time).
    std::optional<int> age(const QDateTime &now = QDateTime::currentDateTime()) const;

private:
    static std::optional<QString> formatChineseDate(const std::optional<QDateTime> &date);
};

} // namespace noxa
