/*
 * Holds the fixed list of danmaku sources and builds short text forms of search results. The id
 * list and the name lookup both walk one table, while the QString constants are spelled out apart
 * from it. A new source therefore has to be added in both places with the same spelling.
 */
#include "core/api/unified_search_result.h"

#include <array>

namespace noxa {

const QString DanmakuSourceType::dandan = QStringLiteral("dandan");
const QString DanmakuSourceType::bilibili = QStringLiteral("bilibili");
const QString DanmakuSourceType::iqiyi = QStringLiteral("iqiyi");
const QString DanmakuSourceType::youku = QStringLiteral("youku");
const QString DanmakuSourceType::tencent = QStringLiteral("tencent");
const QString DanmakuSourceType::mango = QStringLiteral("mango");
const QString DanmakuSourceType::migu = QStringLiteral("migu");
const QString DanmakuSourceType::sohu = QStringLiteral("sohu");
const QString DanmakuSourceType::leshi = QStringLiteral("leshi");
const QString DanmakuSourceType::xigua = QStringLiteral("xigua");
const QString DanmakuSourceType::maiduidui = QStringLiteral("maiduidui");
const QString DanmakuSourceType::renren = QStringLiteral("renren");
const QString DanmakuSourceType::hanjutv = QStringLiteral("hanjutv");
const QString DanmakuSourceType::bahamut = QStringLiteral("bahamut");

namespace {

struct Entry {
    const char *id;
    const char *name;
};

// The order here is the order of allIds(). The array size is written out, so it has to grow with
// the list; an entry left unfilled would hold null pointers.
constexpr std::array<Entry, 14> kSources{{
    {"dandan", "弹弹Play"},
    {"bilibili", "哔哩哔哩"},
    {"iqiyi", "爱奇艺"},
    {"youku", "优酷"},
    {"tencent", "腾讯视频"},
    {"mango", "芒果TV"},
    {"migu", "咪咕视频"},
    {"sohu", "搜狐视频"},
    {"leshi", "乐视视频"},
    {"xigua", "西瓜视频"},
    {"maiduidui", "埋堆堆"},
    {"renren", "人人视频"},
    {"hanjutv", "韩剧TV"},
    {"bahamut", "巴哈姆特"},
}};

} // namespace

const QStringList &DanmakuSourceType::allIds() {
    // Built on the first call and kept, so the returned reference stays valid for later callers.
    static const QStringList ids = [] {
        QStringList l;
        for (const auto &e : kSources)
            l << QString::fromLatin1(e.id);
        return l;
    }();
    return ids;
}

QString DanmakuSourceType::getDisplayName(const QString &sourceId) {
    for (const auto &e : kSources) {
        if (sourceId == QLatin1String(e.id))
            return QString::fromUtf8(e.name);
    }
    return sourceId;
}

QString UnifiedEpisode::toString() const {
    // A missing number prints as "null". The three texts go in with one arg() call, so a "%1"
    // inside a title is not replaced by a later value.
    return QStringLiteral("UnifiedEpisode{id: %1, number: %2, title: %3}")
        .arg(id, number ? QString::number(*number) : QStringLiteral("null"), title);
}

QString UnifiedSearchResult::toString() const {
    return QStringLiteral("UnifiedSearchResult{source: %1, title: %2, episodes: %3}")
        .arg(source, title, QString::number(episodes.size()));
}

QString UnifiedSearchResultGroup::toString() const {
    return QStringLiteral("UnifiedSearchResultGroup{source: %1, count: %2}")
        .arg(source, QString::number(results.size()));
}

} // namespace noxa
