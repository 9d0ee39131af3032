// Comment decoding speed of the video sites on realistic payloads, with the
// bilibili segment decoder beside them for reference. Every figure is in
// comments per second (items_per_second).
#include "core/danmu_api/sources/bilibili_dm.pb.h"
#include "core/danmu_api/sources/bilibili_segment.h"
#include "core/danmu_api/sources/iqiyi_segment.h"
#include "core/danmu_api/sources/mango_source.h"
#include "core/danmu_api/sources/sohu_source.h"
#include "core/danmu_api/sources/tencent_source.h"
#include "core/danmu_api/utils/json_util.h"

#include <benchmark/benchmark.h>

#include <zlib.h>

#include <string>

namespace {

constexpr int kComments = 6000;

std::string text(int i) { return "第" + std::to_string(i) + "条弹幕 hello 这是一条普通的评论"; }

QByteArray bilibiliSegment() {
    noxa::bilibili::DmSegMobileReply reply;
    for (int i = 0; i < kComments; ++i) {
        auto *e = reply.add_elems();
        e->set_id(7000000000000000LL + i);
        e->set_progress(i * 60);
        e->set_mode(i % 7 == 0 ? 5 : 1);
        e->set_fontsize(25);
        e->set_color(i % 3 ? 16777215 : 16711680);
        e->set_mid_hash("a1b2c3d4");
        e->set_content(text(i));
        e->set_ctime(1700000000 + i);
        e->set_id_str(std::to_string(7000000000000000LL + i));
    }
    return QByteArray::fromStdString(reply.SerializeAsString());
}

// One 300-second comment file as the site serves it: zlib-compressed XML.
QByteArray iqiyiSegment() {
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><danmu><code>A00000</code><data><entry><int>0</int><list>";
    for (int i = 0; i < kComments; ++i) {
        xml += "<bulletInfo><contentId>" + std::to_string(9000000000LL + i) + "</contentId><content>" + text(i)
               + (i % 10 == 0 ? " &amp; &lt;3" : "") + "</content><parentId>0</parentId><showTime>"
               + std::to_string(i % 300) + "</showTime><font>14</font><color>" + (i % 3 ? "ffffff" : "ff6600")
               + "</color><opacity>100</opacity><position>0</position><background>0</background><likeCount>"
               + std::to_string(i % 17) + "</likeCount><userInfo><senderAvatar>http://img.example/a.jpg</senderAvatar>"
               + "<uid>" + std::to_string(1000000 + i) + "</uid><udid></udid><name>user</name></userInfo></bulletInfo>";
    }
    xml += "</list></entry></data></danmu>";
    uLongf size = compressBound(uLong(xml.size()));
    QByteArray out(qsizetype(size), '\0');
    compress(reinterpret_cast<Bytef *>(out.data()), &size, reinterpret_cast<const Bytef *>(xml.data()), uLong(xml.size()));
    out.resize(qsizetype(size));
    return out;
}

QByteArray sohuAnswer() {
    noxa::Json list = noxa::Json::array();
    for (int i = 0; i < kComments; ++i)
        list.push_back({{"id", 80000000 + i}, {"content", text(i)}, {"showTime", i * 0.37}, {"position", i % 9 == 0 ? 4 : 1},
                        {"color", i % 3 ? 16777215 : 16711680}, {"createTime", 1700000000 + i}, {"userId", 5000 + i}});
    return QByteArray::fromStdString(noxa::Json{{"status", 0}, {"data", {{"comments", list}}}}.dump());
}

QByteArray tencentSegment() {
    noxa::Json list = noxa::Json::array();
    for (int i = 0; i < kComments; ++i) {
        noxa::Json c = {{"id", std::to_string(76000000000LL + i)}, {"is_op", 0}, {"head_url", ""},
                        {"time_offset", std::to_string(i * 5)}, {"up_count", "3"}, {"bubble_head", ""},
                        {"bubble_level", ""}, {"bubble_id", ""}, {"rick_type", 0}, {"content", text(i)},
                        {"create_time", std::to_string(1700000000 + i)}, {"nick", "观众" + std::to_string(i)}};
        if (i % 5 == 0)
            c["content_style"] = {{"color", "ffffff"}, {"position", i % 10 == 0 ? "top" : "scroll"}};
        list.push_back(c);
    }
    return QByteArray::fromStdString(noxa::Json{{"barrage_list", list}}.dump());
}

QByteArray mangoPage() {
    noxa::Json list = noxa::Json::array();
    for (int i = 0; i < kComments; ++i) {
        noxa::Json c = {{"id", 3000000000LL + i}, {"type", i % 8 == 0 ? "top" : "scroll"}, {"uid", 40000 + i},
                        {"uuid", "mgtvmac0123"}, {"content", text(i)}, {"time", i * 600}, {"v2_position", 0},
                        {"create_time", 1700000000 + i}};
        if (i % 4 == 0)
            c["v2_color"] = {{"color_left", {{"r", 255}, {"g", 128}, {"b", 0}}}, {"color_right", {{"r", 0}, {"g", 128}, {"b", 255}}}};
        list.push_back(c);
    }
    return QByteArray::fromStdString(noxa::Json{{"code", 0}, {"data", {{"items", list}}}}.dump());
}

template <typename Decode>
void run(benchmark::State &state, const QByteArray &payload, Decode decode) {
    std::size_t comments = 0;
    for (auto _ : state) {
        auto parsed = decode(payload);
        comments += parsed.size();
        benchmark::DoNotOptimize(parsed);
    }
    state.SetItemsProcessed(int64_t(comments));
    state.SetBytesProcessed(int64_t(state.iterations()) * payload.size());
}

void BM_Bilibili(benchmark::State &state) {
    run(state, bilibiliSegment(), [](const QByteArray &b) { return noxa::bilibili_segment::parseDanmaku(b); });
}
void BM_Iqiyi(benchmark::State &state) {
    run(state, iqiyiSegment(), [](const QByteArray &b) { return noxa::iqiyi_segment::decode(b, 0, 1700000000); });
}
void BM_Sohu(benchmark::State &state) {
    run(state, sohuAnswer(), [](const QByteArray &b) {
        return noxa::SohuSource::parseComments(b, QStringLiteral("7001"), 1700000000);
    });
}
void BM_Tencent(benchmark::State &state) {
    run(state, tencentSegment(), [](const QByteArray &b) { return noxa::TencentSource::parseSegment(b); });
}
void BM_Mango(benchmark::State &state) {
    run(state, mangoPage(), [](const QByteArray &b) { return noxa::MangoSource::parsePage(b); });
}

BENCHMARK(BM_Bilibili)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Iqiyi)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Sohu)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Tencent)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Mango)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
