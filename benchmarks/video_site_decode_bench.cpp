// Comment decoding speed of the video sites on realistic payloads. Each
// decoder runs beside a reference that makes the same records with a general
// library: libprotobuf for bilibili's protobuf segments, simdjson's DOM (one
// parser kept between rounds) for the JSON answers. Rounds are paired
// (paired_rounds.h): the ratio is ours / reference per round, printed as its
// minimum, median and maximum. iQiyi's compressed XML and the page scans have
// no such reference and are timed alone.
//
//   build/benchmarks/video_site_decode_bench [rounds]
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

#include "core/danmu_api/utils/site_codec.h"
#include "paired_rounds.h"

#include <simdjson.h>

#include <zlib.h>

#include <cstdlib>
#include <string>

namespace {

constexpr int kComments = 6000;

// Mixes three-byte Chinese characters with ASCII, so decoders meet both kinds of UTF-8; the index
// makes each text different.
std::string text(int i) { return "第" + std::to_string(i) + "条弹幕 hello 这是一条普通的评论"; }

// Progress is in milliseconds, 60 apart, so the last comment lies at 5999 * 60 = 359940, just
// under six minutes. Every seventh comment has mode 5 and every third one is red, to vary the
// records.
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
        // Every tenth text ends in escaped characters, so the decoder has entities to resolve and
        // can't merely copy each text.
        xml += "<bulletInfo><contentId>" + std::to_string(9000000000LL + i) + "</contentId><content>" + text(i)
               + (i % 10 == 0 ? " &amp; &lt;3" : "") + "</content><parentId>0</parentId><showTime>"
               + std::to_string(i % 300) + "</showTime><font>14</font><color>" + (i % 3 ? "ffffff" : "ff6600")
               + "</color><opacity>100</opacity><position>0</position><background>0</background><likeCount>"
               + std::to_string(i % 17) + "</likeCount><userInfo><senderAvatar>http://img.example/a.jpg</senderAvatar>"
               + "<uid>" + std::to_string(1000000 + i) + "</uid><udid></udid><name>user</name></userInfo></bulletInfo>";
    }
    xml += "</list></entry></data></danmu>";
    // compressBound gives the largest size the output can take, so the buffer is big enough
    // whatever the text compresses to.
    uLongf size = compressBound(uLong(xml.size()));
    QByteArray out(qsizetype(size), '\0');
    compress(reinterpret_cast<Bytef *>(out.data()), &size, reinterpret_cast<const Bytef *>(xml.data()), uLong(xml.size()));
    // compress has replaced size with the number of bytes written; the unused tail of the buffer
    // is cut off here.
    out.resize(qsizetype(size));
    return out;
}

// Show times are seconds with a fraction, such as 0.37 for the second comment. Every ninth comment
// has position 4, which the reference turns into mode 5.
QByteArray sohuAnswer() {
    noxa::Json list = noxa::Json::array();
    for (int i = 0; i < kComments; ++i)
        list.push_back({{"id", 80000000 + i}, {"content", text(i)}, {"showTime", i * 0.37}, {"position", i % 9 == 0 ? 4 : 1},
                        {"color", i % 3 ? 16777215 : 16711680}, {"createTime", 1700000000 + i}, {"userId", 5000 + i}});
    return QByteArray::fromStdString(noxa::Json{{"status", 0}, {"data", {{"comments", list}}}}.dump());
}

