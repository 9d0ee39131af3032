/*
 * Reads JSON in place. JsonDocument::parse checks the whole text once with checkDocument, which
 * also fills an index of where strings, scalars and containers end; the views, cursors and fields
 * built on it walk the same bytes, rely on that check and report no syntax errors. A JsonView is a
 * slice of the text with a kind, and its value is decoded when asked for. JsonCursor steps through
 * a container by the index or, for views without one, by scanning. The bytes and the document
 * holding the index must outlive the views taken from them.
 */
#include "core/danmu_api/utils/json_view.h"

#include "core/danmu_api/utils/utf8.h"
#include "core/utils/utf8_bom.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <string>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace noxa::site {

// Lets the helpers here build a view from its parts. raw must be exactly the value's bytes,
// brackets or quotes included; a null index means the ends are found by scanning, and slot counts
// for containers alone.
struct JsonViewAccess {
    static JsonView make(JsonView::Kind kind, std::string_view raw, const JsonView::Index *index, std::uint32_t slot) {
        return JsonView(kind, raw, index, slot);
    }
    static const JsonView::Index *index(const JsonView &v) { return v.m_index; }
};

namespace {

bool isWs(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

std::size_t skipWs(std::string_view t, std::size_t i) {
    while (i < t.size() && isWs(t[i]))
        ++i;
    return i;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Eight string bytes at once: true when none of them is a quote, a backslash
// or a control character, so the whole word can be stepped over.
bool plainWord(const char *p) {
    std::uint64_t w;
    std::memcpy(&w, p, 8);
    constexpr std::uint64_t ones = 0x0101010101010101ULL, highs = 0x8080808080808080ULL;
    // A byte that equals the wanted character turns to zero by the XOR; zero minus one sets its
    // top bit, and ~v drops bytes that had it set before.
    auto hasZero = [](std::uint64_t v) { return (v - ones) & ~v & highs; };
    const std::uint64_t quote = hasZero(w ^ (ones * '"'));
    const std::uint64_t backslash = hasZero(w ^ (ones * '\\'));
    // 0x0A minus 0x20 gives 0xEA, whose top bit is new, so it is flagged; 0xE4 had its top bit
    // already and ~w drops it, so bytes above ASCII count as plain. A borrow can raise a false
    // flag just above a true one, which leaves the answer for the word right.
    const std::uint64_t control = (w - ones * 0x20) & ~w & highs;
    return (quote | backslash | control) == 0;
}
// The escapes of two bytes: a backslash and one of these.
// Whether a checked string holds an escape. Most texts of a comment are
// short: a scan of sixteen bytes at a time costs less than a call to memchr.
bool hasBackslash(std::string_view s) {
    const char *p = s.data();
    const char *const end = p + s.size();
#if defined(__SSE2__)
    const __m128i backslash = _mm_set1_epi8('\\');
    for (; end - p >= 16; p += 16) {
        if (_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i *>(p)), backslash)))
            return true;
    }
#endif
    for (; p < end; ++p) {
        if (*p == '\\')
            return true;
    }
    return false;
}

// Used by the SSE2 branch alone, hence the attribute. The set must match the list in checkString's
// byte-by-byte part, or the same escape would pass or fail by its position.
[[maybe_unused]] bool shortEscape(char e) {
    return e == '"' || e == '\\' || e == '/' || e == 'b' || e == 'f' || e == 'n' || e == 'r' || e == 't';
}

#if defined(__SSE2__)
// Bit k of the sixteen at `p` is a quote or a backslash, or
// (with `control`) below 0x20.
unsigned specialBytes(const char *p, bool control) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
    __m128i m = _mm_or_si128(_mm_cmpeq_epi8(x, _mm_set1_epi8('"')), _mm_cmpeq_epi8(x, _mm_set1_epi8('\\')));
    // SSE2 has no unsigned byte compare, and a signed one would take bytes above ASCII for
    // negative. The maximum with 0x1F equals 0x1F just for 0x00 to 0x1F.
    if (control)
        m = _mm_or_si128(m, _mm_cmpeq_epi8(_mm_max_epu8(x, _mm_set1_epi8(0x1F)), _mm_set1_epi8(0x1F)));
    return unsigned(_mm_movemask_epi8(m));
}
// Bit k set when byte k of the sixteen at `p` is above ASCII.
unsigned highBytes(const char *p) {
    return unsigned(_mm_movemask_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i *>(p))));
}
#endif

