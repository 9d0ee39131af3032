#include "core/danmu_api/danmu_api_service.h"
#include "core/danmu_api/utils/danmu_http_client.h"
#include "core/danmu_api/utils/danmu_site_config.h"
#include "core/l10n/app_localizations.h"
#include "core/settings/danmaku_settings.h"
#include "core/tv/tv_focus.h"
#include "core/tv/tv_sound_effect.h"
#include "features/player/danmaku_controller.h"
#include "features/player/danmaku_panel/danmaku_panel_controller.h"
#include "features/player/danmaku_panel/danmaku_panel_logic.h"
#include "support/bilibili_stand_in.h"
#include "support/coro_wait.h"
#include "support/danmaku_test_env.h"
#include "support/qml_scene.h"
#include "support/quick_items.h"
#include "support/stub_http_server.h"
#include "support/wait_until.h"

#include <QAbstractItemModelTester>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

#include <cmath>

#include <gtest/gtest.h>

using namespace noxa;
using namespace noxa::test;
using namespace noxa::danmaku_panel;
using Json = nlohmann::ordered_json;

namespace noxa::test {
// Declared by hand because no header carries it. Name, namespace and return type must be kept
// equal to the definition in panel_sites.cpp; a return type changed on one side only may well link
// without complaint.
std::shared_ptr<DanmuApiService> bilibiliAndSohuRegistry();
}

namespace {

// Builds a search hit by hand, without any site. With the default of no episodes it is enough for
// grouping; the row tests ask for episodes as well.
UnifiedSearchResult result(QString source, QString title, int episodes = 0, std::optional<QString> description = {}) {
    UnifiedSearchResult r;
    r.source = source;
    r.sourceName = DanmakuSourceType::getDisplayName(source);
    r.title = std::move(title);
    r.description = std::move(description);
    // Ids and titles count from 1, but the second episode gets no number. For three episodes the
    // numbers are 1, none, 3, which is what lets the model test see the text shown for an
    // unnumbered one.
    for (int i = 1; i <= episodes; ++i)
        r.episodes.push_back(UnifiedEpisode{QString::number(i), i == 2 ? std::nullopt : std::optional<int>(i),
                                            QStringLiteral("Ep %1").arg(i), DanmuEpisode{}});
    return r;
}

// What the canvas was last told.
class RecordingCanvas : public DanmakuScreenController {
public:
    // The tests look at styling only, so comments sent to the canvas are dropped; how many were
    // loaded is asked of the facade instead.
    void addDanmaku(const DanmakuContentItem &) override {}
    // Keeps the last option and counts the calls. The count is needed to prove that a press
    // without effect sends nothing, since an equal option sent again would look the same in
    // `current`.
    void updateOption(const DanmakuOption &o) override {
        current = o;
        ++updates;
    }
    void pause() override {}
    void resume() override {}
    void clear() override {}
    DanmakuOption option() const override { return current; }
    DanmakuOption current;
    int updates = 0;
};

} // namespace

TEST(DanmakuPanelLogic, SliderValuesTextsAndSteps) {
    struct Case {
        Slider slider;
        double value;
        const char *text;
    };
    // The 0.29 case guards the rounding: in doubles 0.29 * 100 is 28.999999999999996, so cutting
    // off the fraction would show 28%.
    for (const Case &c : {Case{Slider::Opacity, 0.8, "80%"}, Case{Slider::FontSize, 1.7, "1.7x"},
                          Case{Slider::Area, 0.0, "0%"}, Case{Slider::Speed, 0.7, "0.7x"},
                          Case{Slider::Opacity, 0.1, "10%"}, Case{Slider::Area, 0.29, "29%"}})
        EXPECT_EQ(sliderText(c.slider, c.value), QString::fromLatin1(c.text)) << c.text;

    // One division is a step of 0.1. Opacity runs from 0.1 to 1.0, hence 9; speed from 0.5 to 2.0,
    // hence 15; area starts at 0 and has 10.
    EXPECT_EQ(sliderRange(Slider::Opacity).divisions(), 9);
    EXPECT_EQ(sliderRange(Slider::FontSize).divisions(), 15);
    EXPECT_EQ(sliderRange(Slider::Speed).divisions(), 15);
    EXPECT_EQ(sliderRange(Slider::Area).divisions(), 10);

    // Seven presses down from full opacity land on 30%, not 29% from drift;
    // the lowest step stops at 10%.
    double v = 1.0;
    // Each press starts from the result of the one before, as on the remote, so an error in a
    // single step would add up here. Dereferencing is fine because none of these presses starts at
    // the end of the range.
    for (int i = 0; i < 7; ++i)
        v = *steppedValue(Slider::Opacity, v, -1);
    EXPECT_EQ(sliderText(Slider::Opacity, v), QStringLiteral("30%"));
    for (int i = 0; i < 2; ++i)
        v = *steppedValue(Slider::Opacity, v, -1);
    EXPECT_DOUBLE_EQ(v, 0.1);
    // An empty optional means the slider is already at its end and there is nothing to store.
    EXPECT_FALSE(steppedValue(Slider::Opacity, v, -1));
    EXPECT_FALSE(steppedValue(Slider::FontSize, 2.0, +1));
    // Zero is a real value for the area, so callers must test whether the optional holds
    // something, not whether the number is non-zero.
    EXPECT_DOUBLE_EQ(*steppedValue(Slider::Area, 0.1, -1), 0.0);
    EXPECT_DOUBLE_EQ(snapToSlider(Slider::Opacity, 0.0), 0.1);
    // NaN needs its own handling: every comparison with it is false, so a plain clamp would hand
    // it straight through. It ends at the low end of the range, 0.5 for speed.
    EXPECT_DOUBLE_EQ(snapToSlider(Slider::Speed, std::nan("")), 0.5);
}

