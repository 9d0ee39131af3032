#include "core/danmu_api/sources/iqiyi_source.h"
#include "core/danmu_api/sources/iqiyi_segment.h"

#include "core/danmu_api/utils/danmu_site_config.h"
#include "support/danmaku_test_env.h"
#include "support/log_capture.h"
#include "support/video_site_stand_ins.h"

#include <QCryptographicHash>
#include <QRegularExpression>

#include <QCoroTask>

#include <gtest/gtest.h>

using namespace noxa;
using namespace noxa::test;
using Json = nlohmann::ordered_json;

namespace {

class IqiyiTest : public DanmakuSettingsFixture {
protected:
    void SetUp() override {
        DanmakuSettingsFixture::SetUp();
        site = std::make_unique<IqiyiStandIn>();
    }
    void TearDown() override {
        site.reset();
        DanmakuSettingsFixture::TearDown();
    }

    std::unique_ptr<IqiyiStandIn> site;
    IqiyiSource source;
    LogCapture log;
};

// Builds one segment with a bulletInfo per content. The other lists are matched by index and may
// be shorter: past the end of a list the tag is left out, while an empty string writes an empty
// tag, and the tests depend on both. Text is inserted without escaping, so callers pass it already
// escaped for XML.
QByteArray segmentXml(const QStringList &contents, const QStringList &times, const QStringList &colors,
                      const QStringList &uids) {
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><danmu><data><entry><list>";
    for (qsizetype i = 0; i < contents.size(); ++i) {
        xml += "<bulletInfo><contentId>9" + QByteArray::number(i) + "</contentId>";
        xml += "<content>" + contents[i].toUtf8() + "</content>";
        if (i < times.size())
            xml += "<showTime>" + times[i].toUtf8() + "</showTime>";
        if (i < colors.size())
            xml += "<color>" + colors[i].toUtf8() + "</color>";
        if (i < uids.size())
            xml += "<userInfo><uid>" + uids[i].toUtf8() + "</uid></userInfo>";
        xml += "</bulletInfo>";
    }
    return xml + "</list></entry></data></danmu>";
}

// The signature as the site computes it, from the parameters a request carried.
QString expectedSign(const StubRequest &r) {
    QStringList keys = r.queryKeys();
    // The signature cannot cover itself, so it goes before the rest are joined. The sort is needed
    // because requests carry their parameters in another order, with entity_id in front.
    keys.removeAll("sign");
    keys.sort();
    QStringList pairs;
    for (const QString &k : keys)
        pairs << k + "=" + r.query(k);
    const QString text = pairs.join("&") + "&secret_key=" + IqiyiSource::signSecret();
    return QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex().toUpper();
}

} // namespace

TEST_F(IqiyiTest, SearchReadsAlbumTemplates) {
    const auto found = QCoro::waitFor(source.search(QStringLiteral("狂飙")));
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].id, "19rrok4nt0");
    EXPECT_EQ(found[0].title, "狂飙");
    EXPECT_EQ(found[0].year, 2023);
    EXPECT_EQ(found[0].totalEpisodes, 3);
    EXPECT_EQ(found[0].cover, "https://pic.example/a.jpg");
    EXPECT_EQ(found[0].tags, QStringList({"电视剧"}));
    // A film id is the prefix movie_ plus a number, and a film counts as one episode. The film
    // test passes the same form to getEpisodes, which then asks for entity 123.
    EXPECT_EQ(found[1].id, "movie_123");
    EXPECT_EQ(found[1].title, "狂飙：电影版");
    EXPECT_EQ(found[1].cover, "https://pic.example/m.jpg");
    EXPECT_EQ(found[1].totalEpisodes, 1);

    const auto req = site->requestsTo("/portal/lw/search/homePageV3").first();
    // Compared as raw text, so the order of the parameters, the empty ones and the
    // percent-encoding are all pinned; an equivalent query in another order fails here.
    EXPECT_EQ(req.rawQuery,
              "key=%E7%8B%82%E9%A3%99&current_page=1&mode=1&source=input&suggest=&pcv=13.074.22699"
              "&version=13.074.22699&pageNum=1&pageSize=25&pu=&u=" + IqiyiSource::searchUserId().toUtf8()
                  + "&scale=200&token=&userVip=0&conduit=&vipType=-1&os=&osShortName=win10&dataType=&appMode="
                    "&ad=%7B%22lm%22%3A3%2C%22azd%22%3A1000000000951%2C%22azt%22%3A733%2C%22position%22%3A%22feed%22%7D"
                    "&adExt=%7B%22r%22%3A%222.1.5-ares6-pure%22%7D");
    EXPECT_EQ(req.header("origin"), IqiyiSource::webBase().toUtf8());
    EXPECT_EQ(req.header("referer"), IqiyiSource::webBase().toUtf8() + "/");
    EXPECT_EQ(req.header("accept"), "*/*");
}