// Ids, offsets and creation times are numbers written as strings, so decoders have to convert
// them. The offset is in milliseconds.
QByteArray tencentSegment() {
    noxa::Json list = noxa::Json::array();
    for (int i = 0; i < kComments; ++i) {
        noxa::Json c = {{"id", std::to_string(76000000000LL + i)}, {"is_op", 0}, {"head_url", ""},
                        {"time_offset", std::to_string(i * 5)}, {"up_count", "3"}, {"bubble_head", ""},
                        {"bubble_level", ""}, {"bubble_id", ""}, {"rick_type", 0}, {"content", text(i)},
                        {"create_time", std::to_string(1700000000 + i)}, {"nick", "观众" + std::to_string(i)}};
        // Only every fifth comment has a style, alternating between top (0, 10, 20) and scroll (5,
        // 15, 25). The others lack the member, so both cases are decoded.
        if (i % 5 == 0)
            c["content_style"] = {{"color", "ffffff"}, {"position", i % 10 == 0 ? "top" : "scroll"}};
        list.push_back(c);
    }
    return QByteArray::fromStdString(noxa::Json{{"barrage_list", list}}.dump());
}

// Times are whole milliseconds, 600 apart. Every fourth comment has a two-sided colour of nested
// objects, which costs more to decode than the plain ones.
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

// The list sits two levels down, under body and content. Send times are whole milliseconds, and no
// comment has a colour, position or creation time.
QByteArray miguWindow() {
    const auto list = commentList([](int i) {
        return noxa::Json{{"id", std::to_string(i)}, {"content", text(i)}, {"sendTime", i * 10}, {"userId", std::to_string(i)}};
    });
    return QByteArray::fromStdString(noxa::Json{{"body", {{"content", list}}}}.dump());
}

// Positions run through 0 to 4, so each branch of the reference's position mapping is taken.
QByteArray leshiWindow() {
    const auto list = commentList([](int i) {
        return noxa::Json{{"id", std::to_string(i)}, {"content", text(i)}, {"showTime", i * 0.5}, {"position", i % 5}, {"uid", i}};
    });
    return QByteArray::fromStdString(noxa::Json{{"code", 200}, {"data", list}}.dump());
}

// Times fall from 6000 * 0.3 = 1800 s to 0.3 s, so the list arrives in reverse and the sort by
// time has real work to do.
QByteArray bahamutAnswer() {
    const auto list = commentList([](int i) {
        return noxa::Json{{"text", text(i)}, {"time", (kComments - i) * 0.3}, {"color", i % 3 ? "FFFFFF" : "FF0000"}, {"userid", "gm"}};
    });
    return QByteArray::fromStdString(noxa::Json{{"anime", {{"danmu", list}}}}.dump());
}

// Also in falling time order, from 1800 s to 0.3 s, for the same reason as the bahamut answer.
QByteArray renrenAnswer() {
    const auto list = commentList([](int i) {
        return noxa::Json{{"id", std::to_string(i)}, {"content", text(i)}, {"time", (kComments - i) * 0.3}, {"userId", i}};
    });
    return QByteArray::fromStdString(noxa::Json{{"code", 0}, {"data", list}}.dump());
}

// JSON nested as text twice: the whole inner answer is a string member of the outer one, and each
// comment's propertis is a string holding an object. A decoder therefore parses the outer text,
// the inner text and then one small text per comment.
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
        // A single arg() call replaces every %1 in the template, so the filler, link, image and
        // title of a card share one number.
        page += QStringLiteral("<div class=\"filler\"><span>%1</span><p>some text between the cards</p></div>"
                               "<a href=\"/animeVideo.php?sn=%1\" class=\"theme-list-main\"><div class=\"theme-img-block\">"
                               "<img class=\"theme-img\" src=\"//p2.bahamut.com.tw/B/ACG/c/%1.JPG\" alt=\"\"></div>"
                               "<div class=\"theme-info-block\"><div class=\"theme-title\">作品 %1</div>"
                               "<p class=\"theme-time\">年份：2023/09</p></div></a>")
                    .arg(i);
    }
    return page + QStringLiteral("</body></html>");
}

