#include "core/danmu_api/sources/bilibili_source.h"

#include "core/danmu_api/danmu_api_service.h"
#include "core/danmu_api/matcher/auto_matcher.h"

#include "core/danmu_api/sources/bilibili_dm.pb.h"
#include "core/danmu_api/utils/danmu_site_config.h"
#include "support/bilibili_stand_in.h"
#include "support/danmaku_test_env.h"
#include "support/log_capture.h"

#include <QCryptographicHash>

#include <QCoroTask>

#include <gtest/gtest.h>

#include <limits>

using namespace noxa;
using namespace noxa::test;
using Json = nlohmann::ordered_json;

namespace {

class BilibiliTest : public DanmakuSettingsFixture {
protected:
    void SetUp() override {
        DanmakuSettingsFixture::SetUp();
        // The signing key is cached outside the source object, so a new source would still see the
        // key of the test before. Without this the counts of key requests would depend on the
        // order of tests.
        BilibiliSource::resetKeyCacheForTesting();
        site = std::make_unique<BilibiliStandIn>();
        source = std::make_unique<BilibiliSource>(clock);
    }
    void TearDown() override {
        site.reset();
        DanmakuSettingsFixture::TearDown();
    }

    // Shared with the source, so a test can move it past the key's lifetime or measure the waits
    // between retries in its time.
    std::shared_ptr<ScaledClock> clock = std::make_shared<ScaledClock>(1000);
    std::unique_ptr<BilibiliStandIn> site;
    std::unique_ptr<BilibiliSource> source;
    LogCapture log;
};

// Builds a search hit as the site sends it. The id must be numeric text, because stoll throws
// otherwise. Entries in extra replace the defaults, which is how a test swaps the number 12 in
// ep_size for the text \"12\".
Json season(const char *id, const char *title, const char *type = "番剧", Json extra = Json::object()) {
    Json hit = {{"season_id", std::stoll(id)}, {"title", title}, {"season_type_name", type}, {"ep_size", 12}};
    hit.update(extra);
    return hit;
}

// Takes ints so that bytes above 0x7F can be written without narrowing errors; each is cut to its
// low eight bits.
QByteArray bytes(std::initializer_list<int> values) {
    QByteArray b;
    for (int v : values)
        b.append(char(v));
    return b;
}

// Protobuf's variable-length number: seven bits per byte, lowest first, with the top bit set while
// more follow. 300 becomes AC 02. The loop runs at least once, so 0 still gives one byte.
QByteArray varint(quint64 v) {
    QByteArray b;
    do {
        unsigned char c = v & 0x7F;
        v >>= 7;
        if (v)
            c |= 0x80;
        b.append(char(c));
    } while (v);
    return b;
}

// A length-delimited field: the key is the number shifted by three with wire type 2, then come the
// length and the bytes. Field 7 holding \"ok\" is 3A 02 6F 6B.
QByteArray field(int number, const QByteArray &payload) { return varint(quint64(number) << 3 | 2) + varint(payload.size()) + payload; }
// A number field has wire type 0, so the key's low bits stay clear. Field 2 holding 1500 is 10 DC
// 0B.
QByteArray field(int number, quint64 value) { return varint(quint64(number) << 3) + varint(value); }

} // namespace

