/*
 * Checks how timed comments are sorted into one-second buckets, filtered, and handed to a drawing
 * surface as playback moves along. The engine tests share a small fixture in which a filter and a
 * fake canvas are wired to a real engine; comments are loaded first, then positions in
 * milliseconds are fed in and the canvas's record is compared. Order matters there, because the
 * first position after attaching or clearing only sets the starting place and later ones emit what
 * lies between. The bucket and filter tests call the loader and filter directly, without an
 * engine.
 */
#include "features/player/danmaku_engine_controller.h"
#include "features/player/danmaku_filter_controller.h"
#include "features/player/danmaku_loader.h"
#include "support/coro_wait.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <memory>

using namespace noxa;
using namespace std::chrono_literals;

namespace {

// Records what the engine hands the canvas.
class RecordingCanvas : public DanmakuScreenController {
public:
    // Stores a copy and never draws, so the order of added is the order in which the engine
    // emitted.
    void addDanmaku(const DanmakuContentItem &c) override { added.push_back(c); }
    void updateOption(const DanmakuOption &o) override {
        current = o;
        ++optionUpdates;
    }
    void pause() override { ++pauses; }
    void resume() override { ++resumes; }
    // Only counts the call and leaves added alone, so a test that wants a fresh list empties it
    // itself.
    void clear() override { ++clears; }
    DanmakuOption option() const override { return current; }

    QStringList texts() const {
        QStringList out;
        for (const auto &c : added)
            out << c.text;
        return out;
    }

    std::vector<DanmakuContentItem> added;
    DanmakuOption current;
    // Counted apart from current, since pushing an equal option twice would not show in the value.
    int optionUpdates = 0;
    int pauses = 0;
    int resumes = 0;
    int clears = 0;
};

// The id falls back to the text, so comments with different texts get different ids. An explicitly
// empty cid falls back too; a test that needs a comment with no id must clear the field
// afterwards.
Danmaku comment(QString text, double time, int type = 1, QString cid = {}) {
    Danmaku d;
    // Has to come before the move below, which may leave text empty.
    d.cid = cid.isEmpty() ? text : cid;
    d.message = std::move(text);
    d.time = time;
    d.type = type;
    return d;
}

// Member order matters: the filter is built before the engine that receives its address and is
// destroyed after it. The canvas is declared last but still exists by the time the constructor
// body attaches it.
struct Engine {
    Engine() : engine(nullptr, &filter, nullptr) {
        engine.setDanmakuScreenController(canvas);
    }
    // Waits for the load task to finish, so positions sent afterwards meet the new buckets.
    void load(std::vector<Danmaku> comments) {
        noxa::test::awaitTask(engine.loadDanmaku(std::move(comments)));
    }
    // Reports a position with the last argument true; the paused-or-disabled test passes false
    // itself to show that nothing is emitted then.
    void at(qint64 ms) { engine.syncDanmaku(std::chrono::milliseconds(ms), true); }

    DanmakuFilterController filter;
    DanmakuEngineController engine;
    std::shared_ptr<RecordingCanvas> canvas = std::make_shared<RecordingCanvas>();
};

} // namespace

// The bucket key is the floor of time plus offset, not a truncation: 1.0 - 1.5 = -0.5 goes to
// second -1, and 12.7 - 1.5 = 11.2 goes to 11. The stored time stays unshifted, which is why the
// expected lists hold the original values.
TEST(DanmakuBuckets, KeysAreWholeSecondsOfTimePlusOffsetSortedWithin) {
    struct Case {
        double offset;
        std::vector<double> times;
        std::map<qint64, std::vector<double>> expected;
    };
    const Case cases[] = {
        {0.0, {1.0, 0.9, 0.2}, {{0, {0.2, 0.9}}, {1, {1.0}}}},
        {-1.5, {1.0, 12.7}, {{-1, {1.0}}, {11, {12.7}}}},
        {2.0, {59.5}, {{61, {59.5}}}},
        // Times that are not numbers, or absurdly far away, are left out.
        {0.0, {std::nan(""), 1e300, -std::numeric_limits<double>::infinity(), 3.5}, {{3, {3.5}}}},
    };
    for (const Case &c : cases) {
        std::vector<Danmaku> list;
        for (double t : c.times)
            list.push_back(comment(QStringLiteral("x"), t));
        const DanmakuBuckets buckets = DanmakuLoader::processDanmakuData(list, c.offset);
        std::map<qint64, std::vector<double>> got;
        for (const auto &[second, entries] : buckets)
            for (const auto &e : entries)
                got[second].push_back(e.danmaku.time);
        EXPECT_EQ(got, c.expected) << "offset " << c.offset;
    }
}

