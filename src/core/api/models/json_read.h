#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <functional>
#include <optional>
#include <type_traits>
#include <stdexcept>
#include <string_view>
#include <utility>
#include <vector>

namespace noxa {

// The server's JSON keeps its key order and tells integers from reals, which
// both matter here (ordered request bodies, "RunTimeTicks": 1.5 must fail).
using Json = nlohmann::ordered_json;

// A value of the wrong JSON type in a server record. It carries no user
// message: callers treat it as a failed read, not as something to show.
class JsonTypeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A body from outside that is not JSON, or that nests deeper than we read.
class JsonParseError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Pairs of optional text maps keep the server's order; QMap would sort them.
using TextPairs = std::vector<std::pair<QString, QString>>;

namespace json {

inline QString toQString(const std::string &s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }
inline std::string toStd(const QString &s) { return s.toStdString(); }

// Writers for toJson: a member is written only when the value is present, so a
// written record reads back with the same absent members.
inline void putIfPresent(Json &j, const char *key, const std::optional<QString> &v) {
    if (v)
        j[key] = toStd(*v);
}
inline void putIfPresent(Json &j, const char *key, const std::optional<QStringList> &v) {
    if (!v)
        return;
    Json arr = Json::array();
    for (const auto &s : *v)
        arr.push_back(toStd(s));
    j[key] = std::move(arr);
}
template <typename N>
    requires std::is_arithmetic_v<N>
inline void putIfPresent(Json &j, const char *key, const std::optional<N> &v) {
    if (v)
        j[key] = *v;
}

// Member lookup with exact (case-sensitive) key comparison. Returns null for a
// missing member or when `obj` is not an object.
const Json *member(const Json &obj, std::string_view key);

// Member that is present and not JSON null.
inline const Json *present(const Json &obj, std::string_view key) {
    const Json *v = member(obj, key);
    return (v && !v->is_null()) ? v : nullptr;
}

// Deeper than any real answer: the library writes and compares nested values
// recursively, so a hostile body nested tens of thousands of levels deep would
// overflow the stack long after the parse itself succeeded.
inline constexpr int kMaxJsonDepth = 256;

// The one way a body from outside (a server, a site, a socket) becomes JSON:
// strict UTF-8 (a leading byte order mark passed over: utf8_bom.h), and at
// most kMaxJsonDepth levels of arrays and objects.
// Throws JsonParseError.
Json parseGuarded(const char *begin, const char *end, int maxDepth = kMaxJsonDepth);
inline Json parseGuarded(std::string_view text, int maxDepth = kMaxJsonDepth) {
    return parseGuarded(text.data(), text.data() + text.size(), maxDepth);
}

class DomNode; // simdjson's document as a reader's node (json_dom.h)

// The same guarded reading, handing the body to a reader without building the
// tree: `onDocument` gets simdjson's document of the text (valid only during
// the call). When simdjson refuses the text, or the reader meets a value whose
// written form the document hides, `onTree` gets what parseGuarded makes of it
// instead (or parseGuarded's JsonParseError is thrown). The reader's own
// errors pass through.
void readGuarded(const char *begin, const char *end, const std::function<void(const DomNode &)> &onDocument,
                 const std::function<void(const Json &)> &onTree, int maxDepth = kMaxJsonDepth);

// readGuarded for a reader written once for both forms (a generic lambda, or
// a record's fromJson overloads): returns what it returns.
template <typename Read>
auto readGuardedInto(const char *begin, const char *end, Read &&read, int maxDepth = kMaxJsonDepth) {
    using R = std::decay_t<decltype(read(std::declval<const Json &>()))>;
    std::optional<R> out;
    readGuarded(
        begin, end, [&](const DomNode &root) { out.emplace(read(root)); },
        [&](const Json &tree) { out.emplace(read(tree)); }, maxDepth);
    return std::move(*out);
}

// The nesting depth of JSON text, counted without parsing it (brackets inside
// strings do not count); stops counting once `limit` is passed.
int nestingDepth(const char *begin, const char *end, int limit);

// What one text from outside may cost once shown. A name or title longer
// than a page can show, or an overview longer than a few screens, is cut
// when a record is read: a server sending megabytes in every name would
// otherwise have each one laid out and drawn. The bound goes by the member's
// key (the table in json_read.cpp), and every text reader of this file and
// json_node.h applies it, so no model repeats it. 0: kept whole.
inline constexpr int kShownNameChars = 500;
inline constexpr int kShownProseChars = 5000;
int shownTextBound(std::string_view key);
// `utf8` (valid UTF-8) cut after `maxChars` characters, never inside one,
// with "…" marking the cut; whole when it is not longer.
QString cutText(std::string_view utf8, int maxChars);
// textForm of a member's value with the bound of its key (a toast's text).
QString shownTextForm(const Json &v, std::string_view key);
// The whole text of a member, as `text` reads it but never cut: for a form
// that sends what it read back to the server (the metadata editor).
QString wholeText(const Json &obj, std::string_view key, const QString &def = QString());

// The "text form" of any JSON value: strings as they are, numbers and flags in
// their plain decimal/literal form, null as "null", containers as compact JSON.
QString textForm(const Json &v);

// text, default given: a missing or null value gives the default; a present
// value must be a string.
QString text(const Json &obj, std::string_view key, const QString &def = QString());
// optional text / integer / flag: missing or null leaves it absent; a present
// value must be a string / an integer written without fraction / a boolean.
std::optional<QString> optText(const Json &obj, std::string_view key);
std::optional<qint64> optInt(const Json &obj, std::string_view key);
std::optional<bool> optFlag(const Json &obj, std::string_view key);
// integer with a default; a present value must be an integer.
qint64 integer(const Json &obj, std::string_view key, qint64 def = 0);
// flag with a default; a present value must be a boolean.
bool flag(const Json &obj, std::string_view key, bool def = false);
// optional real: any number is taken; anything else leaves it absent (never fails).
std::optional<double> optReal(const Json &obj, std::string_view key);
// optional number: a present, non-null value must be a number.
std::optional<double> optNumber(const Json &obj, std::string_view key);

// The same readers on a value that was already looked up (null = missing).
QString textValue(const Json *v, std::string_view key, const QString &def = QString());
std::optional<QString> optTextValue(const Json *v, std::string_view key);
std::optional<qint64> optIntValue(const Json *v, std::string_view key);
std::optional<bool> optFlagValue(const Json *v, std::string_view key);

// PascalCase key first, then its lowerCamel twin when the first is missing or null.
inline const Json *eitherKey(const Json &obj, std::string_view pascal, std::string_view camel) {
    if (const Json *v = present(obj, pascal))
        return v;
    return member(obj, camel);
}

// Member `type` of the "ImageTags" object. A present, non-null ImageTags must
// be an object (the read fails otherwise) unless `lenient` is set.
std::optional<QString> imageTag(const Json &obj, std::string_view type, bool lenient = false);
// First element of array `key` as text; nothing for a missing, non-array or empty value.
std::optional<QString> firstOf(const Json &obj, std::string_view key);

// optional list of records: each element read with `read`; a non-object
// element is read as an empty object; a missing or non-array value is absent.
template <typename R, typename F>
std::optional<QList<R>> optList(const Json &obj, std::string_view key, F &&read) {
    const Json *v = member(obj, key);
    if (!v || !v->is_array())
        return std::nullopt;
    static const Json empty = Json::object();
    QList<R> out;
    out.reserve(qsizetype(v->size()));
    for (const Json &e : *v)
        out.append(read(e.is_object() ? e : empty));
    return out;
}

// optional list of text: each element in its text form.
std::optional<QStringList> optTextList(const Json &obj, std::string_view key);

// ISO 8601 date and time; a zone designator gives a UTC date-time, none a local
// one with the clock reading as written. Any fraction length; nothing on failure.
std::optional<QDateTime> parseIsoDateTime(const QString &text);

} // namespace json
} // namespace noxa
