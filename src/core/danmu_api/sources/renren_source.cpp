/*
 * Describes one comment site as a table of hosts, paths, query fields, JSON keys and failure
 * texts; the code here sends no request itself and only hands the table out.
 */
#include "core/danmu_api/sources/renren_source.h"

using namespace Qt::Literals::StringLiterals;

namespace noxa {

const JsonApiSite &RenrenSource::parameters() {
    // Built on the first call and shared by later ones, so the returned reference stays valid
    // until the program ends.
    static const JsonApiSite site{
        .name = u"renren"_s,
        // The API answers on its own host, not on the web origin sent as Referer.
        .defaultApiBase = u"https://api.rrmj.plus"_s,
        .defaultWebBase = u"https://www.rrmj.plus"_s,
        .connectTimeout = std::chrono::seconds(10),
        .failOnErrorStatus = true,
        .searchPath = u"/api/search"_s,
        .searchQuery = {{u"keyword"_s, u"{keyword}"_s}, {u"page"_s, u"1"_s}, {u"limit"_s, u"20"_s}},
        .titleKey = "title",
        .subtitleKey = "type",
        .coverKey = "poster",
        .detailPath = u"/api/detail"_s,
        .episodeTitleKey = "title",
        .commentPath = u"/api/danmu"_s,
        .commentTimeKey = "time",
        .userTag = u"[Renren]"_s,
        .searchFailure = u"人人视频搜索失败"_s,
        .episodesFailure = u"获取人人视频剧集列表失败"_s,
        .commentsFailure = u"获取人人视频弹幕失败"_s,
    };
    return site;
}

} // namespace noxa