// Keys follow the input order of the kept comments (a left-out one takes
// none) and equal times keep their input order.
TEST(DanmakuBuckets, KeysCountKeptCommentsAndTiesKeepInputOrder) {
    // Numbering starts at 10: a takes 10, the NaN comment none, b 11, c 12, d 13 and e 14. Sorting
    // then puts d (2.1) ahead of the three at 2.5 without changing any key.
    const DanmakuBuckets buckets = DanmakuLoader::processDanmakuData(
        {comment("a", 2.5), comment("nan", std::nan("")), comment("b", 2.5), comment("c", 1.0), comment("d", 2.1),
         comment("e", 2.5)},
        0.0, 10);
    std::vector<std::pair<QString, quint64>> second2;
    for (const auto &e : buckets.at(2))
        second2.emplace_back(e.danmaku.message, e.key);
    EXPECT_EQ(second2, (std::vector<std::pair<QString, quint64>>{{"d", 13}, {"a", 10}, {"b", 11}, {"e", 14}}));
    EXPECT_EQ(buckets.at(1).front().key, 12u);
    EXPECT_EQ(buckets.size(), 2u);
}

TEST(DanmakuBuckets, WorkerGivesTheSameBucketsAndMergeSortsOnlyTouchedSeconds) {
    std::vector<Danmaku> list;
    // 7919 shares no factor with 6000, so the remainders are a shuffle of 0 to 5999 and the times
    // are 0.0 to 599.9 with no repeats. With no ties, comparing times alone is enough to compare
    // the order.
    for (int i = 0; i < 6000; ++i)
        list.push_back(comment(QString::number(i), (i * 7919 % 6000) / 10.0));
    const DanmakuBuckets async = noxa::test::awaitTask(DanmakuLoader::processDanmakuDataAsync(list, 0.5));
    const DanmakuBuckets sync = DanmakuLoader::processDanmakuData(list, 0.5);
    ASSERT_EQ(async.size(), sync.size());
    for (const auto &[second, entries] : sync) {
        ASSERT_EQ(async.at(second).size(), entries.size());
        for (size_t i = 0; i < entries.size(); ++i)
            EXPECT_EQ(async.at(second)[i].danmaku.time, entries[i].danmaku.time);
    }

    DanmakuBuckets buckets = DanmakuLoader::processDanmakuData({comment("a", 5.8), comment("b", 5.1)}, 0.0);
    QSet<QString> ids;
    quint64 next = 100;
    // Merging places c (5.5) between b (5.1) and a (5.8) in the existing second 5 and creates
    // second 9. Keys continue from next, so c takes 100 and d takes 101. The id set gains only the
    // merged comments, because the first call was never given it.
    DanmakuLoader::mergeDanmakuData(buckets, ids, {comment("c", 5.5), comment("d", 9.0)}, 0.0, next);
    ASSERT_EQ(buckets.at(5).size(), 3u);
    EXPECT_EQ(buckets.at(5)[1].danmaku.message, "c");
    EXPECT_EQ(buckets.at(9).front().key, 101u);
    EXPECT_EQ(ids, (QSet<QString>{"c", "d"}));
}