// Passes the length explicitly, because a string_view need not end in a null character.
QString fromUtf8(std::string_view s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

// ---- references: the same records through general libraries ----

std::vector<noxa::DanmuComment> bilibiliReference(const QByteArray &bytes) {
    noxa::bilibili::DmSegMobileReply reply;
    // A payload that doesn't parse would make the timing meaningless, so the program ends instead
    // of reporting it.
    if (!reply.ParseFromArray(bytes.constData(), int(bytes.size())))
        std::abort();
    std::vector<noxa::DanmuComment> out;
    out.reserve(std::size_t(reply.elems_size()));
    // A record with no content, or whose content, hash or id text isn't valid UTF-8, is left out.
    // This affects the count that pair compares with the decoder's.
    const auto valid = [](const std::string &t) { return simdjson::validate_utf8(t.data(), t.size()); };
    for (const auto &e : reply.elems()) {
        if (e.content().empty() || !valid(e.content()) || !valid(e.mid_hash()) || !valid(e.id_str()))
            continue;
        noxa::DanmuComment c;
        // The text id wins; the numeric one is used only when the text is empty.
        c.id = e.id_str().empty() ? QString::number(e.id()) : fromUtf8(e.id_str());
        c.content = fromUtf8(e.content());
        c.time = double(e.progress()) / 1000.0;
        // Modes up to 3 are kept and higher ones become 0, so of the payload's two modes 1 stays 1
        // and 5 turns into 0.
        c.mode = e.mode() <= 3 ? int(e.mode()) : 0;
        c.fontSize = double(e.fontsize());
        const auto color = quint32(e.color());
        // Splits a packed 0xRRGGBB number: 16711680 is 0xFF0000, which gives red 255, green 0 and
        // blue 0.
        c.color = QColor::fromRgb(int((color >> 16) & 0xFF), int((color >> 8) & 0xFF), int(color & 0xFF));
        c.createTime = e.ctime();
        c.pool = int(e.pool());
        c.user = QStringLiteral("[bilibili]") + fromUtf8(e.mid_hash());
        c.source = QStringLiteral("bilibili");
        out.push_back(std::move(c));
    }
    return out;
}

using simdjson::dom::element;

// A member as text: strings as they are, integers in decimal; nothing else.
std::optional<QString> textOf(element e, const char *key) {
    element v;
    // A missing key and an element that isn't an object both arrive here as an error, so callers
    // needn't check for either first.
    if (e[key].get(v) != simdjson::SUCCESS)
        return std::nullopt;
    std::string_view s;
    if (v.get(s) == simdjson::SUCCESS)
        return fromUtf8(s);
    // Reached only when the member isn't a string. Reals, booleans, null and integers beyond 64
    // signed bits end in no value.
    std::int64_t i = 0;
    if (v.get(i) == simdjson::SUCCESS)
        return QString::number(i);
    return std::nullopt;
}

// A member as a number, taking reals and integers alike. A missing member or a number written as a
// string gives no value, and the caller picks the default.
std::optional<double> realOf(element e, const char *key) {
    double d = 0;
    if (e[key].get(d) == simdjson::SUCCESS)
        return d;
    std::int64_t i = 0;
    if (e[key].get(i) == simdjson::SUCCESS)
        return double(i);
    return std::nullopt;
}

// Stricter than realOf: a number stored as a real, such as 1.5, gives no value instead of being
// rounded.
std::optional<std::int64_t> intOf(element e, const char *key) {
    std::int64_t i = 0;
    if (e[key].get(i) == simdjson::SUCCESS)
        return i;
    return std::nullopt;
}

// Builds the user label: "[Sohu]" with a userId of 5000 becomes "[Sohu]5000". Without a string or
// integer under the key the label ends in "anonymous".
QString tagged(const char *tag, element e, const char *key) {
    QString user = QString::fromLatin1(tag);
    const auto id = textOf(e, key);
    return user + (id ? *id : QStringLiteral("anonymous"));
}

// Parses `body`, walks to the list at `path` and hands each object element
// with a non-empty `contentKey` text to `convert`.
template <typename Convert>
std::vector<noxa::DanmuComment> simdjsonList(simdjson::dom::parser &parser, std::string_view body,
                                             std::initializer_list<const char *> path, const char *contentKey,
                                             Convert convert) {
    // Elements and string views point into the document held by the parser and become invalid at
    // its next parse. Everything kept in the result is therefore copied into the comment's own
    // members.
    element at;
    if (parser.parse(body.data(), body.size()).get(at) != simdjson::SUCCESS)
        std::abort();
    // Moves down one member at a time, replacing the current element with its child; {"data",
    // "comments"} takes two steps. A missing step aborts, since the payloads are made above in a
    // known shape.
    for (const char *key : path)
        if (at[key].get(at) != simdjson::SUCCESS)
            std::abort();
    simdjson::dom::array list;
    if (at.get(list) != simdjson::SUCCESS)
        std::abort();
    std::vector<noxa::DanmuComment> out;
    out.reserve(list.size());
    for (element e : list) {
        if (!e.is_object())
            continue;
        std::string_view content;
        // The content has to be a string; unlike in textOf, an integer isn't accepted here.
        if (e[contentKey].get(content) != simdjson::SUCCESS || content.empty())
            continue;
        noxa::DanmuComment d;
        d.content = fromUtf8(content);
        // Runs after the content is set and fills in the rest. What it leaves alone keeps the
        // default of DanmuComment.
        convert(e, d);
        out.push_back(std::move(d));
    }
    return out;
}

// The comment's own id, or one made from episode and time: episode 7001 at 2.5 s gives "7001_2.5".
// Callers have to set the time first, since they pass it in.
QString idOr(element e, const QString &episode, double time) {
    if (auto id = textOf(e, "id"))
        return *id;
    return episode + QLatin1Char('_') + QString::number(time, 'g', 15);
}

// Times both decoders on the same payload through pairRounds and prints the ratios. Each run
// stores its number of comments, so the result is used and the two sides can be compared
// afterwards.
template <typename Decode, typename Reference>
void pair(const char *name, int rounds, const QByteArray &payload, Decode decode, Reference reference) {
    std::size_t ours = 0;
    std::size_t theirs = 0;
    noxa::bench::print(name, noxa::bench::pairRounds(
                                 rounds, [&] { ours = decode(payload).size(); },
                                 [&] { theirs = reference(payload).size(); }));
    // Different counts mean the two sides did different work and the ratio says nothing, so the
    // whole run ends. Only the counts are compared, not the fields.
    if (ours != theirs) {
        std::printf("  (%zu comments against %zu)\n", ours, theirs);
        std::abort();
    }
}

// Prints the median of the timed runs. The first call is left out of the timing, so one-time costs
// such as cold caches and first allocations don't enter it.
template <typename Run>
void alone(const char *name, int rounds, Run run) {
    run();
    std::vector<double> ms;
    for (int i = 0; i < rounds; ++i)
        ms.push_back(noxa::bench::timeMs(run));
    std::printf("%-44s %9.2f %9s   (no reference)\n", name, noxa::bench::median(ms), "-");
}

// Volatile, so the compiler has to store each result size and can't drop the store as unused.
volatile std::size_t g_sink = 0;

} // namespace

