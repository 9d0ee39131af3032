/*
 * Checks how the matcher turns a title, a season, an episode number and a studio into one episode
 * on one site. The studio text picks the sites asked first; if they give nothing, a fallback goes
 * through all sites in their registered order. On a site the shows found are scored against the
 * title, and an episode of the best one is chosen by number. Fake sites count their searches, so
 * the tests can tell who was asked as well as who won. The last two tests destroy the matcher in
 * the middle of a search.
 */
#include "core/danmu_api/matcher/auto_matcher.h"

#include "core/danmu_api/utils/common_util.h"
#include "support/danmaku_test_env.h"
#include "support/fake_danmu_source.h"
#include "support/wait_until.h"

#include <QCoroTask>

#include <gtest/gtest.h>

using namespace noxa;
using namespace noxa::test;

namespace {

// The order matters: sites are registered in it, the fallback follows it, and it is the priority
// list when the studio names no known site.
const QStringList kSites{"bilibili", "iqiyi", "youku", "tencent", "mango", "migu", "sohu",
                         "leshi", "xigua", "maiduidui", "renren", "hanjutv", "bahamut"};

class AutoMatcherTest : public DanmakuSettingsFixture {
protected:
    void SetUp() override {
        DanmakuSettingsFixture::SetUp();
        service = std::make_shared<DanmuApiService>(clock);
        for (const auto &name : kSites) {
            auto s = std::make_shared<FakeDanmuSource>(name, clock);
            fakes.insert(name, s);
            service->registerSource(s);
        }
        matcher = std::make_unique<DanmuAutoMatcher>(service, clock);
    }

    // The name has to be one of kSites; for any other the lookup gives a null pointer, which is
    // dereferenced here.
    FakeDanmuSource &site(const QString &name) { return *fakes.value(name); }

    MatchResult match(std::optional<int> ep, std::optional<int> season, std::optional<QString> studio, QString title) {
        return QCoro::waitFor(matcher->match(ep, season, std::move(studio), std::move(title)));
    }

    // Shared by the sites, the service and the matcher, so delays and limits shrink by the same
    // factor of 100: the 8 s limit becomes 80 ms and a 20 s delay 200 ms.
    std::shared_ptr<ScaledClock> clock = std::make_shared<ScaledClock>(100);
    std::shared_ptr<DanmuApiService> service;
    QHash<QString, std::shared_ptr<FakeDanmuSource>> fakes;
    std::unique_ptr<DanmuAutoMatcher> matcher;
};

DanmuAnime show(const QString &title, std::optional<int> year = {}, std::optional<QString> cover = {},
                std::optional<int> total = {}) {
    DanmuAnime a;
    a.id = title;
    a.title = title;
    a.year = year;
    a.cover = cover;
    a.totalEpisodes = total;
    return a;
}

// Its time limits pass a thousand times slower than they are written.
class SlowLimitClock : public Clock {
public:
    // Turns the 8 s limit into 8000 s, more than two hours.
    std::chrono::milliseconds scaled(std::chrono::milliseconds ms) const override { return ms * 1000; }
};

// Lets a test start a match and go on while it runs: the task starts at once and continues
// although the returned handle is dropped. `out` must stay alive until the match has ended.
QCoro::Task<> storeMatch(QCoro::Task<MatchResult> task, std::optional<MatchResult> *out) {
    *out = co_await std::move(task);
}

} // namespace

TEST_F(AutoMatcherTest, PrioritySourcesFollowTheAliasTable) {
    EXPECT_EQ(matcher->getPrioritySources(QStringLiteral("Aniplex, bilibili")), QStringList({"bilibili"}));
    // The studio text names tencent first, yet iqiyi leads the result: the order of the names in
    // the text does not decide.
    EXPECT_EQ(matcher->getPrioritySources(QStringLiteral("腾讯视频 / 爱奇艺")), QStringList({"iqiyi", "tencent"}));
    EXPECT_EQ(matcher->getPrioritySources(QStringLiteral("Tqq Pictures")), QStringList({"tencent"}));
    EXPECT_EQ(matcher->getPrioritySources(QStringLiteral("MGTV 芒果TV")), QStringList({"mango"}));
    EXPECT_EQ(matcher->getPrioritySources(QStringLiteral("RR.TV")), QStringList({"renren"}));
    // An empty, absent or unknown studio does not mean "no site" but puts all of them on the list.
    EXPECT_EQ(matcher->getPrioritySources(QString()), kSites);
    EXPECT_EQ(matcher->getPrioritySources(std::nullopt), kSites);
    EXPECT_EQ(matcher->getPrioritySources(QStringLiteral("Toho")), kSites);
    EXPECT_EQ(DanmuAutoMatcher::aliasTable().size(), 50);
}