TEST(DanmakuEmission, EmitsTheWindowBetweenTwoPositionsAndStartsFromTheCurrentPlace) {
    Engine e;
    e.load({comment("early", 0.5), comment("a", 10.2), comment("b", 10.9), comment("c", 11.0),
            comment("top", 12.0, 5), comment("bottom", 12.1, 4), comment("kind7", 12.2, 7)});
    // The first event of a playback only records where it is: a resume at
    // 10 s must not dump the comment of 0.5 s.
    e.at(10000);
    EXPECT_TRUE(e.canvas->added.empty());
    // The window includes its start and excludes its end: 10.0 to 11.0 s yields a and b, while c
    // at exactly 11.0 waits for the next step. Adjoining windows therefore neither skip nor repeat
    // a comment on the boundary.
    e.at(11000);
    EXPECT_EQ(e.canvas->texts(), (QStringList{"a", "b"}));
    e.at(11000); // not after the last one: nothing
    e.at(12500);
    ASSERT_EQ(e.canvas->texts(), (QStringList{"a", "b", "c", "top", "bottom", "kind7"}));
    // Type 5 maps to the top and 4 to the bottom, while 7 falls back to scrolling.
    EXPECT_EQ(e.canvas->added[3].type, DanmakuItemType::Top);
    EXPECT_EQ(e.canvas->added[4].type, DanmakuItemType::Bottom);
    EXPECT_EQ(e.canvas->added[5].type, DanmakuItemType::Scroll);

    // After a clear (a seek) the next event again only records its place.
    e.canvas->added.clear();
    e.engine.clear();
    e.at(0);
    e.at(1000);
    EXPECT_EQ(e.canvas->texts(), (QStringList{"early"}));

    // Comments switched off at 1 s and on again at 12.5 s (no events between):
    // the new canvas starts at the current place and gets nothing of the
    // seconds that passed while they were off.
    auto fresh = std::make_shared<RecordingCanvas>();
    e.engine.setDanmakuScreenController(fresh);
    // The step from 1 s to 12.5 s is 11.5 s, too short to count as a jump, so it is attaching the
    // canvas that must reset the place.
    e.at(12500);
    EXPECT_TRUE(fresh->added.empty());
}

TEST(DanmakuEmission, JumpsBeyondFiveSecondsBackOrThirtyAheadClearInsteadOfEmitting) {
    struct Case {
        qint64 next;
        bool jump;
    };
    // Both limits are inclusive: exactly 5000 ms back or 30000 ms ahead is still an ordinary step,
    // and one millisecond more is a jump.
    const Case cases[] = {{60000 - 5000, false}, {60000 - 5001, true}, {60000 + 30000, false}, {60000 + 30001, true}};
    for (const Case &c : cases) {
        Engine e;
        e.load({comment("ahead", 70.0)});
        e.at(60000);
        // Taken as a baseline so that clears made while attaching or loading do not count.
        const int clears = e.canvas->clears;
        e.at(c.next);
        EXPECT_EQ(e.canvas->clears - clears, c.jump ? 1 : 0) << c.next;
        // The ordinary 30 s step ahead scans its whole window.
        if (c.next == 90000)
            EXPECT_EQ(e.canvas->texts(), QStringList{"ahead"});
        else
            EXPECT_TRUE(e.canvas->added.empty()) << c.next;
    }
}

TEST(DanmakuEmission, CapsEightPerEventAndShowsCommentsWithoutOrWithRepeatedIds) {
    Engine e;
    std::vector<Danmaku> list;
    // All twenty fall between 30.00 and 30.19 s and share one id, so a single window holds them
    // all; removing repeated ids would leave one instead of eight.
    for (int i = 0; i < 20; ++i)
        list.push_back(comment(QStringLiteral("same %1").arg(i), 30.0 + i * 0.01, 1, QStringLiteral("dup")));
    for (int i = 0; i < 3; ++i)
        list.push_back(comment(QStringLiteral("none %1").arg(i), 40.0 + i, 1, QString()));
    // Done by hand because the helper would have put the text in the empty id.
    for (auto &d : list)
        if (d.message.startsWith("none"))
            d.cid.clear();
    e.load(list);
    e.at(29000);
    e.at(31000);
    EXPECT_EQ(e.canvas->added.size(), 8u);
    EXPECT_EQ(e.engine.droppedByCap(), 12);
    e.canvas->added.clear();
    // The twelve dropped comments are gone for good: they are not carried over to later events, so
    // only the three without ids appear.
    e.at(35000);
    e.at(45000);
    EXPECT_EQ(e.canvas->texts(), (QStringList{"none 0", "none 1", "none 2"}));
}

