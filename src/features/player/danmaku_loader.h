#pragma once

#include "core/danmu_api/models/danmu_comment.h"
#include "core/api/danmaku_model.h"

#include <QCoroTask>

#include <QSet>

#include <memory>
#include <unordered_map>
#include <vector>

namespace noxa {

// One loaded comment with the key that marks it emitted. Ids cannot serve:
// several sources send none, or the same one for many comments, and every
// loaded comment must still show once.
struct TimedDanmaku {
    Danmaku danmaku;
    quint64 key = 0;
};

// Whole second (time + timeline offset, rounded down; may be negative) → the
// comments of that second, earliest first. A key exists only with comments.
using DanmakuBuckets = std::unordered_map<qint64, std::vector<TimedDanmaku>>;

// Shapes the loaded comments of one episode for timing. Stateless.
class DanmakuLoader {
public:
    // Buckets `comments`, giving them the keys firstKey, firstKey + 1, ...
    // Comments whose time is not a finite number are left out.
    static DanmakuBuckets processDanmakuData(std::vector<Danmaku> comments, double offset, quint64 firstKey = 0);
    // The same on a worker thread; on any failure of the worker the same work
    // is done here, so no error reaches the caller.
    static QCoro::Task<DanmakuBuckets> processDanmakuDataAsync(std::vector<Danmaku> comments, double offset,
                                                               quint64 firstKey = 0);
    // Adds `comments` to `buckets` in place (re-sorting only the seconds that
    // received some) and their ids to `ids`. Keys continue from `nextKey`.
    static void mergeDanmakuData(DanmakuBuckets &buckets, QSet<QString> &ids, const std::vector<Danmaku> &comments,
                                 double offset, quint64 &nextKey);
    static std::vector<Danmaku> convertComments(const std::vector<DanmuComment> &comments);

    // The bucket key of a time in seconds; none for a time that is not finite
    // or lies beyond any sensible episode.
    static std::optional<qint64> secondOf(double time, double offset);

    static int totalCount(const DanmakuBuckets &buckets);
};

} // namespace noxa
