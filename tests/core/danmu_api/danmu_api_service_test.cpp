/*
 * Checks how the danmu service spreads work over its registered sources and what it does with
 * their answers. Fake sources with canned shows and comments stand in for the sites and count the
 * calls they get. A search goes to one named source or to all of them, and only the second kind is
 * sorted by relevance. Episode and comment lookups need a known source name and throw otherwise.
 * The calls are coroutines, so each test runs them to the end with waitFor() before it looks at
 * results or counters.
 */
#include "core/danmu_api/danmu_api_service.h"

#include "core/providers/danmu_api_service_provider.h"
#include "support/coro_test_util.h"
#include "support/fake_danmu_source.h"
#include "support/log_capture.h"

#include <QCoroTask>

#include <gtest/gtest.h>

using namespace noxa;
using namespace noxa::test;

namespace {

// The two flags exist for the relevance score: by the expectations below a cover is worth 10
// points and a year 5.
DanmuAnime anime(const QString &title, bool cover = false, bool year = false, const QString &source = "x") {
    DanmuAnime a;
    a.id = title;
    a.title = title;
    a.source = source;
    if (cover)
        a.cover = QStringLiteral("http://c");
    if (year)
        a.year = 2020;
    return a;
}

} // namespace

TEST(DanmuApiServiceTest, RegistersThirteenSitesInOrder) {
    auto service = DanmuApiService::create();
    EXPECT_EQ(service->sourceNames(),
              QStringList({"bilibili", "iqiyi", "youku", "tencent", "mango", "migu", "sohu", "leshi", "xigua", "maiduidui",
                           "renren", "hanjutv", "bahamut"}));
    // An unregistered name gives a null source, not an exception.
    EXPECT_FALSE(service->source("dandan"));
    EXPECT_EQ(danmuApiServiceProvider(), danmuApiServiceProvider());
}

TEST(DanmuApiServiceTest, RelevanceScores) {
    // 100 for the same title in any letter case, plus 10 for the cover and 5 for the year. The
    // next lines lower the title part: 80 when the title starts with the query, 60 when it only
    // contains it, 40 when the query contains the title, and 0 for no relation, where the cover's
    // 10 remain.
    EXPECT_EQ(DanmuApiService::calculateRelevance(anime("ABC", true, true), "abc"), 115);
    EXPECT_EQ(DanmuApiService::calculateRelevance(anime("abcd"), "abc"), 80);
    EXPECT_EQ(DanmuApiService::calculateRelevance(anime("xabcx"), "abc"), 60);
    EXPECT_EQ(DanmuApiService::calculateRelevance(anime("ABC"), "abc season 2"), 40);
    EXPECT_EQ(DanmuApiService::calculateRelevance(anime("zzz", true), "abc"), 10);
}

TEST(DanmuApiServiceTest, NamedSearchGoesToThatSourceOnlyUnsorted) {
    DanmuApiService service;
    auto sohu = std::make_shared<FakeDanmuSource>("sohu");
    auto other = std::make_shared<FakeDanmuSource>("bilibili");
    sohu->shows = {anime("zzz"), anime("abc", true, true)};
    service.registerSource(other);
    service.registerSource(sohu);
    const auto r = QCoro::waitFor(service.search("abc", QStringLiteral("sohu")));
    ASSERT_EQ(r.size(), 2u);
    // "zzz" scores 0 and "abc" 115, so sorting would have swapped them; the source's own order is
    // kept.
    EXPECT_EQ(r[0].title, "zzz");
    EXPECT_EQ(other->searchCalls, 0);
}

