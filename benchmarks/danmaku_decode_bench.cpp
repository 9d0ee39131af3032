// Comment decoding speed, each decoder beside a reference doing the same
// conversion into the same records with a general library:
// - bilibili protobuf segments (twelve of 6000 comments, a 72-minute
//   episode): our wire reader against libprotobuf's generated parser;
// - the comment service's JSON (100,000 comments): our in-place reader
//   against simdjson's DOM with a parser kept between rounds.
// Paired rounds (paired_rounds.h): the ratio is ours / reference per round.
//
//   build/benchmarks/danmaku_decode_bench [rounds]
#include "core/api/danmaku_model.h"
#include "core/danmu_api/sources/bilibili_dm.pb.h"
#include "core/danmu_api/sources/bilibili_segment.h"
#include "paired_rounds.h"

#include <simdjson.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

namespace {

// Twelve segments of 6000 comments each, as the site would send a 72-minute episode.
std::vector<QByteArray> makeSegments() {
    std::vector<QByteArray> segments;
    // Segment s covers the six minutes from s * 360000 ms, with comments 60 ms apart. The last one
    // lies at 5999 * 60 = 359940 ms, just below the next segment's start, so times never overlap
    // between segments.
    for (int s = 0; s < 12; ++s) {
        noxa::bilibili::DmSegMobileReply reply;
        for (int i = 0; i < 6000; ++i) {
            auto *e = reply.add_elems();
            e->set_id(7000000000000000LL + s * 6000 + i);
            e->set_progress(s * 360000 + i * 60);
            // Each seventh comment gets mode 5, which protobufReference turns into 0, while mode 1
            // passes through unchanged. Both branches of that conversion are therefore timed.
            e->set_mode(i % 7 == 0 ? 5 : 1);
            e->set_fontsize(25);
            e->set_color(i % 3 ? 16777215 : 16711680);
            e->set_mid_hash("a1b2c3d4");
            e->set_content("第" + std::to_string(i) + "条弹幕 hello 这是一条普通的评论");
            e->set_ctime(1700000000 + i);
            // The same number as set_id, written as text. As it is never empty, the reference
            // takes its id from here and does not format the numeric one.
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
        // For i = 1 the "p" value is "0.070000,1,25,16777215,1700000000,0,[BiliBili]1": six
        // comma-separated fields, then a tail with the source in brackets. simdjsonReference
        // depends on this order.
        body += "{\"cid\":" + std::to_string(1000000000LL + i) + ",\"p\":\"" + std::to_string(i * 0.07) + "," +
                (i % 9 == 0 ? "5" : "1") + ",25,16777215,1700000000,0,[BiliBili]" + std::to_string(i) +
                "\",\"m\":\"第" + std::to_string(i) + "条弹幕 hello 这是一条普通的评论\"}";
    }
    body += "]}";
    return QByteArray::fromStdString(body);
}

// The length is passed along because a string_view need not end in a zero byte.
QString fromUtf8(std::string_view s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

// The reference for bilibili: libprotobuf parses the reply, then each element
// becomes the record our reader makes of it.
std::vector<noxa::DanmuComment> protobufReference(const QByteArray &bytes) {
    noxa::bilibili::DmSegMobileReply reply;
    if (!reply.ParseFromArray(bytes.constData(), int(bytes.size())))
        std::abort();
    std::vector<noxa::DanmuComment> out;
    // An upper bound: convert drops some elements, so the vector never has to grow while it is
    // filled.
    out.reserve(std::size_t(reply.elems_size() + reply.extra_elems_size()));
    // Text fields are bytes in the message: strict UTF-8 is checked here, as
    // our reader does (simdjson's validator, the fastest at hand).
    const auto valid = [](const std::string &s) { return simdjson::validate_utf8(s.data(), s.size()); };
    const auto convert = [&](const noxa::bilibili::DanmakuElem &e) {
        // An element with empty text, or with broken UTF-8 in any of the three strings, gives no
        // record at all. Changing this rule changes the count that main compares with our
        // reader's.
        if (e.content().empty() || !valid(e.content()) || !valid(e.mid_hash()) || !valid(e.id_str()))
            return;
        noxa::DanmuComment c;
        c.id = e.id_str().empty() ? QString::number(e.id()) : fromUtf8(e.id_str());
        c.content = fromUtf8(e.content());
        c.time = double(e.progress()) / 1000.0;
        // Modes up to 3 are kept and higher ones become 0, so the generated 5 is stored as 0.
        c.mode = e.mode() <= 3 ? int(e.mode()) : 0;
        c.fontSize = double(e.fontsize());
        // Made unsigned first, then split into bytes: 16711680 is 0xFF0000 and gives red 255,
        // green 0, blue 0.
        const auto color = quint32(e.color());
        c.color = QColor::fromRgb(int((color >> 16) & 0xFF), int((color >> 8) & 0xFF), int(color & 0xFF));
        c.createTime = e.ctime();
        c.pool = int(e.pool());
        c.user = QStringLiteral("[bilibili]") + fromUtf8(e.mid_hash());
        c.source = QStringLiteral("bilibili");
        out.push_back(std::move(c));
    };
    for (const auto &e : reply.elems())
        convert(e);
    // Extra elements follow the ordinary ones, so the records keep that order and are not sorted
    // by time.
    for (const auto &e : reply.extra_elems())
        convert(e);
    return out;
}

double readReal(std::string_view text, double fallback) {
    double v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // The number must fill the whole text: "1.5" is read, while "1.5x" and an empty field give the
    // fallback. from_chars also accepts "inf" and "nan", hence the finite test.
    return ec != std::errc() || end != text.data() + text.size() || text.empty() || !std::isfinite(v) ? fallback : v;
}

std::optional<qint64> readInt(std::string_view text) {
    qint64 v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // Trailing characters, an empty field and a value too large for 64 bits all give nullopt,
    // which leaves the choice of default to the caller.
    if (ec != std::errc() || end != text.data() + text.size() || text.empty())
        return std::nullopt;
    return v;
}

// The reference for the comment service: simdjson's DOM, then the fields of
// "p" split and read as our reader does.
std::vector<noxa::Danmaku> simdjsonReference(simdjson::dom::parser &parser, const QByteArray &body) {
    simdjson::dom::element root;
    // Elements and string views taken from root point into the parser's own buffers, which its
    // next parse reuses. Whatever the records keep must be copied out before then, as fromUtf8
    // does.
    if (parser.parse(body.constData(), std::size_t(body.size())).get(root) != simdjson::SUCCESS)
        std::abort();
    simdjson::dom::array comments;
    if (root["comments"].get(comments) != simdjson::SUCCESS)
        std::abort();
    std::vector<noxa::Danmaku> out;
    out.reserve(comments.size());
    for (simdjson::dom::element e : comments) {
        noxa::Danmaku d;
        std::int64_t cid = 0;
        // A missing or non-integer cid leaves the record's default in place, and so does a missing
        // message below. Only a missing "p" ends the run.
        if (e["cid"].get(cid) == simdjson::SUCCESS)
            d.cid = QString::number(cid);
        std::string_view m;
        if (e["m"].get(m) == simdjson::SUCCESS)
            d.message = fromUtf8(m);
        std::string_view p;
        if (e["p"].get(p) != simdjson::SUCCESS)
            std::abort();
        std::string_view fields[6];
        int n = 0;
        std::string_view rest;
        // Cuts off up to six fields and leaves what follows the sixth comma in p. With "1.5,1,25"
        // the loop stops at n = 3, and the n > 3 test below then picks the default colour.
        while (n < 6) {
            const auto comma = p.find(',');
            fields[n++] = p.substr(0, comma);
            if (comma == std::string_view::npos) {
                // Without this the last field would stay in p and be searched for a source name as
                // well.
                p = {};
                break;
            }
            p.remove_prefix(comma + 1);
        }
        rest = p;
        d.time = n > 0 ? readReal(fields[0], 0.0) : 0.0;
        // Two cases end in mode 1: an absent field gets it here, and an unreadable one becomes
        // nullopt and gets it on the next statement.
        const auto mode = n > 1 ? readInt(fields[1]) : std::optional<qint64>(1);
        // Clamped while still 64 bits wide, so 3000000000 becomes 2147483647 and does not wrap
        // when narrowed to int.
        d.type = mode ? int(std::clamp<qint64>(*mode, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()))
                      : 1;
        d.color = noxa::Danmaku::intToColor(n > 3 ? readInt(fields[3]).value_or(16777215) : 16777215);
        d.source = QStringLiteral("Unknown");
        // Takes the text between the first '[' and the next ']'. In "[BiliBili]7" these are at 0
        // and 9, so eight characters from position 1 are copied. If either bracket is missing, the
        // source stays "Unknown".
        if (const auto open = rest.find('['); open != std::string_view::npos) {
            if (const auto close = rest.find(']', open + 1); close != std::string_view::npos)
                d.source = fromUtf8(rest.substr(open + 1, close - open - 1));
        }
        out.push_back(std::move(d));
    }
    return out;
}

// A write to a volatile must be carried out, so the final count stays a used result.
volatile std::size_t g_sink = 0;

} // namespace

int main(int argc, char **argv) {
    // atoi gives 0 for text that is not a number, and max lifts that to one round.
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
    using namespace noxa::bench;
    std::printf("comment decoding, %d paired rounds; reference: the same records through a general library\n",
                rounds);
    printHeader();

    const auto segments = makeSegments();
    std::size_t ours = 0;
    std::size_t theirs = 0;
    print("bilibili 12 x 6000 (ref: libprotobuf)", pairRounds(
                                                        rounds,
                                                        [&] {
                                                            for (const auto &s : segments)
                                                                ours = noxa::bilibili_segment::parseDanmaku(s).size();
                                                        },
                                                        [&] {
                                                            for (const auto &s : segments)
                                                                theirs = protobufReference(s).size();
                                                        }));
    // Only record counts are compared, not fields. A mismatch means the two sides did different
    // work, so the run ends there.
    if (ours != theirs)
        std::abort();

    const QByteArray body = makeJson(100000);
    simdjson::dom::parser parser;
    print("comment service JSON 100,000 (ref: simdjson)",
          pairRounds(
              rounds, [&] { ours = noxa::parseDanmakuComments(body).size(); },
              [&] { theirs = simdjsonReference(parser, body).size(); }));
    if (ours != theirs)
        std::abort();
    g_sink = ours;
    return 0;
}
