#pragma once

#include "core/api/models/json_read.h"
#include "core/danmu_api/utils/site_json.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <memory>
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

    // Where each container of the text ends, found while checking it, so that
    // stepping over a container costs a lookup instead of a scan.
    struct Index {
        const char *base = nullptr;
        std::vector<std::pair<std::uint32_t, std::uint32_t>> containers; // start, end; by start
    };

private:
    JsonView(Kind kind, std::string_view raw, const Index *index) : m_kind(kind), m_raw(raw), m_index(index) {}
    friend struct JsonViewAccess;

    Kind m_kind = Kind::Absent;
    std::string_view m_raw;
    const Index *m_index = nullptr;
};

// A checked JSON text: complete, standard JSON in strict UTF-8, nested at
// most JsonView::kMaxDepth deep. The text must outlive the document and every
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
// does not scan the object again for each.
class JsonFields {
public:
    explicit JsonFields(const JsonView &object) : m_members(object.members()) {}
    // The last member of that name; Absent when there is none.
    JsonView operator[](std::string_view key) const {
        for (auto it = m_members.rbegin(); it != m_members.rend(); ++it) {
            if (it->key == key)
                return it->value;
        }
        return {};
    }

private:
    std::vector<JsonView::Member> m_members;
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
    const std::vector<JsonView> elements = list.elements();
    for (const JsonView &element : elements) {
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
    return elements.size();
}

// A comment's "id" as text; for a site that sends none, the episode id and the
// time as the site's scripts print it ("7001_12.5").
inline QString commentIdOr(const JsonFields &c, const QString &episodeId, double time) {
    if (auto id = c["id"].text())
        return std::move(*id);
    return episodeId + QLatin1Char('_') + realText(time);
}

// The site tag followed by the writer's id, or "anonymous" when there is none.
inline QString taggedUser(const QString &tag, const JsonFields &c, std::string_view key) {
    return tag + c[key].text().value_or(QStringLiteral("anonymous"));
}

} // namespace noxa::site
