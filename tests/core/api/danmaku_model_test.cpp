/*
 * Checks how JSON from the comment service becomes records, and how records are written back as
 * text or JSON. Comments are read in two ways: Danmaku::fromJson takes one parsed value and throws
 * DanmakuFormatError on a wrong type, while parseDanmakuComments takes the raw bytes of an answer,
 * leaves out comments it cannot read and throws only when the answer as a whole is unusable.
 * Search answers have no such tolerance, and one wrong type rejects all of it. The tests share no
 * state and can run in any order.
 */
#include "core/danmu_api/models/danmu_anime.h"
#include "core/api/danmaku_model.h"
#include "core/api/danmaku_search_response.h"
#include "core/api/unified_search_result.h"

#include <gtest/gtest.h>

using namespace noxa;
using Json = nlohmann::ordered_json;

namespace {

// Text that is not JSON throws the library's own exception here, so a DanmakuFormatError seen by a
// test comes from fromJson.
Danmaku read(const char *json) { return Danmaku::fromJson(Json::parse(json)); }

} // namespace

TEST(DanmakuFromJson, ReadsAllFieldsOfAFullComment) {
    // "p" holds time, type, a third field not checked here, and the colour as a decimal number:
    // 16711680 is 0xFF0000, pure red. The source is the text in brackets, and the numeric cid
    // becomes a text.
    const Danmaku d = read(R"({"cid": 123, "p": "12.5,5,25,16711680,1,0,[BiliBili]abc", "m": "你好"})");
    EXPECT_EQ(d.cid, "123");
    EXPECT_EQ(d.message, "你好");
    EXPECT_DOUBLE_EQ(d.time, 12.5);
    EXPECT_EQ(d.type, 5);
    EXPECT_EQ(d.color, QColor(255, 0, 0));
    EXPECT_EQ(d.color.alpha(), 255);
    EXPECT_EQ(d.source, "BiliBili");
}

// Nothing is required in a comment: an empty object reads as an opaque white comment of type 1 at
// time 0.
TEST(DanmakuFromJson, MissingKeysGiveDefaults) {
    const Danmaku d = read("{}");
    EXPECT_EQ(d.cid, "");
    EXPECT_EQ(d.message, "");
    EXPECT_EQ(d.time, 0.0);
    EXPECT_EQ(d.type, 1);
    EXPECT_EQ(d.color, QColor(255, 255, 255));
    EXPECT_EQ(d.source, "Unknown");
}

// One "p" text and what it must read as. The colour is compared as 0xAARRGGBB, and since colours
// are always opaque here the expected values start with FF.
struct PCase {
    const char *p;
    double time;
    int type;
    QRgb rgb;
    const char *source;
};

class DanmakuPField : public ::testing::TestWithParam<PCase> {};

TEST_P(DanmakuPField, Reads) {
    const auto &c = GetParam();
    // Built in memory instead of parsed, which lets the case with the cut-off bytes E2 80 through;
    // the library's parser would reject them as invalid UTF-8.
    Json j = {{"p", c.p}, {"m", "x"}};
    const Danmaku d = Danmaku::fromJson(j);
    EXPECT_DOUBLE_EQ(d.time, c.time) << c.p;
    EXPECT_EQ(d.type, c.type) << c.p;
    EXPECT_EQ(d.color.rgb(), c.rgb) << c.p;
    // The expected source goes through fromUtf8 too, so broken bytes become the same replacement
    // characters on both sides.
    EXPECT_EQ(d.source, QString::fromUtf8(c.source)) << c.p;
}