// A missing source and an id nobody knows both give the word for "unknown" in the current
// language, so the caller needs no check of its own.
TEST(DanmakuPanelLogic, PlatformNamesFollowTheLanguage) {
    Translations translations;
    struct Case {
        const char *language;
        std::optional<QString> source;
        const char *name;
    };
    const std::optional<QString> none;
    for (const Case &c : {Case{"en", QStringLiteral("dandan"), "DanDan Play"}, Case{"ja", QStringLiteral("dandan"), "DanDan Play"},
                          Case{"ko", QStringLiteral("dandan"), "DanDan Play"}, Case{"zh", QStringLiteral("dandan"), "弹弹Play"},
                          Case{"zh", QStringLiteral("bilibili"), "B站"}, Case{"en", QStringLiteral("leshi"), "LeTV"},
                          Case{"en", none, "Unknown"}, Case{"zh", QStringLiteral("nope"), "未知"},
                          Case{"ja", none, "不明"}, Case{"ko", none, "알 수 없음"}}) {
        // platformName is not told the language; it follows whatever was applied last. That makes
        // the order of apply and check matter in this loop.
        translations.apply(QString::fromLatin1(c.language));
        EXPECT_EQ(platformName(c.source), QString::fromUtf8(c.name)) << c.language << " " << c.name;
    }
    // Later tests compare English texts such as "12 episodes" and "Load failed", so the language
    // is put back.
    translations.apply(QStringLiteral("en"));
}

TEST(DanmakuPanelLogic, GroupsPutTheCommentServiceFirstThenIdsInOrder) {
    std::vector<UnifiedSearchResult> all;
    for (const QString &id : sourceOrder())
        all.push_back(result(id, id + QStringLiteral(" show")));
    // Added after every other source, so that its group already exists and is no longer the last
    // one. It has to join that group rather than start a second one with the same id.
    all.push_back(result(QStringLiteral("bilibili"), QStringLiteral("second bili")));
    QStringList order;
    const auto groups = groupResults(all);
    for (const auto &g : groups)
        order << g.source;
    EXPECT_EQ(order.join(','), QStringLiteral("dandan,bahamut,bilibili,hanjutv,iqiyi,leshi,maiduidui,mango,migu,renren,"
                                              "sohu,tencent,xigua,youku"));
    // Index 2 is bilibili, after dandan and bahamut. This has to be an ASSERT, because the next
    // line reads the second result.
    ASSERT_EQ(groups[2].results.size(), 2u);
    EXPECT_EQ(groups[2].results[1].title, QStringLiteral("second bili"));
    EXPECT_EQ(groups[2].sourceName, DanmakuSourceType::getDisplayName(QStringLiteral("bilibili")));
}

TEST(DanmakuPanelLogic, CoversOnlyOverHttp) {
    struct Case {
        std::optional<QString> in;
        const char *out;
    };
    for (const Case &c : {Case{QStringLiteral("https://i0.hdslb.com/a.jpg"), "https://i0.hdslb.com/a.jpg"},
                          Case{QStringLiteral("http://img.example/x.png?w=1"), "http://img.example/x.png?w=1"},
                          Case{QStringLiteral("//i0.hdslb.com/b.jpg"), "https://i0.hdslb.com/b.jpg"},
                          Case{QStringLiteral("file:///etc/passwd"), ""}, Case{QStringLiteral("qrc:/x.png"), ""},
                          Case{QStringLiteral("data:image/png;base64,AAAA"), ""},
                          Case{QStringLiteral("javascript:alert(1)"), ""}, Case{QStringLiteral("http://"), ""},
                          Case{QStringLiteral("not a url"), ""}, Case{std::nullopt, ""}})
        EXPECT_EQ(coverUrl(c.in).toString(), QString::fromLatin1(c.out)) << c.out;
}

