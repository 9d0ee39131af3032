/*
 * Turns one JSON comment into a Danmaku value. The "p" text is split at its commas into six fields
 * and a rest: the fields give time, type and colour, and the rest may carry a source tag in
 * brackets. A wrong JSON type for the object, "p" or "m" throws DanmakuFormatError, whereas a
 * missing or unreadable number falls back to a default, so one bad number does not lose the
 * comment.
 */
#include "modules/danmaku/danmaku_model.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>

namespace noxa {
namespace {

std::string_view trimAscii(std::string_view s) {
    auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
    while (!s.empty() && isSpace(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && isSpace(s.back()))
        s.remove_suffix(1);
    return s;
}

// A field that does not read as a finite number keeps the default: a time of
// "nan" or "inf" would poison every later step that turns it into a second.
double readReal(std::string_view text, double fallback) {
    // std::from_chars accepts neither leading blanks nor a plus sign, so both are removed first.
    // The whole text must then be used up: " +12.5 " reads as 12.5, while "12.5s" gives the
    // fallback.
    text = trimAscii(text);
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    double v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size() || text.empty() || !std::isfinite(v))
        return fallback;
    return v;
}

// Empty text, "1.5" and a number too large for qint64 all give nullopt, which leaves the default
// to the caller.
std::optional<qint64> readInt(std::string_view text) {
    text = trimAscii(text);
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    qint64 v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size() || text.empty())
        return std::nullopt;
    return v;
}

// Besides CR and LF this looks for the UTF-8 forms of U+2028 and U+2029, the Unicode line and
// paragraph separators.
bool containsLineBreak(std::string_view s) {
    return s.find_first_of("\r\n") != std::string_view::npos || s.find("\xE2\x80\xA8") != std::string_view::npos
        || s.find("\xE2\x80\xA9") != std::string_view::npos;
}

QString fromUtf8(std::string_view s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

} // namespace

// Only the low 24 bits count, as red, green and blue: 16711680 is 0xFF0000 and gives (255, 0, 0).
// Going through an unsigned type keeps negative input defined, so -1 becomes white.
QColor Danmaku::intToColor(qint64 value) {
    const auto v = quint32(quint64(value) & 0xFFFFFFu);
    return QColor::fromRgb((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
}

Danmaku Danmaku::fromJson(const nlohmann::ordered_json &json) {
    if (!json.is_object())
        throw DanmakuFormatError("comment is not an object");
    Danmaku d;
    std::string_view p;
    if (auto it = json.find("p"); it != json.end()) {
        if (!it->is_string())
            throw DanmakuFormatError("\"p\" is not a text");
        // p, the fields and the rest are views into the string inside json, not copies; they are
        // valid because they are used only during this call.
        p = it->get_ref<const std::string &>();
    }
    if (auto it = json.find("m"); it != json.end()) {
        if (!it->is_string())
            throw DanmakuFormatError("\"m\" is not a text");
        d.message = fromUtf8(it->get_ref<const std::string &>());
    }
    // An id that is not a string is kept as its JSON text, so the number 123 becomes "123"; null
    // counts as absent.
    if (auto it = json.find("cid"); it != json.end() && !it->is_null())
        d.cid = it->is_string() ? fromUtf8(it->get_ref<const std::string &>()) : QString::fromStdString(it->dump());

    // Fields 0..5 are split off one by one; everything after the sixth comma is the rest.
    std::string_view fields[6];
    // "3.5,1,25,255" fills four fields and leaves hasRest false. Only a sixth comma creates a
    // rest, which may itself contain commas. An absent "p" still yields one empty field.
    int n = 0;
    std::string_view rest;
    bool hasRest = false;
    std::string_view cursor = p;
    while (true) {
        const auto comma = cursor.find(',');
        if (n < 6) {
            fields[n++] = cursor.substr(0, comma);
            if (comma == std::string_view::npos)
                break;
            cursor.remove_prefix(comma + 1);
        } else {
            rest = cursor;
            hasRest = true;
            break;
        }
    }

    d.time = n > 0 ? readReal(fields[0], 0.0) : 0.0;
    // An absent and an unreadable type both end as 1. Clamping before the cast stops a huge number
    // from wrapping into some other type.
    const auto mode = n > 1 ? readInt(fields[1]) : std::optional<qint64>(1);
    d.type = mode ? int(std::clamp<qint64>(*mode, std::numeric_limits<int>::min(), std::numeric_limits<int>::max())) : 1;
    const auto colour = n > 3 ? readInt(fields[3]) : std::optional<qint64>(16777215);
    d.color = intToColor(colour.value_or(16777215));

    d.source = QStringLiteral("Unknown");
    if (hasRest) {
        // The first "[" that has a "]" after it on the same line, up to the
        // nearest such "]": the lazy bracket pattern of the service's tags.
        auto open = rest.find('[');
        while (open != std::string_view::npos) {
            const auto close = rest.find(']', open + 1);
            if (close == std::string_view::npos)
                break;
            const auto inner = rest.substr(open + 1, close - open - 1);
            if (!containsLineBreak(inner)) {
                d.source = fromUtf8(inner);
                break;
            }
            // The search goes on just after the failed "[" and not after its "]", so in "[a", a
            // line break and "[b]" the inner tag is still found and the source is "b".
            open = rest.find('[', open + 1);
        }
    }
    return d;
}

QString Danmaku::toString() const {
    // The multi-argument arg() replaces all places in one pass, so a "%1" inside a message is
    // printed as it stands.
    return QStringLiteral("Danmaku{cid: %1, time: %2, type: %3, source: %4, message: %5}")
        .arg(cid, QString::number(time), QString::number(type), source, message);
}

} // namespace noxa
