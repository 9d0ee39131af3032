#include "core/api/models/json_read.h"

#include "core/api/models/json_dom.h"
#include "core/utils/utf8_bom.h"

#include <QRegularExpression>

#include <simdjson.h>

#include <cmath>
#include <cstdint>

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <limits>
#include <optional>
#include <string>

namespace noxa::json {

void detail::throwTypeError(std::string_view key, const char *expected, const char *got) {
    std::string msg = "JSON value of \"";
    msg.append(key);
    msg += "\" is ";
    msg += got;
    msg += ", expected ";
    msg += expected;
    throw JsonTypeError(msg);
}

void detail::throwOutOfRange(std::string_view key) {
    throw JsonTypeError(std::string("JSON integer of \"").append(key) + "\" is out of range");
}

KeySet::KeySet(std::initializer_list<std::string_view> keys) {
    m_table.fill(-1);
    for (const std::string_view key : keys) {
        if (key.empty() || slotOf(key) >= 0)
            continue;
        if (m_count == kMaxKeys)
            throw std::logic_error("KeySet: too many keys");
        m_keys[std::size_t(m_count)] = key;
        unsigned h = hash(key);
        while (m_table[h] >= 0)
            h = (h + 1) & (kTable - 1);
        m_table[h] = std::int8_t(m_count++);
    }
}

const Json *member(const Json &obj, std::string_view key) {
    if (!obj.is_object())
        return nullptr;
    // ordered_json keeps members in a vector: a linear scan is what find() does too.
    for (auto it = obj.begin(); it != obj.end(); ++it) {
        if (std::string_view(it.key()) == key)
            return &it.value();
    }
    return nullptr;
}

int nestingDepth(const char *begin, const char *end, int limit) {
    int depth = 0;
    int deepest = 0;
    bool inString = false;
    for (const char *p = begin; p < end; ++p) {
        const char c = *p;
        if (inString) {
            if (c == '\\')
                ++p;
            else if (c == '"')
                inString = false;
            continue;
        }
        switch (c) {
        case '"':
            inString = true;
            break;
        case '[':
        case '{':
            if (++depth > deepest) {
                deepest = depth;
                if (deepest > limit)
                    return deepest;
            }
            break;
        case ']':
        case '}':
            --depth;
            break;
        default:
            break;
        }
    }
    return deepest;
}

namespace {

[[noreturn]] void tooDeep(int maxDepth) {
    throw JsonParseError("JSON nested deeper than " + std::to_string(maxDepth) + " levels");
}

// The careful reader: every body the fast one leaves to it (anything it did
// not accept) gets exactly the value or the error it always got.
Json parseSlow(const char *begin, const char *end, int maxDepth) {
    if (nestingDepth(begin, end, maxDepth) > maxDepth)
        tooDeep(maxDepth);
    try {
        return Json::parse(begin, end);
    } catch (const Json::exception &e) {
        throw JsonParseError(e.what());
    }
}

// Builds from simdjson's document the value the JSON library's own parser
// makes of the same text: non-negative integers unsigned, negative ones
// signed, reals as doubles, members in text order with a repeated key keeping
// its first place and its last value.
class FromSimdjson {
public:
    explicit FromSimdjson(int maxDepth) : m_maxDepth(maxDepth) {}