// The times run from 5.0 to just under 6.0 s, so one bucket holds everything and each 100 ms
// window inside it covers about 100,000 comments. Twelve events at eight each allow at most 96,
// and more than eight shows that the comments past the cap do not stop later events from emitting.
TEST(DanmakuEmission, AMillionCommentsInOneSecondStayBoundedPerEvent) {
    Engine e;
    std::vector<Danmaku> list(1000000);
    for (int i = 0; i < 1000000; ++i) {
        list[size_t(i)].message = QStringLiteral("x");
        list[size_t(i)].time = 5.0 + i * 1e-6;
    }
    e.load(std::move(list));
    e.at(4900);
    for (qint64 t = 5000; t <= 6100; t += 100)
        e.at(t);
    EXPECT_LE(e.canvas->added.size(), size_t(8 * 12));
    EXPECT_GT(e.canvas->added.size(), 8u);
}

TEST(DanmakuEmission, OffsetShiftsTimingAndPausedOrDisabledEmitsNothing) {
    Engine e;
    e.filter.setTimelineOffset(2.0);
    e.load({comment("late", 12.3)});
    e.at(14000);
    e.engine.pause();
    // The second pause must not reach the canvas, which is why one pause and one resume are
    // expected below.
    e.engine.pause();
    e.at(14500);
    EXPECT_TRUE(e.canvas->added.empty());
    e.engine.resume();
    EXPECT_EQ(e.canvas->pauses, 1);
    EXPECT_EQ(e.canvas->resumes, 1);
    e.engine.syncDanmaku(14400ms, false);
    EXPECT_TRUE(e.canvas->added.empty());
    // With the offset the comment is due at 12.3 + 2.0 = 14.3 s. This position ends just before
    // it, and the next one, a millisecond later, has it at the start of its window.
    e.at(14300);
    e.at(14301);
    EXPECT_EQ(e.canvas->texts(), QStringList{"late"});
}

TEST(DanmakuEmission, BlockedOrEmptyCommentsAreConsumedAndNotTestedAgain) {
    Engine e;
    DanmakuFilterController::Cache cache;
    cache.blockKeywords = {QStringLiteral("ABC")};
    e.filter.setCache(cache);
    e.load({comment("xxabcxx", 3.0), comment("", 3.1, 1, "empty"), comment("fine", 3.2)});
    e.at(2000);
    e.at(4000);
    EXPECT_EQ(e.canvas->texts(), QStringList{"fine"});
    e.filter.setCache({});
    e.at(3500); // small step back: nothing, and the blocked one stays consumed
    e.at(4100);
    EXPECT_EQ(e.canvas->texts(), QStringList{"fine"});
}

