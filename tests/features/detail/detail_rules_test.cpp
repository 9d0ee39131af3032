/*
 * Checks the small decision rules behind the detail and person pages by calling them directly with
 * values built in memory, with no window, server or clock involved. The episode cases get their
 * input from one builder, which turns a percentage into ticks, so a case reads as "episode 5 at 40
 * %". Wider rules run from tables whose failure messages print the input of the row. Several cases
 * change one object step by step, so the order of their lines matters: each check relies on the
 * fields set or cleared above it.
 */
#include "core/l10n/app_localizations.h"
#include "features/detail/detail_play_rules.h"
#include "features/detail/person_page_controller.h"

#include <gtest/gtest.h>

namespace noxa {
namespace {

// A round run time makes positions easy to read: 10000 ticks are one percent, so 949000 is 94.9 %.
constexpr qint64 kRun = 1000000;

// Builds an episode from a percentage: 40 with the default run time gives a position of 400000
// ticks. A percentage of 0 leaves the position untouched, as for an episode never started.
Episode ep(QString id, std::optional<qint64> number, double percent = 0, bool played = false,
           std::optional<qint64> run = kRun) {
    Episode e;
    e.id = std::move(id);
    e.indexNumber = number;
    e.runTimeTicks = run;
    // With no run time the position is still worked out from kRun, so 50 gives 500000 ticks on an
    // episode whose length is unknown. That combination is needed below.
    if (percent > 0)
        e.userData.playbackPositionTicks = qint64(percent / 100.0 * double(run.value_or(kRun)));
    e.userData.played = played;
    return e;
}

// Each row passes through both functions, ticks to percent and percent to verdict, so a missing or
// zero run time has to survive the division too. The range is open at both ends: above 0 and below
// 95.
TEST(DetailProgressRule, BoundsAndMissingValues) {
    struct Case {
        std::optional<qint64> pos, run;
        bool inProgress;
    } cases[] = {
        {500000, kRun, true},    // 50 %
        {949000, kRun, true},    // 94.9 %
        {950000, kRun, false},   // exactly 95 % counts as finished
        {0, kRun, false},
        {std::nullopt, kRun, false},
        {500000, std::nullopt, false}, // no run time: never in progress
        {1, 0, false},                 // run time below one tick
    };
    // Missing values print as -1, which keeps them apart from a real 0 in the failure message.
    for (const Case &c : cases)
        EXPECT_EQ(isProgressInProgress(episodeProgressPercent(c.pos, c.run)), c.inProgress)
            << c.pos.value_or(-1) << "/" << c.run.value_or(-1);

    // Here the verdict comes from the stored percentage instead of ticks, with the same limit at
    // 95.
    UserData u;
    EXPECT_FALSE(isItemInProgress(u)) << "a missing percentage is not in progress";
    u.playedPercentage = 40;
    EXPECT_TRUE(isItemInProgress(u));
    u.playedPercentage = 95;
    EXPECT_FALSE(isItemInProgress(u));
}

// An episode in progress comes first, then the first unplayed one, then the lowest-numbered. Lists
// are often given out of order to show that the number decides: in {7, 2, 3} a search from the end
// of the unsorted list would meet 2 before 7.
TEST(DetailSelectLikelyEpisode, PicksAsAViewerWould) {
    // Episodes 1-4 played, 5 at 40 %: 5.
    EXPECT_EQ(selectLikelyEpisode({ep("1", 1, 0, true), ep("2", 2, 0, true), ep("3", 3, 0, true),
                                   ep("4", 4, 0, true), ep("5", 5, 40)})
                  .id,
              "5");
    // Several in progress: the search runs from the end, so 7 beats 2.
    EXPECT_EQ(selectLikelyEpisode({ep("7", 7, 10), ep("2", 2, 30), ep("3", 3)}).id, "7");
    // Everything played: the lowest-numbered one.
    EXPECT_EQ(selectLikelyEpisode({ep("b", 2, 0, true), ep("a", 1, 0, true)}).id, "a");
    // Nothing started: the first unplayed by number; no number sorts as 0.
    EXPECT_EQ(selectLikelyEpisode({ep("3", 3), ep("none", std::nullopt), ep("1", 1)}).id, "none");
    // A position without a run time does not count as started.
    EXPECT_EQ(selectLikelyEpisode({ep("1", 1, 0, true), ep("2", 2, 50, false, std::nullopt), ep("3", 3)}).id, "2");
    // 95 % is finished: the next unplayed one wins over it.
    EXPECT_EQ(selectLikelyEpisode({ep("1", 1, 95, true), ep("2", 2)}).id, "2");
}

// The list starts with 3 before 1, so sorting it in place would bring "1" to the front. The
// returned episode is of no interest here.
TEST(DetailSelectLikelyEpisode, LeavesTheCallersListAlone) {
    const QList<Episode> list{ep("3", 3), ep("1", 1)};
    selectLikelyEpisode(list);
    EXPECT_EQ(list.first().id, "3");
}

// A refused tryAcquire leaves nothing to undo: one release is enough to free the guard after one
// success and one refusal.
TEST(DetailPlayBusyGuard, OneRequestAtATime) {
    PlayBusyGuard guard;
    EXPECT_TRUE(guard.tryAcquire());
    EXPECT_FALSE(guard.tryAcquire());
    guard.release();
    EXPECT_TRUE(guard.tryAcquire());
}

TEST(DetailExternalLinks, OnlyWebAddressesOpen) {
    EXPECT_TRUE(isOpenableExternalUrl("https://www.imdb.com/title/tt1"));
    EXPECT_TRUE(isOpenableExternalUrl("HTTP://example.org/a?b=c"));
    for (const char *bad : {"javascript:alert(1)", "file:///etc/passwd", "ftp://example.org", "", "https://",
                            "notaurl", "smb://host/share"})
        EXPECT_FALSE(isOpenableExternalUrl(QString::fromLatin1(bad))) << bad;
}

// A stored id counts only while a source still carries it; "gone" falls back to the first. With no
// sources there is no id to show, even if one is stored.
TEST(DetailMediaSource, StoredChoiceOrFirst) {
    MediaSource a, b;
    a.id = "a";
    b.id = "b";
    EXPECT_EQ(displayedMediaSourceId(std::nullopt, {a, b}), "a");
    EXPECT_EQ(displayedMediaSourceId(QStringLiteral("b"), {a, b}), "b");
    EXPECT_EQ(displayedMediaSourceId(QStringLiteral("gone"), {a, b}), "a");
    EXPECT_EQ(displayedMediaSourceId(QStringLiteral("a"), {}), std::nullopt);
}

// A missing year and the year 0 fall into the same group, numbered 0, which goes last: x and y end
// up together there.
TEST(PersonRules, FilmographyByYearNewestFirstUnknownLast) {
    const auto item = [](QString id, std::optional<qint64> year) {
        MediaItem m;
        m.id = std::move(id);
        m.productionYear = year;
        return m;
    };
    const auto groups = groupFilmographyByYear(
        {item("a", 2001), item("x", std::nullopt), item("b", 2010), item("c", 2001), item("y", 0)});
    // The size checks must stop the test on failure, since the lines after them index into the
    // lists.
    ASSERT_EQ(groups.size(), 3);
    EXPECT_EQ(groups[0].year, 2010);
    EXPECT_EQ(groups[1].year, 2001);
    ASSERT_EQ(groups[1].items.size(), 2);
    EXPECT_EQ(groups[1].items[0].id, "a") << "same year keeps the server's order";
    EXPECT_EQ(groups[1].items[1].id, "c");
    EXPECT_EQ(groups[2].year, 0);
    EXPECT_EQ(groups[2].items.size(), 2);
}

TEST(PersonRules, AgeText) {
    // The current day is passed in, so the expected ages don't shift with the real date.
    const auto at = [](int y, int m, int d) { return QDateTime(QDate(y, m, d), QTime(12, 0)); };
    PersonDetail p;
    EXPECT_EQ(personAgeText(p, at(2026, 5, 9)), "") << "no birth date, no age";
    p.deathDate = at(2001, 3, 1);
    EXPECT_EQ(personAgeText(p, at(2026, 5, 9)), "") << "a death date alone gives no age";
    p.deathDate.reset();
    // The year difference is 2026 - 1970 = 56, but the birthday on May 10 has not come on May 9,
    // which gives 55.
    p.birthDate = at(1970, 5, 10);
    EXPECT_EQ(personAgeText(p, at(2026, 5, 9)), QStringLiteral("Age 55"));
    EXPECT_EQ(personAgeText(p, at(2026, 5, 10)), QStringLiteral("Age 56"));
    EXPECT_EQ(personDateText(p.birthDate), QStringLiteral("May 10, 1970"));
    // For someone who has died the age stops at the death date: 2001 - 1930 = 71, less one because
    // March 1 comes before June 1.
    p.birthDate = at(1930, 6, 1);
    p.deathDate = at(2001, 3, 1);
    EXPECT_EQ(personAgeText(p, at(2026, 5, 9)), QStringLiteral("1930 - 2001 · Age 70"));
    EXPECT_EQ(personDateText(std::nullopt), QString());

    // In each language of the interface; Chinese as it always read.
    Translations table;
    // The person still has the 1930 and 2001 dates set above. Neither text function takes a
    // language, so applying the table changes their results from outside the call.
    const struct {
        const char *language;
        const char *age, *date;
    } cases[] = {{"zh", "1930 - 2001 · 70岁", "1930年6月1日"},
                 {"ja", "1930 - 2001 · 70歳", "1930年6月1日"},
                 {"ko", "1930 - 2001 · 70세", "1930년 6월 1일"}};
    for (const auto &c : cases) {
        ASSERT_TRUE(table.apply(QString::fromLatin1(c.language)));
        EXPECT_EQ(personAgeText(p, at(2026, 5, 9)), QString::fromUtf8(c.age)) << c.language;
        EXPECT_EQ(personDateText(p.birthDate), QString::fromUtf8(c.date)) << c.language;
    }
}

// TV mode overrides even "mobile", and the modes "desktop" and "tv" give the wide layout at 500.
// Width matters only for "auto" outside TV mode, where 1024 is the first wide value.
TEST(DetailLayoutRule, ModeTvModeAndWidth) {
    struct Case {
        const char *mode;
        bool tv;
        double width;
        bool desktop;
    } cases[] = {
        {"auto", false, 1023, false}, {"auto", false, 1024, true}, {"desktop", false, 500, true},
        {"tv", false, 500, true},     {"mobile", false, 1920, false}, {"mobile", true, 500, true},
        {"auto", true, 500, true},    {"", false, 1920, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(useDesktopDetailLayout(QString::fromLatin1(c.mode), c.tv, c.width), c.desktop)
            << c.mode << " tv=" << c.tv << " " << c.width;
}

// One field changes between checks, so each shows what that field adds. A series id and an episode
// number are required; the season and the name drop out with their separators when missing.
TEST(DetailEpisodeLine, SeasonEpisodeAndName) {
    MediaItem m;
    m.type = QStringLiteral("Episode");
    m.name = QStringLiteral("Pilot");
    m.indexNumber = 3;
    EXPECT_EQ(episodeLine(m), "") << "not part of a series";
    m.seriesId = QStringLiteral("s");
    EXPECT_EQ(episodeLine(m), QStringLiteral("E3 · Pilot"));
    m.parentIndexNumber = 1;
    EXPECT_EQ(episodeLine(m), QStringLiteral("S1E3 · Pilot"));
    m.name.clear();
    EXPECT_EQ(episodeLine(m), QStringLiteral("S1E3"));
    // The season number is still set, but without an episode number no lone "S1" is shown.
    m.indexNumber.reset();
    EXPECT_EQ(episodeLine(m), "");
}

TEST(DetailVersionChoice, OnlyPlayableKindsWithTwoVersions) {
    MediaItem m;
    // Two empty sources are enough, because their number decides and not what they hold.
    m.mediaSources = QList<MediaSource>{MediaSource{}, MediaSource{}};
    for (const char *type : {"Movie", "Video", "Episode"}) {
        m.type = QString::fromLatin1(type);
        EXPECT_TRUE(offersVersionChoice(m)) << type;
    }
    m.type = QStringLiteral("Series");
    EXPECT_FALSE(offersVersionChoice(m)) << "a series' own sources offer no choice";
    m.type = QStringLiteral("Movie");
    m.mediaSources->removeLast();
    EXPECT_FALSE(offersVersionChoice(m));
}

// Parts that are missing vanish together with their separator, so an empty stream gives an empty
// text. Codecs are shown in capitals.
TEST(DetailMediaInfoText, StreamsAsTheRowsShowThem) {
    MediaStream v;
    v.width = 1920;
    v.height = 1080;
    v.codec = QStringLiteral("hevc");
    EXPECT_EQ(formatVideoStream(v), QStringLiteral("1920x1080 · HEVC"));
    v.isInterlaced = true;
    EXPECT_EQ(formatVideoStream(v), QStringLiteral("1920x1080 · HEVC · Interlaced"));
    v.height.reset();
    EXPECT_EQ(formatVideoStream(v), QStringLiteral("HEVC · Interlaced")) << "no size without both sides";
    EXPECT_EQ(formatVideoStream(MediaStream{}), "");

    MediaStream a;
    a.displayLanguage = QStringLiteral("English");
    a.language = QStringLiteral("eng");
    a.codec = QStringLiteral("aac");
    a.channels = 6;
    EXPECT_EQ(formatAudioStream(a), QStringLiteral("English · AAC · 6ch"));
    // Without a display language the raw language code takes its place, unchanged.
    a.displayLanguage.reset();
    EXPECT_EQ(formatAudioStream(a), QStringLiteral("eng · AAC · 6ch"));

    // The third stream has no language of either kind and takes the word the caller passes in.
    MediaStream s1, s2, s3;
    s1.displayLanguage = QStringLiteral("Chinese");
    s2.language = QStringLiteral("jpn");
    EXPECT_EQ(formatSubtitleStreams({s1, s2, s3}, QStringLiteral("Unknown")), QStringLiteral("Chinese, jpn, Unknown"));
}

// The result is an index into the list, not an episode number: 3 means the fourth entry. An
// episode qualifies when it is in progress, or when it is unplayed and follows a played one.
TEST(DetailEpisodeRow, RulePosition) {
    // 1-3 played, 4 not: the row starts at 4.
    EXPECT_EQ(episodeRulePosition({ep("1", 1, 0, true), ep("2", 2, 0, true), ep("3", 3, 0, true), ep("4", 4)}), 3);
    // 1 played, 2 not started, 4 half way: the earliest that passes either test.
    EXPECT_EQ(episodeRulePosition({ep("1", 1, 0, true), ep("2", 2), ep("3", 3), ep("4", 4, 50)}), 1);
    EXPECT_EQ(episodeRulePosition({ep("1", 1), ep("2", 2, 30)}), 1) << "in progress wins without a played one before";
    EXPECT_EQ(episodeRulePosition({ep("1", 1), ep("2", 2)}), std::nullopt) << "nothing watched: from the start";
    // Episode 1 stands at 960000 ticks, past the limit for being in progress, yet its played flag
    // is off, so episode 2 does not count as following a played one.
    EXPECT_EQ(episodeRulePosition({ep("1", 1, 96), ep("2", 2)}), std::nullopt) << "96 % is finished, not played";
    EXPECT_EQ(episodeRulePosition({ep("1", 1, 0, false, std::nullopt)}), std::nullopt);
}

} // namespace
} // namespace noxa
