// Comment decoding speed: bilibili protobuf segments and comment-service JSON.
#include "core/danmu_api/sources/bilibili_dm.pb.h"
#include "core/danmu_api/sources/bilibili_segment.h"
#include "core/api/danmaku_model.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// Twelve segments of 6000 comments each, as the site would send a 72-minute episode.
std::vector<QByteArray> makeSegments() {
    std::vector<QByteArray> segments;
    for (int s = 0; s < 12; ++s) {
        noxa::bilibili::DmSegMobileReply reply;
        for (int i = 0; i < 6000; ++i) {
            auto *e = reply.add_elems();
            e->set_id(7000000000000000LL + s * 6000 + i);
            e->set_progress(s * 360000 + i * 60);
            e->set_mode(i % 7 == 0 ? 5 : 1);
            e->set_fontsize(25);
            e->set_color(i % 3 ? 16777215 : 16711680);
            e->set_mid_hash("a1b2c3d4");
            e->set_content("第" + std::to_string(i) + "条弹幕 hello 这是一条普通的评论");
            e->set_ctime(1700000000 + i);
            e->set_id_str(std::to_string(7000000000000000LL + s * 6000 + i));
        }
        segments.push_back(QByteArray::fromStdString(reply.SerializeAsString()));
    }
    return segments;
}

QByteArray makeJson(int count) {
    std::string body = "{\"count\":" + std::to_string(count) + ",\"comments\":[";
    for (int i = 0; i < count; ++i) {
        if (i)
            body += ',';
        body += "{\"cid\":" + std::to_string(1000000000LL + i) + ",\"p\":\"" + std::to_string(i * 0.07) + "," +
                (i % 9 == 0 ? "5" : "1") + ",25,16777215,1700000000,0,[BiliBili]" + std::to_string(i) +
                "\",\"m\":\"第" + std::to_string(i) + "条弹幕 hello 这是一条普通的评论\"}";
    }
    body += "]}";
    return QByteArray::fromStdString(body);
}

void BM_BilibiliSegments(benchmark::State &state) {
    const auto segments = makeSegments();
    size_t comments = 0;
    for (auto _ : state) {
        for (const auto &s : segments) {
            auto parsed = noxa::bilibili_segment::parseDanmaku(s);
            comments += parsed.size();
            benchmark::DoNotOptimize(parsed);
        }
    }
    state.SetItemsProcessed(int64_t(comments));
}
BENCHMARK(BM_BilibiliSegments)->Unit(benchmark::kMillisecond);

void BM_CommentServiceJson(benchmark::State &state) {
    const QByteArray body = makeJson(100000);
    size_t comments = 0;
    for (auto _ : state) {
        auto parsed = noxa::parseDanmakuComments(body);
        comments += parsed.size();
        benchmark::DoNotOptimize(parsed);
    }
    state.SetItemsProcessed(int64_t(comments));
}
BENCHMARK(BM_CommentServiceJson)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
