// libFuzzer target: the HTML and page-script readers of the video sites
// (bahamut search and episode pages, xigua's search cards, leshi's script
// data). Any bytes must give a (possibly empty) list quickly: the scans step
// only forward, so a hostile page can't make them crawl.
#include "core/danmu_api/sources/site_pages.h"

#include <QString>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace {

bool digits(const QString &s) {
    return !s.isEmpty() && std::all_of(s.begin(), s.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString page = QString::fromUtf8(bytes);
    for (const auto &card : noxa::pages::bahamutSearchResults(page)) {
        if (!digits(card.id) || !card.cover || card.cover->isEmpty())
            std::abort();
    }
    for (const auto &link : noxa::pages::bahamutEpisodeLinks(page)) {
        if (!digits(link.id) || link.number < 0)
            std::abort();
    }
    for (const auto &card : noxa::pages::xiguaLongVideoCards(page)) {
        if (!digits(card.id) || card.title.isEmpty() || (card.subtitle && card.subtitle->isEmpty()))
            std::abort();
    }
    if (const auto json = noxa::pages::leshiSearchResult(bytes)) {
        if (!json->startsWith('{') || !json->endsWith('}') || json->size() > bytes.size())
            std::abort();
    }
    return 0;
}