// Unreadable fields fall back one by one: "abc,xyz,25,255" keeps its colour but gets time 0 and
// type 1, and "nan" gives time 0, not NaN. In the large colour, 4295032832 is 0x100010000, whose
// low 24 bits are 0x010000. An empty tag [] gives an empty source, while a missing tag gives
// "Unknown". Cases are named by index because test names may not hold the punctuation found in
// "p".
INSTANTIATE_TEST_SUITE_P(
    Cases, DanmakuPField,
    ::testing::Values(
        // Four fields: the fourth (a tag and a user id) is taken as the colour, which is no integer.
        PCase{"3.5,1,25,[Tag]user", 3.5, 1, 0xFFFFFFFF, "Unknown"},
        PCase{"1,1,25,255,0,0,[Tag]abc,def", 1, 1, 0xFF0000FF, "Tag"},
        PCase{"1,1,25,255,0,0,[]rest", 1, 1, 0xFF0000FF, ""},
        PCase{"abc,xyz,25,255", 0, 1, 0xFF0000FF, "Unknown"},
        PCase{"nan,4,25,255", 0, 4, 0xFF0000FF, "Unknown"},
        // Bits above bit 23 are ignored.
        PCase{"1,1,25,4295032832", 1, 1, 0xFF010000, "Unknown"},
        PCase{"1,1,25,1,0,0,no tag here", 1, 1, 0xFF000001, "Unknown"},
        PCase{"1,1,25,1,0,0,a]b[c", 1, 1, 0xFF000001, "Unknown"},
        PCase{"1,1,25,1,0,0,[x\ny][z]", 1, 1, 0xFF000001, "z"},
        // A tag never spans a line: CR, LF, U+2028 and U+2029 end it; U+2027 (same lead bytes) does not.
        PCase{"1,1,25,1,0,0,[x\ry][z]", 1, 1, 0xFF000001, "z"},
        PCase{"1,1,25,1,0,0,[x\xE2\x80\xA8y][z]", 1, 1, 0xFF000001, "z"},
        PCase{"1,1,25,1,0,0,[x\xE2\x80\xA9y]", 1, 1, 0xFF000001, "Unknown"},
        PCase{"1,1,25,1,0,0,[x\xE2\x80\xA7y]", 1, 1, 0xFF000001, "x\xE2\x80\xA7y"},
        PCase{"1,1,25,1,0,0,[\xE2\x80]", 1, 1, 0xFF000001, "\xE2\x80"},
        PCase{"", 0, 1, 0xFFFFFFFF, "Unknown"}),
    [](const ::testing::TestParamInfo<PCase> &info) { return "case" + std::to_string(info.index); });

// "p" and "m" must be texts when present, and the comment must be an object. The id is looser: a
// text is taken as it is and null reads as empty.
TEST(DanmakuFromJson, WrongTypesFail) {
    EXPECT_THROW(read(R"({"p": 5})"), DanmakuFormatError);
    EXPECT_THROW(read(R"({"m": 5})"), DanmakuFormatError);
    EXPECT_THROW(read(R"([1])"), DanmakuFormatError);
    EXPECT_EQ(read(R"({"cid": "abc"})").cid, "abc");
    EXPECT_EQ(read(R"({"cid": null})").cid, "");
}

TEST(DanmakuFromJson, TextForm) {
    const Danmaku d = read(R"({"cid": "7", "p": "2,4,25,0,0,0,[T]", "m": "hi"})");
    EXPECT_EQ(d.toString(), "Danmaku{cid: 7, time: 2, type: 4, source: T, message: hi}");
}

TEST(DanmakuSearchResponseTest, ReadsNestedRecordsAndDefaults) {
    const auto r = DanmakuSearchResponse::fromJson(Json::parse(R"({
        "animes": [{"animeId": 5, "animeTitle": "A", "type": "tv", "summary": null, "weekday": 3,
                    "episodes": [{"episodeId": 50, "episodeNumber": 1, "episodeTitle": "e1"}, {"episodeId": 51}]}]
    })"));
    // The answer has no "success" key, and its absence counts as success.
    EXPECT_TRUE(r.success);
    ASSERT_EQ(r.animes.size(), 1u);
    EXPECT_EQ(r.animes[0].animeId, 5);
    EXPECT_EQ(r.animes[0].typeDescription, "");
    // Absent numbers stay unset instead of becoming 0, and an unset episode number is written as
    // "null" in the text form below.
    EXPECT_FALSE(r.animes[0].year);
    ASSERT_EQ(r.animes[0].episodes.size(), 2u);
    EXPECT_EQ(r.animes[0].episodes[0].episodeNumber, 1);
    EXPECT_FALSE(r.animes[0].episodes[1].episodeNumber);
    EXPECT_EQ(r.animes[0].toString(), "DanmakuAnime{animeId: 5, title: A, episodes: 2}");
    EXPECT_EQ(r.animes[0].episodes[1].toString(), "DanmakuEpisode{episodeId: 51, number: null, title: }");
    EXPECT_TRUE(DanmakuSearchResponse::fromJson(Json::object()).animes.empty());
}

