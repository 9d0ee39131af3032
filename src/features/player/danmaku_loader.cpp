#include "features/player/danmaku_loader.h"

#include <QtConcurrent/QtConcurrentRun>

#include <QCoroFuture>

#include <algorithm>
#include <cmath>
#include <limits>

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
    // Comments are moved exactly once, straight into a list of the right size
    // and already in order: the order is settled on small (time, index)
    // entries first, since a comment itself is costly to move about.
    struct Entry {
        double time;
        quint32 index;
    };
    // A comment's key counts only the comments kept before it.
    std::vector<quint32> rank(comments.size());
    quint32 kept = 0;
    std::vector<quint32> slotOf(comments.size());
    std::unordered_map<qint64, quint32> slotOfSecond;
    std::vector<quint32> counts;
    constexpr quint32 kLeftOut = std::numeric_limits<quint32>::max();
    for (std::size_t i = 0; i < comments.size(); ++i) {
        const auto second = secondOf(comments[i].time, offset);
        if (!second) {
            slotOf[i] = kLeftOut;
            continue;
        }
        rank[i] = kept++;
        auto [it, added] = slotOfSecond.try_emplace(*second, quint32(counts.size()));
        if (added)
            counts.push_back(0);
        slotOf[i] = it->second;
        ++counts[it->second];
    }
    std::vector<std::size_t> starts(counts.size() + 1, 0);
    for (std::size_t s = 0; s < counts.size(); ++s)
        starts[s + 1] = starts[s] + counts[s];
    std::vector<Entry> order(starts.back());
    {
        std::vector<std::size_t> fill(starts.begin(), starts.end() - 1);
        for (std::size_t i = 0; i < comments.size(); ++i)
            if (slotOf[i] != kLeftOut)
                order[fill[slotOf[i]]++] = {comments[i].time, quint32(i)};
    }
    DanmakuBuckets buckets;
    buckets.reserve(counts.size());
    for (const auto &[second, slot] : slotOfSecond) {
        const auto first = order.begin() + std::ptrdiff_t(starts[slot]);
        const auto last = order.begin() + std::ptrdiff_t(starts[slot + 1]);
        // Entries are in input order, so the index breaks ties as a stable sort would.
        std::sort(first, last, [](const Entry &a, const Entry &b) {
            return a.time < b.time || (a.time == b.time && a.index < b.index);
        });
        std::vector<TimedDanmaku> &list = buckets[second];
        list.reserve(std::size_t(last - first));
        for (auto e = first; e != last; ++e)
            list.push_back({std::move(comments[e->index]), firstKey + rank[e->index]});
    }
    return buckets;
}

QCoro::Task<DanmakuBuckets> DanmakuLoader::processDanmakuDataAsync(std::vector<Danmaku> comments, double offset,
                                                                   quint64 firstKey) {
    // Handed over, not copied: a worker that never started leaves them here
    // for the fallback below. The result comes back the same way, since a
    // future's result is read by copy and the buckets hold every comment.
    struct Work {
        std::vector<Danmaku> comments;
        std::optional<DanmakuBuckets> buckets;
    };
    auto work = std::make_shared<Work>();
    work->comments = std::move(comments);
    try {
        QFuture<void> future = QtConcurrent::run(
            [work, offset, firstKey] { work->buckets = processDanmakuData(std::move(work->comments), offset, firstKey); });
        co_await future;
    } catch (...) {
    }
    if (!work->buckets)
        co_return processDanmakuData(std::move(work->comments), offset, firstKey);
    co_return std::move(*work->buckets);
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