    Json convert(simdjson::dom::element e, int depth) {
        using simdjson::dom::element_type;
        switch (e.type()) {
        case element_type::ARRAY: {
            if (depth + 1 > m_maxDepth)
                tooDeep(m_maxDepth);
            const simdjson::dom::array a = e.get_array().value_unsafe();
            Json out(Json::value_t::array);
            auto &items = out.get_ref<Json::array_t &>();
            items.reserve(a.size());
            for (simdjson::dom::element x : a)
                items.push_back(convert(x, depth + 1));
            return out;
        }
        case element_type::OBJECT: {
            if (depth + 1 > m_maxDepth)
                tooDeep(m_maxDepth);
            const simdjson::dom::object o = e.get_object().value_unsafe();
            Json out(Json::value_t::object);
            auto &members = out.get_ref<Json::object_t &>();
            members.reserve(o.size());
            for (const simdjson::dom::key_value_pair kv : o)
                members[std::string(kv.key)] = convert(kv.value, depth + 1);
            return out;
        }
        case element_type::INT64: {
            const std::int64_t v = e.get_int64().value_unsafe();
            return v >= 0 ? Json(std::uint64_t(v)) : Json(v);
        }
        case element_type::UINT64:
            return Json(e.get_uint64().value_unsafe());
        case element_type::DOUBLE: {
            const double v = e.get_double().value_unsafe();
            if (v == 0 && std::signbit(v))
                throw LeaveToTree{};
            return Json(v);
        }
        case element_type::STRING: {
            const std::string_view v = e.get_string().value_unsafe();
            return Json(std::string(v));
        }
        case element_type::BOOL:
            return Json(e.get_bool().value_unsafe());
        case element_type::NULL_VALUE:
            return Json(nullptr);
        }
        throw LeaveToTree{};
    }

private:
    int m_maxDepth;
};


// One simdjson parser per thread, kept between bodies: a fresh parser
// allocates and first touches buffers the size of the body, which costs more
// than the parse. Pool threads end after a while idle and free theirs.
class ThreadParser {
public:
    // The parser for one body, set to accept no more than `maxDepth` levels;
    // nullptr when the body cannot be read with it (the caller then takes the
    // careful reader).
    simdjson::dom::parser *acquire(std::size_t size, int maxDepth) {
        if (size == 0 || maxDepth < 1 || maxDepth >= 1 << 16)
            return nullptr;
        // A body read while a reader works on this thread's document (never
        // the case today) takes the careful reader: the document must live on.
        if (m_busy)
            return nullptr;
        simdjson::dom::parser *p = &m_parser;
        // simdjson's bound counts the root and passes an empty innermost
        // array or object one level deeper: at `maxDepth` it accepts nothing
        // deeper than ours, and the rare body of exactly `maxDepth` levels
        // goes to the careful reader.
        const std::size_t depth = std::size_t(maxDepth);
        if (p->max_depth() != depth || p->capacity() < size) {
            if (p->allocate(std::max(size, p->capacity()), depth) != simdjson::SUCCESS)
                return nullptr;
        }
        return p;
    }
    bool busy() const { return m_busy; }
    void setBusy(bool busy) { m_busy = busy; }
    // The buffers grow with the largest body read and cost several times its
    // size: every thread kept those of a 30 MB page (hundreds of MB each).
    // Those of a body above kKeptCapacity go once it has been read.
    void trim() {
        if (!m_busy && m_parser.capacity() > kKeptCapacity)
            m_parser = simdjson::dom::parser();
    }

private:
    static constexpr std::size_t kKeptCapacity = std::size_t(4) << 20;
    simdjson::dom::parser m_parser;
    bool m_busy = false;
};

// Recent short texts of the document being read, by their bytes.
class TextCache {
public:
    QString get(std::string_view s) {
        if (s.empty() || s.size() > kMaxBytes)
            return detail::toQString(s);
        Entry &e = m_entries[hash(s) & (kEntries - 1)];
        if (e.size == s.size() && std::memcmp(e.bytes, s.data(), s.size()) == 0)
            return e.text;
        e.text = detail::toQString(s);
        e.size = std::uint8_t(s.size());
        std::memcpy(e.bytes, s.data(), s.size());
        return e.text;
    }
    // Drops the texts: the table holds nothing between documents.
    void clear() {
        for (Entry &e : m_entries) {
            e.size = 0;
            e.text = QString();
        }
    }

private:
    // Mixes the first and last eight bytes (overlapping for shorter texts)
    // with the length: a few multiplications instead of one per byte, and
    // texts that differ only inside their middle merely share a slot.
    static std::uint64_t hash(std::string_view s) {
        const auto *p = reinterpret_cast<const unsigned char *>(s.data());
        const std::size_t n = s.size();
        std::uint64_t a = 0;
        std::uint64_t b = 0;
        if (n >= 8) {
            std::memcpy(&a, p, 8);
            std::memcpy(&b, p + n - 8, 8);
        } else if (n >= 4) {
            std::uint32_t x = 0;
            std::uint32_t y = 0;
            std::memcpy(&x, p, 4);
            std::memcpy(&y, p + n - 4, 4);
            a = x;
            b = y;
        } else {
            a = std::uint64_t(p[0]) | std::uint64_t(p[n / 2]) << 8 | std::uint64_t(p[n - 1]) << 16;
        }
        std::uint64_t h = (a ^ (std::uint64_t(n) << 56)) * 0x9E3779B97F4A7C15ull;
        h ^= (b + 0x632BE59BD9B4E019ull) * 0xC2B2AE3D27D4EB4Full;
        return h ^ (h >> 29) ^ (h >> 41);
    }
    static constexpr std::size_t kMaxBytes = 31;
    static constexpr std::size_t kEntries = 512;
    struct Entry {
        std::uint8_t size = 0;
        char bytes[kMaxBytes];
        QString text;
    };
    std::array<Entry, kEntries> m_entries{};
};

thread_local TextCache *t_textCache = nullptr;

ThreadParser &threadParser() {
    thread_local ThreadParser parser;
    return parser;
}

// Parses `text` with this thread's parser; false when simdjson refuses it
// (not JSON, ill-formed UTF-8, too deep, a number it cannot hold).
bool parseDocument(const char *begin, const char *end, int maxDepth, simdjson::dom::element &root) {
    simdjson::dom::parser *parser = threadParser().acquire(std::size_t(end - begin), maxDepth);
    if (!parser)
        return false;
    return parser->parse(begin, std::size_t(end - begin), /*realloc_if_needed=*/true).get(root) == simdjson::SUCCESS;
}

} // namespace

Json parseGuarded(const char *begin, const char *end, int maxDepth) {
    // The JSON library passes over one leading byte order mark itself; simdjson
    // needs to be handed the text after it.
    const char *text = skipUtf8Bom(begin, end);
    // simdjson checks the text (strict UTF-8, standard JSON, the depth bound)
    // several times faster than the JSON library; what it accepts becomes the
    // same value the library would make. Whatever it refuses goes to the
    // library, so a bad body fails with the message it always had.
    simdjson::dom::element root;
    if (parseDocument(text, end, maxDepth, root)) {
        std::optional<Json> tree;
        try {
            tree = FromSimdjson(maxDepth).convert(root, 0);
        } catch (const LeaveToTree &) {
        }
        threadParser().trim();
        if (tree)
            return std::move(*tree);
    }
    threadParser().trim();
    return parseSlow(begin, end, maxDepth);
}

void readGuarded(const char *begin, const char *end, const std::function<void(const DomNode &)> &onDocument,
                 const std::function<void(const Json &)> &onTree, int maxDepth) {
    ThreadParser &parsers = threadParser();
    const bool outer = !parsers.busy();
    simdjson::dom::element root;
    if (parseDocument(skipUtf8Bom(begin, end), end, maxDepth, root)) {
        thread_local TextCache texts;
        parsers.setBusy(true);
        t_textCache = &texts;
        const auto done = [&] {
            parsers.setBusy(!outer);
            if (outer) {
                t_textCache = nullptr;
                texts.clear();
                parsers.trim();
            }
        };
        try {
            onDocument(DomNode(root));
            done();
            return;
        } catch (const LeaveToTree &) {
            done();
        } catch (...) {
            done();
            throw;
        }
    }
    onTree(parseGuarded(begin, end, maxDepth));
}

Json toTree(DomNode v) { return FromSimdjson(1 << 16).convert(v.element(), 0); }

QString cachedText(std::string_view s) { return t_textCache ? t_textCache->get(s) : detail::toQString(s); }

QString DomNode::textForm() const {
    switch (kind()) {
    case Kind::String:
        return qtext();
    case Kind::Null:
        return QStringLiteral("null");
    default:
        return json::textForm(toTree(*this));
    }
}

QString textForm(const Json &v) {
    switch (v.type()) {
    case Json::value_t::string:
        return toQString(v.get_ref<const std::string &>());
    case Json::value_t::null:
        return QStringLiteral("null");
    default:
        return toQString(v.dump(-1, ' ', false, Json::error_handler_t::replace));
    }
}

int shownTextBound(std::string_view key) {
    // Names, titles and labels a card, a row or a heading shows on a line or
    // two; prose a detail page shows whole.
    static constexpr std::string_view names[] = {
        "Name",          "SeriesName",    "SeasonName",         "OriginalTitle",  "SortName",
        "CollectionName", "Album",        "AlbumArtist",        "Role",           "Genres",
        "Studios",       "Taglines",      "Tagline",            "ServerName",     "ProviderName",
        "SearchProviderName", "DisambiguationComment", "OfficialRating", "Status", "Title",
        "DisplayTitle",  "Header",        "animeTitle",         "episodeTitle",   "typeDescription"};
    static constexpr std::string_view prose[] = {"Overview", "Text", "summary"};
    for (std::string_view k : names)
        if (k == key)
            return kShownNameChars;
    for (std::string_view k : prose)
        if (k == key)
            return kShownProseChars;
    return 0;
}

QString cutText(std::string_view utf8, int maxChars) {
    // A character begins at every byte that is not a continuation byte
    // (10xxxxxx); a four-byte character becomes one surrogate pair, kept whole.
    int chars = 0;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        if ((static_cast<unsigned char>(utf8[i]) & 0xC0) == 0x80)
            continue;
        if (chars == maxChars)
            return detail::toQString(utf8.substr(0, i)) + QChar(0x2026);
        ++chars;
    }
    return detail::toQString(utf8);
}