bool isHex(char c) { return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// ---- checking ----

// Position after the string that starts at `i` (a quote), or npos. Bytes
// above ASCII can only stand inside strings (anywhere else the grammar
// refuses them), so checking the UTF-8 of strings that hold any checks the
// whole text.
std::size_t checkString(std::string_view t, std::size_t i) {
    const std::size_t start = ++i;
    // Gathers top bits from whichever path read the bytes; what counts is zero or not, so pure
    // ASCII strings skip the UTF-8 check.
    std::uint64_t high = 0;
    while (i < t.size()) {
#if defined(__SSE2__)
        // Sixteen bytes at a time: the first quote, backslash or control
        // character is found by one compare, so a string full of escapes
        // (JSON held as a text) costs a jump per escape, not a loop per byte.
        while (i + 16 <= t.size()) {
            const char *p = t.data() + i;
            unsigned special = specialBytes(p, true);
            // Two-byte escapes inside the block are passed over here; the
            // first byte the block cannot settle (a quote, a control, a
            // "\\u" escape, one at its last byte) goes to the code below.
            unsigned stop = 16;
            while (special) {
                const unsigned k = unsigned(__builtin_ctz(special));
                // Both bytes are struck from the mask, so an escaped quote or backslash is not
                // taken for a special byte itself. At k = 15 the second byte lies in the next
                // block.
                if (k < 15 && p[k] == '\\' && shortEscape(p[k + 1])) {
                    special &= ~(3u << k);
                    continue;
                }
                stop = k;
                break;
            }
            high |= highBytes(p) & ((1u << stop) - 1);
            i += stop;
            if (stop != 16)
                break;
        }
        // With SSE2, eight at a time is for the tail. With sixteen or more left, i stands on the
        // byte that stopped the block, and the code below settles it.
        if (i + 16 > t.size())
#endif
        {
            std::uint64_t w;
            while (i + 8 <= t.size() && plainWord(t.data() + i)) {
                std::memcpy(&w, t.data() + i, 8);
                high |= w & 0x8080808080808080ULL;
                i += 8;
            }
        }
        if (i >= t.size())
            break;
        const auto c = static_cast<unsigned char>(t[i]);
        if (c == '"') {
            if (high != 0 && !isValidUtf8(reinterpret_cast<const unsigned char *>(t.data() + start), i - start))
                return std::string_view::npos;
            return i + 1;
        }
        high |= c & 0x80;
        if (c < 0x20)
            return std::string_view::npos;
        if (c == '\\') {
            if (i + 1 >= t.size())
                return std::string_view::npos;
            const char e = t[i + 1];
            if (e == 'u') {
                // Surrogates are not paired here: a lone one passes the check and is replaced when
                // the text is decoded.
                if (i + 5 >= t.size() || !isHex(t[i + 2]) || !isHex(t[i + 3]) || !isHex(t[i + 4]) || !isHex(t[i + 5]))
                    return std::string_view::npos;
                i += 6;
                continue;
            }
            if (e != '"' && e != '\\' && e != '/' && e != 'b' && e != 'f' && e != 'n' && e != 'r' && e != 't')
                return std::string_view::npos;
            i += 2;
            continue;
        }
        ++i;
    }
    return std::string_view::npos;
}

// Gives the position after the longest number at i and leaves it to the caller to refuse what
// follows: "01" ends after the 0, and checkDocument then refuses the 1. "1." and "-" give npos.
std::size_t checkNumber(std::string_view t, std::size_t i) {
    if (i < t.size() && t[i] == '-')
        ++i;
    if (i >= t.size())
        return std::string_view::npos;
    if (t[i] == '0') {
        ++i;
    } else if (isDigit(t[i])) {
        while (i < t.size() && isDigit(t[i]))
            ++i;
    } else {
        return std::string_view::npos;
    }
    if (i < t.size() && t[i] == '.') {
        ++i;
        if (i >= t.size() || !isDigit(t[i]))
            return std::string_view::npos;
        while (i < t.size() && isDigit(t[i]))
            ++i;
    }
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        if (i < t.size() && (t[i] == '+' || t[i] == '-'))
            ++i;
        if (i >= t.size() || !isDigit(t[i]))
            return std::string_view::npos;
        while (i < t.size() && isDigit(t[i]))
            ++i;
    }
    return i;
}