TEST(DanmakuFilter, BlockRules) {
    DanmakuFilterController f;
    // Applies one change to a default cache, so each case tests a single rule with the others at
    // their defaults.
    auto with = [](auto set) {
        DanmakuFilterController::Cache c;
        set(c);
        return c;
    };
    auto coloured = [](QColor color) {
        Danmaku d = comment("x", 0);
        d.color = color;
        return d;
    };
    struct Case {
        DanmakuFilterController::Cache cache;
        Danmaku danmaku;
        bool blocked;
    };
    // Scroll blocking covers type 6 but not 2. For colour, 240 in every channel still passes as
    // white, a single channel at 229 is enough to block, and alpha is ignored. Sources match by
    // exact case, keywords in any case.
    const Case cases[] = {
        {with([](auto &c) { c.blockTop = true; }), comment("x", 0, 5), true},
        {with([](auto &c) { c.blockTop = true; }), comment("x", 0, 4), false},
        {with([](auto &c) { c.blockBottom = true; }), comment("x", 0, 4), true},
        {with([](auto &c) { c.blockScroll = true; }), comment("x", 0, 6), true},
        {with([](auto &c) { c.blockScroll = true; }), comment("x", 0, 2), false},
        {with([](auto &c) { c.blockColor = true; }), coloured(QColor(255, 255, 255)), false},
        {with([](auto &c) { c.blockColor = true; }), coloured(QColor(240, 240, 240)), false},
        {with([](auto &c) { c.blockColor = true; }), coloured(QColor(255, 255, 0)), true},
        {with([](auto &c) { c.blockColor = true; }), coloured(QColor(255, 255, 255, 100)), false},
        {with([](auto &c) { c.blockColor = true; }), coloured(QColor(229, 255, 255)), true},
        {with([](auto &c) { c.blockSources = {"[bilibili]"}; }),
         [] { Danmaku d = comment("x", 0); d.source = "[bilibili]"; return d; }(), true},
        {with([](auto &c) { c.blockSources = {"[bilibili]"}; }),
         [] { Danmaku d = comment("x", 0); d.source = "[BILIBILI]"; return d; }(), false},
        {with([](auto &c) { c.blockKeywords = {"ABC"}; }), comment("zzAbCzz", 0), true},
        {{}, comment("anything", 0, 5), false},
    };
    int i = 0;
    for (const Case &c : cases) {
        f.setCache(c.cache);
        EXPECT_EQ(f.shouldBlockDanmaku(c.danmaku), c.blocked) << "case " << i;
        ++i;
    }
}

// The keyword test folds case as Qt's own search does, also for letters whose
// fold lies elsewhere (long s, Kelvin sign, final sigma) and for texts with
// surrogate pairs or longer than the short-text path.
TEST(DanmakuFilter, KeywordsMatchLikeQtCaseInsensitiveSearch) {
    // The keyword sits after 300 other characters, so a search that stops early would miss it.
    const QString longText = QString(300, QChar(u'x')) + QStringLiteral("SPOILER");
    const struct {
        QString keyword;
        QString message;
    } cases[] = {
        {"spoiler", "big SPOILER ahead"}, {"spoiler", "\u017Fpoiler"}, {"kelvin", "\u212Aelvin"},
        {"\u03C3", "\u03A3\u03C2"},    {"剧透", "前方剧透!"},         {"剧透", "剧"},
        {"ÄB", "xäbx"},                   {"abc", "ab"},                {"😀x", "a😀X"},
        {"x", "😀X"},                     {"spoiler", longText},       {"spoiler", "spoile"},
        {"ß", "SS"},                      {"abc", ""},
    };
    DanmakuFilterController f;
    for (const auto &c : cases) {
        DanmakuFilterController::Cache cache;
        // The empty keyword must be skipped: Qt finds an empty string in any text, so honouring it
        // would block every message, including those expected to pass.
        cache.blockKeywords = {QString(), c.keyword};
        f.setCache(cache);
        const Danmaku d = comment(c.message, 0);
        // The expected value comes from Qt at run time, so the filter has to agree with it on
        // matches and on misses alike.
        EXPECT_EQ(f.shouldBlockDanmaku(d), c.message.contains(c.keyword, Qt::CaseInsensitive))
            << c.keyword.toStdString() << " in " << c.message.toStdString();
    }
}

