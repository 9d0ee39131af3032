// Comment decoding speed of the video sites on realistic payloads, with the
// bilibili segment decoder beside them for reference. Every figure is in
// comments per second (items_per_second); the page scans count result cards.
#include "core/danmu_api/sources/bilibili_dm.pb.h"
#include "core/danmu_api/sources/bilibili_segment.h"
#include "core/danmu_api/sources/iqiyi_segment.h"
#include "core/danmu_api/sources/bahamut_source.h"
#include "core/danmu_api/sources/leshi_source.h"
#include "core/danmu_api/sources/mango_source.h"
#include "core/danmu_api/sources/migu_source.h"
#include "core/danmu_api/sources/renren_source.h"
#include "core/danmu_api/sources/site_pages.h"
#include "core/danmu_api/sources/youku_source.h"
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

// One answer of `kComments` comments with the members `make` gives each.
template <typename Make>
noxa::Json commentList(Make make) {
    noxa::Json list = noxa::Json::array();
    for (int i = 0; i < kComments; ++i)
        list.push_back(make(i));
    return list;
}

QByteArray miguWindow() {
    const auto list = commentList([](int i) {
        return noxa::Json{{"id", std::to_string(i)}, {"content", text(i)}, {"sendTime", i * 10}, {"userId", std::to_string(i)}};
    });
    return QByteArray::fromStdString(noxa::Json{{"body", {{"content", list}}}}.dump());
}

QByteArray leshiWindow() {
    const auto list = commentList([](int i) {
        return noxa::Json{{"id", std::to_string(i)}, {"content", text(i)}, {"showTime", i * 0.5}, {"position", i % 5}, {"uid", i}};
    });
    return QByteArray::fromStdString(noxa::Json{{"code", 200}, {"data", list}}.dump());
}

QByteArray bahamutAnswer() {
    const auto list = commentList([](int i) {
        return noxa::Json{{"text", text(i)}, {"time", (kComments - i) * 0.3}, {"color", i % 3 ? "FFFFFF" : "FF0000"}, {"userid", "gm"}};
    });
    return QByteArray::fromStdString(noxa::Json{{"anime", {{"danmu", list}}}}.dump());
}

QByteArray renrenAnswer() {
    const auto list = commentList([](int i) {
        return noxa::Json{{"id", std::to_string(i)}, {"content", text(i)}, {"time", (kComments - i) * 0.3}, {"userId", i}};
    });
    return QByteArray::fromStdString(noxa::Json{{"code", 0}, {"data", list}}.dump());
}

QByteArray youkuSegment() {
    const auto list = commentList([](int i) {
        return noxa::Json{{"id", i}, {"content", text(i)}, {"playat", i * 10}, {"uid", "u"},
                          {"propertis", R"({"color":16777215,"pos":3,"size":2})"}};
    });
    const noxa::Json result = {{"code", "1"}, {"data", {{"result", list}}}};
    return QByteArray::fromStdString(noxa::Json{{"data", {{"result", result.dump()}}}}.dump());
}

// A search page of about 1 MB: 2000 result cards among ordinary markup.
QString bahamutSearchPage() {
    QString page = QStringLiteral("<html><body>");
    for (int i = 0; i < 2000; ++i) {
        page += QStringLiteral("<div class=\"filler\"><span>%1</span><p>some text between the cards</p></div>"
                               "<a href=\"/animeVideo.php?sn=%1\" class=\"theme-list-main\"><div class=\"theme-img-block\">"
                               "<img class=\"theme-img\" src=\"//p2.bahamut.com.tw/B/ACG/c/%1.JPG\" alt=\"\"></div>"
                               "<div class=\"theme-info-block\"><div class=\"theme-title\">作品 %1</div>"
                               "<p class=\"theme-time\">年份：2023/09</p></div></a>")
                    .arg(i);
    }
    return page + QStringLiteral("</body></html>");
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

void BM_Migu(benchmark::State &state) {
    run(state, miguWindow(), [](const QByteArray &b) {
        std::vector<noxa::DanmuComment> out;
        noxa::MiguSource::appendWindow(b, QStringLiteral("1"), 1700000000, out);
        return out;
    });
}
void BM_Leshi(benchmark::State &state) {
    run(state, leshiWindow(), [](const QByteArray &b) {
        std::vector<noxa::DanmuComment> out;
        noxa::LeshiSource::appendWindow(b, QStringLiteral("1"), 1700000000, out);
        return out;
    });
}
void BM_Bahamut(benchmark::State &state) {
    run(state, bahamutAnswer(), [](const QByteArray &b) { return noxa::BahamutSource::parseComments(b, QStringLiteral("1"), 0); });
}
void BM_Renren(benchmark::State &state) {
    run(state, renrenAnswer(), [](const QByteArray &b) {
        return noxa::JsonApiSource::parseComments(noxa::RenrenSource::parameters(), b, QStringLiteral("1"), 0);
    });
}
void BM_Youku(benchmark::State &state) {
    run(state, youkuSegment(), [](const QByteArray &b) { return noxa::YoukuSource::parseSegment(b, 1, 0); });
}
// Page scans: items are result cards, bytes the page's UTF-16 size.
void BM_BahamutSearchPage(benchmark::State &state) {
    const QString page = bahamutSearchPage();
    std::size_t cards = 0;
    for (auto _ : state) {
        auto found = noxa::pages::bahamutSearchResults(page);
        cards += found.size();
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(int64_t(cards));
    state.SetBytesProcessed(int64_t(state.iterations()) * page.size() * 2);
}
// A hostile page of the same size: links and images, never a title.
void BM_BahamutHostilePage(benchmark::State &state) {
    const QString page = QStringLiteral("<a href=\"/animeVideo.php?sn=1\"><img src=\"x\"><div class=\"theme-title\"><b>")
                             .repeated(13000);
    for (auto _ : state)
        benchmark::DoNotOptimize(noxa::pages::bahamutSearchResults(page));
    state.SetBytesProcessed(int64_t(state.iterations()) * page.size() * 2);
}

BENCHMARK(BM_Bilibili)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Iqiyi)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Sohu)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Tencent)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Mango)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Migu)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Leshi)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Bahamut)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Renren)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Youku)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BahamutSearchPage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BahamutHostilePage)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