// What follows the word is not looked at: "truex" gives the position of the x, where checkDocument
// finds no comma, bracket or end. Near the end of the text substr is shorter and the comparison
// fails.
std::size_t checkLiteral(std::string_view t, std::size_t i, std::string_view word) {
    return t.substr(i, word.size()) == word ? i + word.size() : std::string_view::npos;
}

// Checks the whole text and records where each container ends; iterative,
// so nesting costs no stack.
bool checkDocument(std::string_view t, JsonView::Index &index) {
    // Kept by the thread: a comment may hold a small document of its own.
    thread_local std::vector<char> stack; // '{' or '['
    thread_local std::vector<std::size_t> open; // slots in index.containers
    // An earlier text that was refused may have left its open brackets here.
    stack.clear();
    open.clear();
    auto &containers = index.containers;
    auto &ends = index.ends;
    ends.reserve(std::max<std::size_t>(16, t.size() / 16));
    auto close = [&](std::size_t end) {
        // after and afterEnd name the first container and the first end that do not belong to this
        // one, so a cursor can jump over it. For {"a":[1,2],"b":3} ends becomes 4, 7, 9, 14, 16;
        // the array has start 5, end 10, firstEnd 1, after 2 and afterEnd 3.
        JsonView::Container &c = containers[open.back()];
        c.end = std::uint32_t(end);
        c.after = std::uint32_t(containers.size());
        c.afterEnd = std::uint32_t(ends.size());
        open.pop_back();
    };
    std::size_t i = skipWs(t, 0);
    // Value: a value must start at i, white space already skipped. AfterValue: a comma, a closing
    // bracket or the end of the text must come.
    enum { Value, AfterValue } state = Value;
    while (true) {
        if (state == Value) {
            if (i >= t.size())
                return false;
            const char c = t[i];
            if (c == '{' || c == '[') {
                if (int(stack.size()) >= JsonView::kMaxDepth)
                    return false;
                stack.push_back(c);
                open.push_back(containers.size());
                containers.push_back({std::uint32_t(i), 0, 0, std::uint32_t(ends.size()), 0});
                i = skipWs(t, i + 1);
                // Empty containers close here. After a comma the state is Value, which takes no
                // closing bracket, so "[1,]" is refused.
                if (i < t.size() && t[i] == (c == '{' ? '}' : ']')) {
                    stack.pop_back();
                    close(i + 1);
                    ++i;
                    state = AfterValue;
                    continue;
                }
                // An object's key is read ahead of its value, and its end is recorded first;
                // JsonCursor::next counts on this order. The loop then meets the value in state
                // Value.
                if (c == '{') {
                    if (i >= t.size() || t[i] != '"')
                        return false;
                    i = checkString(t, i);
                    if (i == std::string_view::npos)
                        return false;
                    ends.push_back(std::uint32_t(i));
                    i = skipWs(t, i);
                    if (i >= t.size() || t[i] != ':')
                        return false;
                    i = skipWs(t, i + 1);
                }
                continue;
            }
            if (c == '"')
                i = checkString(t, i);
            else if (c == 't')
                i = checkLiteral(t, i, "true");
            else if (c == 'f')
                i = checkLiteral(t, i, "false");
            else if (c == 'n')
                i = checkLiteral(t, i, "null");
            else
                i = checkNumber(t, i);
            if (i == std::string_view::npos)
                return false;
            ends.push_back(std::uint32_t(i));
            state = AfterValue;
            continue;
        }
        i = skipWs(t, i);
        // The outermost value is complete: white space alone may follow.
        if (stack.empty())
            return i == t.size();
        if (i >= t.size())
            return false;
        const char c = t[i];
        if (c == ',') {
            i = skipWs(t, i + 1);
            if (stack.back() == '{') {
                if (i >= t.size() || t[i] != '"')
                    return false;
                i = checkString(t, i);
                if (i == std::string_view::npos)
                    return false;
                ends.push_back(std::uint32_t(i));
                i = skipWs(t, i);
                if (i >= t.size() || t[i] != ':')
                    return false;
                i = skipWs(t, i + 1);
            }
            state = Value;
        } else if (c == (stack.back() == '{' ? '}' : ']')) {
            stack.pop_back();
            close(i + 1);
            ++i;
        } else {
            return false;
        }
    }
}