TEST_F(IqiyiTest, SearchHitFilter) {
    // A hit that passes the filter, with single members replaced by each case. album({}) passes a
    // null Json, not an empty object, and update() throws on null, hence the is_object() check.
    auto album = [](Json extra) {
        Json a = {{"albumId", 1}, {"title", "<em>A</em>:B"}, {"channel", "动漫"}, {"pageUrl", "https://x/v_abc.html"}};
        if (extra.is_object())
            a.update(extra);
        return a;
    };
    // An empty id means the hit is dropped; an empty total means it is kept without an episode
    // count. The count is the number found in subscriptContent, so "更新至12集" gives 12 and a text
    // without digits gives none. For a film, a null qipuId falls through to playQipuId, giving
    // movie_77 with a total of 1.
    struct Case {
        Json album;
        std::optional<QString> id;
        std::optional<int> total;
    } cases[] = {
        {album({}), "abc", std::nullopt},
        {album({{"btnText", "外站付费播放"}}), std::nullopt, std::nullopt},
        {album({{"channel", "少儿"}}), std::nullopt, std::nullopt},
        {album({{"pageUrl", "https://x/a_abc.html"}}), std::nullopt, std::nullopt},
        {album({{"subscriptContent", "更新至12集"}}), "abc", 12},
        {album({{"subscriptContent", " 24 "}}), "abc", 24},
        {album({{"subscriptContent", "全集"}}), "abc", std::nullopt},
        {album({{"channel", "电影"}, {"qipuId", nullptr}, {"playQipuId", 77}}), "movie_77", 1},
        {album({{"channel", "电影"}}), std::nullopt, std::nullopt}, // a film without a qipu id
    };
    for (const auto &c : cases) {
        const auto a = IqiyiSource::parseAnime(c.album);
        // Must stop the test on a mismatch: *c.id below may be read only when the case expects an
        // id.
        ASSERT_EQ(a.has_value(), c.id.has_value()) << c.album.dump();
        if (a) {
            EXPECT_EQ(a->id, *c.id);
            // The highlight tags are stripped and the ASCII colon becomes a full-width one,
            // whichever case is running.
            EXPECT_EQ(a->title, "A：B");
            EXPECT_EQ(a->totalEpisodes, c.total) << c.album.dump();
        }
    }
    // A year that is not an object spoils the whole answer.
    site->templates.push_back({{"template", 102}, {"albumInfo", album({{"year", 2020}})}});
    EXPECT_TRUE(QCoro::waitFor(source.search("x")).empty());
}