TEST_F(BilibiliTest, SearchSignsTheRequestAndMergesBothTypes) {
    site->hits["media_bangumi"] = Json::array({
        season("100", "<em class=\"keyword\">Show</em>: A &amp; B &nbsp;", "番剧",
               {{"bvid", "BV1x"}, {"areas", "日本"}, {"cover", "http://c"}, {"pubdate", 1262304000 + 86400 * 200},
                {"styles", "热血,战斗"}, {"desc", "d"}}),
        {{"bvid", "BV9z"}, {"title", "video"}},
        {{"title", "no id"}},
    });
    site->hits["media_ft"] = Json::array({season("100", "dup"), season("200", "Film", "电影", {{"ep_size", 0}})});

    const auto found = QCoro::waitFor(source->search(QStringLiteral("a b&c")));
    // Five hits go in and three come out: the one without any id is dropped, and season 100 from
    // the second type is a repeat of the first type's.
    ASSERT_EQ(found.size(), 3u);
    EXPECT_EQ(found[0].id, "ss100");
    // Highlight tags are removed, &amp; is decoded and the colon becomes a full-width one, while
    // &nbsp; stays as it is.
    EXPECT_EQ(found[0].title, "Show： A & B &nbsp;");
    EXPECT_EQ(found[0].subtitle, "日本");
    // The date lies 200 days after the start of 2010, far enough from New Year that the time zone
    // cannot change the year.
    EXPECT_EQ(found[0].year, 2010);
    EXPECT_EQ(found[0].tags, QStringList({"热血", "战斗"}));
    EXPECT_EQ(found[0].totalEpisodes, 12);
    // A hit with no season id falls back to its bvid. The first hit has both, and there the season
    // id wins.
    EXPECT_EQ(found[1].id, "bvBV9z");
    EXPECT_EQ(found[1].totalEpisodes, 0);
    EXPECT_EQ(found[2].id, "ss200");
    // The film reports 0 episodes but counts as one, whereas the plain video above, with no count
    // at all, stays at 0.
    EXPECT_EQ(found[2].totalEpisodes, 1);

    const auto searches = site->requestsTo("/x/web-interface/wbi/search/type");
    ASSERT_EQ(searches.size(), 2);
    const StubRequest &req = searches[0];
    // w_rid has to come last, since it signs the parameters before it.
    EXPECT_EQ(req.queryKeys(), QStringList({"keyword", "search_type", "wts", "w_rid"}));
    EXPECT_TRUE(req.rawQuery.startsWith("keyword=a+b%26c&search_type=media_bangumi&wts="));
    EXPECT_EQ(req.header("Referer"), BilibiliSource::searchPage().toUtf8());
    EXPECT_TRUE(req.header("User-Agent").contains("Windows NT 10.0"));
    EXPECT_EQ(req.header("Accept-Language"), "zh-CN,zh;q=0.9,en;q=0.8");

    // The signature: MD5 of the sorted query and the mixin key.
    const QString mixin = BilibiliSource::getMixinKey(site->imgKey, site->subKey);
    const QString wts = req.query("wts");
    // wts is taken from the request, as the moment of signing is not known here. The text signed
    // is the encoded form, with + for the space and %26 for the ampersand, and the key follows
    // without a separator.
    const QByteArray signedText = "keyword=a+b%26c&search_type=media_bangumi&wts=" + wts.toUtf8() + mixin.toUtf8();
    EXPECT_EQ(req.query("w_rid"), QCryptographicHash::hash(signedText, QCryptographicHash::Md5).toHex());
    EXPECT_EQ(searches[1].query("search_type"), "media_ft");
}

TEST_F(BilibiliTest, MixinKeyPermutesTheJoinedNames) {
    // The two names are joined to 64 characters, of which 32 are picked in a fixed order.
    EXPECT_EQ(BilibiliSource::getMixinKey("7cd084941338484aae1ad9425b84077c", "49233f0f9f75f51d72dbd1aec9d243f7"),
              "ea1db124af3c7062474693fa704f4ff8");
    // Nine joined characters are too few to pick from, so it must throw and not read past the end.
    EXPECT_THROW(BilibiliSource::getMixinKey("short", "keys"), std::runtime_error);
}

TEST_F(BilibiliTest, SigningKeyIsCachedForAnHour) {
    QCoro::waitFor(source->search("x"));
    QCoro::waitFor(source->search("x"));
    EXPECT_EQ(site->requestsTo("/x/web-interface/nav").size(), 1);
    // The clock counts milliseconds, so this is one hour. It is enough to make the key stale, and
    // the next search has to ask for a new one.
    clock->advance(3600 * 1000);
    QCoro::waitFor(source->search("x"));
    EXPECT_EQ(site->requestsTo("/x/web-interface/nav").size(), 2);
}

