/*
 * Finds shows by reading the long-video cards out of Xigua's mobile search page. search() builds
 * the address, fetches the page and lets showsOf turn each card into a show. The other two calls
 * need no network: getEpisodes uses the show's id as the id of its one episode, and getDanmu gives
 * an empty list for any id.
 */
#include "core/danmu_api/sources/xigua_source.h"

#include "core/danmu_api/sources/site_pages.h"
#include "core/danmu_api/utils/danmu_site_config.h"
#include "core/danmu_api/utils/site_codec.h"

using namespace Qt::Literals::StringLiterals;

namespace noxa {
namespace {

const QString kSource = QStringLiteral("xigua");

// Outside the coroutine: GCC 12 miscompiles range loops over temporaries there.
std::vector<DanmuAnime> showsOf(const QByteArray &page) {
    std::vector<DanmuAnime> out;
    // The cards belong to this call alone, so their strings are moved out instead of copied.
    for (auto &card : pages::xiguaLongVideoCards(QString::fromUtf8(page))) {
        DanmuAnime a;
        a.id = std::move(card.id);
        a.title = std::move(card.title);
        a.subtitle = std::move(card.subtitle);
        a.cover = std::move(card.cover);
        a.source = kSource;
        a.year = card.year;
        out.push_back(std::move(a));
    }
    return out;
}

// The same id fills both the episode's own id and that of its show.
DanmuEpisode mainFeature(const QString &id) { return DanmuEpisode{id, 1, u"正片"_s, id, kSource}; }

} // namespace

QString XiguaSource::mobileBase() { return DanmuSiteConfig::text(kSource, u"mobile_base"_s, u"https://m.ixigua.com"_s); }
QString XiguaSource::webBase() { return DanmuSiteConfig::text(kSource, u"web_base"_s, u"https://m.ixigua.com"_s); }

DanmuHttpClient &XiguaSource::http() {
    static DanmuHttpClient client(DanmuHttpOptions{
        std::chrono::seconds(10), std::chrono::seconds(30),
        {{"User-Agent", "Mozilla/5.0 (iPhone; CPU iPhone OS 15_0 like Mac OS X) AppleWebKit/603.1.30 (KHTML, like Gecko) "
                        "Version/17.5 Mobile/15A5370a Safari/602.1"},
         {"Accept", "text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8"},
         {"Accept-Language", "zh-CN,zh;q=0.9"},
         {"Referer", webBase().toUtf8() + "/"}}});
    return client;
}

std::optional<QUrl> XiguaSource::searchUrl(const QString &keyword) {
    // "." and ".." would be resolved away as path steps instead of searched.
    if (keyword.isEmpty() || keyword == u"."_s || keyword == u".."_s)
        return std::nullopt;
    QUrl url(mobileBase());
    // Trailing slashes are cut so that a base path "/app/" gives "/app/s/..." and not a double
    // slash.
    QString path = url.path(QUrl::FullyEncoded);
    while (path.endsWith(u'/'))
        path.chop(1);
    // Strict mode keeps the percent signs made by the encoding. The default mode would take them
    // as plain characters and encode them again.
    url.setPath(path + u"/s/"_s + site::encodePathSegment(keyword), QUrl::StrictMode);
    return url;
}

QCoro::Task<std::vector<DanmuAnime>> XiguaSource::search(QString keyword) {
    std::vector<DanmuAnime> out;
    try {
        const auto url = searchUrl(keyword);
        // Thrown so that a refused keyword takes the same way as a failed request: one log line
        // and an empty list.
        if (!url)
            throw std::runtime_error("the keyword can't be a path segment");
        const HttpResult r = co_await http().get(*url);
        r.requireSuccess();
        out = showsOf(r.body);
    } catch (const std::exception &e) {
        logError(u"西瓜视频搜索失败"_s, QString::fromUtf8(e.what()), NOXA_HERE);
        out.clear();
    }
    co_return out;
}

QCoro::Task<std::vector<DanmuEpisode>> XiguaSource::getEpisodes(QString animeId) {
    co_return std::vector<DanmuEpisode>{mainFeature(animeId)};
}

QCoro::Task<std::vector<DanmuComment>> XiguaSource::getDanmu(QString, ProgressCallback) {
    co_return std::vector<DanmuComment>{};
}

} // namespace noxa