QString shownTextForm(const Json &v, std::string_view key) { return detail::shownTextForm(TreeNode(&v), key); }

QString wholeText(const Json &obj, std::string_view key, const QString &def) {
    const Json *v = member(obj, key);
    if (!v || v->is_null())
        return def;
    if (!v->is_string())
        detail::throwTypeError(key, "a string", v->type_name());
    return toQString(v->get_ref<const std::string &>());
}

// The tree's readers are the generic ones on TreeNode: one set of rules for
// the tree and the document.
QString textValue(const Json *v, std::string_view key, const QString &def) {
    return node::textValue(TreeNode(v), key, def);
}

std::optional<QString> optTextValue(const Json *v, std::string_view key) {
    return node::optTextValue(TreeNode(v), key);
}

std::optional<qint64> optIntValue(const Json *v, std::string_view key) {
    return node::optIntValue(TreeNode(v), key);
}

std::optional<bool> optFlagValue(const Json *v, std::string_view key) {
    return node::optFlagValue(TreeNode(v), key);
}

QString text(const Json &obj, std::string_view key, const QString &def) {
    return node::text(TreeNode(&obj), key, def);
}

std::optional<QString> optText(const Json &obj, std::string_view key) { return node::optText(TreeNode(&obj), key); }

std::optional<qint64> optInt(const Json &obj, std::string_view key) { return node::optInt(TreeNode(&obj), key); }