TEST_F(BilibiliTest, RefusedKeyFallsBackAndIsAskedForAgain) {
    // The key request is refused, but the search must still go out, signed with the built-in key.
    site->navCode = -101;
    QCoro::waitFor(source->search("x"));
    const auto req = site->requestsTo("/x/web-interface/wbi/search/type").first();
    const QByteArray signedText = "keyword=x&search_type=media_bangumi&wts=" + req.query("wts").toUtf8()
                                  + BilibiliSource::fallbackMixinKey().toUtf8();
    EXPECT_EQ(req.query("w_rid"), QCryptographicHash::hash(signedText, QCryptographicHash::Md5).toHex());
    QCoro::waitFor(source->search("x"));
    // Two searches, two key requests: the fallback is not cached, so a real key is picked up as
    // soon as the site gives one.
    EXPECT_EQ(site->requestsTo("/x/web-interface/nav").size(), 2);
}

TEST_F(BilibiliTest, AHitWithAWrongEpisodeCountEmptiesItsType) {
    // The second hit has its count as text. Its well-formed neighbour is lost with it, while the
    // other type's results are kept.
    site->hits["media_bangumi"] = Json::array({season("1", "A"), season("2", "B", "番剧", {{"ep_size", "12"}})});
    site->hits["media_ft"] = Json::array({season("3", "C")});
    const auto found = QCoro::waitFor(source->search("x"));
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].id, "ss3");
    EXPECT_EQ(log.count("B站搜索失败(type=media_bangumi)"), 1);
}

TEST_F(BilibiliTest, EpisodesOfSeasonsMediaIdsAndVideos) {
    site->seasons["123"] = Json::array({
        {{"aid", 11}, {"cid", 21}, {"id", 31}, {"title", "5"}, {"long_title", "Name"}},
        {{"aid", 12}, {"cid", 22}, {"id", 32}, {"title", "SP"}, {"long_title", ""}},
        {{"aid", 13}, {"cid", 23}, {"id", 33}, {"title", "1.5"}, {"long_title", "1.5"}},
    });
    site->seasons["789"] = Json::array({{{"aid", 1}, {"cid", 2}, {"id", 3}}});
    site->mediaSeasons["456"] = "789";
    site->views["BV1ab"] = {{"aid", 99}, {"pages", Json::array({{{"cid", 501}, {"part", " Intro "}}, {{"cid", 502}}})}};

    auto eps = QCoro::waitFor(source->getEpisodes("ss123"));
    ASSERT_EQ(eps.size(), 3u);
    // The id joins aid, cid and episode id. The number 1 is the place in the list, while the 5 in
    // the title is the site's own.
    EXPECT_EQ(eps[0], (DanmuEpisode{"11,21,31", 1, "第5话 Name", "ss123", "bilibili"}));
    // A title that is not a number is used as it stands, without the 第…话 around it.
    EXPECT_EQ(eps[1].title, "SP");
    // A long title that only repeats the short one is left off.
    EXPECT_EQ(eps[2].title, "第1.5话");

    eps = QCoro::waitFor(source->getEpisodes("md456"));
    ASSERT_EQ(eps.size(), 1u);
    // The media id is first turned into its season, and the episodes then carry ss789 as their
    // show. With no title given, the place in the list serves as the number.
    EXPECT_EQ(eps[0], (DanmuEpisode{"1,2,3", 1, "第1话", "ss789", "bilibili"}));
    EXPECT_EQ(QCoro::waitFor(source->getEpisodes("123")).size(), 3u);

    QStringList asked;
    for (const auto &r : site->requestsTo("/pgc/view/web/season"))
        asked << r.query("season_id");
    EXPECT_EQ(asked, QStringList({"123", "789", "123"}));

    eps = QCoro::waitFor(source->getEpisodes("bvBV1ab"));
    ASSERT_EQ(eps.size(), 2u);
    // Episodes of a video have no episode id, so theirs has two parts. The part name is trimmed,
    // and a page without one is called by its number, P2.
    EXPECT_EQ(eps[0], (DanmuEpisode{"99,501", 1, "Intro", "bvBV1ab", "bilibili"}));
    EXPECT_EQ(eps[1].title, "P2");

    const auto before = site->server.requests().size();
    // An id of no known form is turned down before anything is sent, so it adds nothing to the
    // count below.
    EXPECT_TRUE(QCoro::waitFor(source->getEpisodes("abc")).empty());
    EXPECT_TRUE(QCoro::waitFor(source->getEpisodes("md000")).empty());
    EXPECT_TRUE(QCoro::waitFor(source->getEpisodes("ss&x=1")).empty());
    EXPECT_EQ(site->server.requests().size(), before + 3); // md000 and the two season pages of "&x=1"
    // The ampersand must be encoded. Sent raw it would end season_id and start a parameter x.
    EXPECT_EQ(site->server.requests().last().query("season_id"), "&x=1");
}