TEST(DanmuApiServiceTest, SearchAcrossSourcesSortsAndSurvivesABrokenSource) {
    LogCapture log;
    DanmuApiService service;
    auto a = std::make_shared<FakeDanmuSource>("bilibili");
    auto b = std::make_shared<FakeDanmuSource>("iqiyi");
    auto broken = std::make_shared<FakeDanmuSource>("youku");
    a->shows = {anime("abcd"), anime("zzz")};
    b->shows = {anime("ABC", true, true)};
    broken->throwOnSearch = true;
    service.registerSource(a);
    service.registerSource(broken);
    service.registerSource(b);
    // A name nobody registered is treated like no name at all: both rounds search every source.
    for (const std::optional<QString> &name : {std::optional<QString>(), std::optional<QString>("dandan")}) {
        const auto r = QCoro::waitFor(service.search("abc", name));
        ASSERT_EQ(r.size(), 3u);
        // Scores 115, 80 and 0. The broken source adds no shows and must not cost those of the
        // others.
        EXPECT_EQ(r[0].title, "ABC");
        EXPECT_EQ(r[1].title, "abcd");
        EXPECT_EQ(r[2].title, "zzz");
    }
    // One log line for each of the two rounds.
    EXPECT_EQ(log.count("弹幕源 youku 搜索失败"), 2);
}

// Unlike search(), these two have no other source to turn to, so an unknown name ends in an
// exception whose text errorOf() hands back.
TEST(DanmuApiServiceTest, UnknownSourceNamesThrow) {
    DanmuApiService service;
    EXPECT_EQ(QCoro::waitFor(errorOf(service.getEpisodes("nosuch", "1"))), "未知的弹幕源: nosuch");
    EXPECT_EQ(QCoro::waitFor(errorOf(service.getDanmu("nosuch", "1"))), "未知的弹幕源: nosuch");
}

TEST(DanmuApiServiceTest, UntaggedCommentsAreTaggedWithTheSourceName) {
    DanmuApiService service;
    auto src = std::make_shared<FakeDanmuSource>("bilibili");
    DanmuComment unknown;
    unknown.user = "x";
    unknown.source = "Unknown";
    DanmuComment empty;
    empty.user = "y";
    DanmuComment tagged;
    tagged.user = "[sohu]z";
    tagged.source = "sohu";
    // "Unknown" and an empty source both count as untagged and get the name of the source asked. A
    // comment that already names its source keeps it, and its user is not given a second prefix.
    src->comments = {unknown, empty, tagged};
    service.registerSource(src);
    double progress = 0;
    const auto r = QCoro::waitFor(service.getDanmu("bilibili", "e", [&](double p) { progress = p; }));
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r[0].source, "bilibili");
    EXPECT_EQ(r[0].user, "[bilibili]x");
    EXPECT_EQ(r[1].user, "[bilibili]y");
    EXPECT_EQ(r[2].source, "sohu");
    EXPECT_EQ(r[2].user, "[sohu]z");
    EXPECT_EQ(progress, 1.0);
}

TEST(DanmuApiServiceTest, ReRegisteringReplacesInPlace) {
    DanmuApiService service;
    service.registerSource(std::make_shared<FakeDanmuSource>("a"));
    service.registerSource(std::make_shared<FakeDanmuSource>("b"));
    auto replacement = std::make_shared<FakeDanmuSource>("a");
    service.registerSource(replacement);
    // The replaced source keeps its place before "b" instead of moving to the end.
    EXPECT_EQ(service.sourceNames(), QStringList({"a", "b"}));
    EXPECT_EQ(service.source("a"), replacement);
}

TEST(DanmuApiServiceTest, SearchAcrossSourcesRunsThemTogether) {
    auto clock = std::make_shared<ScaledClock>(100);
    // Shared by the three sources, it records how many searches are open at once. One after
    // another would give a `most` of 1; three shows that all had started before the first one
    // ended.
    auto flight = std::make_shared<FakeDanmuSource::Flight>();
    DanmuApiService service(clock);
    for (const char *name : {"a", "b", "c"}) {
        auto s = std::make_shared<FakeDanmuSource>(name, clock);
        s->searchDelayMs = 1000;
        s->flight = flight;
        s->shows = {anime(QString::fromLatin1(name))};
        service.registerSource(s);
    }
    EXPECT_EQ(QCoro::waitFor(service.search("x")).size(), 3u);
    EXPECT_EQ(flight->most, 3);
    EXPECT_EQ(flight->current, 0);
}
