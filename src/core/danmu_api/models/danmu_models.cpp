#include "core/danmu_api/models/danmu_anime.h"
#include "core/danmu_api/models/danmu_episode.h"

namespace noxa {
namespace {

template <typename T, typename F>
nlohmann::ordered_json orNull(const std::optional<T> &v, F &&convert) {
    return v ? nlohmann::ordered_json(convert(*v)) : nlohmann::ordered_json(nullptr);
}

std::string utf8(const QString &s) { return s.toStdString(); }

} // namespace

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
