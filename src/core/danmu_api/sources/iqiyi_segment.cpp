#include "core/danmu_api/sources/iqiyi_segment.h"

#include "core/danmu_api/utils/site_codec.h"

#include <algorithm>
#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace noxa::iqiyi_segment {

std::vector<DanmuComment> parseXml(QStringView xml, int segmentIndex, qint64 nowSec) {
    const auto contents = site::extractXmlTags(xml, u"content");
    const auto times = site::extractXmlTags(xml, u"showTime");
    const auto colors = site::extractXmlTags(xml, u"color");
    const auto uids = site::extractXmlTags(xml, u"uid");
    std::vector<DanmuComment> out;
    out.reserve(std::size_t(contents.size()));
    const QString prefix = QString::number(segmentIndex) + QLatin1Char('_');
    const QString source = u"iqiyi"_s;
    const QString userTag = u"[iqiyi]"_s;
    for (qsizetype i = 0; i < contents.size(); ++i) {
        const QStringView text = contents[i].trimmed();
        if (text.isEmpty())
            continue;
        if (i >= times.size() || i >= colors.size())
            break;
        bool ok = false;
        double time = times[i].trimmed().toDouble(&ok);
        if (!ok || !std::isfinite(time))
            time = 0;
        DanmuComment c;
        // Whole seconds of any real fit the id: clamp before truncating.
        c.id = prefix + QString::number(i) + QLatin1Char('_') + QString::number(qint64(std::clamp(time, -9e18, 9e18)));
        c.content = site::decodeXmlEntities(text);
        c.time = time;
        c.color = site::colorFromHex(colors[i]);
        c.createTime = nowSec;
        c.user = userTag + (i < uids.size() ? uids[i].toString() : QString());
        c.source = source;
        out.push_back(std::move(c));
    }
    return out;
}

std::vector<DanmuComment> decode(const QByteArray &bytes, int segmentIndex, qint64 nowSec) {
    const auto inflated = site::inflateZlib(bytes);
    const auto text = site::decodeUtf8Strict(inflated ? *inflated : bytes);
    if (!text)
        return {};
    return parseXml(*text, segmentIndex, nowSec);
}

} // namespace noxa::iqiyi_segment