TEST(DanmakuPanelModels, ResultRowsOpenAndCloseInPlace) {
    DanmakuMatchResultsModel model;
    // Follows every insert and remove the model announces and checks it against the row count. In
    // this mode a mismatch is logged as a warning and does not fail the test by itself.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Warning);
    // bilibili is passed in first on purpose; grouping moves it behind dandan. The rows are then 0
    // the dandan group, 1 D1, 2 D2 and 3 the bilibili group.
    model.setGroups(groupResults({result(QStringLiteral("bilibili"), QStringLiteral("B"), 3),
                                  result(QStringLiteral("dandan"), QStringLiteral("D1"), 12, QStringLiteral("TV")),
                                  result(QStringLiteral("dandan"), QStringLiteral("D2"), 2)}));
    // Writes the list as one digit a row: 0 for a group, 1 for a show, 2 for an episode. "0110" is
    // a group with two closed shows, followed by a closed group.
    auto kinds = [&] {
        QString s;
        for (const auto &r : model.rows())
            s += QString::number(r.kind);
        return s;
    };
    // Only the first group (the comment service) starts open, its shows closed.
    EXPECT_EQ(kinds(), QStringLiteral("0110"));
    // The description and the episode count are joined by a dot; D2 has no description and shows
    // the count alone, without a leading separator.
    EXPECT_EQ(model.data(model.index(1), DanmakuMatchResultsModel::SubtitleRole).toString(),
              QStringLiteral("TV · 12 episodes"));
    EXPECT_EQ(model.data(model.index(2), DanmakuMatchResultsModel::SubtitleRole).toString(), QStringLiteral("2 episodes"));

    model.toggle(2); // open D2
    // The two episodes of D2 go in as rows 3 and 4, which pushes the bilibili group from row 3 to
    // row 5. Row numbers taken before a toggle are therefore stale after it.
    EXPECT_EQ(kinds(), QStringLiteral("011220"));
    EXPECT_EQ(model.data(model.index(4), DanmakuMatchResultsModel::NumberTextRole).toString(), QStringLiteral("?"));
    ASSERT_TRUE(model.episodeAt(3));
    EXPECT_EQ(model.episodeAt(3)->title, QStringLiteral("Ep 1"));
    // On an episode row resultAt answers with the show it belongs to, so one row number is enough
    // to get both arguments for loading an episode. episodeAt on a show row is empty.
    EXPECT_EQ(model.resultAt(3)->title, QStringLiteral("D2"));
    EXPECT_FALSE(model.episodeAt(2));

    model.toggle(5); // open bilibili
    EXPECT_EQ(kinds(), QStringLiteral("0112201"));
    model.toggle(0); // close the comment service: its open show goes too
    // Closing takes out four rows: D1, D2 and the two episodes of D2. Whether D2 is open is
    // remembered by the model, not by the rows, which is why the next toggle brings all four back.
    EXPECT_EQ(kinds(), QStringLiteral("001"));
    model.toggle(0); // and comes back open
    EXPECT_EQ(kinds(), QStringLiteral("0112201"));
    // Row numbers outside the list, on either side, have to be tolerated. No result is compared;
    // getting past these calls is the test.
    model.toggle(99);
    model.toggle(-1);
}

// The panel over a facade whose comment service and bilibili are stand-ins.
class DanmakuPanelTest : public DanmakuSettingsFixture {
protected:
    // The base fixture comes first because the settings written below need its store. The facade
    // is built last, when every server has its handler and its address is stored.
    void SetUp() override {
        DanmakuSettingsFixture::SetUp();
        // One server plays both parts of the comment service: a path that ends in /search/episodes
        // is a search, and any other request is taken as asking for comments.
        service.setHandler([this](const StubRequest &r) {
            if (r.path.endsWith(QStringLiteral("/search/episodes"))) {
                // Looks at the whole target, query string included. A title with "Nothing" in it
                // gets a successful but empty answer, which is how a test brings about a match
                // that fails without a network error.
                if (r.target.contains("Nothing"))
                    return StubResponse::json({{"success", true}, {"animes", Json::array()}});
                // Three episodes with the ids 5001 to 5003. The id comes back in the path of the
                // comment request, so picking the second episode leads to the empty answer for
                // 5002.
                Json episodes = Json::array();
                for (int i = 1; i <= 3; ++i)
                    episodes.push_back({{"episodeId", 5000 + i}, {"episodeTitle", "第" + std::to_string(i) + "话"},
                                        {"episodeNumber", i}});
                return StubResponse::json({{"success", true},
                                           {"animes", Json::array({{{"animeId", 1},
                                                                    {"animeTitle", "Service Show"},
                                                                    {"typeDescription", "TV"},
                                                                    {"imageUrl", "file:///etc/passwd"},
                                                                    {"episodes", episodes}}})}});
            }
            // Episode 5002 has no comments.
            Json comments = Json::array();
            // Comment i is placed at i.5 seconds, so five comments run from 0.5 to 4.5. The count
            // is read when the request arrives, so a test may change commentsPerEpisode after
            // SetUp.
            if (!r.path.contains(QStringLiteral("5002")))
                for (int i = 0; i < commentsPerEpisode; ++i)
                    comments.push_back({{"cid", i}, {"p", std::to_string(i) + ".5,1,16777215,[dandan]"}, {"m", "c"}});
            return StubResponse::json({{"count", comments.size()}, {"comments", comments}});
        });
        DanmakuSettings::setCustomApiUrl(service.baseUrl());

        site = std::make_unique<BilibiliStandIn>();
        site->hits["media_bangumi"] = Json::array({{{"season_id", 9},
                                                    {"title", "Site Show"},
                                                    {"season_type_name", "番剧"},
                                                    {"cover", "https://i0.hdslb.com/cover.jpg"},
                                                    {"ep_size", 2}}});
        // The key "9" has to equal the season_id of the search hit above; it ties the show that
        // was found to its episodes.
        site->seasons["9"] = Json::array({{{"aid", 1}, {"cid", 2}, {"id", 3}, {"title", "1"}, {"long_title", "One"}},
                                          {{"aid", 1}, {"cid", 4}, {"id", 5}, {"title", "2"}, {"long_title", "Two"}}});
        std::vector<BiliElem> elems;
        // Seven comments here against five from the comment service, so the total alone tells
        // which of the two was loaded last.
        for (int i = 0; i < 7; ++i)
            elems.push_back(BiliElem{100 + i, 500 + i * 500, 1, 25, 0xFFFFFF, "u", "site " + QByteArray::number(i), 0, 0, ""});
        site->segments[1] = elems;

        // Sohu answers nothing at all: its search is cut off by the time-out.
        silent.setHandler([](const StubRequest &) {
            StubResponse r = StubResponse::json(Json::object());
            // An hour is far beyond any wait in these tests, so this answer never arrives in time.
            // TearDown has to close the connections to get rid of it.
            r.delayMs = 60 * 60 * 1000;
            return r;
        });
        // All these address roles go to the silent server, so that no step of the sohu client
        // reaches out to the real site.
        for (const char *role : {"search_base", "playlist_base", "comment_base", "web_base"})
            DanmuSiteConfig::setText(QStringLiteral("sohu"), QString::fromLatin1(role), silent.baseUrl());

        useClock(clock);
    }
    // The facade's clock sets the search time-outs: scaled, the silent site is
    // cut off at once; real, a slow stand-in on a loaded machine is never cut.
    void useClock(std::shared_ptr<Clock> c) {
        // Replaces the facade. openPanel hands the panel a bare pointer to it, so a test that
        // wants another clock has to call this before it opens a panel. Building the registry also
        // resets bilibili's key cache.
        facade = std::make_unique<DanmakuController>(bilibiliAndSohuRegistry(), std::move(c));
        facade->initSettings();
        facade->setDanmakuScreenController(canvas);
    }
    void TearDown() override {
        // A search cut off by its time-out still waits for the silent site;
        // left waiting when the test's process ends, its coroutines would
        // never finish (and a leak checker rightly says so).
        silent.closeAll();
        EXPECT_TRUE(noxa::testing::waitUntil([] { return DanmuHttpClient::requestsInFlight() == 0; }, 30000))
            << DanmuHttpClient::requestsInFlight() << " site requests never ended";
        facade.reset();
        site.reset();
        DanmakuSettingsFixture::TearDown();
    }