// The rows fix the exact results. Only a season written with digits is cut, so 第二季 stays. An "s"
// followed by digits is cut even inside a word, which turns "Caesars2" into "Caesar", and "(S2)"
// leaves its brackets behind.
TEST(AutoMatcherKeyword, RemovesSeasonMarksAndTags) {
    const std::pair<const char *, const char *> cases[] = {
        {"进击的巨人 第2季", "进击的巨人"},
        {"进击的巨人 第二季", "进击的巨人 第二季"},
        {"Title (BD)", "Title"},
        {"Title (2019)", "Title"},
        {"Title Season 2", "Title"},
        {"Title（第 3 话）", "Title"},
        {"Title (S2)", "Title ()"},
        {"Caesars2", "Caesar"},
        {"Title (剧场版)", "Title"},
    };
    for (const auto &[title, keyword] : cases)
        EXPECT_EQ(DanmuAutoMatcher::buildSearchKeyword(QString::fromUtf8(title)), QString::fromUtf8(keyword)) << title;
}

TEST(TitleMatches, Cases) {
    EXPECT_TRUE(titleMatches("ab", "ab"));
    EXPECT_TRUE(titleMatches(" AB ", "ab"));
    // One differing character in four is too many, while one in five, on the next line, is still
    // accepted.
    EXPECT_FALSE(titleMatches("abcd", "abxd"));
    EXPECT_TRUE(titleMatches("abcde", "abxde"));
    EXPECT_FALSE(titleMatches("xy", "xz"));
    EXPECT_FALSE(titleMatches("", "x"));
    EXPECT_TRUE(titleMatches("进击的巨人第三季", "进击的巨人 第三季"));
    EXPECT_TRUE(titleMatches("show season 2", "show"));
}

TEST(AutoMatcherScore, ScoresAndChoice) {
    // The current year is passed in, so the expected scores do not change with the calendar.
    const int year = 2024;
    EXPECT_EQ(DanmuAutoMatcher::calculateMatchScore(show("Title"), "title", std::nullopt, year), 100);
    // This show has the asked season in its title, a year just before the current one, a cover and
    // an episode count. Together with the title's part that makes 115, so a score can exceed the
    // 100 of an exact title.
    EXPECT_EQ(DanmuAutoMatcher::calculateMatchScore(show("Title 第2季", 2023, "c", 12), "Title", 2, year),
              80 + 10 + 15 + 5 + 5);
    EXPECT_EQ(DanmuAutoMatcher::calculateMatchScore(show("The Title"), "Title", std::nullopt, year), 70);
    // A year four years back earns nothing by itself.
    EXPECT_EQ(DanmuAutoMatcher::calculateMatchScore(show("zz", 2020), "Title", std::nullopt, year), 0);

    // A lone show scoring below 30 is never chosen.
    EXPECT_FALSE(DanmuAutoMatcher::selectBestMatch({show("Tit xyz", {}, "c", 3)}, "Completely different", {}, year));
    // The first of equal scores wins.
    auto a = show("Same");
    // The titles are equal, so only the ids can tell which of the two was chosen.
    a.id = "first";
    auto b = show("Same");
    b.id = "second";
    EXPECT_EQ(DanmuAutoMatcher::selectBestMatch({a, b}, "same", {}, year)->id, "first");
}

