#include "core/danmu_api/danmu_api_service.h"
#include "core/l10n/app_localizations.h"
#include "core/settings/danmaku_settings.h"
#include "features/player/danmaku_player_helper.h"
#include "features/player/danmaku_wave.h"
#include "support/coro_wait.h"
#include "support/danmaku_test_env.h"
#include "support/fake_danmu_source.h"

#include <QTest>

#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace noxa;
using namespace noxa::test;

namespace {

DanmakuBuckets bucketsOf(std::initializer_list<std::pair<qint64, int>> seconds) {
    DanmakuBuckets b;
    for (const auto &[second, count] : seconds)
        b[second] = std::vector<TimedDanmaku>(size_t(count));
    return b;
}

} // namespace

TEST(DanmakuWave, CountsPerBucket) {
    const DanmakuBuckets one = bucketsOf({{0, 2}, {9, 1}, {10, 4}, {1439, 3}, {1445, 5}, {-1, 7}});
    auto counts = danmaku_wave::computeCounts(one, 1440, 10);
    ASSERT_EQ(counts.counts.size(), 144);
    EXPECT_EQ(counts.counts[0], 3);
    EXPECT_EQ(counts.counts[1], 4);
    EXPECT_EQ(counts.counts[143], 3);
    // After the end or before the start: in the total, in no bucket.
    EXPECT_EQ(counts.total, 22);
    EXPECT_EQ(counts.maximum, 4);
    EXPECT_EQ(danmaku_wave::computeCounts(one, 1440, 7).counts.size(), 206);
    // Comments only outside the episode: nothing to draw though the total counts.
    counts = danmaku_wave::computeCounts(bucketsOf({{2000, 3}}), 1440, 10);
    EXPECT_EQ(counts.maximum, 0);
    EXPECT_EQ(counts.total, 3);
    EXPECT_TRUE(danmaku_wave::computeCounts(one, 0, 10).counts.isEmpty());
    EXPECT_TRUE(danmaku_wave::computeCounts({}, 1440, 10).counts.isEmpty());

    EXPECT_EQ(danmaku_wave::caption(QString(), QString(), 40), QStringLiteral("All: 40"));
    EXPECT_EQ(danmaku_wave::caption(QString(), "Show", 40), QStringLiteral("Show | All: 40"));
    EXPECT_EQ(danmaku_wave::caption("Ep", "Show", 1), QStringLiteral("Ep | All: 1"));
    // The word before the total is the user's language; Chinese as it always read.
    Translations table;
    for (const auto &[language, text] : {std::pair{"zh", "Ep | 全部: 1"}, std::pair{"ja", "Ep | すべて: 1"},
                                         std::pair{"ko", "Ep | 전체: 1"}}) {
        ASSERT_TRUE(table.apply(QString::fromLatin1(language)));
        EXPECT_EQ(danmaku_wave::caption("Ep", "Show", 1), QString::fromUtf8(text)) << language;
    }
}

TEST(DanmakuWave, ShapeOfTheWave) {
    const QVector<int> counts{0, 10, 5, 10};
    // One bucket draws nothing; an empty stretch draws nothing.
    EXPECT_TRUE(danmaku_wave::wavePath({7}, 7, 300, 40, 0, 300).isEmpty());
    EXPECT_TRUE(danmaku_wave::wavePath(counts, 10, 300, 40, 300, 300).isEmpty());
    const QPainterPath whole = danmaku_wave::wavePath(counts, 10, 300, 40, 0, 300);
    const QRectF box = whole.boundingRect();
    EXPECT_NEAR(box.bottom(), 40, 1e-9); // stands on the bottom edge
    EXPECT_NEAR(box.top(), 40 - 40 * 0.95, 0.5); // the maximum rises to 95 %
    EXPECT_NEAR(box.left(), 0, 1e-9);
    EXPECT_NEAR(box.right(), 300, 1e-9);
    // An empty bucket still rises 5 px: the first point is at y = 35.
    EXPECT_TRUE(whole.contains(QPointF(0.5, 36)));
    // Played and unplayed parts meet at the cut (the painter clips each to
    // its side, as the curve toward a point may reach back past the cut).
    const QPainterPath played = danmaku_wave::wavePath(counts, 10, 300, 40, 0, 150);
    const QPainterPath ahead = danmaku_wave::wavePath(counts, 10, 300, 40, 150, 300);
    EXPECT_NEAR(played.boundingRect().right(), 150, 1e-9);
    EXPECT_NEAR(ahead.boundingRect().right(), 300, 1e-9);
    EXPECT_EQ(played.elementAt(0).x, 0);
    EXPECT_EQ(ahead.elementAt(0).x, 150);
}

