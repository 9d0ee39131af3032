/*
 * Turns raw site answers into text, tag contents, colours and comment modes, and builds and checks
 * addresses. Nothing is remembered between calls; each function works on its arguments, apart from
 * the draw on the global random generator. Inflating, strict decoding and tag extraction are
 * separate steps that do not call one another, and tag texts come back as views with their
 * entities still in place, ready for decodeXmlEntities. Input that cannot be read shows as an
 * empty optional, as false or, for colours, as white. Both percent-encoding conventions share one
 * encoder in an unnamed namespace, so the outer namespace's form encoders have to be defined here
 * too.
 */
#include "core/danmu_api/utils/site_codec.h"

#include "core/danmu_api/utils/danmu_http_client.h"
#include "core/danmu_api/utils/utf8.h"
#include "core/utils/utf8_bom.h"

#include <QRandomGenerator>

#include <zlib.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cstring>

namespace noxa::site {

// ---- JSON wrappers ----

QByteArray unwrapJsonp(const QByteArray &answer) {
    const QByteArray text = withoutUtf8Bom(answer);
    // The first "(" and the last ")" bound the payload, so parentheses inside it survive:
    // cb({"a":"(x)"}) gives {"a":"(x)"}.
    const qsizetype open = text.indexOf('(');
    const qsizetype close = text.lastIndexOf(')');
    // An empty pair such as "cb()" has close equal to open + 1 and is returned whole, like text
    // without parentheses.
    if (open >= 0 && close > open + 1)
        return text.mid(open + 1, close - open - 1);
    return text;
}

// Cuts out the object or array that follows the first occurrence of the marker. Brackets and
// strings are matched but the content is not parsed, so the result still has to go through a JSON
// reader.
std::optional<QByteArray> extractScriptJson(const QByteArray &html, const QByteArray &marker) {
    const qsizetype at = html.indexOf(marker);
    if (at < 0)
        return std::nullopt;
    qsizetype start = at + marker.size();
    while (start < html.size() && html.at(start) != '{' && html.at(start) != '[') {
        // Only white space and "=" may stand between the marker and the value.
        const char c = html.at(start);
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n' && c != '=')
            return std::nullopt;
        ++start;
    }
    // The answer ended after the marker, with nothing but white space or "=" behind it.
    if (start >= html.size())
        return std::nullopt;
    // A small stack of expected closers keeps "{[}]" from passing as balanced.
    QByteArray expected;
    // Brackets inside strings must not count: in {"a":"}"} the first "}" is text, not the end.
    bool inString = false;
    bool escaped = false;
    for (qsizetype i = start; i < html.size(); ++i) {
        const char c = html.at(i);
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        switch (c) {
        case '"':
            inString = true;
            break;
        case '{':
            expected.append('}');
            break;
        case '[':
            expected.append(']');
            break;
        case '}':
        case ']':
            if (expected.isEmpty() || expected.back() != c)
                return std::nullopt;
            expected.chop(1);
            // The stack empties for the first time at the bracket that closes the value, and
            // whatever script follows is ignored: after the marker, = {"a":[1]}; gives {"a":[1]}.
            if (expected.isEmpty())
                return html.mid(start, i - start + 1);
            break;
        default:
            break;
        }
    }
    // The text ran out while a bracket or a string was still open.
    return std::nullopt;
}

// ---- bytes and text ----

bool inflateZlibInto(const QByteArray &data, QByteArray &out, qsizetype maxOutput) {
    if (data.isEmpty())
        return false;
    z_stream zs;
    std::memset(&zs, 0, sizeof zs);
    // 15-bit window, +32: detect a zlib or a gzip header.
    if (inflateInit2(&zs, 15 + 32) != Z_OK)
        return false;
    zs.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData()));
    zs.avail_in = uInt(data.size());
    // Inflate straight into the result, growing it geometrically: text
    // compresses about fivefold, so most answers need one or two rounds. A
    // buffer that held an earlier answer starts at its full size.
    out.resize(std::min<qsizetype>(maxOutput, std::max({data.size() * 6, qsizetype(64 * 1024), out.capacity()})));
    // Counts the bytes really written; out.size() is the room available and is usually larger
    // until the final resize.
    qsizetype produced = 0;
    int rc = Z_OK;
    while (rc != Z_STREAM_END) {
        // The buffer is full before the end marker was seen. With 20,000 bytes of input and a new
        // buffer, the first size is 120,000 and the next 240,000, each held to maxOutput.
        if (produced == out.size()) {
            if (out.size() >= maxOutput) {
                rc = Z_MEM_ERROR; // would grow beyond the cap
                break;
            }
            out.resize(std::min<qsizetype>(maxOutput, out.size() * 2));
        }
        // zlib counts output room in an unsigned int, so one round is offered at most 1 GiB; a
        // larger buffer is filled over several rounds.
        const qsizetype room = std::min<qsizetype>(out.size() - produced, 1 << 30);
        // Set again in each round, because the resize above may have moved the buffer.
        zs.next_out = reinterpret_cast<Bytef *>(out.data() + produced);
        zs.avail_out = uInt(room);
        rc = inflate(&zs, Z_NO_FLUSH);
        // inflate lowers avail_out by what it wrote, so the difference is this round's output.
        const qsizetype wrote = room - qsizetype(zs.avail_out);
        produced += wrote;
        if (rc != Z_OK && rc != Z_STREAM_END)
            break; // data error, or Z_BUF_ERROR: the input ended early
        if (rc == Z_OK && wrote == 0 && zs.avail_in == 0) {
            rc = Z_BUF_ERROR; // truncated: no more input and no end marker
            break;
        }
    }
    // Each way out of the loop leads here, so the state zlib allocated is released on failure as
    // well.
    inflateEnd(&zs);
    // A failed run leaves `out` empty, so a partly inflated answer is not mistaken for a complete
    // one.
    out.resize(rc == Z_STREAM_END ? produced : 0);
    return rc == Z_STREAM_END;
}