// ---- reading checked text ----

// End of the string starting at quote `i`. A plain loop: find_first_of
// with a set calls memchr once per character.
std::size_t stringEnd(std::string_view t, std::size_t i) {
    // No test for the end of the text: a checked string has its closing quote.
    const char *p = t.data() + i + 1;
    const char *end = t.data() + t.size();
    while (true) {
#if defined(__SSE2__)
        if (end - p >= 16) {
            // Escapes inside the block are passed over in the mask: the byte
            // after a backslash is never a quote that ends the string.
            unsigned special = specialBytes(p, false);
            unsigned k = 16;
            while (special) {
                k = unsigned(__builtin_ctz(special));
                // With ab\"cd" the mask has bits 2, 3 and 6: the backslash clears 2 and 3, and the
                // quote at 6 ends the string. A backslash at 15 has its second byte outside the
                // block and is left to the step of two below.
                if (p[k] == '"' || k == 15)
                    break;
                special &= ~(3u << k);
                k = 16;
            }
            if (k == 16) {
                p += 16;
                continue;
            }
            p += k;
        } else
#endif
        {
            while (end - p >= 8 && plainWord(p))
                p += 8;
        }
        const char c = *p;
        if (c == '"')
            return std::size_t(p - t.data()) + 1;
        p += c == '\\' ? 2 : 1;
    }
}

// End of the value starting at `i` (already checked); a container is
// scanned, for views read without an index.
std::size_t valueEnd(std::string_view t, std::size_t i) {
    const char c = t[i];
    if (c == '"')
        return stringEnd(t, i);
    if (c == '{' || c == '[') {
        // One counter serves both bracket kinds because the check has already matched them.
        // Strings are jumped whole, so the bracket inside the text of ["]"] does not count.
        int depth = 0;
        while (true) {
            const char d = t[i];
            if (d == '"') {
                i = stringEnd(t, i);
                continue;
            }
            if (d == '{' || d == '[') {
                ++depth;
            } else if (d == '}' || d == ']') {
                if (--depth == 0)
                    return i + 1;
            }
            ++i;
        }
    }
    while (i < t.size() && t[i] != ',' && t[i] != '}' && t[i] != ']' && !isWs(t[i]))
        ++i;
    return i;
}

JsonView::Kind kindOf(char c) {
    switch (c) {
    case '{':
        return JsonView::Kind::Object;
    case '[':
        return JsonView::Kind::Array;
    case '"':
        return JsonView::Kind::String;
    case 't':
    case 'f':
        return JsonView::Kind::Bool;
    case 'n':
        return JsonView::Kind::Null;
    default:
        return JsonView::Kind::Number;
    }
}