TEST_F(IqiyiTest, EntityIdsAndSignature) {
    EXPECT_EQ(IqiyiSource::videoIdToEntityId("19rrok4nt0"), "385274600");
    // Letter case does not matter: both spellings give the same entity id.
    EXPECT_EQ(IqiyiSource::videoIdToEntityId("19RROK4NT0"), "385274600");
    EXPECT_EQ(IqiyiSource::videoIdToEntityId("19rrifi9gp"), "90000500"); // small results are lifted
    // Twenty z digits in base 36 come to about 1.3e31, far above the 1.8e19 that 64 bits can hold,
    // so the conversion must not pass through a machine integer.
    EXPECT_EQ(IqiyiSource::videoIdToEntityId("zzzzzzzzzzzzzzzzzzzz"), "13367494538843734125630156871827");
    EXPECT_EQ(IqiyiSource::videoIdToEntityId("ab-c"), std::nullopt);
    EXPECT_EQ(IqiyiSource::videoIdToEntityId(""), std::nullopt);

    // Covers the signing rules together: an old sign is left out, names sort by character code so
    // "B" precedes "a", an empty value still contributes "B=", and the space in "x y" is signed
    // unencoded.
    const IqiyiSource::Params params = {{"b", "2"}, {"a", "x y"}, {"sign", "old"}, {"B", ""}};
    const QString text = "B=&a=x y&b=2&secret_key=" + IqiyiSource::signSecret();
    EXPECT_EQ(IqiyiSource::createSign(params),
              QString(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex().toUpper()));
}

TEST_F(IqiyiTest, SeriesEpisodesFromBothBlockKinds) {
    // An album block whose "videos" is an address on the site, one elsewhere.
    site->pages["/album/page2"] = {{"feature_paged", {{"1-2", Json::array({
        {{"content_type", 1}, {"play_url", "tvid=1002"}, {"title", "第2集 重来"}, {"album_order", 2}},
        {{"content_type", 1}, {"play_url", "tvid=1003"}, {"title", "第3集"}},
    })}}}};
    site->seriesBlocks.push_back({{"bk_type", "album_episodes"},
                                  {"data", {{"data", Json::array({
                                       {{"videos", (site->server.baseUrl() + "/album/page2").toStdString()}},
                                       {{"videos", "https://elsewhere.example/steal"}},
                                       {{"videos", "file:///etc/passwd"}},
                                   })}}}});

    const auto eps = QCoro::waitFor(source.getEpisodes("19rrok4nt0"));
    // Four entries make three episodes. 1002 comes from the block and again from the paged answer,
    // and the repeat still counts: 1001, 1002 and 1002 precede 1003, so it becomes number 4
    // although it stands third.
    ASSERT_EQ(eps.size(), 3u);
    EXPECT_EQ(eps[0], (DanmuEpisode{"1001", 1, "第1集 风起", "19rrok4nt0", "iqiyi"}));
    // Reached twice: one episode with the later values, in the first place.
    EXPECT_EQ(eps[1], (DanmuEpisode{"1002", 2, "第2集 重来", "19rrok4nt0", "iqiyi"}));
    // No order: the number of entries collected before it, plus one.
    EXPECT_EQ(eps[2], (DanmuEpisode{"1003", 4, "第3集", "19rrok4nt0", "iqiyi"}));
    // One line each for the other host and the file: address. Skipping them leaves the episodes
    // from the remaining addresses intact.
    EXPECT_EQ(log.count("忽略站外分集地址"), 2);

    const auto req = site->requestsTo("/prelw/tvg/v2/lw/base_info").first();
    EXPECT_EQ(req.queryKeys(), QStringList({"entity_id", "device_id", "auth_cookie", "user_id", "vip_type", "vip_status",
                                            "conduit_id", "pcv", "app_version", "ext", "app_mode", "scale", "timestamp",
                                            "src", "os", "ad_ext", "sign"}));
    EXPECT_EQ(req.query("entity_id"), "385274600");
    EXPECT_EQ(req.query("pcv"), "13.082.22866");
    EXPECT_EQ(req.query("ad_ext"), "{\"r\":\"2.2.0-ares6-pure\"}");
    EXPECT_EQ(req.query("sign"), expectedSign(req));
    EXPECT_EQ(req.header("Referer"), IqiyiSource::webBase().toUtf8() + "/");

    // Digits pass as they are; an id outside base 36 asks nothing.
    QCoro::waitFor(source.getEpisodes("4242"));
    EXPECT_EQ(site->requestsTo("/prelw/tvg/v2/lw/base_info").last().query("entity_id"), "4242");
    // The request count is compared because an empty list alone would also fit a request that was
    // sent and failed.
    const auto before = site->server.requests().size();
    EXPECT_TRUE(QCoro::waitFor(source.getEpisodes("bad id!")).empty());
    EXPECT_EQ(site->server.requests().size(), before);
}