TEST(DanmakuSearchResponseTest, WrongTypesFailTheWholeAnswer) {
    // The wrong type sits three levels down, in one episode, and still rejects the whole answer.
    EXPECT_THROW(DanmakuSearchResponse::fromJson(Json::parse(R"({"animes": [{"episodes": [{"episodeNumber": "1"}]}]})")),
                 DanmakuFormatError);
    EXPECT_THROW(DanmakuSearchResponse::fromJson(Json::parse(R"({"errorMessage": 4})")), DanmakuFormatError);
    EXPECT_THROW(DanmakuSearchResponse::fromJson(Json::parse(R"({"animes": {}})")), DanmakuFormatError);
    // Whole numbers are required: 1.5 is refused, not rounded.
    EXPECT_THROW(DanmakuSearchResponse::fromJson(Json::parse(R"({"animes": [{"weekday": 1.5}]})")), DanmakuFormatError);
}

TEST(DanmakuSourceTypeTest, DisplayNames) {
    EXPECT_EQ(DanmakuSourceType::getDisplayName("dandan"), "弹弹Play");
    EXPECT_EQ(DanmakuSourceType::getDisplayName("bahamut"), "巴哈姆特");
    // An id without a display name of its own comes back unchanged.
    EXPECT_EQ(DanmakuSourceType::getDisplayName("BILIBILI"), "BILIBILI");
    // Adding or removing a source means changing this number as well.
    EXPECT_EQ(DanmakuSourceType::allIds().size(), 14);
}

TEST(UnifiedRecords, TextForms) {
    // The records are filled by position, so reordering their fields breaks these lines or
    // silently swaps texts.
    UnifiedEpisode e{"12", 3, "t", DanmuEpisode{}};
    UnifiedSearchResult r{"dandan", "弹弹Play", "Show", std::nullopt, std::nullopt, {e}};
    UnifiedSearchResultGroup g{"dandan", "弹弹Play", {r, r}};
    EXPECT_EQ(e.toString(), "UnifiedEpisode{id: 12, number: 3, title: t}");
    EXPECT_EQ(r.toString(), "UnifiedSearchResult{source: dandan, title: Show, episodes: 1}");
    EXPECT_EQ(g.toString(), "UnifiedSearchResultGroup{source: dandan, count: 2}");
}

TEST(ParseDanmakuComments, ReadsTheListAndSkipsEverythingElse) {
    // Only "comments" at the top level counts. The list of the same name inside "meta", and the
    // "p" and "m" inside "extra", hold wrong types on purpose: reading them by mistake would drop
    // a comment or change its values.
    const QByteArray body = R"({"count": 2, "meta": {"comments": [1], "x": [{"p": 5}]},
        "comments": [{"cid": 1.5, "extra": {"p": 1, "m": [2]}, "p": "3,4,25,255", "m": "a"},
                     {"m": "b", "cid": true, "p": "1,1,25,1,0,0,[S]u"}],
        "after": null})";
    const auto list = parseDanmakuComments(body);
    ASSERT_EQ(list.size(), 2u);
    // Numbers and booleans are accepted as ids and kept in their JSON text form.
    EXPECT_EQ(list[0].cid, "1.5");
    EXPECT_EQ(list[0].type, 4);
    EXPECT_EQ(list[0].message, "a");
    EXPECT_EQ(list[1].cid, "true");
    EXPECT_EQ(list[1].source, "S");
    EXPECT_TRUE(parseDanmakuComments(R"({"comments": null})").empty());
    EXPECT_TRUE(parseDanmakuComments(R"({})").empty());
    // The second list replaces the first instead of adding to it; its two entries are "y" and an
    // empty object read with defaults.
    EXPECT_EQ(parseDanmakuComments(R"({"comments": [{"m": "x"}], "comments": [{"m": "y"}, {}]})").size(), 2u);
}

TEST(ParseDanmakuComments, MalformedAnswersThrow) {
    for (const char *bad : {"", "[]", "5", R"({"comments": {}})", R"({"comments": "x"})", R"({"comments": [{"m": "x"})",
                            R"({"a": 1} trailing)", "{\"a\": \"\xff\", \"comments\": []}", R"({"comments": [{"m": "\uZZ"}]})"}) {
        EXPECT_THROW(parseDanmakuComments(QByteArray(bad)), std::exception) << bad;
    }
}