TEST(AutoMatcherEpisodes, ParsesNumbersFromTitles) {
    EXPECT_EQ(DanmuAutoMatcher::parseEpisodeFromTitle("第 12 集"), 12);
    EXPECT_EQ(DanmuAutoMatcher::parseEpisodeFromTitle("Show E05"), 5);
    EXPECT_EQ(DanmuAutoMatcher::parseEpisodeFromTitle("1X07"), 7);
    EXPECT_EQ(DanmuAutoMatcher::parseEpisodeFromTitle("part 3"), 3);
    // The number does not fit an int; it must give no episode rather than a wrapped number.
    EXPECT_EQ(DanmuAutoMatcher::parseEpisodeFromTitle("第99999999999话"), std::nullopt);
    EXPECT_EQ(DanmuAutoMatcher::parseEpisodeFromTitle(""), std::nullopt);
    EXPECT_EQ(DanmuAutoMatcher::parseEpisodeFromTitle("no number"), std::nullopt);
}

TEST_F(AutoMatcherTest, ChoosesTheEpisodeByTitleNumberBeforeItsListedNumber) {
    auto &bili = site("bilibili");
    bili.addShow(show("Title"), {"第1集", "第2集", "第3集"});
    // Listed numbers that disagree with the titles.
    for (auto &e : bili.episodes["Title"])
        e.episode = 7;
    // Asks for episode 3. No listed number is 3, as they were all set to 7, so only the number in
    // the title can lead to 第3集.
    const auto r = match(3, std::nullopt, QStringLiteral("bilibili"), "Title");
    ASSERT_TRUE(r.success);
    EXPECT_EQ(r.source, "bilibili");
    EXPECT_EQ(r.episode->title, "第3集");
    EXPECT_EQ(bili.searchedKeywords, QStringList({"Title"}));
}

TEST_F(AutoMatcherTest, SkipsTrailersUnlessAllAreTrailers) {
    site("iqiyi").addShow(show("Title"), {"预告1", "第1集"});
    // With no episode number asked for, the first one that is not a trailer is taken, although 预告1
    // is listed before it.
    auto r = match(std::nullopt, std::nullopt, QStringLiteral("iqiyi"), "Title");
    ASSERT_TRUE(r.success);
    EXPECT_EQ(r.episode->title, "第1集");

    site("iqiyi").addShow(show("Other"), {"PV 1", "pv 2"});
    // Leaves only "Other" in the search results, whose episodes are both trailers; then the first
    // of them is taken.
    site("iqiyi").shows = {show("Other")};
    r = match(std::nullopt, std::nullopt, QStringLiteral("iqiyi"), "Other");
    ASSERT_TRUE(r.success);
    EXPECT_EQ(r.episode->title, "PV 1");
}

TEST_F(AutoMatcherTest, SequentialSwitchOffTriesOnlyTheFirstPriority) {
    site("tencent").addShow(show("Title"), {"1"});
    DanmakuSettings::setStudioSequentialMatch(false);
    DanmakuSettings::setFallbackAllPlatforms(false);
    // Two sites are named and the second has the show. With both switches off the match stops
    // after iqiyi, and tencent is never asked.
    auto r = match(1, std::nullopt, QStringLiteral("爱奇艺 腾讯"), "Title");
    EXPECT_FALSE(r.success);
    EXPECT_EQ(r.message, "所有平台均未找到匹配弹幕");
    EXPECT_EQ(r.source, "");
    EXPECT_EQ(site("iqiyi").searchCalls, 1);
    EXPECT_EQ(site("tencent").searchCalls, 0);

    // The fallback is still off, so this success can come only from asking the second named site.
    DanmakuSettings::setStudioSequentialMatch(true);
    r = match(1, std::nullopt, QStringLiteral("爱奇艺 腾讯"), "Title");
    ASSERT_TRUE(r.success);
    EXPECT_EQ(r.source, "tencent");
}

TEST_F(AutoMatcherTest, FallbackSkipsSlowAndBrokenSitesAndSearchesAll) {
    site("youku").addShow(show("Unrelated thing"), {"1"});
    site("bilibili").searchDelayMs = 20000; // beyond the 8 s limit
    site("bilibili").addShow(show("Title"), {"1"});
    site("iqiyi").throwOnSearch = true;
    site("mango").addShow(show("Title"), {"第1话", "第2话"});
    // youku is asked first for the studio and has no fitting show. The fallback then passes
    // bilibili, which exceeds the limit, iqiyi, which throws, youku again and tencent, which has
    // nothing, and ends at mango. migu comes after the hit and is never asked.
    const auto r = match(2, std::nullopt, QStringLiteral("优酷"), "Title");
    ASSERT_TRUE(r.success);
    EXPECT_EQ(r.source, "mango");
    EXPECT_EQ(r.episode->title, "第2话");
    // youku is tried again in the fallback, priority sources included.
    EXPECT_EQ(site("youku").searchCalls, 2);
    EXPECT_EQ(site("bilibili").searchCalls, 1);
    EXPECT_EQ(site("tencent").searchCalls, 1);
    EXPECT_EQ(site("migu").searchCalls, 0);
    // The search cut off by the limit goes on until the site answers.
    EXPECT_TRUE(noxa::testing::waitUntil([&] { return site("bilibili").searchesDone == 1; }));
}