// Starts from a new buffer on each call; a caller reading many answers can keep one buffer and use
// inflateZlibInto instead.
std::optional<QByteArray> inflateZlib(const QByteArray &data, qsizetype maxOutput) {
    QByteArray out;
    if (!inflateZlibInto(data, out, maxOutput))
        return std::nullopt;
    return out;
}

std::optional<QString> decodeUtf8Strict(const QByteArray &bytes) {
    // The check has to come first: QString::fromUtf8 does not fail on malformed bytes but puts
    // U+FFFD in their place.
    if (!isValidUtf8(reinterpret_cast<const unsigned char *>(bytes.constData()), std::size_t(bytes.size())))
        return std::nullopt;
    return QString::fromUtf8(bytes);
}

// ---- flat XML ----

QList<QStringView> extractXmlTags(QStringView xml, QStringView tag) {
    // The results are views into `xml`, whose characters must outlive them.
    QList<QStringView> out;
    if (tag.isEmpty())
        return out;
    // The opening tag is matched literally, so one with attributes or inner spaces is not found.
    const QString open = QLatin1Char('<') + tag.toString() + QLatin1Char('>');
    const QString close = QStringLiteral("</") + tag.toString() + QLatin1Char('>');
    qsizetype pos = 0;
    while (true) {
        const qsizetype start = xml.indexOf(open, pos);
        if (start < 0)
            break;
        const qsizetype inner = start + open.size();
        const qsizetype lt = xml.indexOf(QLatin1Char('<'), inner);
        // Without another "<" no closing tag can follow, here or later.
        if (lt < 0)
            break;
        // For tag "p", <p>a<b>c</b></p> gives nothing, since the first "<" after the text opens
        // another element.
        if (xml.mid(lt).startsWith(close)) {
            out.append(xml.mid(inner, lt - inner));
            pos = lt + close.size();
        } else {
            // Markup inside: not a match; the next candidate starts at that "<".
            pos = lt;
        }
    }
    return out;
}

namespace {
// The first `a` or `b` at or after `p`, or `end`.
const char *findByte(const char *p, const char *end, char a, char b) {
#if defined(__SSE2__)
    const __m128i wa = _mm_set1_epi8(a), wb = _mm_set1_epi8(b);
    // A full 16 bytes must remain, so the load does not read past `end`.
    while (end - p >= 16) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
        // Bit k of the mask is set when byte k equals either wanted byte, so the lowest set bit is
        // the first match.
        const unsigned m = unsigned(_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(x, wa), _mm_cmpeq_epi8(x, wb))));
        if (m)
            return p + __builtin_ctz(m);
        p += 16;
    }
#endif
    // Handles the last bytes, fewer than 16, or the whole range when SSE2 is not available.
    while (p < end && *p != a && *p != b)
        ++p;
    return p;
}
} // namespace

