/*
 * Reads the protobuf wire format of comment segments byte by byte. parseDanmaku walks the outer
 * message and hands each comment's bytes to parseElem, which collects the fields and builds a
 * DanmuComment; both rely on readVarint for tags, lengths and numbers. A tag holds the field
 * number above its lowest three bits and the wire type in those bits. The position moves only
 * forward and stays within the given size, and a fault ends the current loop while what was read
 * before it is kept.
 */
#include "core/danmu_api/sources/bilibili_segment.h"

#include "core/danmu_api/utils/utf8.h"

#include <algorithm>
#include <limits>

using namespace Qt::Literals::StringLiterals;

namespace noxa::bilibili_segment {
namespace {

// Limits instead of wrapping: 5000000000 as an int becomes 2147483647.
template <typename T>
T clampTo(qint64 v) {
    return T(std::clamp<qint64>(v, std::numeric_limits<T>::min(), std::numeric_limits<T>::max()));
}

} // namespace


std::optional<std::pair<quint64, std::size_t>> readVarint(const unsigned char *data, std::size_t size,
                                                                          std::size_t pos) {
    quint64 value = 0;
    for (int i = 0; i < 10; ++i) {
        if (pos >= size)
            return std::nullopt;
        const unsigned char b = data[pos++];
        // Seven bits per byte, lowest group first: AC 02 gives 44 + (2 << 7) = 300. In the tenth
        // byte the shift is 63, so only its lowest bit still fits.
        value |= quint64(b & 0x7F) << (7 * i);
        if (!(b & 0x80))
            return std::make_pair(value, pos);
    }
    return std::nullopt;
}

namespace {

// Skips one field's payload; false when it runs past the end.
bool skipField(const unsigned char *data, std::size_t size, std::size_t &pos, unsigned wire) {
    switch (wire) {
    case 0: {
        auto v = readVarint(data, size, pos);
        if (!v)
            return false;
        pos = v->second;
        return true;
    }
    case 1:
        if (size - pos < 8)
            return false;
        pos += 8;
        return true;
    case 5:
        if (size - pos < 4)
            return false;
        pos += 4;
        return true;
    default:
        return false;
    }
}

bool readText(const unsigned char *data, std::size_t len, QString &out) {
    if (!isValidUtf8(data, len))
        return false;
    out = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(len));
    return true;
}

} // namespace

std::optional<DanmuComment> parseElem(const unsigned char *data, std::size_t size) {
    // These values stand for fields the element leaves out: size 25 and white, zero for the rest.
    // A field that occurs twice keeps its last value.
    qint64 id = 0, progressMs = 0, mode = 0, fontSize = 25, color = 16777215, ctime = 0, pool = 0;
    QString midHash, content, idStr;
    std::size_t pos = 0;
    while (pos < size) {
        const auto tag = readVarint(data, size, pos);
        // A cut-off field ends the loop without dropping the element: if the text was already
        // read, the comment is still returned with the fields known so far.
        if (!tag)
            break;
        pos = tag->second;
        const quint64 field = tag->first >> 3;
        const unsigned wire = unsigned(tag->first & 7);
        if (wire == 0) {
            const auto v = readVarint(data, size, pos);
            if (!v)
                break;
            pos = v->second;
            // Negative numbers arrive as ten-byte varints in two's complement, and the cast brings
            // the sign back.
            const auto value = qint64(v->first);
            switch (field) {
            case 1: id = value; break;
            case 2: progressMs = value; break;
            case 3: mode = value; break;
            case 4: fontSize = value; break;
            case 5: color = value; break;
            case 8: ctime = value; break;
            case 11: pool = value; break;
            default: break;
            }
        } else if (wire == 2) {
            const auto len = readVarint(data, size, pos);
            // The length is compared with the bytes that remain. Adding it to the position first
            // could overflow, as it may be any 64-bit number.
            if (!len || len->first > size - len->second)
                break;
            pos = len->second;
            const auto *bytes = data + pos;
            const auto n = std::size_t(len->first);
            pos += n;
            if (field == 6 && !readText(bytes, n, midHash))
                return std::nullopt;
            if (field == 7 && !readText(bytes, n, content))
                return std::nullopt;
            if (field == 12 && !readText(bytes, n, idStr))
                return std::nullopt;
        } else if (wire == 1 || wire == 5) {
            if (!skipField(data, size, pos, wire))
                break;
        } else if (!skipField(data, size, pos, 0)) {
            // Any other wire type is taken to carry one varint.
            break;
        }
    }
    if (content.isEmpty())
        return std::nullopt;
    DanmuComment c;
    // The text id is preferred; the numeric one is used when the text id is absent or empty.
    c.id = idStr.isEmpty() ? QString::number(id) : idStr;
    c.content = std::move(content);
    c.time = double(progressMs) / 1000.0;
    c.mode = mode <= 3 ? clampTo<int>(mode) : 0;
    c.fontSize = double(fontSize);
    // The colour is packed as red, green, blue from the high byte down: 16711680 is FF0000 and
    // gives 255, 0, 0. Bits above the lowest 24 are ignored.
    c.color = QColor::fromRgb(int((color >> 16) & 0xFF), int((color >> 8) & 0xFF), int(color & 0xFF));
    c.createTime = ctime;
    c.pool = clampTo<int>(pool);
    c.user = u"[bilibili]"_s + midHash;
    c.source = u"bilibili"_s;
    return c;
}

std::vector<DanmuComment> parseDanmaku(const QByteArray &bytes) {
    std::vector<DanmuComment> out;
    const auto *data = reinterpret_cast<const unsigned char *>(bytes.constData());
    const auto size = std::size_t(bytes.size());
    std::size_t pos = 0;
    while (pos < size) {
        const auto tag = readVarint(data, size, pos);
        if (!tag)
            break;
        pos = tag->second;
        const quint64 field = tag->first >> 3;
        const unsigned wire = unsigned(tag->first & 7);
        if (wire == 2) {
            const auto len = readVarint(data, size, pos);
            if (!len || len->first > size - len->second)
                break;
            pos = len->second;
            if (field == 1 || field == 3) {
                if (auto c = parseElem(data + pos, std::size_t(len->first)))
                    out.push_back(std::move(*c));
            }
            // Moves on by the stated length whatever parseElem made of the bytes, so a dropped
            // element does not disturb the one after it.
            pos += std::size_t(len->first);
        } else if (!skipField(data, size, pos, wire)) {
            break;
        }
    }
    return out;
}

} // namespace noxa::bilibili_segment
