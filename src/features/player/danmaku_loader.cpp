#include "features/player/danmaku_loader.h"

#include <QtConcurrent/QtConcurrentRun>

#include <QCoroFuture>

#include <algorithm>
#include <cmath>

namespace noxa {

namespace {
// About 11 days either side; beyond that a time is garbage, not a comment.
constexpr double kMaxSeconds = 1.0e6;

void sortBucket(std::vector<TimedDanmaku> &list) {
    std::stable_sort(list.begin(), list.end(),
                     [](const TimedDanmaku &a, const TimedDanmaku &b) { return a.danmaku.time < b.danmaku.time; });
}
} // namespace

std::optional<qint64> DanmakuLoader::secondOf(double time, double offset) {
    const double shifted = time + offset;
    if (!std::isfinite(shifted) || std::abs(shifted) > kMaxSeconds)
        return std::nullopt;
    return qint64(std::floor(shifted));
}

DanmakuBuckets DanmakuLoader::processDanmakuData(std::vector<Danmaku> comments, double offset, quint64 firstKey) {
    DanmakuBuckets buckets;
    quint64 key = firstKey;
    for (Danmaku &c : comments) {
        const auto second = secondOf(c.time, offset);
        if (!second)
            continue;
        buckets[*second].push_back({std::move(c), key++});
    }
    for (auto &[second, list] : buckets)
        sortBucket(list);
    return buckets;
}

QCoro::Task<DanmakuBuckets> DanmakuLoader::processDanmakuDataAsync(std::vector<Danmaku> comments, double offset,
                                                                   quint64 firstKey) {
    // Handed over, not copied: a worker that never started leaves them here
    // for the fallback below.
    auto shared = std::make_shared<std::vector<Danmaku>>(std::move(comments));
    std::optional<DanmakuBuckets> result;
    try {
        QFuture<DanmakuBuckets> future = QtConcurrent::run(
            [shared, offset, firstKey] { return processDanmakuData(std::move(*shared), offset, firstKey); });
        result = co_await future;
    } catch (...) {
        result.reset();
    }
    if (!result)
        result = processDanmakuData(std::move(*shared), offset, firstKey);
    co_return std::move(*result);
}

void DanmakuLoader::mergeDanmakuData(DanmakuBuckets &buckets, QSet<QString> &ids, const std::vector<Danmaku> &comments,
                                     double offset, quint64 &nextKey) {
    QSet<qint64> touched;
    for (const Danmaku &c : comments) {
        ids.insert(c.cid);
        const auto second = secondOf(c.time, offset);
        if (!second)
            continue;
        buckets[*second].push_back({c, nextKey++});
        touched.insert(*second);
    }
    for (qint64 second : touched)
        sortBucket(buckets[second]);
}

std::vector<Danmaku> DanmakuLoader::convertComments(const std::vector<DanmuComment> &comments) {
    std::vector<Danmaku> out;
    out.reserve(comments.size());
    for (const DanmuComment &c : comments) {
        Danmaku d;
        d.cid = c.id;
        d.message = c.content;
        d.time = c.time;
        d.type = c.mode;
        d.color = c.color;
        d.source = c.source;
        out.push_back(std::move(d));
    }
    return out;
}

int DanmakuLoader::totalCount(const DanmakuBuckets &buckets) {
    qsizetype n = 0;
    for (const auto &[second, list] : buckets)
        n += qsizetype(list.size());
    return int(n);
}

} // namespace noxa