void appendUtf8(QString &out, std::string_view s) { appendCheckedUtf8(out, s); }

// OR with 0x20 lowers the letters, so "E9" and "e9" both give 14 * 16 + 9 = 233.
unsigned hexValue(std::string_view s) {
    unsigned v = 0;
    for (char c : s)
        v = v * 16 + unsigned(isDigit(c) ? c - '0' : (c | 0x20) - 'a' + 10);
    return v;
}

QString unescape(std::string_view body) {
    if (!hasBackslash(body))
        return fromCheckedUtf8(body);
    QString out;
    out.reserve(qsizetype(body.size()));
    std::size_t i = 0;
    while (i < body.size()) {
        const std::size_t b = body.find('\\', i);
        if (b == std::string_view::npos) {
            appendUtf8(out, body.substr(i));
            break;
        }
        appendUtf8(out, body.substr(i, b - i));
        const char e = body[b + 1];
        switch (e) {
        case 'b': out.append(QChar(0x08)); break;
        case 'f': out.append(QChar(0x0C)); break;
        case 'n': out.append(QChar(0x0A)); break;
        case 'r': out.append(QChar(0x0D)); break;
        case 't': out.append(QChar(0x09)); break;
        case 'u': {
            // Lone surrogates become U+FFFD rather than ill-formed text.
            unsigned u = hexValue(body.substr(b + 2, 4));
            i = b + 6;
            if (u >= 0xD800 && u <= 0xDBFF && body.substr(i, 2) == "\\u") {
                const unsigned low = hexValue(body.substr(i + 2, 4));
                if (low >= 0xDC00 && low <= 0xDFFF) {
                    out.append(QChar(char16_t(u)));
                    out.append(QChar(char16_t(low)));
                    i += 6;
                    continue;
                }
            }
            out.append(u >= 0xD800 && u <= 0xDFFF ? QChar(QChar::ReplacementCharacter) : QChar(char16_t(u)));
            continue;
        }
        default: out.append(QLatin1Char(e)); break;
        }
        i = b + 2;
    }
    return out;
}

// Writes one to four bytes and returns the place after them; U+20AC becomes E2 82 AC. The caller
// provides the room and passes no surrogates.
char *putUtf8(char *o, unsigned cp) {
    if (cp < 0x80) {
        *o++ = char(cp);
    } else if (cp < 0x800) {
        *o++ = char(0xC0 | (cp >> 6));
        *o++ = char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        *o++ = char(0xE0 | (cp >> 12));
        *o++ = char(0x80 | ((cp >> 6) & 0x3F));
        *o++ = char(0x80 | (cp & 0x3F));
    } else {
        *o++ = char(0xF0 | (cp >> 18));
        *o++ = char(0x80 | ((cp >> 12) & 0x3F));
        *o++ = char(0x80 | ((cp >> 6) & 0x3F));
        *o++ = char(0x80 | (cp & 0x3F));
    }
    return o;
}

// The body of a checked string with its escapes resolved, as UTF-8. No
// escape is shorter than what it stands for, so the body's size bounds the
// result.
void unescapeUtf8(std::string_view body, std::string &out) {
    // body must not lie in out, which is resized before body is read.
    out.resize(body.size());
    char *o = out.data();
    const char *p = body.data();
    const char *const end = p + body.size();
    while (p < end) {
#if defined(__SSE2__)
        // Runs between escapes are copied sixteen bytes at a time; the
        // output never runs ahead of the input, so the store stays inside.
        while (end - p >= 16) {
            const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
            // Bytes stored from the backslash on are waste; later writes or the last resize remove
            // them.
            _mm_storeu_si128(reinterpret_cast<__m128i *>(o), x);
            const unsigned m = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(x, _mm_set1_epi8('\\'))));
            if (m) {
                p += __builtin_ctz(m);
                o += __builtin_ctz(m);
                break;
            }
            p += 16;
            o += 16;
        }
        // The block loop can stop exactly at the end, where *p must not be read.
        if (p >= end)
            break;