TEST_F(IqiyiTest, FilmEpisodeIsThePageVideo) {
    // The movie_ prefix selects a different path from the series request, with the bare number as
    // entity_id. The episode id is then taken from the film's page address, not from the id passed
    // in.
    const auto eps = QCoro::waitFor(source.getEpisodes("movie_123"));
    ASSERT_EQ(eps.size(), 1u);
    EXPECT_EQ(eps[0], (DanmuEpisode{"2fmovie9z", 1, "正片", "movie_123", "iqiyi"}));
    const auto req = site->requestsTo("/tvg/v2/lw/base_info").first();
    EXPECT_EQ(req.query("entity_id"), "123");
    EXPECT_EQ(req.query("scale"), "125");
    EXPECT_EQ(req.query("sign"), expectedSign(req));

    // The page name starts with w_ instead of v_, so no video id can be read from it and the film
    // has no episode.
    site->filmBaseData = {{"page_url", "https://www.iqiyi.example/w_other.html"}};
    EXPECT_TRUE(QCoro::waitFor(source.getEpisodes("movie_123")).empty());
}

TEST_F(IqiyiTest, SegmentPlan) {
    // Segments are 300 seconds long and a started one counts whole: 3601 / 300 is just over 12, so
    // 13. A duration of 0 means unknown and plans 45 minutes, 2700 / 300 = 9. 40000 would need 134
    // and is cut to 100 with one log line; a negative duration plans nothing.
    struct Case {
        qint64 duration;
        std::size_t count;
    } cases[] = {{0, 9}, {300, 1}, {3601, 13}, {40000, 100}, {-5, 0}};
    for (const auto &c : cases)
        EXPECT_EQ(IqiyiSource::planSegments("123", "123", c.duration, {}, {}).size(), c.count) << c.duration;
    EXPECT_EQ(log.count("弹幕分段过多"), 1);

    const auto s = IqiyiSource::planSegments("123", "19rrok4nt0", 600, "55", "2");
    ASSERT_EQ(s.size(), 2u);
    // The two folders are the last four characters of the id, padded with zeros on the left: 123
    // becomes 0123 and so 01/23, while 19rrok4nt0 gives 4n/t0. File numbers start at 1, so index 1
    // ends in _2.
    EXPECT_EQ(s[1].url.path(), "/bullet/01/23/123_300_2.z");
    EXPECT_EQ(s[1].backupUrl.path(), "/bullet/4n/t0/19rrok4nt0_300_2.z");
    const QString q = s[1].url.query(QUrl::FullyEncoded);
    // rn differs from run to run, so only its shape is matched: 0. followed by sixteen digits.
    EXPECT_TRUE(QRegularExpression("^rn=0\\.\\d{16}&business=danmu&is_iqiyi=true&is_video_page=true&tvid=123"
                                   "&albumid=55&categoryid=2&qypid=010102101000000000$")
                    .match(q)
                    .hasMatch())
        << q.toStdString();
    // The backup repeats the whole query, the same rn included, and changes only tvid.
    EXPECT_EQ(s[1].backupUrl.query(), QString(q).replace("tvid=123", "tvid=19rrok4nt0"));
}

