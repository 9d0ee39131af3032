#include "core/danmu_api/sources/iqiyi_segment.h"

#include "core/danmu_api/utils/site_codec.h"
#include "core/danmu_api/utils/utf8.h"
#include "core/utils/utf8_bom.h"
#include <charconv>

#include <algorithm>
#include <charconv>
#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace noxa::iqiyi_segment {
namespace {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

std::string_view trimAscii(std::string_view s) {
    while (!s.empty() && isSpace(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && isSpace(s.back()))
        s.remove_suffix(1);
    return s;
}

// A real as the site writes it ("12.7"); 0 when unreadable or not finite.
double readTime(std::string_view s) {
    s = trimAscii(s);
    if (!s.empty() && s.front() == '+')
        s.remove_prefix(1);
    double v = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (s.empty() || ec != std::errc() || end != s.data() + s.size() || !std::isfinite(v))
        return 0;
    return v;
}

// The text was checked as strict UTF-8 as a whole before the scan.
QString fromUtf8(std::string_view s) { return fromCheckedUtf8(s); }

std::vector<DanmuComment> parse(std::string_view xml, int segmentIndex, qint64 nowSec) {
    static const std::vector<std::string_view> tags = {"content", "showTime", "color", "uid"};
    std::vector<std::vector<std::string_view>> found;
    site::collectXmlTags(xml, tags, found);
    const auto &contents = found[0], &times = found[1], &colors = found[2], &uids = found[3];
    std::vector<DanmuComment> out;
    out.reserve(contents.size());
    const QString source = u"iqiyi"_s;
    const QString userTag = u"[iqiyi]"_s;
    for (std::size_t i = 0; i < contents.size(); ++i) {
        const QString text = fromUtf8(contents[i]).trimmed();
        if (text.isEmpty())
            continue;
        if (i >= times.size() || i >= colors.size())
            break;
        const double time = readTime(times[i]);
        DanmuComment c;
        // Whole seconds of any real fit the id: clamp before truncating.
        // Written out in bytes first: one conversion instead of an append per part.
        char id[72];
        char *e = std::to_chars(id, id + 24, segmentIndex).ptr;
        *e++ = '_';
        e = std::to_chars(e, e + 24, qint64(i)).ptr;
        *e++ = '_';
        e = std::to_chars(e, e + 22, qint64(std::clamp(time, -9e18, 9e18))).ptr;
        c.id = QString::fromLatin1(id, qsizetype(e - id));
        c.content = text.contains(QLatin1Char('&')) ? site::decodeXmlEntities(text) : text;
        c.time = time;
        // Read as text the colour would lose a leading byte order mark.
        c.color = site::colorFromHex(withoutUtf8Bom(colors[i]));
        c.createTime = nowSec;
        c.user = userTag;
        if (i < uids.size()) {
            c.user.reserve(userTag.size() + qsizetype(uids[i].size()));
            appendCheckedUtf8(c.user, uids[i]);
        }
        c.source = source;
        out.push_back(std::move(c));
    }
    return out;
}

} // namespace

std::vector<DanmuComment> parseXml(QStringView xml, int segmentIndex, qint64 nowSec) {
    const QByteArray utf8 = xml.toUtf8();
    if (!isValidUtf8(reinterpret_cast<const unsigned char *>(utf8.constData()), std::size_t(utf8.size())))
        return {};
    return parse(std::string_view(utf8.constData(), std::size_t(utf8.size())), segmentIndex, nowSec);
}

// What the reused buffer may keep between files: a usual one inflates to a
// few megabytes.
constexpr qsizetype kKeptBufferBytes = 16 * 1024 * 1024;

std::vector<DanmuComment> decode(const QByteArray &bytes, int segmentIndex, qint64 nowSec) {
    // One buffer per thread for every file: a file inflates to a few
    // megabytes, which would otherwise be allocated and grown each time.
    thread_local QByteArray inflated;
    const QByteArray &text = site::inflateZlibInto(bytes, inflated) ? inflated : bytes;
    std::vector<DanmuComment> out;
    if (isValidUtf8(reinterpret_cast<const unsigned char *>(text.constData()), std::size_t(text.size())))
        out = parse(std::string_view(text.constData(), std::size_t(text.size())), segmentIndex, nowSec);
    // An outsized file does not keep its memory for the life of the thread.
    if (inflated.capacity() > kKeptBufferBytes)
        inflated = QByteArray();
    return out;
}

} // namespace noxa::iqiyi_segment