#endif
        if (*p != '\\') {
            *o++ = *p++;
            continue;
        }
        const char e = p[1];
        switch (e) {
        case 'b': *o++ = '\b'; break;
        case 'f': *o++ = '\f'; break;
        case 'n': *o++ = '\n'; break;
        case 'r': *o++ = '\r'; break;
        case 't': *o++ = '\t'; break;
        case 'u': {
            const unsigned u = hexValue(std::string_view(p + 2, 4));
            p += 6;
            if (u >= 0xD800 && u <= 0xDBFF && end - p >= 6 && p[0] == '\\' && p[1] == 'u') {
                const unsigned low = hexValue(std::string_view(p + 2, 4));
                if (low >= 0xDC00 && low <= 0xDFFF) {
                    o = putUtf8(o, 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
                    p += 6;
                    continue;
                }
            }
            // Lone surrogates become U+FFFD, as in text().
            o = putUtf8(o, u >= 0xD800 && u <= 0xDFFF ? 0xFFFD : u);
            continue;
        }
        default: *o++ = e; break;
        }
        p += 2;
    }
    out.resize(std::size_t(o - out.data()));
}

} // namespace

// The views read body's bytes in place, so body must outlive the result; a temporary would leave
// them dangling.
JsonDocument JsonDocument::require(const QByteArray &body, const char *what) {
    auto doc = parse(std::string_view(body.constData(), std::size_t(body.size())));
    if (!doc)
        throw std::runtime_error(std::string(what) + " is not JSON");
    return std::move(*doc);
}

std::optional<JsonDocument> JsonDocument::parse(std::string_view text) {
    text = withoutUtf8Bom(text);
    // Offsets are kept in 32 bits; answers that large are refused anyway.
    if (text.size() >= 0xFFFFFFFFu)
        return std::nullopt;
    auto index = std::make_unique<JsonView::Index>();
    index->base = text.data();
    if (!checkDocument(text, *index))
        return std::nullopt;
    JsonDocument doc;
    const std::size_t start = skipWs(text, 0);
    const char c = text[start];
    if (c == '{' || c == '[') {
        const JsonView::Container &root = index->containers.front();
        doc.m_root = JsonViewAccess::make(kindOf(c), text.substr(start, root.end - root.start), index.get(), 0);
    } else {
        doc.m_root = JsonViewAccess::make(kindOf(c), text.substr(start, valueEnd(text, start) - start), index.get(), 0);
    }
    // The root view's pointer to the index stays good, since moving the unique_ptr does not move
    // the index itself.
    doc.m_index = std::move(index);
    return doc;
}

bool JsonView::isInteger() const {
    if (m_kind != Kind::Number)
        return false;
    for (char c : m_raw) {
        if (c == '.' || c == 'e' || c == 'E')
            return false;
    }
    return true;
}

JsonCursor::JsonCursor(const JsonView &container) {
    if (container.m_kind != JsonView::Kind::Object && container.m_kind != JsonView::Kind::Array)
        return;
    m_raw = container.m_raw;
    m_index = container.m_index;
    m_object = container.m_kind == JsonView::Kind::Object;
    // Containers are indexed in the order they open, so the first one inside this has the next
    // slot, if there is one.
    m_slot = container.m_slot + 1;
    if (m_index) {
        m_end = m_index->containers[container.m_slot].firstEnd;
        // A child view starts in the midst of the whole text; m_offset turns the index's offsets
        // into positions in m_raw.
        m_offset = std::size_t(m_raw.data() - m_index->base);
    }
    m_pos = skipWs(m_raw, 1);
    m_done = m_raw[m_pos] == '}' || m_raw[m_pos] == ']';
}