TEST_F(BilibiliTest, CommentsOfAShortVideoInOneBatch) {
    // 1441 seconds at 360 per segment fill four segments and one second of a fifth. Five fit in
    // one batch of six, so progress is reported once, as 1.0.
    site->seasons["1"] = Json::array({{{"aid", 5}, {"cid", 6}, {"id", 7}, {"duration", 1441000}}});
    for (int n = 1; n <= 5; ++n)
        site->segments[n] = {BiliElem{n, n * 1000, 1, 25, 0xFF0000, "h", "c" + QByteArray::number(n), 100, 0, ""}};
    QList<double> progress;
    const auto comments = QCoro::waitFor(source->getDanmu("5,6,7", [&](double p) { progress << p; }));
    ASSERT_EQ(comments.size(), 5u);
    EXPECT_EQ(comments[0].content, "c1");
    EXPECT_EQ(comments[0].color, QColor(255, 0, 0));
    EXPECT_EQ(comments[4].time, 5.0);
    EXPECT_EQ(progress, QList<double>({1.0}));
    const auto segs = site->requestsTo("/x/v2/dm/web/seg.so");
    ASSERT_EQ(segs.size(), 5);
    // The index value is left out, so the check holds whichever request of the batch arrives
    // first.
    EXPECT_TRUE(segs[0].rawQuery.startsWith("type=1&oid=6&pid=5&segment_index="));
    EXPECT_EQ(segs[0].queryKeys(), QStringList({"type", "oid", "pid", "segment_index", "_"}));
    EXPECT_TRUE(segs[0].header("User-Agent").contains("Macintosh"));
    EXPECT_EQ(segs[0].header("Cache-Control"), "no-cache");
    EXPECT_EQ(segs[0].header("Pragma"), "no-cache");
    EXPECT_EQ(segs[0].header("Referer"), BilibiliSource::mainPage().toUtf8());
    // The season entry already gave the length, so the view request must be skipped.
    EXPECT_TRUE(site->requestsTo("/x/web-interface/view").isEmpty());
}

TEST_F(BilibiliTest, WithoutDurationThirtySixSegmentsInSixBatches) {
    QList<double> progress;
    const auto comments = QCoro::waitFor(source->getDanmu("2", [&](double p) { progress << p; }));
    EXPECT_TRUE(comments.empty());
    // 36 segments go out six at a time, with one report after each batch. Empty segments are no
    // failure and must not end the fetch early.
    EXPECT_EQ(progress, QList<double>({6 / 36.0, 12 / 36.0, 18 / 36.0, 24 / 36.0, 30 / 36.0, 1.0}));
    // The view request was tried with the id as aid; the cid is the id as well.
    ASSERT_EQ(site->requestsTo("/x/web-interface/view").size(), 1);
    EXPECT_EQ(site->requestsTo("/x/web-interface/view")[0].query("aid"), "2");
    EXPECT_EQ(site->requestsTo("/x/v2/dm/web/seg.so")[0].query("oid"), "2");
    EXPECT_EQ(site->requestsTo("/x/v2/dm/web/seg.so").size(), 36);
}