TEST(IqiyiDecode, ColoursAsTheirTextReadsThem) {
    // The byte order mark and "0000ff" are separate literals because a \x escape takes in every
    // hex digit that follows it; joined, \xBF would swallow the colour. The mark is ignored when
    // the colour is read, and text that is no hex number, or is empty, falls back to white.
    const struct {
        const char *color;
        // With eight digits the first pair is the alpha, while QColor takes alpha last: 80112233
        // is expected as (0x11, 0x22, 0x33, 0x80).
        QColor expected;
    } cases[] = {{"ff0000", QColor(255, 0, 0)}, {"#00ff00", QColor(0, 255, 0)}, {"\xEF\xBB\xBF" "0000ff", QColor(0, 0, 255)},
                 {"80112233", QColor(0x11, 0x22, 0x33, 0x80)}, {"\xE9\x82\xA3", QColor(Qt::white)}, {"", QColor(Qt::white)}};
    for (const auto &c : cases) {
        const QByteArray xml = QByteArray("<danmu><content>a</content><showTime>1</showTime><color>") + c.color
                               + "</color></danmu>";
        const auto comments = iqiyi_segment::decode(xml, 0, 0);
        ASSERT_EQ(comments.size(), 1u) << c.color;
        EXPECT_EQ(comments[0].color, c.expected) << c.color;
    }
}

TEST_F(IqiyiTest, CommentsFromCompressedSegmentsInOrder) {
    // The duration arrives as text here; 1200 / 300 gives four segments, matching the four files
    // loaded below.
    site->videoInfo = {{"durationSec", "1200"}, {"albumId", 55}, {"categoryId", 2}};
    for (int n = 1; n <= 4; ++n) {
        // The content is escaped twice, to show that one level is undone and "&lt;" survives as
        // text. The blank second entry is dropped, and only the first entry has a user id.
        const QByteArray xml = segmentXml({"c" + QString::number(n) + " &amp;lt;", "  ", "x"}, {"12.7", "1", "2"},
                                          {"ff0000", "ffffff", ""}, {"u" + QString::number(n)});
        site->bullets["/bullet/01/23/123_300_" + QString::number(n) + ".z"] = deflateBytes(xml, n == 2);
    }
    QList<double> progress;
    const auto comments = QCoro::waitFor(source.getDanmu("19rrok4nt0", [&](double p) { progress << p; }));
    // Three entries in each of four segments, less the blank one: 4 * 2 = 8.
    ASSERT_EQ(comments.size(), 8u);
    // The id joins the segment index from 0, the entry index within the segment and the show time
    // in whole seconds, so 12.7 ends in 12.
    EXPECT_EQ(comments[0].id, "0_0_12");
    EXPECT_EQ(comments[0].content, "c1 &lt;");
    EXPECT_DOUBLE_EQ(comments[0].time, 12.7);
    EXPECT_EQ(comments[0].color, QColor(255, 0, 0));
    EXPECT_EQ(comments[0].user, "[iqiyi]u1");
    EXPECT_EQ(comments[0].mode, 1);
    EXPECT_EQ(comments[0].source, "iqiyi");
    // The entry index counts the dropped blank entry, so the second comment kept is numbered 2,
    // not 1.
    EXPECT_EQ(comments[1].id, "0_2_2");
    EXPECT_EQ(comments[1].color, QColor(Qt::white));
    EXPECT_EQ(comments[1].user, "[iqiyi]");
    EXPECT_EQ(comments[2].content, "c2 &lt;"); // gzip-wrapped segment
    EXPECT_EQ(comments[6].id, "3_0_12");
    // One report per finished segment, each a step of 1/4.
    EXPECT_EQ(progress, QList<double>({0.25, 0.5, 0.75, 1.0}));

    EXPECT_EQ(site->requestsUnder("/api/decode/").first().path, "/api/decode/19rrok4nt0");
    EXPECT_EQ(site->requestsUnder("/api/decode/").first().rawQuery, "platformId=3&modeCode=intl&langCode=sg");
    EXPECT_EQ(site->requestsUnder("/api/videoInfo/").first().path, "/api/videoInfo/123");
    // The other information service is not asked when videoInfo has already answered.
    EXPECT_TRUE(site->requestsUnder("/video/video/baseinfo/").isEmpty());
    const auto bullet = site->requestsTo("/bullet/01/23/123_300_1.z").first();
    EXPECT_EQ(bullet.query("albumid"), "55");
    EXPECT_EQ(bullet.query("categoryid"), "2");
    EXPECT_EQ(bullet.header("Accept-Encoding"), "gzip");
    EXPECT_EQ(bullet.header("Content-Type"), "application/xml");
}