// Steps on by one member or element; false at the end, with value and key untouched. The key is
// the raw text between the quotes, escapes unresolved. Each key and scalar takes one entry of
// ends, and a child container takes its whole range, which keeps m_end in step.
bool JsonCursor::next(JsonView &value, std::string_view *key) {
    if (m_done)
        return false;
    const std::string_view t = m_raw;
    std::size_t i = m_pos;
    if (m_object) {
        const std::size_t keyEnd = m_index ? m_index->ends[m_end++] - m_offset : stringEnd(t, i);
        // keyEnd lies after the closing quote: for "ab" at 4 it is 8, and 8 - 4 - 2 = 2
        // characters.
        if (key)
            *key = t.substr(i + 1, keyEnd - i - 2);
        i = skipWs(t, keyEnd);
        i = skipWs(t, i + 1); // ':'
    }
    const char c = t[i];
    std::size_t end;
    std::uint32_t slot = 0;
    if ((c == '{' || c == '[') && m_index) {
        // Children open in order, so this one is the next container of the index.
        slot = m_slot;
        const JsonView::Container &child = m_index->containers[slot];
        end = i + (child.end - child.start);
        m_slot = child.after;
        m_end = child.afterEnd;
    } else {
        end = m_index ? m_index->ends[m_end++] - m_offset : valueEnd(t, i);
    }
    value = JsonViewAccess::make(kindOf(c), t.substr(i, end - i), m_index, slot);
    i = skipWs(t, end);
    if (t[i] != ',') {
        m_done = true;
    } else {
        m_pos = skipWs(t, i + 1);
    }
    return true;
}

// Collects the members once, in order and with repeated keys kept, first in the object's own
// storage, then past kInPlace in m_more.
JsonFields::JsonFields(const JsonView &object) {
    JsonCursor cursor(object);
    JsonView::Member m;
    auto *inPlace = reinterpret_cast<JsonView::Member *>(m_inPlace);
    while (cursor.next(m.value, &m.key)) {
        if (m_count < kInPlace)
            new (inPlace + m_count) JsonView::Member(m);
        else
            m_more.push_back(m);
        ++m_count;
    }
}

void JsonFields::copyFrom(const JsonFields &other) {
    // Copied as bytes, so Member must stay trivially copyable; slots past the count hold nothing
    // and are left out.
    std::memcpy(m_inPlace, other.m_inPlace, std::min(other.m_count, kInPlace) * sizeof(JsonView::Member));
    m_more = other.m_more;
    m_count = other.m_count;
}

JsonView JsonView::operator[](std::string_view key) const {
    JsonView found;
    JsonCursor cursor(*this);
    JsonView v;
    std::string_view k;
    // An array's cursor leaves k empty, and an empty key would then match its elements.
    if (m_kind != Kind::Object)
        return found;
    while (cursor.next(v, &k)) {
        // No early return: of repeated keys the last one wins. Keys are compared as written,
        // escapes included.
        if (k == key)
            found = v;
    }
    return found;
}

// An object gives its members' values, as the key is simply not asked for.
std::vector<JsonView> JsonView::elements() const {
    std::vector<JsonView> out;
    JsonCursor cursor(*this);
    JsonView v;
    while (cursor.next(v))
        out.push_back(v);
    return out;
}

std::vector<JsonView::Member> JsonView::members() const {
    std::vector<Member> out;
    if (m_kind == Kind::Object) {
        out.reserve(16);
        JsonCursor cursor(*this);
        Member m;
        while (cursor.next(m.value, &m.key))
            out.push_back(m);
    }
    return out;
}