TEST_F(BilibiliTest, AFailedSegmentEndsTheFetchAfterItsBatch) {
    for (int n = 1; n <= 12; ++n)
        site->segments[n] = {BiliElem{n, 0, 1, 25, 0xFFFFFF, "", "s" + QByteArray::number(n), 0, 0, ""}};
    // Segment 3 fails and the others answer as stored. Because 1 to 6 form the first batch, 4 to 6
    // are still read although they come after the failure.
    site->segmentOverride = [this](const StubRequest &, int n, int) {
        return n == 3 ? StubResponse{500, ""} : StubResponse::bytes(encodeBiliSegment(site->segments.value(n)));
    };
    int calls = 0;
    const auto comments = QCoro::waitFor(source->getDanmu("1,2", [&](double) { ++calls; }));
    QStringList texts;
    for (const auto &c : comments)
        texts << c.content;
    EXPECT_EQ(texts, QStringList({"s1", "s2", "s4", "s5", "s6"}));
    // Progress is not reported for a batch with a failed segment.
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(log.count("B站分段请求失败: "), 1);
    EXPECT_EQ(site->segmentAttempts.value(3), 2) << "a 500 is sent twice by the GET with retry";
    // 7 would open the second batch, which must never be asked for.
    EXPECT_FALSE(site->segmentAttempts.contains(7));
}

TEST_F(BilibiliTest, NotModifiedIsRetriedOnceWithTheOtherUserAgent) {
    // Ten seconds make a single segment, so the two requests counted below are the first try and
    // its retry.
    site->seasons["1"] = Json::array({{{"id", 7}, {"cid", 6}, {"duration", 10000}}});
    site->segmentOverride = [](const StubRequest &, int, int) { return StubResponse{304, ""}; };
    const auto comments = QCoro::waitFor(source->getDanmu("5,6,7"));
    EXPECT_TRUE(comments.empty());
    const auto segs = site->requestsTo("/x/v2/dm/web/seg.so");
    ASSERT_EQ(segs.size(), 2);
    EXPECT_TRUE(segs[0].header("User-Agent").contains("Macintosh"));
    EXPECT_TRUE(segs[1].header("User-Agent").contains("Windows"));
    EXPECT_EQ(log.count("B站分段1返回304，切换UA重试"), 1);
    EXPECT_EQ(log.count("分段1持续返回304"), 1);
}

TEST_F(BilibiliTest, RateLimitAnswersAreRetriedTwice) {
    site->seasons["1"] = Json::array({{{"id", 7}, {"cid", 6}, {"duration", 10000}}});
    // The refusal comes with HTTP status 200, so it can be recognised only from the JSON body that
    // stands where the binary reply should be.
    site->segmentOverride = [](const StubRequest &, int, int) {
        return StubResponse{200, R"({"code":-352,"message":"-352"})"};
    };
    const qint64 started = clock->nowMs();
    EXPECT_TRUE(QCoro::waitFor(source->getDanmu("5,6,7")).empty());
    // One try and two retries. The first two refusals log a wait, and the third logs the JSON and
    // gives up.
    EXPECT_EQ(site->segmentAttempts.value(1), 3);
    EXPECT_EQ(log.count("返回-352风控码"), 2);
    EXPECT_EQ(log.count(R"(分段1返回JSON: {"code":-352,"message":"-352"})"), 1);
    EXPECT_GE(clock->nowMs() - started, 9000); // waits of 3 s and 6 s
}

TEST_F(BilibiliTest, UnreachableSiteGivesEmptyListsWithoutThrowing) {
    // Nothing is expected to listen on this port, so connecting fails at once. Each of the three
    // calls must turn that into an empty list.
    DanmuSiteConfig::setText("bilibili", "api_base", "http://127.0.0.1:1");
    EXPECT_TRUE(QCoro::waitFor(source->search("x")).empty());
    EXPECT_TRUE(QCoro::waitFor(source->getEpisodes("ss1")).empty());
    EXPECT_TRUE(QCoro::waitFor(source->getDanmu("1,2,3")).empty());
}