TEST_F(IqiyiTest, BackupAddressesAndFallbackFacts) {
    // No tv id from the decode answer and no duration anywhere: the given id
    // names the files, and 45 minutes are planned.
    site->decodedTvId = "0";
    site->videoInfo = nullptr;
    site->pcwInfo = {{"albumId", 9}};
    // Since the given id also serves as the tv id, the main and the backup address share this
    // path. Segment 3 is therefore found at the first attempt, while the eight others are asked
    // twice: 8 * 2 + 1 = 17.
    site->bullets["/bullet/4n/t0/19rrok4nt0_300_3.z"] =
        deflateBytes(segmentXml({"from file"}, {"610"}, {"00ff00"}, {"7"}));
    const auto comments = QCoro::waitFor(source.getDanmu("https://www.iqiyi.example/v_19rrok4nt0.html"));
    ASSERT_EQ(comments.size(), 1u);
    EXPECT_EQ(comments[0].id, "2_0_610");
    // Nine segments, each asked twice, but the third answers at once.
    EXPECT_EQ(site->requestsUnder("/bullet/").size(), 17);
    EXPECT_EQ(site->requestsUnder("/video/video/baseinfo/").first().path, "/video/video/baseinfo/19rrok4nt0");
    EXPECT_EQ(site->requestsTo("/bullet/4n/t0/19rrok4nt0_300_1.z").first().query("albumid"), "9");

    // A tv id that is not a number never reaches a path.
    site->server.clearRequests();
    site->decodedTvId = "../../admin";
    QCoro::waitFor(source.getDanmu("19rrok4nt0"));
    // The decoded id is checked before it becomes part of an address, so its text must not turn up
    // in any path, whichever requests are still made.
    for (const auto &r : site->server.requests())
        EXPECT_FALSE(r.path.contains("admin")) << r.path.toStdString();
    EXPECT_TRUE(QCoro::waitFor(source.getDanmu("a/b/../c")).empty());
}

TEST_F(IqiyiTest, SegmentXmlEdgeCases) {
    const QString xml = QString::fromUtf8(segmentXml({"a", "b", "c"}, {"1", "2"}, {"ff0000", "00ff00", "0000ff"}, {}));
    // Contents, times and colours are paired by position and the shortest list sets the number of
    // comments.
    EXPECT_EQ(IqiyiSource::parseDanmuXml(xml, 0, 0).size(), 2u); // the show times run out first
    const QString fifth = QString::fromUtf8(segmentXml({"a", "b", "c", "d", "e"}, {"0", "0", "0", "0", "12.7"},
                                                       {"", "", "", "", "#ff0000"}, {}));
    const auto c = IqiyiSource::parseDanmuXml(fifth, 2, 0);
    ASSERT_EQ(c.size(), 5u);
    // The 2 is the segment index passed in, the 4 the entry's position and the 12 its whole
    // seconds.
    EXPECT_EQ(c[4].id, "2_4_12");
    EXPECT_EQ(c[4].color, QColor(255, 0, 0));

    // Broken payloads give nothing rather than garbage.
    const QByteArray good = deflateBytes(segmentXml({"a"}, {"1"}, {"ffffff"}, {}));
    EXPECT_TRUE(IqiyiSource::decodeSegment(good.left(good.size() / 2), 0, 0).empty());
    EXPECT_TRUE(IqiyiSource::decodeSegment("\xff\xfe<content>a</content>", 0, 0).empty());
    // A payload that is not compressed is read as plain XML instead of being refused.
    EXPECT_EQ(IqiyiSource::decodeSegment("<content>raw</content><showTime>1</showTime><color>ffffff</color>", 0, 0).size(),
              1u);
    EXPECT_TRUE(IqiyiSource::decodeSegment("<content>unbalanced<showTime>1</color>", 0, 0).empty());
}