std::optional<qint64> JsonView::integer() const {
    if (m_kind != Kind::Number)
        return std::nullopt;
    // Up to 18 digits cannot overflow: read them directly.
    const bool negative = m_raw.front() == '-';
    const std::size_t digits = m_raw.size() - negative;
    if (digits <= 18) {
        qint64 v = 0;
        for (std::size_t k = negative; k < m_raw.size(); ++k) {
            // The subtraction wraps for characters below '0': a point becomes a huge number, an e
            // becomes 53, and both fail the test.
            const unsigned d = unsigned(m_raw[k] - '0');
            if (d > 9)
                return std::nullopt; // a fraction or an exponent
            v = v * 10 + qint64(d);
        }
        return negative ? -v : v;
    }
    // from_chars would stop at a point or exponent and return the part before it.
    if (!isInteger())
        return std::nullopt;
    qint64 v = 0;
    // Out of range is clamped: twenty nines give the largest qint64.
    const auto [end, ec] = std::from_chars(m_raw.data(), m_raw.data() + m_raw.size(), v);
    if (ec == std::errc::result_out_of_range)
        return m_raw.front() == '-' ? std::numeric_limits<qint64>::min() : std::numeric_limits<qint64>::max();
    return v;
}

std::optional<double> JsonView::real() const {
    if (m_kind != Kind::Number)
        return std::nullopt;
    double v = 0;
    const auto [end, ec] = std::from_chars(m_raw.data(), m_raw.data() + m_raw.size(), v);
    if (ec == std::errc::result_out_of_range)
        return m_raw.front() == '-' ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
    return v;
}

std::optional<bool> JsonView::boolean() const {
    if (m_kind != Kind::Bool)
        return std::nullopt;
    return m_raw.front() == 't';
}

bool JsonView::appendText(QString &out) const {
    if (m_kind == Kind::String && !hasBackslash(m_raw)) {
        const std::string_view body = m_raw.substr(1, m_raw.size() - 2);
        out.reserve(out.size() + qsizetype(body.size()));
        appendCheckedUtf8(out, body);
        return true;
    }
    // "-0" goes through text(), which prints it as a real with one decimal place.
    if (m_kind == Kind::Number && isInteger() && m_raw != "-0") {
        out.append(QLatin1StringView(m_raw.data(), qsizetype(m_raw.size())));
        return true;
    }
    const auto t = text();
    if (!t)
        return false;
    out.append(*t);
    return true;
}

// Reads numbers sent as texts: "42" with its quotes is 4 bytes. The bounds 3 and 20 leave 1 to 18
// digits, which cannot overflow; a sign, blank or escape gives nothing.
std::optional<qint64> JsonView::digitsInText() const {
    if (m_kind != Kind::String || m_raw.size() < 3 || m_raw.size() > 20)
        return std::nullopt;
    qint64 v = 0;
    for (std::size_t k = 1; k + 1 < m_raw.size(); ++k) {
        const unsigned d = unsigned(m_raw[k] - '0');
        if (d > 9)
            return std::nullopt;
        v = v * 10 + qint64(d);
    }
    return v;
}

// Without escapes the result points into the document's text and scratch is untouched; with them
// it points into scratch and lasts until that changes.
std::optional<std::string_view> JsonView::utf8(std::string &scratch) const {
    if (m_kind != Kind::String)
        return std::nullopt;
    const std::string_view body = m_raw.substr(1, m_raw.size() - 2);
    if (!hasBackslash(body))
        return body;
    unescapeUtf8(body, scratch);
    return std::string_view(scratch);
}

std::optional<QString> JsonView::text() const {
    switch (m_kind) {
    case Kind::Absent:
    case Kind::Null:
        return std::nullopt;
    case Kind::String:
        return unescape(m_raw.substr(1, m_raw.size() - 2));
    case Kind::Bool:
        return m_raw.front() == 't' ? QStringLiteral("true") : QStringLiteral("false");
    case Kind::Number: {
        if (isInteger() && m_raw != "-0")
            return QString::fromLatin1(m_raw.data(), qsizetype(m_raw.size()));
        const double d = *real();
        // Whole reals keep one decimal place, as loosely typed sites print them.
        if (std::floor(d) == d && std::abs(d) < 1e15)
            return QString::number(d, 'f', 1);
        return QString::number(d, 'g', 17);
    }
    default:
        // Objects and arrays come out as their own JSON text, spacing included.
        return QString::fromUtf8(m_raw.data(), qsizetype(m_raw.size()));
    }
}

} // namespace noxa::site
