/*
 * Puts comments into time order and turns shows and episodes into JSON objects. The sort works on
 * small time and index pairs and moves the comments into place at the end. The two toJson methods
 * share the helpers for text and optional values, and their keys keep the order in which they are
 * written here.
 */
#include "core/danmu_api/models/danmu_anime.h"
#include "core/danmu_api/models/danmu_comment.h"
#include "core/danmu_api/models/danmu_episode.h"

#include <algorithm>

namespace noxa {
namespace {

// An unset optional becomes JSON null, so its key is present in the object either way; convert
// runs only on a value that is there.
template <typename T, typename F>
nlohmann::ordered_json orNull(const std::optional<T> &v, F &&convert) {
    return v ? nlohmann::ordered_json(convert(*v)) : nlohmann::ordered_json(nullptr);
}

std::string utf8(const QString &s) { return s.toStdString(); }

} // namespace

void sortByTime(std::vector<DanmuComment> &comments) {
    const auto earlier = [](const auto &a, const auto &b) { return a.time < b.time; };
    if (std::is_sorted(comments.begin(), comments.end(), earlier))
        return;
    // Sorting the keys alone: a comment is large, and a merge sort moves each
    // element many times.
    struct Key {
        double time;
        std::size_t index;
    };
    std::vector<Key> keys;
    keys.reserve(comments.size());
    for (std::size_t i = 0; i < comments.size(); ++i)
        keys.push_back({comments[i].time, i});
    // Must be stable: times 5, 2, 5 give indexes 1, 0, 2, so the two comments at 5 keep their
    // order.
    std::stable_sort(keys.begin(), keys.end(), earlier);
    std::vector<DanmuComment> sorted;
    sorted.reserve(comments.size());
    // Each index occurs once among the keys, so no comment is read again after it was moved from.
    for (const Key &k : keys)
        sorted.push_back(std::move(comments[k.index]));
    comments = std::move(sorted);
}

nlohmann::ordered_json DanmuAnime::toJson() const {
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    j["id"] = utf8(id);
    j["title"] = utf8(title);
    j["subtitle"] = orNull(subtitle, utf8);
    j["cover"] = orNull(cover, utf8);
    j["source"] = utf8(source);
    j["year"] = orNull(year, [](int y) { return y; });
    j["tags"] = orNull(tags, [](const QStringList &list) {
        nlohmann::ordered_json a = nlohmann::ordered_json::array();
        for (const auto &t : list)
            a.push_back(t.toStdString());
        return a;
    });
    j["description"] = orNull(description, utf8);
    j["totalEpisodes"] = orNull(totalEpisodes, [](int n) { return n; });
    return j;
}

nlohmann::ordered_json DanmuEpisode::toJson() const {
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    j["id"] = utf8(id);
    j["episode"] = episode;
    j["title"] = utf8(title);
    j["animeId"] = utf8(animeId);
    j["source"] = utf8(source);
    return j;
}

} // namespace noxa