    std::unique_ptr<DanmakuPanelController> openPanel() {
        // The toast callbacks are set before the controller, so they are in place from the moment
        // the panel is connected. They capture the fixture and may outlive the panel, which is
        // what the tests with late work rely on.
        auto panel = std::make_unique<DanmakuPanelController>();
        panel->setToasts({[this](const QString &m) { toasts << QStringLiteral("ok: ") + m; },
                          [this](const QString &m, const QString &) { toasts << QStringLiteral("fail: ") + m; }});
        panel->setController(facade.get());
        return panel;
    }
    // The row of the first episode of the show called `title`, opened on the way.
    static int episodeRow(DanmakuPanelController &panel, const QString &title, int episode) {
        // The row count is read again on each pass, so the shows put in by opening a group are
        // visited too. An opened show is followed directly by its episodes, so `episode` counts
        // from 1: for a show in row 4, episode 2 is row 6. The answer is -1 when no show has the
        // title.
        auto *model = panel.results();
        for (int row = 0; row < model->rowCount(); ++row) {
            const auto &r = model->rows()[size_t(row)];
            if (r.kind == DanmakuMatchResultsModel::GroupRow && !model->data(model->index(row), DanmakuMatchResultsModel::ExpandedRole).toBool())
                model->toggle(row);
            if (r.kind == DanmakuMatchResultsModel::ShowRow && model->resultAt(row)->title == title) {
                if (!model->data(model->index(row), DanmakuMatchResultsModel::ExpandedRole).toBool())
                    model->toggle(row);
                return row + episode;
            }
        }
        return -1;
    }

    StubHttpServer service;
    StubHttpServer silent;
    std::unique_ptr<BilibiliStandIn> site;
    // The default clock runs scaled, so a test that needs a slow but complete answer has to switch
    // to the system clock through useClock.
    std::shared_ptr<Clock> clock = std::make_shared<ScaledClock>(100);
    std::shared_ptr<RecordingCanvas> canvas = std::make_shared<RecordingCanvas>();
    std::unique_ptr<DanmakuController> facade;
    QStringList toasts;
    int commentsPerEpisode = 5;
};