TEST_F(AutoMatcherTest, NothingAnywhere) {
    const auto r = match(1, 1, std::nullopt, "Nothing");
    EXPECT_FALSE(r.success);
    EXPECT_EQ(r.message, "所有平台均未找到匹配弹幕");
    // Without a studio all thirteen sites are priority sites, and the fallback asks each of them
    // once more.
    for (const auto &name : kSites)
        EXPECT_EQ(site(name).searchCalls, 2) << name.toStdString();
}

TEST_F(AutoMatcherTest, FallbackWaitEndsWhenTheMatcherIsDestroyed) {
    using noxa::testing::spin;
    using noxa::testing::waitUntil;
    site("bilibili").hold(); // does not answer while the test looks
    site("mango").addShow(show("Title"), {"1"});
    // The fallback's 8 s limit becomes hours: only the matcher's death ends it.
    auto owned = std::make_unique<DanmuAutoMatcher>(service, std::make_shared<SlowLimitClock>());
    std::optional<MatchResult> result;
    storeMatch(owned->match(1, std::nullopt, QStringLiteral("优酷"), "Title"), &result);
    // youku has no shows, so the match moves on to the fallback, whose first site is bilibili.
    // From here it is waiting on the held search.
    ASSERT_TRUE(waitUntil([&] { return site("bilibili").searchCalls == 1; }, 30000));
    spin(20);
    EXPECT_FALSE(result.has_value());

    owned.reset();
    // The waiting match must end by itself with a failure, since neither the site nor the limit
    // will wake it.
    ASSERT_TRUE(waitUntil([&] { return result.has_value(); }, 30000));
    EXPECT_FALSE(result->success);
    // Gives a wrongly continued match time to reach the next site, so that the zero below means
    // something.
    spin(50);
    EXPECT_EQ(site("mango").searchCalls, 0) << "no site is searched for a matcher that is gone";
    // The held search outlives the matcher and is let finish here, to see that a late answer does
    // not set the match going again.
    site("bilibili").release();
    EXPECT_TRUE(waitUntil([&] { return site("bilibili").searchesDone == 1; }));
    spin(50);
    EXPECT_EQ(site("mango").searchCalls, 0) << "nor once the site has answered";
}

// The sites named by the studio are asked one after another with no time
// limit: a matcher that goes while one of them is being asked asks no further
// site once that one answers, whichever round it was in.
TEST_F(AutoMatcherTest, NoFurtherSiteIsAskedOnceTheMatcherIsDestroyed) {
    using noxa::testing::waitUntil;
    site("bilibili").searchDelayMs = 20000; // 200 ms on the test's clock
    std::optional<MatchResult> result;
    auto owned = std::make_unique<DanmuAutoMatcher>(service, clock);
    storeMatch(owned->match(1, std::nullopt, QStringLiteral("哔哩哔哩 爱奇艺 优酷"), "Title"), &result);
    ASSERT_TRUE(waitUntil([&] { return site("bilibili").searchCalls == 1; }, 30000));

    owned.reset();
    // There is no limit to cut this search short: the match ends once bilibili has answered.
    ASSERT_TRUE(waitUntil([&] { return result.has_value(); }, 30000));
    EXPECT_FALSE(result->success);
    // Covers both rounds: iqiyi and youku were next among the named sites, and the others could be
    // reached only by the fallback.
    for (const auto &name : kSites) {
        if (name != QLatin1String("bilibili")) {
            EXPECT_EQ(site(name).searchCalls, 0) << name.toStdString();
        }
    }
}