TEST(BilibiliSegments, ElementsDecodeByTheirFields) {
    // Ids from field 1 that need nine and ten bytes.
    const qint64 big = (qint64(1) << 62) + 5;
    // The fields are out of numeric order on purpose, as the format allows any order.
    const QByteArray e1 = field(1, quint64(big)) + field(7, QByteArray("first")) + field(3, 5) + field(2, 1500);
    const QByteArray e2 = field(1, quint64(-1)) + field(7, QByteArray("second")) + field(3, 2) + field(12, QByteArray("idstr"))
                          + field(6, QByteArray("abc")) + field(11, 1) + field(8, 1700000000);
    const QByteArray noText = field(1, 3);
    // C3 has to be followed by a byte from 80 to BF, and 28 is not one. ED A0 80 below would be a
    // surrogate, which UTF-8 forbids. An element whose text is invalid is dropped.
    const QByteArray badUtf8 = field(7, bytes({'o', 0xC3, 0x28}));
    const QByteArray surrogate = field(7, bytes({0xED, 0xA0, 0x80}));
    const QByteArray reply = field(1, e1) + field(2, 7) + field(1, noText) + field(1, badUtf8) + field(3, e2)
                             + field(1, surrogate) + field(9, QByteArray("skipped"));
    const auto comments = BilibiliSource::parseDanmaku(reply);
    // Of five elements, the one without text and the two with bad text are dropped. e2 counts
    // although it sits in field 3 of the reply; fields 2 and 9 are skipped.
    ASSERT_EQ(comments.size(), 2u);
    EXPECT_EQ(comments[0].id, QString::number(big));
    // The mode sent was 5. Values above 3 become 0, while the 2 of the second element is kept.
    EXPECT_EQ(comments[0].mode, 0);
    EXPECT_EQ(comments[0].time, 1.5);
    // Size, colour and user were not sent, so these are the defaults.
    EXPECT_EQ(comments[0].fontSize, 25);
    EXPECT_EQ(comments[0].color, QColor(255, 255, 255));
    EXPECT_EQ(comments[0].user, "[bilibili]");
    // The id string wins over the number, here -1, when both are present.
    EXPECT_EQ(comments[1].id, "idstr");
    EXPECT_EQ(comments[1].mode, 2);
    EXPECT_EQ(comments[1].user, "[bilibili]abc");
    EXPECT_EQ(comments[1].pool, 1);
    EXPECT_EQ(comments[1].createTime, 1700000000);
    EXPECT_EQ(comments[1].source, "bilibili");

    // parseElem takes the bytes of one element without the outer key and length. Its result may be
    // dereferenced here because e1 has valid text.
    DanmuComment noIdStr = *BilibiliSource::parseElem(reinterpret_cast<const unsigned char *>(e1.constData()), e1.size());
    EXPECT_EQ(noIdStr.id, QString::number(big));
    const QByteArray e3 = field(1, quint64(-1)) + field(7, QByteArray("x"));
    // The ten-byte number has to come back signed, as -1 and not as a huge positive value.
    EXPECT_EQ(BilibiliSource::parseElem(reinterpret_cast<const unsigned char *>(e3.constData()), e3.size())->id, "-1");
}