TEST_F(DanmakuPanelTest, StyleChangesAreStoredAndRestyleTheCommentsAtOnce) {
    DanmakuSettings::setOpacity(0.8);
    DanmakuSettings::setArea(0.0);
    auto panel = openPanel();
    EXPECT_EQ(panel->sliderText(DanmakuPanelController::OpacitySlider), QStringLiteral("80%"));
    EXPECT_EQ(panel->sliderText(DanmakuPanelController::AreaSlider), QStringLiteral("0%"));

    // 0.43 lies between two steps and goes to the nearest, 0.4. The store, the panel and the
    // canvas must all end with the snapped value, not the raw one.
    panel->setSliderValue(DanmakuPanelController::OpacitySlider, 0.43);
    EXPECT_DOUBLE_EQ(DanmakuSettings::getOpacity(), 0.4);
    EXPECT_DOUBLE_EQ(panel->opacity(), 0.4);
    EXPECT_DOUBLE_EQ(canvas->current.opacity, 0.4);

    panel->setSliderValue(DanmakuPanelController::FontSizeSlider, 1.7);
    EXPECT_EQ(panel->sliderText(DanmakuPanelController::FontSizeSlider), QStringLiteral("1.7x"));
    EXPECT_DOUBLE_EQ(DanmakuSettings::getFontSize(), 1.7);

    panel->setBlock(DanmakuPanelController::BlockTop, true);
    EXPECT_TRUE(DanmakuSettings::getBlockTop());
    EXPECT_TRUE(canvas->current.hideTop);
    panel->setBlock(DanmakuPanelController::BlockTop, false);
    EXPECT_FALSE(DanmakuSettings::getBlockTop());
    EXPECT_FALSE(canvas->current.hideTop);
    panel->setBlock(DanmakuPanelController::BlockScroll, true);
    EXPECT_TRUE(canvas->current.hideScroll);

    // TV adjust mode: one press is one step and writes it; at an end nothing is written.
    panel->setSliderValue(DanmakuPanelController::SpeedSlider, 1.9);
    EXPECT_TRUE(panel->stepSlider(DanmakuPanelController::SpeedSlider, +1));
    EXPECT_DOUBLE_EQ(DanmakuSettings::getSpeed(), 2.0);
    // Remembers the count after the last step that had an effect. The press that follows starts at
    // 2.0, the end of the range, and must leave the count, the signal and the store alone.
    const int updates = canvas->updates;
    QSignalSpy styled(panel.get(), &DanmakuPanelController::styleChanged);
    EXPECT_FALSE(panel->stepSlider(DanmakuPanelController::SpeedSlider, +1));
    EXPECT_EQ(styled.count(), 0);
    EXPECT_EQ(canvas->updates, updates);

    // Out-of-range input from anywhere is kept in range.
    panel->setSliderValue(7, 1.0);
    // -3 is far below the opacity range and ends at its lowest step, 0.1. The call before it names
    // a slider that does not exist and must change nothing.
    panel->setSliderValue(DanmakuPanelController::OpacitySlider, -3);
    EXPECT_DOUBLE_EQ(DanmakuSettings::getOpacity(), 0.1);

    // A new opening reads the stored values again.
    auto again = openPanel();
    EXPECT_DOUBLE_EQ(again->fontSize(), 1.7);
    EXPECT_TRUE(again->blockScroll());
}

TEST_F(DanmakuPanelTest, SourceChoiceIsStoredInItsOrder) {
    auto panel = openPanel();
    EXPECT_EQ(panel->selectedSources(), sourceOrder());
    EXPECT_TRUE(panel->canSearch());

    // Off and on again: the source has to return to its place in the list, here the last one.
    panel->toggleSource(QStringLiteral("youku"));
    panel->toggleSource(QStringLiteral("youku"));
    EXPECT_EQ(DanmakuSettings::getManualSearchSources().last(), QStringLiteral("youku"));
    EXPECT_EQ(panel->sources()->data(panel->sources()->index(3), DanmakuSourceChipsModel::SelectedRole).toBool(), true);
    panel->toggleSource(QStringLiteral("not-a-source"));
    // 14 is the full set, so an unknown id is neither added nor does it push out a known one.
    EXPECT_EQ(DanmakuSettings::getManualSearchSources().size(), 14);

    panel->selectAllSources();
    EXPECT_EQ(DanmakuSettings::getManualSearchSources(), sourceOrder());

    QSignalSpy can(panel.get(), &DanmakuPanelController::canSearchChanged);
    panel->deselectAllSources();
    EXPECT_FALSE(panel->canSearch());
    // Clearing all the sources announces the change once, not once for each source that is
    // unticked.
    EXPECT_EQ(can.count(), 1);
    // Reads the raw store, because the getter would hide the empty list.
    EXPECT_TRUE(store->value(QStringLiteral("danmaku_manual_search_sources")).toStringList().isEmpty());
    // The store answers an empty list with every source, so the next opening ticks all.
    EXPECT_EQ(openPanel()->selectedSources(), sourceOrder());
}

TEST_F(DanmakuPanelTest, ASiteThatNeverAnswersIsCutOffByItsTimeOut) {
    DanmakuSettings::setManualSearchSources({QStringLiteral("sohu"), QStringLiteral("dandan")});
    auto panel = openPanel();
    panel->setQuery(QStringLiteral("Show"));
    // The task ends only when both sources are done with, sohu by its time-out. A source without
    // results gets no group, so dandan stands alone.
    awaitTask(panel->searchTask());
    EXPECT_FALSE(panel->searching());
    ASSERT_EQ(panel->results()->groups().size(), 1u);
    EXPECT_EQ(panel->results()->groups()[0].source, QStringLiteral("dandan"));
}

