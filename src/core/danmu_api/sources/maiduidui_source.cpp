/*
 * Holds the settings that let the shared JSON-API algorithm serve one site; requests and parsing
 * are left to the base class, whose constructor receives this table.
 */
#include "core/danmu_api/sources/maiduidui_source.h"

using namespace Qt::Literals::StringLiterals;

namespace noxa {

const JsonApiSite &MaiduiduiSource::parameters() {
    // Built once, on the first call. The initializers must stay in the order in which JsonApiSite
    // declares its members, as C++ requires, so a new member there has to be added here at the
    // same place.
    static const JsonApiSite site{
        .name = u"maiduidui"_s,
        // The API answers on its own host, not on the web origin sent as Referer.
        .defaultApiBase = u"https://api.mddcloud.com.cn"_s,
        .defaultWebBase = u"https://www.mddcloud.com.cn"_s,
        .connectTimeout = std::chrono::seconds(15),
        .failOnErrorStatus = false,
        .searchPath = u"/tvb-api/search/v1/search"_s,
        .searchQuery = {{u"keyword"_s, u"{keyword}"_s}, {u"page"_s, u"1"_s}, {u"pageSize"_s, u"20"_s}, {u"type"_s, u"all"_s}},
        .titleKey = "name",
        .subtitleKey = "categoryName",
        .coverKey = "coverImage",
        .detailPath = u"/tvb-api/detail/v1/detail"_s,
        .episodeTitleKey = "name",
        .commentPath = u"/tvb-api/danmu/v1/danmu"_s,
        .commentTimeKey = "showTime",
        .userTag = u"[Maiduidui]"_s,
        .searchFailure = u"埋堆堆搜索失败"_s,
        .episodesFailure = u"获取埋堆堆剧集列表失败"_s,
        .commentsFailure = u"获取埋堆堆弹幕失败"_s,
    };
    return site;
}

} // namespace noxa