int main(int argc, char **argv) {
    // At least one round: text that isn't a number reads as 0 and is raised to 1.
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
    using noxa::DanmuComment;
    // Shared by reference among the JSON references so that its buffers are reused. Each parse
    // overwrites the previous document, which is fine because the finished comments own their
    // data.
    simdjson::dom::parser parser;
    const auto sv = [](const QByteArray &b) { return std::string_view(b.constData(), std::size_t(b.size())); };
    std::printf("video-site comment decoding, %d comments a payload, %d paired rounds\n", kComments, rounds);
    noxa::bench::printHeader();

    pair("bilibili segment (ref: libprotobuf)", rounds, bilibiliSegment(),
         [](const QByteArray &b) { return noxa::bilibili_segment::parseDanmaku(b); }, bilibiliReference);
    pair("sohu (ref: simdjson)", rounds, sohuAnswer(),
         [](const QByteArray &b) { return noxa::SohuSource::parseComments(b, QStringLiteral("7001"), 1700000000); },
         [&](const QByteArray &b) {
             return simdjsonList(parser, sv(b), {"data", "comments"}, "content", [](element e, DanmuComment &d) {
                 d.time = realOf(e, "showTime").value_or(0.0);
                 // A missing position counts as 1 and so ends in mode 1 below.
                 const auto pos = intOf(e, "position").value_or(1);
                 d.id = idOr(e, QStringLiteral("7001"), d.time);
                 d.color = noxa::site::colorFromRgb(intOf(e, "color").value_or(16777215));
                 d.createTime = intOf(e, "createTime").value_or(1700000000);
                 d.user = tagged("[Sohu]", e, "userId");
                 // Position 4 becomes mode 5, position 5 becomes mode 4 and anything else mode 1.
                 // In this payload only 4 and 1 occur.
                 d.mode = pos == 4 ? 5 : pos == 5 ? 4 : 1;
                 d.source = QStringLiteral("sohu");
             });
         });
    pair("tencent (ref: simdjson)", rounds, tencentSegment(),
         [](const QByteArray &b) { return noxa::TencentSource::parseSegment(b); },
         [&](const QByteArray &b) {
             return simdjsonList(parser, sv(b), {"barrage_list"}, "content", [](element e, DanmuComment &d) {
                 // The offset is text in milliseconds, so "5" becomes 0.005 s. A missing member is
                 // read as empty text, which converts to 0.
                 d.time = textOf(e, "time_offset").value_or(QString()).toDouble() / 1000.0;
                 d.createTime = textOf(e, "create_time").value_or(QString()).toLongLong();
                 d.id = textOf(e, "id").value_or(QString());
                 element style;
                 // Without a style object the mode and colour keep their defaults, which is the
                 // case for four of five comments here.
                 if (e["content_style"].get(style) == simdjson::SUCCESS && style.is_object()) {
                     const auto position = textOf(style, "position");
                     // A missing position compares unequal to both names and falls through to mode
                     // 1.
                     d.mode = position == QLatin1String("top") ? 5 : position == QLatin1String("bottom") ? 4 : 1;
                     d.color = QColor(QLatin1Char('#') + textOf(style, "color").value_or(QStringLiteral("ffffff")));
                 }
                 d.user = QStringLiteral("[tencent]") + textOf(e, "nick").value_or(QString());
                 d.source = QStringLiteral("tencent");
             });
         });
    pair("mango (ref: simdjson)", rounds, mangoPage(), [](const QByteArray &b) { return noxa::MangoSource::parsePage(b); },
         [&](const QByteArray &b) {
             return simdjsonList(parser, sv(b), {"data", "items"}, "content", [](element e, DanmuComment &d) {
                 d.id = textOf(e, "id").value_or(QString());
                 d.time = realOf(e, "time").value_or(0.0) / 1000.0;
                 const auto type = textOf(e, "type");
                 d.mode = type == QLatin1String("top") ? 5 : type == QLatin1String("bottom") ? 4 : 1;
                 element sides;
                 if (e["v2_color"].get(sides) == simdjson::SUCCESS && sides.is_object()) {
                     // Packs one side of the colour into 0xRRGGBB: 255, 128, 0 becomes 0xFF8000. A
                     // missing channel counts as 0, and a missing side gives -1.
                     const auto rgb = [&](const char *side) -> std::int64_t {
                         element c;
                         if (sides[side].get(c) != simdjson::SUCCESS || !c.is_object())
                             return -1;
                         return (intOf(c, "r").value_or(0) << 16) | (intOf(c, "g").value_or(0) << 8) |
                                intOf(c, "b").value_or(0);
                     };
                     // The two sides are averaged as whole packed numbers, not channel by channel:
                     // 0xFF8000 and 0x0080FF add up to 0x10000FF, and half of that is 0x80007F.
                     d.color = noxa::site::colorFromRgb((rgb("color_left") + rgb("color_right")) / 2);
                 }
                 d.createTime = intOf(e, "create_time").value_or(0);
                 d.user = QStringLiteral("[mango]") + textOf(e, "uid").value_or(QString());
                 d.source = QStringLiteral("mango");
             });
         });
    pair("migu (ref: simdjson)", rounds, miguWindow(),
         [](const QByteArray &b) {
             // appendWindow adds to a vector it is given, so each round starts with an empty one;
             // otherwise the count would grow from round to round.
             std::vector<DanmuComment> out;
             noxa::MiguSource::appendWindow(b, QStringLiteral("1"), 1700000000, out);
             return out;
         },
         [&](const QByteArray &b) {
             return simdjsonList(parser, sv(b), {"body", "content"}, "content", [](element e, DanmuComment &d) {
                 // Whole milliseconds to seconds: the second comment's 10 becomes 0.01. A send
                 // time that isn't an integer is read as 0.
                 d.time = double(intOf(e, "sendTime").value_or(0)) / 1000.0;
                 d.id = idOr(e, QStringLiteral("1"), d.time);
                 d.user = tagged("[Migu]", e, "userId");
                 // The payload has no creation time, so each comment gets the same value that is
                 // passed to appendWindow.
                 d.createTime = 1700000000;
                 d.source = QStringLiteral("migu");
             });
         });
    pair("leshi (ref: simdjson)", rounds, leshiWindow(),
         [](const QByteArray &b) {
             std::vector<DanmuComment> out;
             noxa::LeshiSource::appendWindow(b, QStringLiteral("1"), 1700000000, out);
             return out;
         },
         [&](const QByteArray &b) {
             return simdjsonList(parser, sv(b), {"data"}, "content", [](element e, DanmuComment &d) {
                 d.time = realOf(e, "showTime").value_or(0.0);
                 // The default of 4 matches neither special position, so a comment without one
                 // gets mode 1.
                 const auto pos = intOf(e, "position").value_or(4);
                 d.mode = pos == 1 ? 5 : pos == 3 ? 4 : 1;
                 d.id = idOr(e, QStringLiteral("1"), d.time);
                 d.user = tagged("[Leshi]", e, "uid");
                 d.createTime = 1700000000;
                 d.source = QStringLiteral("leshi");
             });
         });
    pair("bahamut (ref: simdjson)", rounds, bahamutAnswer(),
         [](const QByteArray &b) { return noxa::BahamutSource::parseComments(b, QStringLiteral("1"), 0); },
         [&](const QByteArray &b) {
             // The text of a comment is under "text" here, not "content" as with the other sites.
             auto out = simdjsonList(parser, sv(b), {"anime", "danmu"}, "text", [](element e, DanmuComment &d) {
                 d.time = realOf(e, "time").value_or(0.0);
                 d.color = QColor(QLatin1Char('#') + textOf(e, "color").value_or(QStringLiteral("FFFFFF")));
                 d.id = idOr(e, QStringLiteral("1"), d.time);
                 d.user = tagged("[Bahamut]", e, "userid");
                 d.source = QStringLiteral("bahamut");
             });
             // The sort is part of the timed reference, and the payload's falling times give it a
             // list in reverse order.
             noxa::sortByTime(out);
             return out;
         });
    pair("renren (ref: simdjson)", rounds, renrenAnswer(),
         [](const QByteArray &b) {
             return noxa::JsonApiSource::parseComments(noxa::RenrenSource::parameters(), b, QStringLiteral("1"), 0);
         },
         [&](const QByteArray &b) {
             auto out = simdjsonList(parser, sv(b), {"data"}, "content", [](element e, DanmuComment &d) {
                 d.time = realOf(e, "time").value_or(0.0);
                 d.id = idOr(e, QStringLiteral("1"), d.time);
                 d.user = tagged("[Renren]", e, "userId");
                 d.source = QStringLiteral("renren");
             });
             noxa::sortByTime(out);
             return out;
         });
    pair("youku (ref: simdjson)", rounds, youkuSegment(),
         [](const QByteArray &b) { return noxa::YoukuSource::parseSegment(b, 1, 0); },
         [&](const QByteArray &b) {
             // The list comes as the JSON text of a member: two parses.
             element root;
             if (parser.parse(b.constData(), std::size_t(b.size())).get(root) != simdjson::SUCCESS)
                 std::abort();
             // This view points into the outer document, so the shared parser must not parse again
             // while it is in use.
             std::string_view innerText;
             if (root["data"]["result"].get(innerText) != simdjson::SUCCESS)
                 std::abort();
             const std::string inner(innerText);
             // A parser holds one document at a time. The list being walked belongs to
             // innerParser, so the properties of each comment need a parser of their own; parsing
             // them with innerParser would invalidate the list.
             simdjson::dom::parser innerParser;
             simdjson::dom::parser propsParser;
             element result;
             if (innerParser.parse(inner).get(result) != simdjson::SUCCESS)
                 std::abort();
             simdjson::dom::array list;
             if (result["data"]["result"].get(list) != simdjson::SUCCESS)
                 std::abort();
             std::vector<DanmuComment> out;
             // Counts accepted comments, not list elements, so skipped elements leave no gaps in
             // the fallback ids.
             int taken = 0;
             for (element e : list) {
                 std::string_view content;
                 if (!e.is_object() || e["content"].get(content) != simdjson::SUCCESS || content.empty())
                     continue;
                 DanmuComment d;
                 d.content = fromUtf8(content);
                 d.time = double(intOf(e, "playat").value_or(0)) / 1000.0;
                 std::string_view props;
                 element p;
                 // White stays in place when the properties are missing, aren't a string, don't
                 // parse or aren't an object. The mode then keeps its default as well.
                 std::int64_t rgb = 16777215;
                 if (e["propertis"].get(props) == simdjson::SUCCESS &&
                     propsParser.parse(std::string(props)).get(p) == simdjson::SUCCESS && p.is_object()) {
                     rgb = intOf(p, "color").value_or(16777215);
                     const auto pos = realOf(p, "pos");
                     // Position 1 gives mode 5, position 2 mode 4 and anything else, a missing one
                     // included, mode 1. The payload's 3 therefore ends in mode 1.
                     d.mode = pos == 1.0 ? 5 : pos == 2.0 ? 4 : 1;
                 }
                 d.color = noxa::site::colorFromRgb(rgb);
                 // Without an id of its own the first accepted comment becomes "1_0", the next
                 // "1_1".
                 d.id = textOf(e, "id").value_or(QStringLiteral("1_") + QString::number(taken));
                 d.user = QStringLiteral("[youku]") + textOf(e, "uid").value_or(QString());
                 d.source = QStringLiteral("youku");
                 out.push_back(std::move(d));
                 ++taken;
             }
             return out;
         });

    // Built once, before the timing, so making and compressing the XML isn't measured.
    const QByteArray iqiyi = iqiyiSegment();
    alone("iqiyi segment (zlib + XML)", rounds,
          [&] { g_sink = noxa::iqiyi_segment::decode(iqiyi, 0, 1700000000).size(); });
    const QString page = bahamutSearchPage();
    alone("bahamut search page scan (2000 cards)", rounds,
          [&] { g_sink = noxa::pages::bahamutSearchResults(page).size(); });
    // Links, titles and bold tags that are opened 13000 times and never closed, 936,000 characters
    // in all. A scan that looked for each missing end up to the end of the page would take time
    // growing with the square of its length, which this timing would show.
    const QString hostile =
        QStringLiteral("<a href=\"/animeVideo.php?sn=1\"><img src=\"x\"><div class=\"theme-title\"><b>").repeated(13000);
    alone("bahamut hostile page scan", rounds, [&] { g_sink = noxa::pages::bahamutSearchResults(hostile).size(); });
    return 0;
}