TEST_F(DanmakuPanelTest, SearchListsEverySourceSideBySideAndPicksAnEpisode) {
    // Has to come before openPanel, since it replaces the facade. Both sources must answer in full
    // here, so no scaled time-out may cut them short.
    useClock(Clock::system());
    DanmakuSettings::setManualSearchSources({QStringLiteral("bilibili"), QStringLiteral("dandan")});
    auto panel = openPanel();
    EXPECT_EQ(panel->platformName(), QStringLiteral("Unknown"));
    EXPECT_FALSE(panel->matched());

    // A blank query starts nothing.
    panel->setQuery(QStringLiteral("   "));
    QSignalSpy searching(panel.get(), &DanmakuPanelController::searchingChanged);
    panel->search();
    EXPECT_EQ(searching.count(), 0);

    panel->setQuery(QStringLiteral("  Show "));
    // The search is under way as soon as the task exists, before anything waits for it. That is
    // why `searching` is already true, and why canSearch is false until it ends.
    auto task = panel->searchTask();
    EXPECT_TRUE(panel->searching());
    EXPECT_FALSE(panel->canSearch());
    awaitTask(std::move(task));
    EXPECT_FALSE(panel->searching());
    const auto &groups = panel->results()->groups();
    ASSERT_EQ(groups.size(), 2u) << panel->results()->rowCount();
    EXPECT_EQ(groups[0].source, QStringLiteral("dandan"));
    EXPECT_EQ(groups[1].source, QStringLiteral("bilibili"));
    EXPECT_EQ(site->requestsTo(QStringLiteral("/x/web-interface/wbi/search/type")).isEmpty(), false);
    // Third-party covers: only http(s), never a local file.
    EXPECT_TRUE(panel->results()->data(panel->results()->index(1), DanmakuMatchResultsModel::CoverUrlRole).toUrl().isEmpty());

    // A site episode loads into the player and says so.
    const int row = episodeRow(*panel, QStringLiteral("Site Show"), 2);
    // episodeRow answers -1 for a show it can't find, and the calls below would then work on a row
    // that isn't there.
    ASSERT_GT(row, 0);
    QSignalSpy info(panel.get(), &DanmakuPanelController::infoChanged);
    awaitTask(panel->selectEpisodeTask(*panel->results()->resultAt(row), *panel->results()->episodeAt(row)));
    ASSERT_EQ(toasts.size(), 1);
    EXPECT_TRUE(toasts[0].startsWith(QStringLiteral("ok: Switched to: Site Show - "))) << toasts[0].toStdString();
    EXPECT_TRUE(panel->matched());
    EXPECT_EQ(panel->platformName(), QStringLiteral("Bilibili"));
    EXPECT_EQ(panel->countText(), QStringLiteral("7 items"));
    EXPECT_GT(info.count(), 0);

    // An episode without comments says "Load failed" and keeps what plays.
    const int empty = episodeRow(*panel, QStringLiteral("Service Show"), 2);
    ASSERT_EQ(panel->results()->episodeAt(empty)->title, QStringLiteral("第2话"));
    awaitTask(panel->selectEpisodeTask(*panel->results()->resultAt(empty), *panel->results()->episodeAt(empty)));
    ASSERT_EQ(toasts.size(), 2);
    EXPECT_EQ(toasts[1], QStringLiteral("fail: Load failed"));
    // Still the seven comments of the site episode: an empty load must not clear or replace what
    // is playing.
    EXPECT_EQ(facade->totalDanmakuCount(), 7);
    EXPECT_EQ(panel->platformName(), QStringLiteral("Bilibili"));

    // The comment service's first episode replaces them.
    const int first = episodeRow(*panel, QStringLiteral("Service Show"), 1);
    awaitTask(panel->selectEpisodeTask(*panel->results()->resultAt(first), *panel->results()->episodeAt(first)));
    EXPECT_EQ(toasts.last(), QStringLiteral("ok: Switched to: Service Show - 第1话"));
    EXPECT_EQ(panel->platformName(), QStringLiteral("DanDan Play"));
    EXPECT_EQ(panel->animeTitle(), QStringLiteral("Service Show"));
    EXPECT_EQ(facade->totalDanmakuCount(), 5);
}

TEST_F(DanmakuPanelTest, QueryStartsFromTheLastMatchAndLateWorkFindsThePanelGone) {
    DanmakuSettings::setDanmakuSource(QStringLiteral("dandan"));
    EXPECT_FALSE(awaitTask(facade->autoMatchAndLoad(QStringLiteral("Nothing Like It"), 1, std::nullopt, std::nullopt)));
    auto panel = openPanel();
    EXPECT_EQ(panel->query(), QStringLiteral("Nothing Like It"));
    EXPECT_EQ(openPanel()->results()->rowCount(), 0);

    // Closing while a search runs: its completion changes nothing and breaks nothing.
    panel->setQuery(QStringLiteral("Show"));
    DanmakuSettings::setManualSearchSources({QStringLiteral("dandan"), QStringLiteral("sohu")});
    // sohu is among the sources and never answers, so the search is still running when the panel
    // is destroyed on the next line.
    auto task = panel->searchTask();
    panel.reset();
    awaitTask(std::move(task));
    // The facade owns the results, so they arrive there even though the panel that asked for them
    // is gone.
    EXPECT_FALSE(facade->searchResults().empty());

    // Closing while an episode loads: no toast.
    auto late = openPanel();
    // A reference into the facade's own results; it holds as long as no new search replaces them,
    // and none is started below.
    const auto &found = facade->searchResults().front();
    auto select = late->selectEpisodeTask(found, found.episodes.front());
    late.reset();
    awaitTask(std::move(select));
    EXPECT_TRUE(toasts.isEmpty());
    // Closing the panel silences the toast but does not cancel the load: the episode still becomes
    // the current one.
    EXPECT_EQ(facade->currentAnimeTitle(), QStringLiteral("Service Show"));
}