// Collects the texts of several tags in one pass: out[k] receives those of tags[k] in document
// order, as views into `xml`. Tags match literally, as in extractXmlTags, but an empty name is
// allowed here and matches <>text</>. A name listed twice fills its first entry alone.
void collectXmlTags(std::string_view xml, const std::vector<std::string_view> &tags,
                    std::vector<std::vector<std::string_view>> &out) {
    out.assign(tags.size(), {});
    // A name whose first byte begins no wanted tag (closing tags, most
    // others) is passed over with one search for the next "<".
    bool starts[256] = {};
    // An empty wanted name has no first byte to filter on, so it lets every name through to the
    // full comparison.
    for (const std::string_view tag : tags) {
        if (tag.empty())
            std::fill(std::begin(starts), std::end(starts), true);
        else
            starts[static_cast<unsigned char>(tag[0])] = true;
    }
    const char *const begin = xml.data();
    const char *const end = begin + xml.size();
    const char *p = begin;
    while (true) {
        p = findByte(p, end, '<', '<');
        if (p >= end)
            break;
        const char *name = p + 1;
        if (name < end && !starts[static_cast<unsigned char>(*name)]) {
            p = findByte(name, end, '<', '<');
            continue;
        }
        const char *gt = findByte(name, end, '>', '<');
        if (gt >= end)
            break;
        // A "<" came before any ">", so this was no complete tag; the search resumes at the new
        // "<".
        if (*gt == '<') {
            p = gt;
            continue;
        }
        const std::string_view tag(name, std::size_t(gt - name));
        std::size_t k = 0;
        // Length and first letter first: most names of a file are not wanted.
        while (k < tags.size() && !(tags[k].size() == tag.size() && (tag.empty() || tags[k][0] == tag[0]) && tags[k] == tag))
            ++k;
        if (k == tags.size()) {
            p = gt + 1;
            continue;
        }
        const char *inner = gt + 1;
        const char *lt = findByte(inner, end, '<', '<');
        if (lt >= end)
            break;
        // "</" + name + ">" must follow the text, else it is not a match.
        const std::size_t need = tag.size() + 3;
        // The length is tested first because the reads of lt[1] and lt[2 + tag.size()] rely on it;
        // for "p" the four bytes of </p> must be there.
        if (std::size_t(end - lt) >= need && lt[1] == '/' && std::string_view(lt + 2, tag.size()) == tag
            && lt[2 + tag.size()] == '>')
            out[k].push_back(std::string_view(inner, std::size_t(lt - inner)));
        // Resuming at the "<" itself, match or not, lets it open a wanted tag: <p>a<p>b</p> gives
        // "b".
        p = lt;
    }
}

// Decodes in a single pass and does not look at its own output again, so "&amp;lt;" becomes "&lt;"
// and not "<". References outside the table, such as "&#60;", stay as written.
QString decodeXmlEntities(QStringView text) {
    if (!text.contains(QLatin1Char('&')))
        return text.toString();
    struct Ref {
        const char16_t *name;
        qsizetype size;
        QChar value;
    };
    static const Ref refs[] = {
        {u"&amp;", 5, QLatin1Char('&')},  {u"&lt;", 4, QLatin1Char('<')},  {u"&gt;", 4, QLatin1Char('>')},
        {u"&quot;", 6, QLatin1Char('"')}, {u"&#39;", 5, QLatin1Char('\'')},
    };
    QString out;
    // Each reference shrinks to one character, so the result cannot outgrow the input.
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size();) {
        if (text[i] == QLatin1Char('&')) {
            bool matched = false;
            for (const Ref &r : refs) {
                if (text.mid(i, r.size) == QStringView(r.name, r.size)) {
                    out.append(r.value);
                    i += r.size;
                    matched = true;
                    break;
                }
            }
            if (matched)
                continue;
        }
        // Ordinary characters land here, and so does an "&" that begins none of the known
        // references.
        out.append(text[i]);
        ++i;
    }
    return out;
}

// ---- colours and positions ----

namespace {
QColor white() { return QColor(255, 255, 255); }

// The value of one hexadecimal digit, -1 for any other character.
constexpr int hexDigit(char32_t u) {
    if (u >= '0' && u <= '9')
        return int(u - '0');
    if (u >= 'a' && u <= 'f')
        return int(u - 'a' + 10);
    if (u >= 'A' && u <= 'F')
        return int(u - 'A' + 10);
    return -1;
}

std::optional<quint64> parseHex(QStringView digits) {
    // Sixteen digits fill the 64 bits exactly; one more would push the first out of the value.
    if (digits.isEmpty() || digits.size() > 16)
        return std::nullopt;
    quint64 v = 0;
    for (QChar c : digits) {
        const int d = hexDigit(c.unicode());
        if (d < 0)
            return std::nullopt;
        v = v << 4 | quint64(d);
    }
    return v;
}

// Alpha is taken from bits 24 to 31, above red, green and blue; anything higher is dropped.
QColor fromArgb(quint64 v) {
    return QColor(int((v >> 16) & 0xFF), int((v >> 8) & 0xFF), int(v & 0xFF), int((v >> 24) & 0xFF));
}
} // namespace