TEST(BilibiliSegments, MalformedRepliesKeepWhatWasRead) {
    // A complete element that must survive whatever follows it. In the first check, 0A 7F promises
    // 127 bytes and one is there.
    const QByteArray good = field(1, field(7, QByteArray("ok")));
    // A length past the end, a truncated varint, a group wire type.
    EXPECT_EQ(BilibiliSource::parseDanmaku(good + bytes({0x0A, 0x7F, 0x01})).size(), 1u);
    EXPECT_EQ(BilibiliSource::parseDanmaku(good + bytes({0x08, 0xFF})).size(), 1u);
    // 0B is field 1 with wire type 3, which ends the walk, so the good element after it is not
    // read and the count stays 1.
    EXPECT_EQ(BilibiliSource::parseDanmaku(good + bytes({0x0B}) + good).size(), 1u);
    // A varint has at most ten bytes, so twelve that all say \"more follows\" must be given up on.
    EXPECT_EQ(BilibiliSource::parseDanmaku(good + QByteArray(12, char(0xFF))).size(), 1u);
    EXPECT_TRUE(BilibiliSource::parseDanmaku(QByteArray()).empty());
    // Inside an element: a field running past the end ends the walk, keeping the text read.
    const QByteArray elem = field(7, QByteArray("kept")) + bytes({0x32, 0x10, 'a'});
    // 32 10 announces 16 bytes for field 6 and a single one follows.
    EXPECT_EQ(BilibiliSource::parseDanmaku(field(1, elem)).front().content, "kept");
    // An unknown wire type inside an element carries one varint.
    const QByteArray odd = bytes({0x1B, 0x05}) + field(7, QByteArray("after"));
    // 1B is field 3 with wire type 3. Here 05 is taken as its value and reading goes on, unlike at
    // the outer level, where the same wire type ends the walk.
    EXPECT_EQ(BilibiliSource::parseDanmaku(field(1, odd)).front().content, "after");
    // The last value of a field wins.
    EXPECT_EQ(BilibiliSource::parseDanmaku(field(1, field(7, QByteArray("a")) + field(7, QByteArray("b")))).front().content,
              "b");
}

// Decodes the same bytes with the hand-written reader and the generated protobuf class, and
// compares them field by field.
TEST(BilibiliSegments, AgreesWithTheProtobufLibraryOnWellFormedReplies) {
    std::vector<BiliElem> elems;
    // The remainders cover the branches: modes 0 to 5, with and without an id string, and zero
    // colour and time at i = 0. The largest colour, 49 * 99991, still fits in 24 bits.
    for (int i = 0; i < 50; ++i)
        elems.push_back(BiliElem{1000 + i, i * 777, i % 6, 18 + i % 10, quint32(i * 99991), "h" + QByteArray::number(i),
                                 "评论 " + QByteArray::number(i), 1600000000 + i, i % 3, i % 2 ? "s" + QByteArray::number(i) : ""});
    const QByteArray reply = encodeBiliSegment(elems);
    noxa::bilibili::DmSegMobileReply parsed;
    ASSERT_TRUE(parsed.ParseFromArray(reply.constData(), int(reply.size())));
    const auto comments = BilibiliSource::parseDanmaku(reply);
    // Must hold before the loop, which uses the same index into both lists.
    ASSERT_EQ(comments.size(), size_t(parsed.elems_size()));
    for (int i = 0; i < parsed.elems_size(); ++i) {
        const auto &e = parsed.elems(i);
        const auto &c = comments[size_t(i)];
        EXPECT_EQ(c.id, e.id_str().empty() ? QString::number(e.id()) : QString::fromStdString(e.id_str()));
        EXPECT_EQ(c.content, QString::fromStdString(e.content()));
        EXPECT_EQ(c.time, e.progress() / 1000.0);
        EXPECT_EQ(c.mode, e.mode() <= 3 ? e.mode() : 0);
        // proto3 leaves a zero colour out, and an absent colour is white.
        EXPECT_EQ(c.color.rgb() & 0xFFFFFF, e.color() == 0 ? 0xFFFFFFu : e.color() & 0xFFFFFF);
        EXPECT_EQ(c.createTime, e.ctime());
        EXPECT_EQ(c.pool, e.pool());
    }
}

