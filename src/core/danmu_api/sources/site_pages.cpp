/*
 * Pulls shows, episode links and an embedded JSON object out of site pages, mostly by substring
 * search rather than with an HTML parser. Small helpers cut out one tag or one quoted value, and
 * the page functions chain them behind a moving cursor in the order the markup has them.
 * Intermediate results are views into the caller's page and become owned strings only when stored,
 * so the page must stay alive during a call. A missing piece skips the candidate or ends the scan,
 * and what was collected before it is still returned.
 */
#include "core/danmu_api/sources/site_pages.h"

#include "core/danmu_api/utils/site_codec.h"

#include <QRegularExpression>

#include <algorithm>
#include <limits>

using namespace Qt::Literals::StringLiterals;

namespace noxa::pages {
namespace {

constexpr qsizetype npos = -1;

// Takes ASCII digits only, whereas QChar::isDigit would also accept digits of other scripts.
bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// The tag that starts at `open` ("<name ..."), without its closing ">";
// `end` receives the position of that ">". Nothing when the page ends first.
std::optional<QStringView> tagAt(QStringView html, qsizetype open, qsizetype &end) {
    end = html.indexOf(u'>', open + 1);
    if (end < 0)
        return std::nullopt;
    return html.sliced(open, end - open);
}

// Every `lead` + value + `"` in `text` whose value is not empty and holds no
// quote; `valid` further checks the value. Positions are of the lead.
template <typename Valid>
std::vector<std::pair<qsizetype, QStringView>> quotedValues(QStringView text, QStringView lead, Valid valid) {
    std::vector<std::pair<qsizetype, QStringView>> out;
    for (qsizetype at = text.indexOf(lead); at >= 0; at = text.indexOf(lead, at + 1)) {
        const qsizetype start = at + lead.size();
        const qsizetype close = text.indexOf(u'"', start);
        // Without a quote after this lead, no later lead could be closed either.
        if (close < 0)
            break;
        const QStringView value = text.sliced(start, close - start);
        if (!value.isEmpty() && valid(value))
            out.emplace_back(at, value);
    }
    return out;
}

// True for an empty view as well; quotedValues drops empty values before it asks, so an id checked
// this way has at least one digit.
bool allDigits(QStringView v) { return std::all_of(v.begin(), v.end(), isDigit); }
bool anyValue(QStringView) { return true; }

// Every "/animeVideo.php?sn=<digits>" link in a tag.
constexpr QStringView kSerialLead = u"href=\"/animeVideo.php?sn=";

std::vector<std::pair<qsizetype, QStringView>> serialLinks(QStringView tag) {
    return quotedValues(tag, kSerialLead, allDigits);
}

// The first value of `lead` + non-empty value + `"` in html from `from`;
// `at` receives where the lead stands.
std::optional<QStringView> firstQuoted(QStringView html, QStringView lead, qsizetype from, qsizetype &at) {
    for (at = html.indexOf(lead, from); at >= 0; at = html.indexOf(lead, at + 1)) {
        const qsizetype start = at + lead.size();
        const qsizetype close = html.indexOf(u'"', start);
        if (close < 0)
            return std::nullopt; // no later lead can close either
        // An empty value moves the search on to the next lead instead of ending it.
        if (close > start)
            return html.sliced(start, close - start);
    }
    return std::nullopt;
}

QString httpsCover(QStringView src) {
    QString cover = src.toString();
    if (cover.startsWith(u"//"_s))
        cover.prepend(u"https:"_s);
    return cover;
}

} // namespace

// ---- bahamut ----

std::vector<ShowCard> bahamutSearchResults(QStringView html) {
    std::vector<ShowCard> out;
    qsizetype pos = 0;
    while (true) {
        // This also hits longer tag names such as "<article"; the link test below sorts them out.
        const qsizetype open = html.indexOf(u"<a", pos);
        if (open < 0)
            break;
        qsizetype tagEnd = 0;
        const auto tag = tagAt(html, open, tagEnd);
        if (!tag)
            break;
        const auto links = serialLinks(*tag);
        if (links.empty()) {
            // Any "<a" inside this tag ends at the same ">" without a link too.
            pos = tagEnd + 1;
            continue;
        }
        // The first image with a source after the link.
        std::optional<QStringView> src;
        qsizetype cursor = tagEnd + 1;
        while (!src) {
            const qsizetype img = html.indexOf(u"<img", cursor);
            qsizetype imgEnd = 0;
            const auto imgTag = img < 0 ? std::nullopt : tagAt(html, img, imgEnd);
            if (!imgTag)
                return out; // no later link can find an image either
            const auto sources = quotedValues(*imgTag, u"src=\"", anyValue);
            // The lead also matches the tail of an attribute like data-src, so one tag can give
            // several values. The last wins: in <img data-src="a" src="b"> that is b.
            if (!sources.empty())
                src = sources.back().second;
            cursor = imgEnd + 1;
        }
        // The first "theme-title" block of plain text after that image.
        std::optional<QStringView> title;
        while (!title) {
            const qsizetype div = html.indexOf(u"<div", cursor);
            qsizetype divEnd = 0;
            const auto divTag = div < 0 ? std::nullopt : tagAt(html, div, divEnd);
            if (!divTag)
                return out;
            // Moved before the class test, so that the continue below goes on to the next div
            // instead of finding this one again.
            cursor = divEnd + 1;
            if (!divTag->contains(u"class=\"theme-title\""))
                continue;
            const qsizetype textEnd = html.indexOf(u'<', cursor);
            if (textEnd < 0)
                return out;
            // The text must run straight into its own closing tag. A title block that is empty or
            // holds nested markup is passed over, and the search goes on behind its opening tag.
            if (textEnd > cursor && html.sliced(textEnd).startsWith(u"</div>")) {
                title = html.sliced(cursor, textEnd - cursor);
                cursor = textEnd + 6;
            }
        }
        out.push_back(ShowCard{links.back().second.toString(), title->trimmed().toString(), httpsCover(*src), {}, {}});
        // Resuming behind the title uses up every anchor between this link and its title, so a
        // further link inside the same card does not produce a second show.
        pos = cursor;
    }
    return out;
}

std::vector<EpisodeLink> bahamutEpisodeLinks(QStringView html) {
    std::vector<EpisodeLink> out;
    qsizetype pos = 0;
    while (true) {
        const qsizetype open = html.indexOf(u"<a", pos);
        if (open < 0)
            break;
        qsizetype tagEnd = 0;
        const auto tag = tagAt(html, open, tagEnd);
        if (!tag)
            break;
        // A link followed, within the tag, by a class that names an episode.
        const auto classes = quotedValues(*tag, u"class=\"", [](QStringView v) { return v.contains(u"episode"); });
        std::optional<QStringView> serial;
        if (!classes.empty()) {
            for (const auto &[at, value] : serialLinks(*tag)) {
                // Lead, value and closing quote must end before the last episode class begins. In
                // <a href="/animeVideo.php?sn=123" class="episode"> the link starts at 3 and ends
                // at 3 + 25 + 3 + 1 = 32, and the class starts at 33, so 123 is taken.
                if (at + kSerialLead.size() + value.size() + 1 <= classes.back().first)
                    serial = value;
            }
        }
        if (!serial) {
            pos = tagEnd + 1;
            continue;
        }
        qsizetype digit = tagEnd + 1;
        while (digit < html.size() && !isDigit(html.at(digit)))
            ++digit;
        qsizetype runEnd = digit;
        while (runEnd < html.size() && isDigit(html.at(runEnd)))
            ++runEnd;
        // Having no digits is folded into the same negative result as having no closing tag, so
        // one test covers both.
        const qsizetype close = runEnd > digit ? html.indexOf(u"</a>", runEnd) : npos;
        if (close < 0)
            break; // no later link has digits and a closing tag after them either
        bool ok = false;
        const qint64 number = html.sliced(digit, runEnd - digit).toLongLong(&ok);
        // A digit run too long for 64 bits clears ok, and one above the int range is refused
        // before the narrowing cast. Either way only this link is dropped and the scan continues.
        if (ok && number <= std::numeric_limits<int>::max())
            out.push_back(EpisodeLink{serial->toString(), int(number)});
        pos = close + 4;
    }
    return out;
}

// ---- xigua ----

std::vector<ShowCard> xiguaLongVideoCards(QStringView html) {
    std::vector<ShowCard> out;
    // The related-videos section and its long-video card block.
    const QStringView steps[] = {u"<section class=\"search-section\">", u"<h2 class=\"search-section-title\">", u"相关视频",
                                 u"</h2>", u"<div class=\"s-long-video-card\">"};
    qsizetype cursor = 0;
    // Each step is searched behind the previous one, so the order is binding but other markup may
    // lie between. The heading text thus keeps cards of an earlier section out.
    for (const QStringView step : steps) {
        const qsizetype at = html.indexOf(step, cursor);
        if (at < 0)
            return out;
        cursor = at + step.size();
    }
    const qsizetype blockEnd = html.indexOf(u"</div></div></div>", cursor);
    if (blockEnd < 0)
        return out;
    const QStringView block = html.sliced(cursor, blockEnd - cursor);

    const QStringView cardLead = u"<div class=\"s-long-video\">";
    for (qsizetype at = block.indexOf(cardLead); at >= 0;) {
        const qsizetype next = block.indexOf(cardLead, at + cardLead.size());
        // A card reaches to the start of the next card or to the end of the block, which keeps the
        // lookups below from borrowing a neighbour's title or cover.
        const QStringView card = block.sliced(at, (next < 0 ? block.size() : next) - at);
        // Advanced before the checks, because each continue below would otherwise visit the same
        // card for ever.
        at = next;

        qsizetype where = 0;
        std::optional<QStringView> address;
        for (const auto &[pos, value] : quotedValues(card, u"href=\"/video/", allDigits)) {
            address = value;
            break;
        }
        if (!address)
            continue;
        const QStringView titleLead = u"<h3 class=\"s-long-video-info-title\">";
        const qsizetype heading = card.indexOf(titleLead);
        const auto title = heading < 0 ? std::nullopt : firstQuoted(card, u"title=\"", heading + titleLead.size(), where);
        if (!title)
            continue;
        ShowCard c;
        c.id = address->toString();
        c.title = title->toString();
        // The cover is optional, unlike address and title. Its address comes from HTML text, where
        // "&" is written as an entity, so that is turned back.
        if (const auto src = firstQuoted(card, u"<img src=\"", 0, where))
            c.cover = httpsCover(*src).replace(u"&amp;"_s, u"&"_s);
        // The info line "<p>kind / … / year</p>": two slashes at least, four
        // digits after the last.
        for (qsizetype p = card.indexOf(u"<p>"); p >= 0; p = card.indexOf(u"<p>", p + 3)) {
            const qsizetype start = p + 3;
            const qsizetype end = card.indexOf(u'<', start);
            if (end < 0)
                break;
            if (!card.sliced(end).startsWith(u"</p>"))
                continue;
            const QStringView line = card.sliced(start, end - start);
            const qsizetype n = line.size();
            // For "电影/动作/2020" n is 10: the character at 5 is a slash and the last four are
            // digits. The length test comes first and keeps both index calculations in range.
            if (n < 8 || line.at(n - 5) != u'/' || !allDigits(line.sliced(n - 4)))
                continue;
            // Starting at 1 demands a character before the first slash, and the limit n - 7
            // demands one between it and the last. In the example the slash is at 2 and the limit
            // is 3, so the line passes, giving subtitle 电影 and year 2020.
            const qsizetype slash = line.first(n - 5).indexOf(u'/', 1);
            if (slash < 0 || slash > n - 7)
                continue;
            const QList<QStringView> pieces = line.split(u'/');
            const QString subtitle = pieces.at(0).trimmed().toString();
            if (!subtitle.isEmpty())
                c.subtitle = subtitle;
            if (pieces.size() >= 3) {
                bool ok = false;
                const int year = pieces.at(2).trimmed().toInt(&ok);
                if (ok)
                    c.year = year;
            }
            // Only the first paragraph of this shape counts; later ones are not read.
            break;
        }
        out.push_back(std::move(c));
    }
    return out;
}

// ---- leshi ----

std::optional<QByteArray> leshiSearchResult(const QByteArray &page) {
    static const QRegularExpression marker(QStringLiteral("var\\s+searchResult\\s*="));
    const auto text = site::decodeUtf8Strict(page);
    if (!text)
        return std::nullopt;
    const QRegularExpressionMatch m = marker.match(*text);
    if (!m.hasMatch())
        return std::nullopt;
    // The match position counts UTF-16 units and does not fit the original bytes, so the tail is
    // cut from the decoded text and encoded again. The marker is passed as it was matched, since
    // its spacing varies between pages.
    const QByteArray rest = QStringView(*text).sliced(m.capturedStart()).toUtf8();
    auto json = site::extractScriptJson(rest, m.captured(0).toUtf8());
    // Other JSON values, such as an array, are refused, so callers receive text that begins as an
    // object.
    if (!json || !json->startsWith('{'))
        return std::nullopt;
    return json;
}

} // namespace noxa::pages
