#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <optional>
#include <vector>

// What the HTML-speaking sites put in their pages, read with forward scans
// that never step back: a page of any size and shape costs time in proportion
// to its length, so a hostile page can neither hang a search nor crash it.
// Attribute values end at their tag's closing ">".
namespace noxa::pages {

struct ShowCard {
    QString id;
    QString title;
    std::optional<QString> cover;
    std::optional<QString> subtitle;
    std::optional<int> year;
};

struct EpisodeLink {
    QString id;
    int number = 0;
};

// Bahamut's search page: each anchor to "/animeVideo.php?sn=<digits>", then
// the first image with a source after it, then the first "theme-title" block
// with plain text after that. Covers written "//host/..." become https.
std::vector<ShowCard> bahamutSearchResults(QStringView html);

// Bahamut's episode page: anchors to "/animeVideo.php?sn=<digits>" whose
// class names an episode, numbered by the first digits after the anchor.
std::vector<EpisodeLink> bahamutEpisodeLinks(QStringView html);

// Xigua's mobile search page: the long-video cards of the search section
// headed 相关视频 (related videos). The id is the video address's digits.
std::vector<ShowCard> xiguaLongVideoCards(QStringView html);

// The JSON object the leshi search page assigns to "var searchResult =",
// read to its balanced end; nothing when the page holds none.
std::optional<QByteArray> leshiSearchResult(const QByteArray &page);

} // namespace noxa::pages
