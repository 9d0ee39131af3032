#pragma once

// simdjson's document as a node of json_node.h. Only the model readers'
// sources include this header (it brings in simdjson); everyone else sees the
// class declared, never defined.

#include "core/api/models/json_node.h"

#include <simdjson.h>

#include <cmath>
#include <memory>

namespace noxa::json {

// Thrown by a node when the document hides what the JSON library would make of
// the text (a negative zero): the caller reads the body through the tree.
struct LeaveToTree {};

// A string of the document as QString. While a reader works on a document,
// short texts are kept in a small per-thread table and handed out shared: a
// page repeats its types, codecs, languages and genres thousands of times,
// and one allocation each would cost more than all the reading.
QString cachedText(std::string_view s);

// A value of simdjson's document (valid while the document lives), or a
// missing member.
class DomNode {
public:
    DomNode() = default;
    explicit DomNode(simdjson::dom::element e) : m_e(e), m_present(true) {}

    bool present() const { return m_present; }
    simdjson::dom::element element() const { return m_e; }
    Kind kind() const {
        using simdjson::dom::element_type;
        switch (m_e.type()) {
        case element_type::OBJECT:
            return Kind::Object;
        case element_type::ARRAY:
            return Kind::Array;
        case element_type::STRING:
            return Kind::String;
        case element_type::BOOL:
            return Kind::Boolean;
        case element_type::INT64:
            return m_e.get_int64().value_unsafe() >= 0 ? Kind::Unsigned : Kind::Integer;
        case element_type::UINT64:
            return Kind::Unsigned;
        case element_type::DOUBLE: {
            const double v = m_e.get_double().value_unsafe();
            if (v == 0 && std::signbit(v))
                throw LeaveToTree{};
            return Kind::Real;
        }
        case element_type::NULL_VALUE:
            return Kind::Null;
        }
        throw LeaveToTree{};
    }
    const char *typeName() const {
        switch (kind()) {
        case Kind::Null:
            return "null";
        case Kind::Object:
            return "object";
        case Kind::Array:
            return "array";
        case Kind::String:
            return "string";
        case Kind::Boolean:
            return "boolean";
        default:
            return "number";
        }
    }
    std::string_view str() const { return m_e.get_string().value_unsafe(); }
    QString qtext() const { return cachedText(str()); }
    std::uint64_t u64() const {
        return m_e.type() == simdjson::dom::element_type::UINT64 ? m_e.get_uint64().value_unsafe()
                                                                  : std::uint64_t(m_e.get_int64().value_unsafe());
    }
    std::int64_t i64() const {
        return m_e.type() == simdjson::dom::element_type::UINT64 ? std::int64_t(m_e.get_uint64().value_unsafe())
                                                                  : m_e.get_int64().value_unsafe();
    }
    double real() const { return m_e.get_double().value_unsafe(); }
    bool boolean() const { return m_e.get_bool().value_unsafe(); }
    std::size_t size() const {
        if (m_e.type() == simdjson::dom::element_type::ARRAY) {
            const simdjson::dom::array array = m_e.get_array().value_unsafe();
            return array.size();
        }
        const simdjson::dom::object object = m_e.get_object().value_unsafe();
        return object.size();
    }
    bool empty() const { return size() == 0; }
    DomNode front() const {
        const simdjson::dom::array array = m_e.get_array().value_unsafe();
        return DomNode(*array.begin());
    }
    template <typename F>
    void forEach(F &&f) const {
        const simdjson::dom::array array = m_e.get_array().value_unsafe();
        for (simdjson::dom::element e : array)
            f(DomNode(e));
    }
    template <typename F>
    void forEachMember(F &&f) const {
        const simdjson::dom::object object = m_e.get_object().value_unsafe();
        for (const simdjson::dom::key_value_pair kv : object)
            f(kv.key, DomNode(kv.value));
    }
    // A repeated key gives its last value, as in the tree.
    DomNode member(std::string_view key) const {
        DomNode found;
        if (!m_present || m_e.type() != simdjson::dom::element_type::OBJECT)
            return found;
        const simdjson::dom::object object = m_e.get_object().value_unsafe();
        for (const simdjson::dom::key_value_pair kv : object) {
            if (kv.key == key)
                found = DomNode(kv.value);
        }
        return found;
    }
    QString textForm() const;

private:
    simdjson::dom::element m_e;
    bool m_present = false;
};

// The members of one object that a reader wants, gathered in one pass over
// the object (a repeated key keeps its last value); other keys go to a scan.
class DomObjectView {
public:
    DomObjectView(DomNode v, const KeySet &keys) : m_node(v), m_keys(&keys) {
        if (!v.present() || v.element().type() != simdjson::dom::element_type::OBJECT)
            return;
        m_object = true;
        const simdjson::dom::object object = v.element().get_object().value_unsafe();
        for (const simdjson::dom::key_value_pair kv : object) {
            const int slot = keys.slotOf(kv.key);
            if (slot >= 0) {
                std::construct_at(&m_slots[std::size_t(slot)].e, kv.value);
                m_found |= std::uint64_t(1) << slot;
            }
        }
    }
    DomNode member(std::string_view key) const {
        if (!m_object)
            return DomNode();
        const int slot = m_keys->slotOf(key);
        if (slot < 0)
            return m_node.member(key);
        return m_found & (std::uint64_t(1) << slot) ? DomNode(m_slots[std::size_t(slot)].e) : DomNode();
    }

private:
    DomNode m_node;
    const KeySet *m_keys;
    bool m_object = false;
    std::uint64_t m_found = 0;
    // Left unset: only the slots marked in m_found are ever read.
    union Slot {
        Slot() {}
        simdjson::dom::element e;
    };
    std::array<Slot, KeySet::kMaxKeys> m_slots;
};

inline DomObjectView objectView(DomNode v, const KeySet &keys) { return DomObjectView(v, keys); }

// The tree the JSON library's parser makes of the same text, for one value.
// Throws LeaveToTree where the document hides the text's form.
Json toTree(DomNode v);

} // namespace noxa::json