TEST_F(BilibiliTest, TheMatcherFindsShowAndEpisodeThroughTheRealRegistry) {
    // The second hit's title starts with the wanted one, so the matcher has to prefer the exact
    // title over a longer one.
    site->hits["media_bangumi"] = Json::array({season("41410", "<em class=\"keyword\">葬送的芙莉莲</em>", "番剧",
                                                      {{"cover", "http://c"}, {"ep_size", 28}}),
                                               season("5", "葬送的芙莉莲 番外", "番剧")});
    site->seasons["41410"] = Json::array({
        {{"aid", 1}, {"cid", 11}, {"id", 101}, {"title", "PV"}, {"long_title", "预告"}},
        {{"aid", 2}, {"cid", 12}, {"id", 102}, {"title", "1"}, {"long_title", "冒险结束"}},
        {{"aid", 3}, {"cid", 13}, {"id", 103}, {"title", "2"}, {"long_title", "不必是魔法"}},
    });
    site->segments[1] = {BiliElem{1, 2000, 1, 25, 0xFFFFFF, "u", "来了", 0, 0, ""}};
    // 300 seconds make one segment, the one filled above. The length is needed by the comment
    // fetch at the end, not by the match.
    site->seasons["41410"][2]["duration"] = 300000;
    auto service = DanmuApiService::create(clock);
    DanmuAutoMatcher matcher(service, clock);
    const auto r = QCoro::waitFor(matcher.match(2, 1, QStringLiteral("MADHOUSE, bilibili"), QStringLiteral("葬送的芙莉莲 (2023)")));
    ASSERT_TRUE(r.success);
    EXPECT_EQ(r.source, "bilibili");
    EXPECT_EQ(r.anime->id, "ss41410");
    // Episode 2 is the third entry, because a trailer comes first. It has to be chosen by its
    // number and not by its place.
    EXPECT_EQ(r.episode->id, "3,13,103");
    EXPECT_EQ(r.episode->title, "第2话 不必是魔法");
    // The year in brackets is cut from the title before searching.
    EXPECT_EQ(site->requestsTo("/x/web-interface/wbi/search/type").first().query("keyword"), "葬送的芙莉莲");

    const auto comments = QCoro::waitFor(service->getDanmu(r.source, r.episode->id));
    ASSERT_EQ(comments.size(), 1u);
    EXPECT_EQ(comments[0].content, "来了");
    EXPECT_EQ(comments[0].user, "[bilibili]u");
}

TEST_F(BilibiliTest, BadIdsAndHugeLengthsStayBounded) {
    EXPECT_TRUE(QCoro::waitFor(source->getDanmu("")).empty());
    EXPECT_TRUE(QCoro::waitFor(source->getDanmu(",,")).empty());
    EXPECT_TRUE(QCoro::waitFor(source->getEpisodes("")).empty());
    // Empty ids and ids made of commas alone must be turned down without any request.
    EXPECT_TRUE(site->server.requests().isEmpty());

    // A claimed length of thousands of years is cut to the segment limit.
    site->seasons["1"] = Json::array({{{"id", 7}, {"cid", 6}, {"duration", 1000000000000000LL}}});
    // The claimed length comes to billions of segments, cut to 1000. As each one answers 404, the
    // fetch ends with the first batch of six, and a 404 is not sent again as a 500 would be.
    site->segmentOverride = [](const StubRequest &, int, int) { return StubResponse{404, ""}; };
    EXPECT_TRUE(QCoro::waitFor(source->getDanmu("5,6,7")).empty());
    EXPECT_EQ(log.count("B站弹幕分段过多，只请求前 1000 段"), 1);
    EXPECT_EQ(site->requestsTo("/x/v2/dm/web/seg.so").size(), 6);
}

TEST(BilibiliSegments, SegmentCountOfAnyClaimedLength) {
    // Lengths are in seconds, 360 to a segment, rounded up: 361 gives 2. A missing, zero or
    // negative length gives the default 36. Above the limit the answer stays at one more than the
    // limit, which keeps it within an int and still shows that the length was too long.
    const std::pair<std::optional<qint64>, int> cases[] = {
        {std::nullopt, 36},
        {0, 36},
        {-5, 36},
        {1, 1},
        {360, 1},
        {361, 2},
        {360LL * 1000, 1000},
        {360LL * 1000 + 1, 1001},
        // Rounding up by adding 359 first overflows here.
        {std::numeric_limits<qint64>::max(), BilibiliSource::kMaxSegments + 1},
        {std::numeric_limits<qint64>::max() - 100, BilibiliSource::kMaxSegments + 1},
    };
    for (const auto &[duration, expected] : cases)
        EXPECT_EQ(BilibiliSource::segmentCount(duration), expected) << (duration ? *duration : -1);
}