namespace {
// "#" anywhere ignored; six digits are opaque; at most sixteen digits read.
template <typename Char>
QColor colorFromHexDigits(const Char *p, const Char *end) {
    quint64 v = 0;
    int count = 0;
    for (; p != end; ++p) {
        const auto u = std::make_unsigned_t<Char>(*p);
        if (u == '#')
            continue;
        const int d = hexDigit(char32_t(u));
        if (d < 0)
            return white();
        // Only digits are counted, not "#", and the limit keeps the 64-bit value from overflowing.
        if (++count > 16)
            return white();
        v = v * 16 + quint64(d);
    }
    if (count == 0)
        return white();
    // "FF8000" has no alpha, so it is set to FF, giving 255, 128, 0 opaque; "80FF8000" brings its
    // own alpha of 80.
    return fromArgb(count == 6 ? v | 0xFF000000u : v);
}
} // namespace

QColor colorFromHex(QStringView text) { return colorFromHexDigits(text.utf16(), text.utf16() + text.size()); }

QColor colorFromHex(std::string_view utf8) { return colorFromHexDigits(utf8.data(), utf8.data() + utf8.size()); }

// Uses the low 24 bits and is opaque whatever stands above them: 16711680 is 0xFF0000, red, and -1
// has all bits set, white.
QColor colorFromRgb(qint64 value) {
    const auto v = quint64(value);
    return QColor(int((v >> 16) & 0xFF), int((v >> 8) & 0xFF), int(v & 0xFF));
}

QColor colorFromText(const QString &text) {
    if (text.startsWith(QLatin1Char('#')) && text.size() > 1) {
        // The FF in front is the alpha of a six-digit colour: "#FF8000" is read as FFFF8000.
        const auto v = parseHex(QString(QStringLiteral("FF") + text.mid(1)));
        return v ? fromArgb(*v) : white();
    }
    const QString t = text.trimmed();
    bool ok = false;
    qint64 v = 0;
    // "0xFF8000" and the decimal "16744448" give the same colour. Both go through colorFromRgb, so
    // alpha digits have no effect here, unlike after "#".
    if (t.startsWith(QLatin1String("0x")) || t.startsWith(QLatin1String("0X"))) {
        const auto h = parseHex(QStringView(t).mid(2));
        ok = h.has_value();
        v = ok ? qint64(*h) : 0;
    } else {
        v = t.toLongLong(&ok, 10);
    }
    return ok ? colorFromRgb(v) : white();
}

// Gives 5 for top, 4 for bottom and 1 for anything else. "top" is tested first, so a text holding
// both words gives 5; modeFromPositionUtf8 must keep the same order.
int modeFromPositionText(const QString &text) {
    if (text.contains(QLatin1String("top"), Qt::CaseInsensitive))
        return 5;
    if (text.contains(QLatin1String("bottom"), Qt::CaseInsensitive))
        return 4;
    return 1;
}

int modeFromPositionUtf8(std::string_view utf8) {
    // ASCII text is searched as it stands; any other goes through QString's
    // case folding.
    if (std::any_of(utf8.begin(), utf8.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; }))
        return modeFromPositionText(QString::fromUtf8(utf8.data(), qsizetype(utf8.size())));
    // Only the searched text is lowered, by setting bit 0x20 ("T", 0x54, becomes "t", 0x74), so
    // `word` must be given in lower case.
    const auto contains = [utf8](std::string_view word) {
        return std::search(utf8.begin(), utf8.end(), word.begin(), word.end(), [](char a, char b) {
                   return (a >= 'A' && a <= 'Z' ? char(a | 0x20) : a) == b;
               }) != utf8.end();
    };
    if (contains("top"))
        return 5;
    if (contains("bottom"))
        return 4;
    return 1;
}

// ---- addresses ----