std::optional<bool> optFlag(const Json &obj, std::string_view key) { return node::optFlag(TreeNode(&obj), key); }

qint64 integer(const Json &obj, std::string_view key, qint64 def) { return node::integer(TreeNode(&obj), key, def); }

bool flag(const Json &obj, std::string_view key, bool def) { return node::flag(TreeNode(&obj), key, def); }

std::optional<double> optReal(const Json &obj, std::string_view key) { return node::optReal(TreeNode(&obj), key); }

std::optional<double> optNumber(const Json &obj, std::string_view key) {
    return node::optNumber(TreeNode(&obj), key);
}

std::optional<QString> imageTag(const Json &obj, std::string_view type, bool lenient) {
    return node::imageTag(TreeNode(&obj), type, lenient);
}

std::optional<QString> firstOf(const Json &obj, std::string_view key) { return node::firstOf(TreeNode(&obj), key); }

std::optional<QStringList> optTextList(const Json &obj, std::string_view key) {
    return node::optTextList(TreeNode(&obj), key);
}

std::optional<QDateTime> parseIsoDateTime(const QString &text) {
    static const QRegularExpression re(QStringLiteral(
        "^([+-]?\\d{4,6})-(\\d{2})-(\\d{2})"
        "(?:[T ](\\d{2})(?::?(\\d{2})(?::?(\\d{2})(?:[.,](\\d+))?)?)?)?"
        "\\s*(Z|z|[+-]\\d{2}(?::?\\d{2})?)?$"));
    const auto m = re.match(text.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    const int year = m.captured(1).toInt();
    const int month = m.captured(2).toInt();
    const int day = m.captured(3).toInt();
    const int hour = m.captured(4).isEmpty() ? 0 : m.captured(4).toInt();
    const int minute = m.captured(5).isEmpty() ? 0 : m.captured(5).toInt();
    const int second = m.captured(6).isEmpty() ? 0 : m.captured(6).toInt();
    // Only the first six fraction digits count; Qt keeps milliseconds of them.
    const QString fraction = (m.captured(7) + QStringLiteral("000000")).left(6);
    const int msec = fraction.left(3).toInt();

    const QDate date(year, month, day);
    if (!date.isValid() || hour > 24 || minute > 59 || second > 59)
        return std::nullopt;
    const QString zone = m.captured(8);
    const Qt::TimeSpec timeSpec = zone.isEmpty() ? Qt::LocalTime : Qt::UTC;
    QDateTime dt;
    if (hour == 24) {
        if (minute || second || fraction.toInt())
            return std::nullopt;
        dt = QDateTime(date.addDays(1), QTime(0, 0), timeSpec);
    } else {
        dt = QDateTime(date, QTime(hour, minute, second, msec), timeSpec);
    }
    if (zone.isEmpty() || zone == QLatin1String("Z") || zone == QLatin1String("z"))
        return dt;
    const int sign = zone.startsWith(QLatin1Char('-')) ? -1 : 1;
    QString digits = zone.mid(1);
    digits.remove(QLatin1Char(':'));
    const int offH = digits.left(2).toInt();
    const int offM = digits.size() > 2 ? digits.mid(2, 2).toInt() : 0;
    if (offH > 23 || offM > 59)
        return std::nullopt;
    dt = dt.addSecs(-sign * (offH * 3600 + offM * 60));
    return dt;
}

} // namespace noxa::json
