#pragma once

#include "core/api/models/json_read.h"
#include "core/danmu_api/utils/site_json.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <memory>
#include <new>
#include <type_traits>
#include <optional>
#include <string_view>
#include <vector>

// Reading large site answers (thousands of comments) without building a JSON
// document: the text is checked once (strict UTF-8, standard JSON, bounded
// nesting), then values are read in place as views into it. A general document
// of such an answer costs more than the comments themselves.
namespace noxa::site {

class JsonDocument;

class JsonView {
public:
    enum class Kind : char { Absent, Null, Bool, Number, String, Object, Array };

    // Nesting deeper than this is refused: the limit of every body from outside.
    static constexpr int kMaxDepth = json::kMaxJsonDepth;

    JsonView() = default;

    Kind kind() const { return m_kind; }
    bool isAbsent() const { return m_kind == Kind::Absent; }
    // Absent or null: "no value" for a site's optional members.
    bool isMissing() const { return m_kind == Kind::Absent || m_kind == Kind::Null; }
    bool isObject() const { return m_kind == Kind::Object; }
    bool isArray() const { return m_kind == Kind::Array; }
    bool isString() const { return m_kind == Kind::String; }
    bool isNumber() const { return m_kind == Kind::Number; }
    // A number written without fraction or exponent.
    bool isInteger() const;
    std::string_view raw() const { return m_raw; }

    // A member of an object (the last of that name); Absent otherwise.
    JsonView operator[](std::string_view key) const;
    // Elements of an array or members of an object, in order.
    std::vector<JsonView> elements() const;
    struct Member;
    std::vector<Member> members() const;

    // Integers as written, clamped to 64 bits; nothing for any other kind.
    std::optional<qint64> integer() const;
    // Any number as a real; nothing for any other kind.
    std::optional<double> real() const;
    std::optional<bool> boolean() const;
    // Texts unescaped, numbers in decimal (whole reals as "12.0"), booleans
    // as "true"/"false"; nothing when missing. Objects and arrays give
    // their JSON text.
    std::optional<QString> text() const;
    // Appends what text() gives to `out`, without a string of its own when the
    // value is a text without escapes or an integer; false (and nothing
    // appended) when missing.
    bool appendText(QString &out) const;
    // A text of 1 to 18 ASCII digits as its number, read without making a
    // string; nothing for anything else (then read the text).
    std::optional<qint64> digitsInText() const;
    // A text's UTF-8 with escapes resolved: a view into the document when it
    // has none, else into `scratch` (lone surrogates become U+FFFD, as in
    // text()). Nothing for any other kind.
    std::optional<std::string_view> utf8(std::string &scratch) const;

    // Where each container of the text ends, found while checking it, so that
    // stepping over a container costs a lookup instead of a scan. Containers
    // are numbered in the order they open; `after` is the number of the first
    // one that opens after this one closes, so a walk over the members of a
    // container knows each child's number without searching.
    // The ends of keys and scalar values are kept the same way, in the order
    // they stand in the text: a container knows the number of its first and
    // of the first after it, so a walk reads each end instead of scanning
    // strings (a string holding JSON can be most of an answer).
    struct Container {
        std::uint32_t start, end, after;
        std::uint32_t firstEnd, afterEnd;
    };
    struct Index {
        const char *base = nullptr;
        std::vector<Container> containers;
        std::vector<std::uint32_t> ends; // offsets in the text
    };

private:
    JsonView(Kind kind, std::string_view raw, const Index *index, std::uint32_t slot)
        : m_kind(kind), m_slot(slot), m_raw(raw), m_index(index) {}
    friend struct JsonViewAccess;
    friend class JsonCursor;

