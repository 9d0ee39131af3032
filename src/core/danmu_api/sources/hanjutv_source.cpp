/*
 * Describes the hanjutv site as one constant JsonApiSite value holding its addresses, paths, JSON
 * key names and failure messages, with no request or parsing done here.
 */
#include "core/danmu_api/sources/hanjutv_source.h"

using namespace Qt::Literals::StringLiterals;

namespace noxa {

const JsonApiSite &HanjutvSource::parameters() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. Designated initializers must follow the declaration order of the JsonApiSite fields.
    static const JsonApiSite site{
        .name = u"hanjutv"_s,
        .defaultApiBase = u"https://www.hanjutv.com"_s,
        .defaultWebBase = u"https://www.hanjutv.com"_s,
        .connectTimeout = std::chrono::seconds(10),
        .failOnErrorStatus = true,
        .searchPath = u"/api/search"_s,
        .searchQuery = {{u"q"_s, u"{keyword}"_s}, {u"page"_s, u"1"_s}},
        .titleKey = "title",
        .subtitleKey = "type",
        .coverKey = "cover",
        .detailPath = u"/api/detail"_s,
        .episodeTitleKey = "title",
        .commentPath = u"/api/danmu"_s,
        .commentTimeKey = "time",
        .userTag = u"[Hanjutv]"_s,
        .searchFailure = u"韩剧TV搜索失败"_s,
        .episodesFailure = u"获取韩剧TV剧集列表失败"_s,
        .commentsFailure = u"获取韩剧TV弹幕失败"_s,
    };
    return site;
}

} // namespace noxa