TEST(DanmakuFilter, StyleFiguresAndHash) {
    DanmakuFilterController f;
    EXPECT_DOUBLE_EQ(f.calculateFontSize(), 25.0);
    EXPECT_NEAR(f.scrollDurationSeconds(), 8.0 / 0.7, 1e-9);
    DanmakuFilterController::Cache c;
    c.fontSize = 1.7;
    c.duration = 8.0;
    c.speed = 2.0;
    f.setCache(c);
    // The size is the factor times 25, so 1.7 gives 42.5; the crossing time is duration over
    // speed, 8.0 / 2.0 = 4.0 s.
    EXPECT_DOUBLE_EQ(f.calculateFontSize(), 42.5);
    EXPECT_DOUBLE_EQ(f.scrollDurationSeconds(), 4.0);

    const size_t base = f.calculateStyleHash();
    EXPECT_EQ(f.calculateStyleHash(), base);
    const std::function<void(DanmakuFilterController::Cache &)> changes[] = {
        [](auto &x) { x.massiveMode = true; },  [](auto &x) { x.fontSize = 1.8; },
        [](auto &x) { x.speed = 1.0; },         [](auto &x) { x.area = 0.5; },
        [](auto &x) { x.lineHeight = 1.4; },    [](auto &x) { x.blockTop = true; },
        [](auto &x) { x.blockBottom = true; },  [](auto &x) { x.blockScroll = true; },
        [](auto &x) { x.opacity = 0.5; },       [](auto &x) { x.borderEnabled = false; },
        [](auto &x) { x.fontWeight = 7; },
    };
    for (const auto &change : changes) {
        // Starts from c each time, so a different hash can only come from the one field changed. A
        // new entry must set a value that differs from the one in c.
        DanmakuFilterController::Cache changed = c;
        change(changed);
        f.setCache(changed);
        EXPECT_NE(f.calculateStyleHash(), base);
    }
    // Following the playback speed halves the crossing time at 2x.
    c.followVideoSpeed = true;
    // Also replaces the last altered cache left over from the loop.
    f.setCache(c);
    f.setPlaybackRate(2.0);
    EXPECT_DOUBLE_EQ(f.scrollDurationSeconds(), 2.0);
}

TEST(DanmakuEmission, StyleIsPushedOnlyWhenItChanged) {
    Engine e;
    const int first = e.canvas->optionUpdates;
    EXPECT_EQ(first, 1); // attaching pushes the style once
    e.engine.updateDanmakuStyleSync();
    EXPECT_EQ(e.canvas->optionUpdates, first);
    auto again = std::make_shared<RecordingCanvas>();
    // Whether to push depends on the settings having changed, not on which canvas is attached, so
    // the new canvas keeps its default option until the next change.
    e.engine.setDanmakuScreenController(again); // same settings: nothing pushed
    EXPECT_EQ(again->optionUpdates, 0);
    DanmakuFilterController::Cache c;
    c.blockTop = true;
    c.opacity = 0.6;
    e.filter.setCache(c);
    e.engine.updateDanmakuStyleSync();
    ASSERT_EQ(again->optionUpdates, 1);
    EXPECT_TRUE(again->current.hideTop);
    EXPECT_DOUBLE_EQ(again->current.opacity, 0.6);
}

TEST(DanmakuEmission, LoadingReplacesBucketsClearsTheScreenAndKeepsThePlace) {
    Engine e;
    e.load({comment("one", 1.0)});
    e.at(500);
    const int clears = e.canvas->clears;
    // The generation has to differ after any load, even an empty one, so that a holder of the old
    // value can tell the buckets were replaced.
    const quint64 generation = e.engine.bucketsGeneration();
    e.load({});
    EXPECT_EQ(e.canvas->clears, clears + 1);
    EXPECT_EQ(e.engine.totalDanmakuCount(), 0);
    EXPECT_NE(e.engine.bucketsGeneration(), generation);
    e.load({comment("two", 0.7)});
    // Had loading reset the place, this event would only have recorded 800 ms and the comment at
    // 0.7 s would not appear.
    e.at(800); // the place of 500 ms was kept across the loads
    EXPECT_EQ(e.canvas->texts(), QStringList{"two"});
}
