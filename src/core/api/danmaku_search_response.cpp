/*
 * Turns the parsed JSON of an episode search into records, from the answer down through its animes
 * to their episodes. Each level first checks that it holds an object, then reads its keys through
 * shared helpers that treat an absent key and a null alike. A value of the wrong type throws
 * DanmakuFormatError, which nothing here catches, so one bad episode fails the whole answer.
 */
#include "core/api/danmaku_search_response.h"

#include "core/api/danmaku_model.h"

namespace noxa {
namespace {

using Json = nlohmann::ordered_json;

// The pointer refers into `json` and holds only while that document lives unchanged.
const Json *member(const Json &json, const char *key) {
    auto it = json.find(key);
    return it == json.end() || it->is_null() ? nullptr : &*it;
}

[[noreturn]] void wrongType(const char *key, const char *expected) {
    throw DanmakuFormatError(std::string("\"") + key + "\" is not " + expected);
}

// Needed before any lookup: find() on a list or a text simply finds nothing, so such a value would
// pass as a record of defaults.
void requireObject(const Json &json, const char *what) {
    if (!json.is_object())
        throw DanmakuFormatError(std::string(what) + " is not an object");
}

std::optional<QString> optText(const Json &json, const char *key) {
    const Json *v = member(json, key);
    if (!v)
        return std::nullopt;
    if (!v->is_string())
        wrongType(key, "a text");
    return QString::fromStdString(v->get_ref<const std::string &>());
}

std::optional<qint64> optInt(const Json &json, const char *key) {
    const Json *v = member(json, key);
    if (!v)
        return std::nullopt;
    // True for signed and unsigned integers alike; 5.0 and "5" are both refused.
    if (!v->is_number_integer())
        wrongType(key, "an integer");
    return v->is_number_unsigned() ? qint64(v->get<quint64>()) : v->get<qint64>();
}

const Json *optList(const Json &json, const char *key) {
    const Json *v = member(json, key);
    if (v && !v->is_array())
        wrongType(key, "a list");
    return v;
}

} // namespace

DanmakuEpisode DanmakuEpisode::fromJson(const Json &json) {
    requireObject(json, "episode");
    DanmakuEpisode e;
    e.episodeId = optInt(json, "episodeId").value_or(0);
    // Kept optional, so a missing number stays distinct from episode 0, while a missing id above
    // becomes 0.
    e.episodeNumber = optInt(json, "episodeNumber");
    e.episodeTitle = optText(json, "episodeTitle").value_or(QString());
    return e;
}

QString DanmakuEpisode::toString() const {
    // One arg() call fills every place in a single pass, so a title containing "%1" is left as it
    // is.
    return QStringLiteral("DanmakuEpisode{episodeId: %1, number: %2, title: %3}")
        .arg(QString::number(episodeId), episodeNumber ? QString::number(*episodeNumber) : QStringLiteral("null"),
             episodeTitle);
}

DanmakuAnime DanmakuAnime::fromJson(const Json &json) {
    requireObject(json, "anime");
    DanmakuAnime a;
    a.animeId = optInt(json, "animeId").value_or(0);
    a.animeTitle = optText(json, "animeTitle").value_or(QString());
    a.typeDescription = optText(json, "typeDescription").value_or(QString());
    a.year = optInt(json, "year");
    a.imageUrl = optText(json, "imageUrl");
    // Accepted with their types and not kept.
    optText(json, "type");
    // Called only for the type check: a "summary" of 3 throws, a null passes.
    optText(json, "summary");
    optInt(json, "weekday");
    if (const Json *list = optList(json, "episodes")) {
        a.episodes.reserve(list->size());
        for (const auto &e : *list)
            a.episodes.push_back(DanmakuEpisode::fromJson(e));
    }
    return a;
}

QString DanmakuAnime::toString() const {
    return QStringLiteral("DanmakuAnime{animeId: %1, title: %2, episodes: %3}")
        .arg(QString::number(animeId), animeTitle, QString::number(episodes.size()));
}

DanmakuSearchResponse DanmakuSearchResponse::fromJson(const Json &json) {
    requireObject(json, "search answer");
    DanmakuSearchResponse r;
    // An absent or null "success" leaves the member's declared default.
    if (const Json *v = member(json, "success")) {
        if (!v->is_boolean())
            wrongType("success", "a boolean");
        r.success = v->get<bool>();
    }
    optText(json, "errorMessage");
    if (const Json *list = optList(json, "animes")) {
        r.animes.reserve(list->size());
        for (const auto &a : *list)
            r.animes.push_back(DanmakuAnime::fromJson(a));
    }
    return r;
}

} // namespace noxa