namespace {

// One encoder for both conventions: the page-script one (space as %20) and
// the HTML-form one (space as "+"); everything else is the same.
QByteArray encodeComponent(const QString &text, bool spaceAsPlus) {
    static const char hex[] = "0123456789ABCDEF";
    const QByteArray utf8 = text.toUtf8();
    QByteArray out;
    out.reserve(utf8.size() * 3);
    for (char ch : utf8) {
        // The byte must be unsigned, or the shift below could give a negative index into `hex` for
        // bytes from 0x80 up.
        const auto c = static_cast<unsigned char>(ch);
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_'
            || c == '.' || c == '!' || c == '~' || c == '*' || c == '\'' || c == '(' || c == ')') {
            // A literal "+" is not in this set and becomes %2B, so it stays distinct from a space
            // written as "+".
            out.append(char(c));
        } else if (c == ' ' && spaceAsPlus) {
            out.append('+');
        } else {
            out.append('%');
            // High half first: "é" is the bytes C3 A9 and becomes %C3%A9.
            out.append(hex[c >> 4]);
            out.append(hex[c & 0xF]);
        }
    }
    return out;
}

QString encodeQuery(const QList<QPair<QString, QString>> &items, bool spaceAsPlus) {
    QByteArray q;
    for (const auto &[k, v] : items) {
        // Even a pair with empty key and value leaves "=" behind, so an empty `q` means that this
        // is the first pair.
        if (!q.isEmpty())
            q.append('&');
        q.append(encodeComponent(k, spaceAsPlus));
        q.append('=');
        q.append(encodeComponent(v, spaceAsPlus));
    }
    return QString::fromLatin1(q);
}

} // namespace

QByteArray encodeUriComponent(const QString &text) { return encodeComponent(text, false); }
QString encodeUriQuery(const QList<QPair<QString, QString>> &items) { return encodeQuery(items, false); }

// `path` must bring its own leading slash: base path "/api/" and "/v1" give "/api/v1". `rawQuery`
// must already be encoded, and an empty one leaves the base's own query in place.
QUrl buildUrlWithRawQuery(const QString &base, const QString &path, const QString &rawQuery) {
    QUrl url(base, QUrl::StrictMode);
    // Taken in encoded form so that escapes in the base, such as %2F, are not turned into real
    // separators.
    QString p = url.path(QUrl::FullyEncoded);
    while (p.endsWith(QLatin1Char('/')))
        p.chop(1);
    url.setPath(p + path, QUrl::StrictMode);
    if (!rawQuery.isEmpty())
        url.setQuery(rawQuery, QUrl::StrictMode);
    return url;
}

// Accepts ASCII digits alone; QChar::isDigit would also let through the digits of other scripts.
bool isDigits(QStringView text) {
    if (text.isEmpty())
        return false;
    for (QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

bool isPlainPathSegment(QStringView text) {
    // "." and ".." have a meaning of their own in a path and would change which directory is
    // addressed.
    if (text.isEmpty() || text.size() > 256 || text == u"." || text == u"..")
        return false;
    for (QChar c : text) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.unicode() < 0x20 || c.unicode() == 0x7F)
            return false;
    }
    return true;
}

// Stricter than encodeUriComponent, which leaves !, *, ' and the parentheses as they are; here
// they are escaped too, and "/" becomes %2F.
QString encodePathSegment(const QString &segment) {
    return QString::fromLatin1(QUrl::toPercentEncoding(segment));
}

// Hosts must be equal apart from case, so a subdomain of an allowed host does not pass.
bool isOnHosts(const QUrl &url, const QStringList &allowedBases) {
    if (!url.isValid() || url.host().isEmpty())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        return false;
    for (const QString &base : allowedBases) {
        const QUrl b(base);
        // A base written without a scheme is parsed as a path, has no host, and so allows nothing.
        if (b.host().isEmpty() || b.host().compare(url.host(), Qt::CaseInsensitive) != 0)
            continue;
        // Without a port on either side, http and https of the host both pass.
        if (url.port() == b.port())
            return true;
    }
    return false;
}

// Returned as text because the first digit may be 0; a length of 0 gives an empty string.
QString randomDigits(int length) {
    QString out;
    out.reserve(length);
    auto *rng = QRandomGenerator::global();
    for (int i = 0; i < length; ++i)
        out.append(QChar(u'0' + rng->bounded(10)));
    return out;
}

} // namespace noxa::site

namespace noxa {

QByteArray encodeFormComponent(const QString &text) { return site::encodeComponent(text, true); }
QString encodeFormQuery(const QList<QPair<QString, QString>> &items) { return site::encodeQuery(items, true); }

} // namespace noxa
