#pragma once

#include "core/danmu_api/models/danmu_comment.h"

#include <QByteArray>
#include <QStringView>

#include <vector>

// The comment files of the iqiyi site: zlib-compressed XML whose comments sit
// in parallel runs of <content>, <showTime>, <color> and <uid> elements (the
// i-th of each belongs to the i-th comment). Kept apart from the source so the
// decoder can be fuzzed and measured on its own.
namespace noxa::iqiyi_segment {

// The comments of one file, compressed (zlib or gzip) or not; nothing when
// the text is not strict UTF-8. `nowSec` is every comment's creation time.
std::vector<DanmuComment> decode(const QByteArray &bytes, int segmentIndex, qint64 nowSec);
// The comments of the XML text, in document order, up to the first position
// that lacks a show time or a colour.
std::vector<DanmuComment> parseXml(QStringView xml, int segmentIndex, qint64 nowSec);

} // namespace noxa::iqiyi_segment
