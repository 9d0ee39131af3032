#include "core/danmu_api/utils/json_view.h"

#include "core/danmu_api/utils/utf8.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <string>

namespace noxa::site {

struct JsonViewAccess {
    static JsonView make(JsonView::Kind kind, std::string_view raw, const JsonView::Index *index) {
        return JsonView(kind, raw, index);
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
    auto hasZero = [](std::uint64_t v) { return (v - ones) & ~v & highs; };
    const std::uint64_t quote = hasZero(w ^ (ones * '"'));
    const std::uint64_t backslash = hasZero(w ^ (ones * '\\'));
    const std::uint64_t control = (w - ones * 0x20) & ~w & highs;
    return (quote | backslash | control) == 0;
}
bool isHex(char c) { return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// ---- checking ----

// Position after the string that starts at `i` (a quote), or npos.
std::size_t checkString(std::string_view t, std::size_t i) {
    ++i;
    while (i < t.size()) {
        while (i + 8 <= t.size() && plainWord(t.data() + i))
            i += 8;
        if (i >= t.size())
            break;
        const auto c = static_cast<unsigned char>(t[i]);
        if (c == '"')
            return i + 1;
        if (c < 0x20)
            return std::string_view::npos;
        if (c == '\\') {
            if (i + 1 >= t.size())
                return std::string_view::npos;
            const char e = t[i + 1];
            if (e == 'u') {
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

std::size_t checkLiteral(std::string_view t, std::size_t i, std::string_view word) {
    return t.substr(i, word.size()) == word ? i + word.size() : std::string_view::npos;
}

// Checks the whole text and records where each container ends; iterative,
// so nesting costs no stack.
bool checkDocument(std::string_view t, JsonView::Index &index) {
    std::vector<char> stack; // '{' or '['
    std::vector<std::size_t> open; // slots in index.containers
    auto &containers = index.containers;
    std::size_t i = skipWs(t, 0);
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
                containers.emplace_back(std::uint32_t(i), 0);
                i = skipWs(t, i + 1);
                if (i < t.size() && t[i] == (c == '{' ? '}' : ']')) {
                    stack.pop_back();
                    containers[open.back()].second = std::uint32_t(i + 1);
                    open.pop_back();
                    ++i;
                    state = AfterValue;
                    continue;
                }
                if (c == '{') {
                    if (i >= t.size() || t[i] != '"')
                        return false;
                    i = checkString(t, i);
                    if (i == std::string_view::npos)
                        return false;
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
            state = AfterValue;
            continue;
        }
        i = skipWs(t, i);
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
                i = skipWs(t, i);
                if (i >= t.size() || t[i] != ':')
                    return false;
                i = skipWs(t, i + 1);
            }
            state = Value;
        } else if (c == (stack.back() == '{' ? '}' : ']')) {
            stack.pop_back();
            containers[open.back()].second = std::uint32_t(i + 1);
            open.pop_back();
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
    const char *p = t.data() + i + 1;
    const char *end = t.data() + t.size();
    while (true) {
        while (end - p >= 8 && plainWord(p))
            p += 8;
        const char c = *p;
        if (c == '"')
            return std::size_t(p - t.data()) + 1;
        p += c == '\\' ? 2 : 1;
    }
}

// End of the value starting at `i` (already checked).
std::size_t valueEnd(std::string_view t, std::size_t i, const JsonView::Index *index) {
    const char c = t[i];
    if (c == '"')
        return stringEnd(t, i);
    if ((c == '{' || c == '[') && index) {
        const auto at = std::uint32_t((t.data() + i) - index->base);
        const auto &v = index->containers;
        const auto it = std::lower_bound(v.begin(), v.end(), at, [](const auto &e, std::uint32_t x) { return e.first < x; });
        if (it != v.end() && it->first == at)
            return i + (it->second - at);
    }
    if (c == '{' || c == '[') {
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

JsonView viewAt(std::string_view t, std::size_t i, std::size_t *end, const JsonView::Index *index) {
    const std::size_t e = valueEnd(t, i, index);
    *end = e;
    return JsonViewAccess::make(kindOf(t[i]), t.substr(i, e - i), index);
}

// Walks the members (objects) or elements (arrays) of a checked container.
template <typename Visit>
void walk(std::string_view raw, bool object, const JsonView::Index *index, Visit visit) {
    std::size_t i = skipWs(raw, 1);
    if (raw[i] == '}' || raw[i] == ']')
        return;
    while (true) {
        std::string_view key;
        if (object) {
            const std::size_t keyEnd = stringEnd(raw, i);
            key = raw.substr(i + 1, keyEnd - i - 2);
            i = skipWs(raw, keyEnd);
            i = skipWs(raw, i + 1); // ':'
        }
        std::size_t end = 0;
        const JsonView v = viewAt(raw, i, &end, index);
        if (!visit(key, v))
            return;
        i = skipWs(raw, end);
        if (raw[i] != ',')
            return;
        i = skipWs(raw, i + 1);
    }
}

void appendUtf8(QString &out, std::string_view s) { out.append(QString::fromUtf8(s.data(), qsizetype(s.size()))); }

unsigned hexValue(std::string_view s) {
    unsigned v = 0;
    for (char c : s)
        v = v * 16 + unsigned(isDigit(c) ? c - '0' : (c | 0x20) - 'a' + 10);
    return v;
}

QString unescape(std::string_view body) {
    if (body.find('\\') == std::string_view::npos)
        return QString::fromUtf8(body.data(), qsizetype(body.size()));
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

} // namespace

JsonDocument JsonDocument::require(const QByteArray &body, const char *what) {
    auto doc = parse(std::string_view(body.constData(), std::size_t(body.size())));
    if (!doc)
        throw std::runtime_error(std::string(what) + " is not JSON");
    return std::move(*doc);
}

std::optional<JsonDocument> JsonDocument::parse(std::string_view text) {
    // Offsets are kept in 32 bits; answers that large are refused anyway.
    if (text.size() >= 0xFFFFFFFFu)
        return std::nullopt;
    auto index = std::make_unique<JsonView::Index>();
    index->base = text.data();
    if (!isValidUtf8(reinterpret_cast<const unsigned char *>(text.data()), text.size()) || !checkDocument(text, *index))
        return std::nullopt;
    JsonDocument doc;
    const std::size_t start = skipWs(text, 0);
    std::size_t end = 0;
    doc.m_root = viewAt(text, start, &end, index.get());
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

JsonView JsonView::operator[](std::string_view key) const {
    JsonView found;
    if (m_kind != Kind::Object)
        return found;
    walk(m_raw, true, m_index, [&](std::string_view k, const JsonView &v) {
        if (k == key)
            found = v;
        return true;
    });
    return found;
}

std::vector<JsonView> JsonView::elements() const {
    std::vector<JsonView> out;
    if (m_kind == Kind::Object || m_kind == Kind::Array) {
        walk(m_raw, m_kind == Kind::Object, m_index, [&](std::string_view, const JsonView &v) {
            out.push_back(v);
            return true;
        });
    }
    return out;
}

std::vector<JsonView::Member> JsonView::members() const {
    std::vector<Member> out;
    if (m_kind == Kind::Object) {
        // One allocation for the usual comment of a dozen members.
        out.reserve(16);
        walk(m_raw, true, m_index, [&](std::string_view k, const JsonView &v) {
            out.push_back({k, v});
            return true;
        });
    }
    return out;
}

std::optional<qint64> JsonView::integer() const {
    if (!isInteger())
        return std::nullopt;
    qint64 v = 0;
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
        return QString::fromUtf8(m_raw.data(), qsizetype(m_raw.size()));
    }
}

} // namespace noxa::site