// The remote alone: tabs, adjust mode of a slider card, chips and result rows.
TEST_F(DanmakuPanelTest, RemoteReachesTabsSlidersChipsAndResults) {
    silenceTvSounds();
    TvFocus::instance().setEnabled(true);
    // Switches TV mode off when the test ends, also when an ASSERT returns early; TvFocus is a
    // single shared instance, so later tests would otherwise run with it on. Declared before the
    // scene, it is destroyed after it.
    struct Off {
        ~Off() { TvFocus::instance().setEnabled(false); }
    } off;
    DanmakuSettings::setOpacity(0.8);
    QmlScene scene(R"(
import QtQuick
import Noxa
DanmakuPlayerSettings { }
)", 800, 700);
    ASSERT_TRUE(scene.ok());
    // This panel is made and owned by the QML scene, so openPanel can't be used and its wiring is
    // repeated here.
    auto *panel = scene.root()->property("panel").value<DanmakuPanelController *>();
    ASSERT_TRUE(panel);
    panel->setController(facade.get());
    panel->setToasts({[this](const QString &m) { toasts << QStringLiteral("ok: ") + m; },
                      [this](const QString &m, const QString &) { toasts << QStringLiteral("fail: ") + m; }});
    auto key = [&](Qt::Key k) { QTest::keyClick(scene.window, k); };
    auto focused = [&] { return scene.window->activeFocusItem() ? scene.window->activeFocusItem()->objectName() : QString(); };
    FocusTrace trace(scene.window);

    // The first focus is given some time after the scene is created, so it is waited for; a key
    // sent earlier could reach nothing.
    ASSERT_TRUE(QTest::qWaitFor([&] { return focused() == QStringLiteral("danmakuPanelTab0"); }, 30000)) << focused().toStdString();
    key(Qt::Key_Right);
    EXPECT_EQ(focused(), QStringLiteral("danmakuPanelTab1")) << trace.text();
    key(Qt::Key_Return);
    EXPECT_EQ(panel->selectedTab(), 1);
    key(Qt::Key_Left);

    // Down to the opacity card; Right without adjusting only moves the focus.
    key(Qt::Key_Down);
    ASSERT_EQ(focused(), QStringLiteral("danmakuSlider0")) << trace.text();
    key(Qt::Key_Right);
    EXPECT_EQ(focused(), QStringLiteral("danmakuSlider1")) << trace.text();
    EXPECT_DOUBLE_EQ(DanmakuSettings::getOpacity(), 0.8);
    key(Qt::Key_Left);
    key(Qt::Key_Return);
    EXPECT_TRUE(panel->adjustingSlider());
    // While adjusting, Right changes the value instead of moving the focus: 0.8 goes to 0.9, then
    // 1.0, and the third press has no effect.
    key(Qt::Key_Right);
    EXPECT_DOUBLE_EQ(DanmakuSettings::getOpacity(), 0.9);
    EXPECT_DOUBLE_EQ(canvas->current.opacity, 0.9);
    key(Qt::Key_Right);
    key(Qt::Key_Right); // at the top: nothing more
    EXPECT_DOUBLE_EQ(DanmakuSettings::getOpacity(), 1.0);
    EXPECT_EQ(focused(), QStringLiteral("danmakuSlider0")) << trace.text();
    // Escape ends adjusting and is taken by the card; the next one is not.
    QSignalSpy escapes(scene.root(), SIGNAL(closeRequested()));
    key(Qt::Key_Escape);
    EXPECT_FALSE(panel->adjustingSlider());
    EXPECT_EQ(focused(), QStringLiteral("danmakuSlider0")) << trace.text();
    key(Qt::Key_Right);
    EXPECT_EQ(focused(), QStringLiteral("danmakuSlider1")) << trace.text();
    key(Qt::Key_Left);

    // A hide switch toggles with Enter.
    for (int i = 0; i < 4 && !focused().startsWith(QStringLiteral("danmakuBlock")); ++i)
        key(Qt::Key_Down);
    ASSERT_TRUE(focused().startsWith(QStringLiteral("danmakuBlock"))) << focused().toStdString();
    // The last character of the object name is the number of the switch. Which one the focus meets
    // first depends on the layout, so the checks below compare with that number and also prove
    // that the other two stay off.
    const int block = focused().right(1).toInt();
    key(Qt::Key_Return);
    EXPECT_EQ(DanmakuSettings::getBlockTop(), block == 0);
    EXPECT_EQ(DanmakuSettings::getBlockBottom(), block == 1);
    EXPECT_EQ(DanmakuSettings::getBlockScroll(), block == 2);
    EXPECT_TRUE(canvas->current.hideTop || canvas->current.hideBottom || canvas->current.hideScroll);

    // Manual match: results reached with the arrows, an episode picked with Enter.
    panel->setSelectedTab(2);
    DanmakuSettings::setManualSearchSources({QStringLiteral("dandan")});
    panel->setQuery(QStringLiteral("Show"));
    awaitTask(panel->searchTask());
    QQuickItem *tab0 = scene.item("danmakuPanelTab0");
    ASSERT_TRUE(tab0);
    // Returns to a known starting point, as the focus was left on a switch of another tab. The
    // limit of 40 presses makes a list that can't be reached fail at the ASSERT instead of looping
    // forever.
    tab0->forceActiveFocus();
    for (int i = 0; i < 40 && focused() != QStringLiteral("danmakuResultShow"); ++i)
        key(Qt::Key_Down);
    ASSERT_EQ(focused(), QStringLiteral("danmakuResultShow")) << trace.text();
    key(Qt::Key_Return); // opens the show
    key(Qt::Key_Down);
    ASSERT_EQ(focused(), QStringLiteral("danmakuResultEpisode")) << trace.text();
    key(Qt::Key_Return);
    // Enter only starts the load; the toast marks its end, so it is waited for rather than checked
    // at once.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !toasts.isEmpty(); }, 30000));
    EXPECT_EQ(toasts.last(), QStringLiteral("ok: Switched to: Service Show - 第1话"));
    // The one Escape pressed in this test was used up by the slider card, so the panel never asked
    // to be closed.
    EXPECT_EQ(escapes.count(), 0);
}

