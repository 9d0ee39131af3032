// The automatic matcher and the manual search reach the video sites only
// through the registry: with the real site sources behind their stand-ins,
// both find a site's show and its episodes.
#include "core/danmu_api/matcher/auto_matcher.h"
#include "core/danmu_api/sources/iqiyi_source.h"
#include "core/danmu_api/sources/mango_source.h"
#include "core/danmu_api/sources/sohu_source.h"
#include "core/danmu_api/sources/tencent_source.h"
#include "features/player/danmaku_search_controller.h"
#include "support/danmaku_test_env.h"
#include "support/video_site_stand_ins.h"

#include <QCoroTask>

#include <gtest/gtest.h>

using namespace noxa;
using namespace noxa::test;
using Json = nlohmann::ordered_json;

namespace {

class SiteMatchTest : public DanmakuSettingsFixture {
protected:
    void SetUp() override {
        DanmakuSettingsFixture::SetUp();
        iqiyi = std::make_unique<IqiyiStandIn>();
        tencent = std::make_unique<TencentStandIn>();
        mango = std::make_unique<MangoStandIn>();
        sohu = std::make_unique<SohuStandIn>();
        // The cover's episode list, as the page-data service gives it.
        tencent->pageData["cid=mzc00200xf3rir6&detail_page_type=1&req_from=web_vsite&req_from_second_type=&req_type=0"] =
            {{"module_list_datas",
              Json::array({{{"module_datas",
                             Json::array({{{"item_data_lists",
                                            {{"item_datas", Json::array({{{"item_params", {{"vid", "f001"}, {"title", "繁花 第1集"}}}},
                                                                         {{"item_params", {{"vid", "f002"}, {"title", "繁花 第2集"}}}}})}}}}})}}})}};
        // The order of registration matters to the case without a studio: its show is expected
        // from Sohu, the last one registered, so the three before it have to come up without a
        // match.
        registry = std::make_shared<DanmuApiService>();
        registry->registerSource(std::make_shared<IqiyiSource>());
        registry->registerSource(std::make_shared<TencentSource>());
        registry->registerSource(std::make_shared<MangoSource>());
        registry->registerSource(std::make_shared<SohuSource>());
    }
    void TearDown() override {
        iqiyi.reset();
        tencent.reset();
        mango.reset();
        sohu.reset();
        DanmakuSettingsFixture::TearDown();
    }

    std::unique_ptr<IqiyiStandIn> iqiyi;
    std::unique_ptr<TencentStandIn> tencent;
    std::unique_ptr<MangoStandIn> mango;
    std::unique_ptr<SohuStandIn> sohu;
    std::shared_ptr<DanmuApiService> registry;
};

} // namespace

TEST_F(SiteMatchTest, TheMatcherFindsEachSitesShowAndEpisode) {
    DanmuAutoMatcher matcher(registry);
    // One question to the matcher and the ids it must answer with. The episode is a number counted
    // from 1, so 2 on Tencent means the second entry of the list built in SetUp, f002.
    struct Case {
        std::optional<QString> studio;
        QString title;
        int episode;
        QString source, animeId, episodeId;
    } cases[] = {
        {QStringLiteral("腾讯视频"), QStringLiteral("繁花"), 2, "tencent", "mzc00200xf3rir6", "f002"},
        {QStringLiteral("芒果TV"), QStringLiteral("乘风2024"), 2, "mango", "595671", "21230158"},
        {QStringLiteral("爱奇艺"), QStringLiteral("狂飙"), 1, "iqiyi", "19rrok4nt0", "1001"},
        // No studio: the sites are tried in registry order until one has it.
        {std::nullopt, QStringLiteral("庆余年第二季"), 2, "sohu", "9112345", "7001002"},
    };
    for (const auto &c : cases) {
        const MatchResult r = QCoro::waitFor(matcher.match(c.episode, std::nullopt, c.studio, c.title));
        // The checks below dereference r.anime and r.episode, so a failed match has to leave the
        // test here. The message tells which title failed.
        ASSERT_TRUE(r.success) << c.title.toStdString() << " " << r.message.value_or(QString()).toStdString();
        EXPECT_EQ(r.source, c.source);
        EXPECT_EQ(r.anime->id, c.animeId);
        EXPECT_EQ(r.episode->id, c.episodeId);
        // What was matched fetches its comments through the same registry.
        EXPECT_EQ(r.episode->source, c.source);
    }
    // The id is the episode matched in the last case, so this follows a match through to its
    // comments.
    const auto comments = QCoro::waitFor(registry->getDanmu(QStringLiteral("sohu"), QStringLiteral("7001002")));
    ASSERT_EQ(comments.size(), 2u);
    EXPECT_EQ(comments[0].source, "sohu");
}

TEST_F(SiteMatchTest, TheManualSearchListsEachSitesShowsWithTheirEpisodes) {
    DanmakuSettings::setManualSearchSources({"iqiyi", "tencent", "mango", "sohu"});
    DanmakuSearchController search(registry);
    const auto results = QCoro::waitFor(search.search(QStringLiteral("任意")));
    // Keyed by source and title, with the episode ids in the order the search gave them. A second
    // result with the same key would replace the first.
    QMap<QString, QStringList> episodesByShow;
    for (const auto &r : results) {
        QStringList ids;
        for (const auto &e : r.episodes)
            ids << e.id;
        episodesByShow.insert(r.source + "/" + r.title, ids);
    }
    // A missing key gives an empty list, so a show that was not found fails as a plain mismatch.
    EXPECT_EQ(episodesByShow.value("iqiyi/狂飙"), QStringList({"1001", "1002"}));
    EXPECT_EQ(episodesByShow.value("iqiyi/狂飙：电影版"), QStringList({"2fmovie9z"}));
    EXPECT_EQ(episodesByShow.value("tencent/繁花"), QStringList({"f001", "f002"}));
    EXPECT_EQ(episodesByShow.value("mango/乘风2024"), QStringList({"21230157", "21230158"}));
    EXPECT_EQ(episodesByShow.value("sohu/庆余年第二季"), QStringList({"7001001", "7001002"}));
    // Catches shows beyond the expected ones: two from iqiyi and one from each other site make
    // five. On failure the keys found are printed.
    EXPECT_EQ(episodesByShow.size(), 5) << episodesByShow.keys().join(", ").toStdString();
}