    Kind m_kind = Kind::Absent;
    std::uint32_t m_slot = 0; // a container's number in the index
    std::string_view m_raw;
    const Index *m_index = nullptr;
};

// Steps through the elements of an array or the members of an object, in
// order, without collecting them first. Anything else has nothing to step.
class JsonCursor {
public:
    explicit JsonCursor(const JsonView &container);
    // The next value (and, in an object, its key as written); false at the end.
    bool next(JsonView &value, std::string_view *key = nullptr);

private:
    std::string_view m_raw;
    const JsonView::Index *m_index = nullptr;
    std::size_t m_pos = 0;
    std::uint32_t m_slot = 0; // number of the next container among the children
    std::uint32_t m_end = 0;  // number of the next end among the children
    std::size_t m_offset = 0; // of m_raw in the indexed text
    bool m_object = false;
    bool m_done = true;
};

// A checked JSON text: complete, standard JSON in strict UTF-8 (a leading
// byte order mark passed over), nested at most JsonView::kMaxDepth deep. The text must outlive the document and every
// view taken from it.
class JsonDocument {
public:
    static std::optional<JsonDocument> parse(std::string_view text);
    // A comment answer that must be JSON; throws (`what` + " is not JSON").
    // The bytes must outlive the document.
    static JsonDocument require(const QByteArray &body, const char *what);
    JsonView root() const { return m_root; }

private:
    std::unique_ptr<JsonView::Index> m_index;
    JsonView m_root;
};

struct JsonView::Member {
    std::string_view key; // as written, without quotes (escapes kept)
    JsonView value;
};

// The members of one object, indexed once so that reading several of them
// does not scan the object again for each. A comment has about a dozen
// members: those are kept in place, so indexing one allocates nothing.
class JsonFields {
public:
    explicit JsonFields(const JsonView &object);
    JsonFields(const JsonFields &other) { copyFrom(other); }
    JsonFields &operator=(const JsonFields &other) {
        if (this != &other)
            copyFrom(other);
        return *this;
    }
    // The last member of that name; Absent when there is none.
    JsonView operator[](std::string_view key) const {
        // Length first: most keys of a comment differ there.
        for (std::size_t k = m_count; k-- > 0;) {
            const JsonView::Member &m = at(k);
            if (m.key.size() == key.size() && sameBytes(m.key.data(), key.data(), key.size()))
                return m.value;
        }
        return {};
    }

private:
    // Keys are a few bytes long: a loop costs less than a call to memcmp.
    static bool sameBytes(const char *a, const char *b, std::size_t n) {
        for (std::size_t k = 0; k < n; ++k) {
            if (a[k] != b[k])
                return false;
        }
        return true;
    }
    static constexpr std::size_t kInPlace = 16;
    static_assert(std::is_trivially_copyable_v<JsonView::Member> && std::is_trivially_destructible_v<JsonView::Member>);
    const JsonView::Member &at(std::size_t k) const {
        return k < kInPlace ? std::launder(reinterpret_cast<const JsonView::Member *>(m_inPlace))[k] : m_more[k - kInPlace];
    }
    void copyFrom(const JsonFields &other);

    // Left uninitialised past m_count: filling it would cost more than the reads.
    alignas(JsonView::Member) unsigned char m_inPlace[kInPlace * sizeof(JsonView::Member)];
    std::vector<JsonView::Member> m_more;
    std::size_t m_count = 0;
};

// What a comment list does with an element that is not an object.
enum class OtherElements { Skip, Fail };

// The walk every JSON comment list of the sites shares: an absent list gives
// nothing, a member of another kind than a list throws SiteKindError, and each
// object element whose `contentKey` text is not empty is handed to
// `each(fields, content)` in order. Other elements are skipped (or, with
// OtherElements::Fail, a non-object throws). Returns the number of elements,
// skipped ones included.
template <typename Each>
std::size_t forEachComment(const JsonView &list, const char *what, Each &&each,
                           OtherElements others = OtherElements::Skip, std::string_view contentKey = "content") {
    if (list.isMissing())
        return 0;
    if (!list.isArray())
        throw SiteKindError(std::string(what) + " is not a list");
    std::size_t count = 0;
    JsonCursor cursor(list);
    JsonView element;
    while (cursor.next(element)) {
        ++count;
        if (!element.isObject()) {
            if (others == OtherElements::Fail)
                throw SiteKindError("a comment is not an object");
            continue;
        }
        const JsonFields fields(element);
        QString content = fields[contentKey].text().value_or(QString());
        if (!content.isEmpty())
            each(fields, std::move(content));
    }
    return count;
}

// True when `number` is already what realText prints for its value: at
// least 1, with a fraction that ends in a non-zero digit, and at most 15
// digits (two such decimals are never the same double, so none shorter
// reads back the same).
inline bool isShortestDecimal(std::string_view number) {
    if (number.empty() || number.front() < '1' || number.front() > '9' || number.back() < '1' || number.back() > '9')
        return false;
    std::size_t digits = 0, points = 0;
    for (const char ch : number) {
        if (ch == '.')
            ++points;
        else if (ch >= '0' && ch <= '9')
            ++digits;
        else
            return false;
    }
    return points == 1 && digits <= 15;
}

// A comment's "id" as text; for a site that sends none, the episode id and the
// time as the site's scripts print it ("7001_12.5"). `written` is the time as
// the answer wrote it, when `time` is that number's value: a shortest
// decimal is then copied rather than printed again.
inline QString commentIdOr(const JsonFields &c, const QString &episodeId, double time, std::string_view written = {}) {
    if (auto id = c["id"].text())
        return std::move(*id);
    if (isShortestDecimal(written)) {
        QString out;
        out.reserve(episodeId.size() + 1 + qsizetype(written.size()));
        out.append(episodeId).append(QLatin1Char('_')).append(QLatin1StringView(written.data(), qsizetype(written.size())));
        return out;
    }
    return episodeId + QLatin1Char('_') + realText(time);
}

// The site tag followed by the writer's id, or "anonymous" when there is none.
inline QString taggedUser(const QString &tag, const JsonFields &c, std::string_view key) {
    QString out;
    out.reserve(tag.size() + 24);
    out.append(tag);
    if (!c[key].appendText(out))
        out.append(QLatin1StringView("anonymous"));
    return out;
}

} // namespace noxa::site