namespace {

class HelperTest : public DanmakuSettingsFixture {
protected:
    void SetUp() override {
        DanmakuSettingsFixture::SetUp();
        DanmakuSettings::setAutoOpenPanelOnFail(false);
        registry = std::make_shared<DanmuApiService>();
        site = std::make_shared<FakeDanmuSource>(QStringLiteral("bilibili"));
        registry->registerSource(site);
        PlayerDanmakuHelper::Deps deps;
        deps.isLeaving = [this] { return leaving; };
        deps.isMounted = [] { return true; };
        deps.autoMatchAction = [this] { ++autoMatches; };
        deps.registry = registry;
        deps.toast = [this](PlayerToastKind kind, const QString &text, const QString &secondary) {
            toasts << QStringLiteral("%1|%2|%3").arg(int(kind)).arg(text, secondary);
        };
        helper = std::make_unique<PlayerDanmakuHelper>(deps);
    }
    void TearDown() override {
        helper.reset();
        DanmakuSettingsFixture::TearDown();
    }
    std::shared_ptr<DanmuApiService> registry;
    std::shared_ptr<FakeDanmuSource> site;
    std::unique_ptr<PlayerDanmakuHelper> helper;
    bool leaving = false;
    int autoMatches = 0;
    QStringList toasts;
};

} // namespace

TEST_F(HelperTest, SetUpMatchToastsAndTheSwitch) {
    DanmakuSettings::setOsdLineChartTime(7);
    awaitTask(helper->initialize());
    EXPECT_TRUE(helper->initialized());
    EXPECT_TRUE(helper->enabled());
    EXPECT_EQ(helper->waveBucketSeconds(), 7);
    // The option a new canvas starts with follows the stored style.
    EXPECT_DOUBLE_EQ(helper->initialDanmakuOption().fontSize, 42.5);
    EXPECT_NEAR(helper->initialDanmakuOption().duration, 8.0 / 0.7, 1e-9);

    // A failed match: the warning toast with the error text.
    awaitTask(helper->autoMatch("Nothing", 1, std::nullopt, std::nullopt));
    ASSERT_EQ(toasts.size(), 1);
    EXPECT_TRUE(toasts[0].startsWith(QStringLiteral("%1|").arg(int(PlayerToastKind::Warning))));
    // ...in the program's language, not the matcher's fixed Chinese text.
    EXPECT_FALSE(toasts[0].contains(QRegularExpression(QStringLiteral("[\\x{4e00}-\\x{9fff}]")))) << toasts[0].toStdString();

    // A match whose episode title is empty shows the show's title.
    DanmuAnime show = site->show("s1", "Show");
    site->shows.push_back(show);
    site->episodes.insert("s1", {DanmuEpisode{"e1", 1, QString(), "s1", "bilibili"}});
    DanmuComment c;
    c.id = "1";
    c.content = "hi";
    site->comments = {c, c};
    toasts.clear();
    awaitTask(helper->autoMatch("Show", 1, std::nullopt, QStringLiteral("bilibili")));
    ASSERT_EQ(toasts.size(), 1);
    EXPECT_EQ(toasts[0], QStringLiteral("%1|Show|2 danmaku").arg(int(PlayerToastKind::Success)));

    // Off clears; on with comments loaded only resumes (no new match).
    awaitTask(helper->toggleTask());
    EXPECT_FALSE(helper->enabled());
    EXPECT_FALSE(DanmakuSettings::getEnabled());
    awaitTask(helper->toggleTask());
    EXPECT_TRUE(helper->enabled());
    EXPECT_EQ(autoMatches, 0);
}

TEST(DanmakuMatchText, FixedFailureTextsAreShownInTheProgramsLanguage) {
    const struct {
        const char16_t *fixed;
        const char *shown;
    } cases[] = {
        {u"所有平台均未找到匹配弹幕", "No matching danmaku found on any platform"},
        {u"未找到匹配的弹幕源", "No matching danmaku source found"},
        {u"该番剧没有分集信息", "This show has no episode list"},
        {u"未找到匹配的番剧", "No matching show found"},
        {u"匹配失败: HTTP status 502", "Match failed: HTTP status 502"},
        {u"弹幕匹配异常: bad <b>answer</b>", "Danmaku match error: bad <b>answer</b>"},
        {u"匹配失败", "匹配失败"}, // not the prefixed form: left as it came
        {u"some other text", "some other text"},
        {u"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(PlayerDanmakuHelper::displayText(QString::fromUtf16(c.fixed)), QString::fromUtf8(c.shown));
}

TEST_F(HelperTest, SwitchingOnWithNothingLoadedMatchesHalfASecondLater) {
    DanmakuSettings::setEnabled(false);
    awaitTask(helper->initialize());
    EXPECT_FALSE(helper->enabled());
    awaitTask(helper->toggleTask());
    EXPECT_TRUE(helper->enabled());
    EXPECT_EQ(autoMatches, 1);

    // Left meanwhile: no match.
    awaitTask(helper->toggleTask());
    leaving = true;
    awaitTask(helper->toggleTask());
    EXPECT_EQ(autoMatches, 1);
}

TEST(DanmakuIcon, CheckMarkColour) {
    EXPECT_TRUE(PlayerDanmakuHelper::danmakuOnIconSvg(QColor()).contains("52b54b"));
    EXPECT_FALSE(PlayerDanmakuHelper::danmakuOnIconSvg(QColor()).contains("00AEEC"));
    EXPECT_TRUE(PlayerDanmakuHelper::danmakuOnIconSvg(QColor(0x12, 0xAB, 0xEF)).contains("12abef"));
}