TEST(ParseDanmakuComments, UnreadableCommentsAreLeftOutAndCounted) {
    // Each body is paired with the number of comments to be dropped. In the last one a comment
    // goes because of bad bytes under "x", a key that is not otherwise used.
    const std::pair<const char *, std::size_t> answers[] = {
        {R"({"comments": [1, {"m": "a"}]})", 1},
        {R"({"comments": [[], {"m": "a"}, {"p": 1}]})", 2},
        {R"({"comments": [{"m": {}}, {"cid": [1]}, {"m": "a"}]})", 2},
        {"{\"comments\": [{\"m\": \"\xff\"}, {\"m\": \"a\"}, {\"m\": \"ok\", \"x\": \"\xc0\xaf\"}]}", 2},
    };
    for (const auto &[body, dropped] : answers) {
        // Starts at a value no case expects, so a count that was never written is noticed.
        std::size_t n = 99;
        const auto list = parseDanmakuComments(QByteArray(body), &n);
        EXPECT_EQ(n, dropped) << body;
        ASSERT_EQ(list.size(), 1u) << body;
        EXPECT_EQ(list[0].message, "a") << body;
    }
    // Surrogate escapes that pair are read; one alone reads as U+FFFD.
    const auto list = parseDanmakuComments(R"({"comments": [{"m": "\ud83d\ude00|\ud800|\ud800\u0041|\ude00\ud83d"}]})");
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].message, QString::fromUtf8("😀|\xef\xbf\xbd|\xef\xbf\xbd" "A|\xef\xbf\xbd\xef\xbf\xbd"));
}

TEST(ParseDanmakuComments, RepeatedKeysInACommentKeepTheLast) {
    const auto list = parseDanmakuComments(R"({"comments": [{"p": "0.5,1", "p": "2,5", "m": "a", "m": "b\u00e9\ud83d\ude00"}]})");
    ASSERT_EQ(list.size(), 1u);
    // Taken from the second "p", "2,5"; the first would have given 0.5 and type 1.
    EXPECT_EQ(list[0].time, 2.0);
    EXPECT_EQ(list[0].type, 5);
    EXPECT_EQ(list[0].message, QString::fromUtf8("bé😀"));
}

TEST(ParseDanmakuComments, OnlyTheLastOfRepeatedKeysIsChecked) {
    // An earlier value of the wrong type does no harm once a later one replaces it. The reverse
    // also holds: below, a good "m" followed by 5 loses the comment, and a good list followed by
    // an object throws.
    EXPECT_EQ(parseDanmakuComments(R"({"comments": {}, "comments": [{"m": "x"}]})").size(), 1u);
    EXPECT_EQ(parseDanmakuComments(R"({"comments": [1], "comments": []})").size(), 0u);
    EXPECT_EQ(parseDanmakuComments(R"({"comments": [{"m": 5, "m": "ok", "cid": [], "cid": 3}]})")[0].cid, "3");
    EXPECT_TRUE(parseDanmakuComments(R"({"comments": [{"m": "ok", "m": 5}]})").empty());
    EXPECT_THROW(parseDanmakuComments(R"({"comments": [], "comments": {}})"), DanmakuFormatError);
}

TEST(SiteRecords, JsonFormsKeepKeyOrderAndNulls) {
    DanmuAnime a;
    a.id = "ss1";
    a.title = "T";
    a.source = "bilibili";
    a.year = 2020;
    a.tags = QStringList{"x", "y"};
    // Key order is part of the expected text, which works because ordered_json keeps the order of
    // insertion. Unset fields are written as null, not left out.
    EXPECT_EQ(a.toJson().dump(),
              R"({"id":"ss1","title":"T","subtitle":null,"cover":null,"source":"bilibili","year":2020,"tags":["x","y"],)"
              R"("description":null,"totalEpisodes":null})");
    const DanmuEpisode e{"1,2,3", 4, "第4话", "ss1", "bilibili"};
    EXPECT_EQ(e.toJson().dump(), R"({"id":"1,2,3","episode":4,"title":"第4话","animeId":"ss1","source":"bilibili"})");
}
