#pragma once

// The reading rules of json_read.h, written once for both forms a body can
// take: the JSON library's tree (`TreeNode`) and simdjson's document
// (`DomNode`, json_dom.h). A model reader written against these templates
// gives the same record, and the same error, from either form; large pages are
// read straight from the document without building the tree first.
//
// A node type V offers: present() (false for a missing member), kind(),
// typeName() (the JSON library's name of its type), str(), u64(), i64(),
// qtext() (a string as QString), real(), boolean(), size(), empty(), front(), forEach(f), forEachMember(f),
// member(key) (exact key; a repeated key gives its last value; missing when V
// is no object) and textForm().

#include "core/api/models/json_read.h"

#include <array>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

namespace noxa::json {

// The JSON library's kinds of value; numbers as it reads them (a non-negative
// integer is Unsigned, a negative one Integer).
enum class Kind : std::uint8_t { Null, Object, Array, String, Boolean, Integer, Unsigned, Real };

// A value of the JSON library's tree, or a missing member.
class TreeNode {
public:
    TreeNode() = default;
    explicit TreeNode(const Json *v) : m_v(v) {}

    bool present() const { return m_v != nullptr; }
    const Json *tree() const { return m_v; }
    Kind kind() const {
        switch (m_v->type()) {
        case Json::value_t::object:
            return Kind::Object;
        case Json::value_t::array:
            return Kind::Array;
        case Json::value_t::string:
            return Kind::String;
        case Json::value_t::boolean:
            return Kind::Boolean;
        case Json::value_t::number_integer:
            return Kind::Integer;
        case Json::value_t::number_unsigned:
            return Kind::Unsigned;
        case Json::value_t::number_float:
            return Kind::Real;
        default:
            return Kind::Null;
        }
    }
    const char *typeName() const { return m_v->type_name(); }
    std::string_view str() const { return m_v->get_ref<const std::string &>(); }
    QString qtext() const { return json::toQString(m_v->get_ref<const std::string &>()); }
    std::uint64_t u64() const { return m_v->get<std::uint64_t>(); }
    std::int64_t i64() const { return m_v->get<std::int64_t>(); }
    double real() const { return m_v->get<double>(); }
    bool boolean() const { return m_v->get<bool>(); }
    std::size_t size() const { return m_v->size(); }
    bool empty() const { return m_v->empty(); }
    TreeNode front() const { return TreeNode(&m_v->front()); }
    template <typename F>
    void forEach(F &&f) const {
        for (const Json &e : *m_v)
            f(TreeNode(&e));
    }
    template <typename F>
    void forEachMember(F &&f) const {
        for (auto it = m_v->begin(); it != m_v->end(); ++it)
            f(std::string_view(it.key()), TreeNode(&it.value()));
    }
    TreeNode member(std::string_view key) const { return m_v ? TreeNode(json::member(*m_v, key)) : TreeNode(); }
    QString textForm() const { return json::textForm(*m_v); }

private:
    const Json *m_v = nullptr;
};

class DomNode;

// The keys a reader looks up in one kind of object. simdjson's document keeps
// members in a list: the reader's object view collects the wanted ones in one
// pass instead of scanning the list once per key.
class KeySet {
public:
    static constexpr int kMaxKeys = 64;
    KeySet(std::initializer_list<std::string_view> keys);
    int size() const { return m_count; }
    // Slot of `key`, or -1 when the set does not hold it.
    int slotOf(std::string_view key) const {
        if (key.empty())
            return -1;
        for (unsigned h = hash(key);; h = (h + 1) & (kTable - 1)) {
            const int slot = m_table[h];
            if (slot < 0)
                return -1;
            if (m_keys[std::size_t(slot)] == key)
                return slot;
        }
    }

private:
    static constexpr unsigned kTable = 256;
    static unsigned hash(std::string_view key) {
        return (unsigned(key.size()) * 131u + unsigned(static_cast<unsigned char>(key.front())) * 31u +
                unsigned(static_cast<unsigned char>(key.back())) * 7u +
                unsigned(static_cast<unsigned char>(key[key.size() / 2]))) &
               (kTable - 1);
    }
    std::array<std::string_view, kMaxKeys> m_keys{};
    std::array<std::int8_t, kTable> m_table{};
    int m_count = 0;
};

// The tree already finds members by exact key; its view is the node itself.
inline TreeNode objectView(TreeNode v, const KeySet &) { return v; }

namespace detail {

[[noreturn]] void throwTypeError(std::string_view key, const char *expected, const char *got);
[[noreturn]] void throwOutOfRange(std::string_view key);

inline QString toQString(std::string_view s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

// A string node's text, cut to the bound of `key` (json_read.h). A text whose
// UTF-8 form is within the bound has no more characters than that: the common
// case costs one length test.
template <typename V>
QString shownText(const V &v, std::string_view key) {
    const int bound = shownTextBound(key);
    if (bound > 0) {
        const std::string_view s = v.str();
        if (s.size() > std::size_t(bound))
            return cutText(s, bound);
    }
    return v.qtext();
}

// Any node's text form, cut the same way.
template <typename V>
QString shownTextForm(const V &v, std::string_view key) {
    if (v.kind() == Kind::String)
        return shownText(v, key);
    QString form = v.textForm();
    const int bound = shownTextBound(key);
    if (bound > 0 && form.size() > bound)
        form = cutText(form.toStdString(), bound);
    return form;
}

template <typename V>
qint64 toInt64(const V &v, std::string_view key) {
    if (v.kind() == Kind::Unsigned) {
        const auto u = v.u64();
        if (u > std::uint64_t(std::numeric_limits<qint64>::max()))
            throwOutOfRange(key);
        return qint64(u);
    }
    return v.i64();
}

template <typename V>
bool isNumber(const V &v) {
    const Kind k = v.kind();
    return k == Kind::Integer || k == Kind::Unsigned || k == Kind::Real;
}

template <typename V>
double toReal(const V &v) {
    switch (v.kind()) {
    case Kind::Integer:
        return double(v.i64());
    case Kind::Unsigned:
        return double(v.u64());
    default:
        return v.real();
    }
}

} // namespace detail

// The readers of json_read.h on any node type; `o` is a node or an object view.
namespace node {

template <typename V>
bool missingOrNull(const V &v) {
    return !v.present() || v.kind() == Kind::Null;
}

template <typename O>
auto present(const O &o, std::string_view key) {
    auto v = o.member(key);
    return missingOrNull(v) ? decltype(v)() : v;
}

template <typename O>
auto eitherKey(const O &o, std::string_view pascal, std::string_view camel) {
    auto v = o.member(pascal);
    return missingOrNull(v) ? o.member(camel) : v;
}

template <typename V>
QString textValue(const V &v, std::string_view key, const QString &def = QString()) {
    if (missingOrNull(v))
        return def;
    if (v.kind() != Kind::String)
        detail::throwTypeError(key, "a string", v.typeName());
    return detail::shownText(v, key);
}

template <typename V>
std::optional<QString> optTextValue(const V &v, std::string_view key) {
    if (missingOrNull(v))
        return std::nullopt;
    if (v.kind() != Kind::String)
        detail::throwTypeError(key, "a string", v.typeName());
    return detail::shownText(v, key);
}

template <typename V>
std::optional<qint64> optIntValue(const V &v, std::string_view key) {
    if (missingOrNull(v))
        return std::nullopt;
    const Kind k = v.kind();
    if (k != Kind::Integer && k != Kind::Unsigned)
        detail::throwTypeError(key, "an integer", v.typeName());
    return detail::toInt64(v, key);
}

template <typename V>
std::optional<bool> optFlagValue(const V &v, std::string_view key) {
    if (missingOrNull(v))
        return std::nullopt;
    if (v.kind() != Kind::Boolean)
        detail::throwTypeError(key, "a boolean", v.typeName());
    return v.boolean();
}

template <typename O>
QString text(const O &o, std::string_view key, const QString &def = QString()) {
    return textValue(o.member(key), key, def);
}
template <typename O>
std::optional<QString> optText(const O &o, std::string_view key) {
    return optTextValue(o.member(key), key);
}
template <typename O>
std::optional<qint64> optInt(const O &o, std::string_view key) {
    return optIntValue(o.member(key), key);
}
template <typename O>
std::optional<bool> optFlag(const O &o, std::string_view key) {
    return optFlagValue(o.member(key), key);
}
template <typename O>
qint64 integer(const O &o, std::string_view key, qint64 def = 0) {
    return optInt(o, key).value_or(def);
}
template <typename O>
bool flag(const O &o, std::string_view key, bool def = false) {
    return optFlag(o, key).value_or(def);
}

template <typename O>
std::optional<double> optReal(const O &o, std::string_view key) {
    const auto v = o.member(key);
    if (!v.present() || !detail::isNumber(v))
        return std::nullopt;
    return detail::toReal(v);
}

template <typename O>
std::optional<double> optNumber(const O &o, std::string_view key) {
    const auto v = o.member(key);
    if (missingOrNull(v))
        return std::nullopt;
    if (!detail::isNumber(v))
        detail::throwTypeError(key, "a number", v.typeName());
    return detail::toReal(v);
}

template <typename O>
std::optional<QString> imageTag(const O &o, std::string_view type, bool lenient = false) {
    const auto tags = present(o, "ImageTags");
    if (!tags.present())
        return std::nullopt;
    if (tags.kind() != Kind::Object) {
        if (lenient)
            return std::nullopt;
        detail::throwTypeError("ImageTags", "an object", tags.typeName());
    }
    return optTextValue(tags.member(type), type);
}

template <typename O>
std::optional<QString> firstOf(const O &o, std::string_view key) {
    const auto v = o.member(key);
    if (!v.present() || v.kind() != Kind::Array || v.empty())
        return std::nullopt;
    return optTextValue(v.front(), key);
}

template <typename O>
std::optional<QStringList> optTextList(const O &o, std::string_view key) {
    const auto v = o.member(key);
    if (!v.present() || v.kind() != Kind::Array)
        return std::nullopt;
    QStringList out;
    out.reserve(qsizetype(v.size()));
    v.forEach([&](const auto &e) { out.append(detail::shownTextForm(e, key)); });
    return out;
}

// A list element read as a record: a non-object reads as an empty object
// (in the document, a node without members, which reads the same).
inline TreeNode asObject(const TreeNode &v) {
    static const Json empty = Json::object();
    return v.kind() == Kind::Object ? v : TreeNode(&empty);
}
template <typename V>
V asObject(const V &v) {
    return v.kind() == Kind::Object ? v : V();
}

// A body's root as a node: the tree's root, or the document's.
inline TreeNode nodeOf(const Json &v) { return TreeNode(&v); }
inline const DomNode &nodeOf(const DomNode &v) { return v; }

// The argument a record's public fromJson overloads take for a node.
inline const Json &fromJsonArg(const TreeNode &v) { return *v.tree(); }
inline const DomNode &fromJsonArg(const DomNode &v) { return v; }

template <typename R, typename O, typename F>
std::optional<QList<R>> optList(const O &o, std::string_view key, F &&read) {
    const auto v = o.member(key);
    if (!v.present() || v.kind() != Kind::Array)
        return std::nullopt;
    QList<R> out;
    out.reserve(qsizetype(v.size()));
    v.forEach([&](const auto &e) { out.append(read(asObject(e))); });
    return out;
}

} // namespace node
} // namespace noxa::json
