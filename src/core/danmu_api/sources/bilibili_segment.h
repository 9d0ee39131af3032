#pragma once

#include "core/danmu_api/models/danmu_comment.h"

#include <QByteArray>

#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

// The wire format of bilibili comment segments, read by hand so that a reply
// keeps the comments read before a fault and a malformed element (a broken
// field, text that is not strict UTF-8) is dropped alone; a protobuf library
// parse is all or nothing.
namespace noxa::bilibili_segment {

// The comments of fields 1 and 3 of a segment reply, in order.
std::vector<DanmuComment> parseDanmaku(const QByteArray &bytes);
// One comment element, or nothing when it has no text or malformed text.
std::optional<DanmuComment> parseElem(const unsigned char *data, std::size_t size);
// The value and the position after it, or nothing when the bytes end first
// or the varint is longer than ten bytes.
std::optional<std::pair<quint64, std::size_t>> readVarint(const unsigned char *data, std::size_t size, std::size_t pos);

} // namespace noxa::bilibili_segment