// TV: the query field's frame turns white while it has the remote; the query
// on it reads dark (it was white on white).
TEST_F(DanmakuPanelTest, TvQueryReadsDarkOnItsFocusFill) {
    silenceTvSounds();
    TvFocus::instance().setEnabled(true);
    struct Off {
        ~Off() { TvFocus::instance().setEnabled(false); }
    } off;
    QmlScene scene(R"(
import QtQuick
import Noxa
DanmakuPlayerSettings { }
)", 800, 700);
    ASSERT_TRUE(scene.ok());
    auto *panel = scene.root()->property("panel").value<DanmakuPanelController *>();
    ASSERT_TRUE(panel);
    panel->setController(facade.get());
    panel->setQuery(QStringLiteral("Frieren"));
    // Waits a moment after each key so that focus and colours can settle before they are read.
    auto key = [&](Qt::Key k) {
        QTest::keyClick(scene.window, k);
        QTest::qWait(30);
    };
    auto focused = [&] { return scene.window->activeFocusItem() ? scene.window->activeFocusItem()->objectName() : QString(); };
    ASSERT_TRUE(QTest::qWaitFor([&] { return focused() == QStringLiteral("danmakuPanelTab0"); }, 30000)) << focused().toStdString();
    for (int i = 0; i < 4 && focused() != QStringLiteral("danmakuPanelTab2"); ++i)
        key(Qt::Key_Right);
    ASSERT_EQ(focused(), QStringLiteral("danmakuPanelTab2"));
    key(Qt::Key_Return);
    // Down into the tab, then to the query's frame at its top.
    for (int i = 0; i < 10 && focused() != QStringLiteral("danmakuSearchFrame"); ++i) {
        // Steers by where the focus is: Left from the search button, Down from the tabs, Up from
        // anything else. After ten presses it gives up and the ASSERT reports where it stopped.
        const QString at = focused();
        key(at == QStringLiteral("danmakuSearchButton") ? Qt::Key_Left
            : at.startsWith(QStringLiteral("danmakuPanelTab")) ? Qt::Key_Down
                                                                : Qt::Key_Up);
    }
    ASSERT_EQ(focused(), QStringLiteral("danmakuSearchFrame"));

    QQuickItem *field = scene.item("danmakuSearchField");
    ASSERT_TRUE(field);
    EXPECT_EQ(field->property("text").toString(), QStringLiteral("Frieren"));
    const QColor text = field->property("color").value<QColor>();
    // A weighted brightness from 0 for black to 1 for white, with green counting most. Below 0.5
    // passes as dark, so the exact shade can change without breaking the test.
    EXPECT_LT(0.2126 * text.redF() + 0.7152 * text.greenF() + 0.0722 * text.blueF(), 0.5)
        << "query drawn in " << text.name().toStdString() << " on the white fill";
    // Enter hands the keyboard to the field: off the fill, the query is light again.
    key(Qt::Key_Return);
    // The frame and the field inside it are separate focus items. Once the field has the focus the
    // frame loses its white fill, and the same brightness must now lie above 0.5.
    ASSERT_EQ(focused(), QStringLiteral("danmakuSearchField"));
    const QColor typing = field->property("color").value<QColor>();
    EXPECT_GT(0.2126 * typing.redF() + 0.7152 * typing.greenF() + 0.0722 * typing.blueF(), 0.5);
}
