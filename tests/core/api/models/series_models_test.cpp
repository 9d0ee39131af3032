/*
 * Checks the reading of episodes, persons and seasons from JSON, and the values worked out from
 * them: formatted dates, ages, birth places and the conversion to a MediaItem. Each test parses a
 * literal body or fills a record by hand, then compares fields. Much of it pins down which bad
 * input merely leaves a field unset and which throws JsonTypeError.
 */
#include "core/api/models/series_models.h"

#include <gtest/gtest.h>

using namespace noxa;

TEST(EpisodeTest, ReadsAndConvertsToMediaItem) {
    const Episode e = Episode::fromJson(Json::parse(R"({"Id": "e1", "Name": "Pilot", "IndexNumber": 1,
        "ParentIndexNumber": 2, "RunTimeTicks": 100, "ImageTags": {"Primary": "p"}, "SeriesName": "S",
        "PlaybackPositionTicks": 40, "UserData": {"Played": false},
        "PremiereDate": "2020-05-01T00:00:00.0000000Z", "Studios": [{"Name": "HBO"}]})"));
    EXPECT_TRUE(e.seriesId.isEmpty());
    // The position stands beside UserData, not inside it, and is still merged into the user data.
    EXPECT_EQ(e.userData.playbackPositionTicks, 40);
    EXPECT_EQ(e.formattedPremiereDate(), "2020-05-01");
    ASSERT_TRUE(e.premiereDate);
    EXPECT_EQ(e.premiereDate->timeSpec(), Qt::UTC);

    const MediaItem m = e.toMediaItem();
    EXPECT_EQ(m.type, "Episode");
    // A missing SeriesId is an empty string in the episode, and the item then holds a set but
    // empty value, not an unset one.
    EXPECT_EQ(m.seriesId, QString(""));
    EXPECT_EQ(m.primaryImageTag, "p");
    EXPECT_EQ(m.parentIndexNumber, 2);
    EXPECT_EQ(m.studios, QStringList{"HBO"});
    EXPECT_FALSE(m.parentId);
}

TEST(EpisodeTest, PremiereDateNeverFailsTheRead) {
    // Covers a wrong type, empty text, plain words, an object, and a well-formed string whose
    // month 13 and day 40 do not exist.
    for (const char *text : {R"({"PremiereDate": 5})", R"({"PremiereDate": ""})", R"({"PremiereDate": "soon"})",
                             R"({"PremiereDate": {}})", R"({"PremiereDate": "2020-13-40T00:00:00Z"})"}) {
        const Episode e = Episode::fromJson(Json::parse(text));
        EXPECT_FALSE(e.premiereDate) << text;
        EXPECT_FALSE(e.formattedPremiereDate()) << text;
    }
}

TEST(EpisodeTest, DatesKeepTheirZone) {
    const auto offset = json::parseIsoDateTime("2020-05-01T01:30:00+02:00");
    ASSERT_TRUE(offset);
    EXPECT_EQ(offset->timeSpec(), Qt::UTC);
    // 01:30 at +02:00 is 23:30 UTC on the day before, so the date changes as well as the hour.
    EXPECT_EQ(offset->date(), QDate(2020, 4, 30));
    EXPECT_EQ(offset->time(), QTime(23, 30));
    const auto local = json::parseIsoDateTime("2020-05-01T23:59:59.123456789");
    ASSERT_TRUE(local);
    // Text without a zone is taken as local time, and its nine fraction digits are cut to 123
    // milliseconds.
    EXPECT_EQ(local->timeSpec(), Qt::LocalTime);
    EXPECT_EQ(local->time(), QTime(23, 59, 59, 123));
    EXPECT_TRUE(json::parseIsoDateTime("2020-05-01"));
}

TEST(PersonDetailTest, DatesAgeAndBirthPlace) {
    const PersonDetail p = PersonDetail::fromJson(Json::parse(R"({"Id": "p", "Name": "N",
        "PremiereDate": "1985-07-03T00:00:00.0000000Z", "ProductionLocations": ["Town", "Other"],
        "Biographies": [{"Text": ""}, {"Text": "Bio"}, {}]})"));
    EXPECT_EQ(p.formattedBirthDate(), QStringLiteral("1985年7月3日"));
    EXPECT_FALSE(p.formattedDeathDate());
    EXPECT_EQ(p.birthPlace, "Town");
    // Entries whose Text is empty or missing are left out of the list.
    EXPECT_EQ(p.biographies, QStringList{"Bio"});
    // Age counts completed years: the birthday is 3 July, so 2 July 2020 still gives 34 and the
    // next day 35.
    EXPECT_EQ(p.age(QDateTime(QDate(2020, 7, 2), QTime(12, 0))), 34);
    EXPECT_EQ(p.age(QDateTime(QDate(2020, 7, 3), QTime(12, 0))), 35);

    PersonDetail dead;
    dead.birthDate = QDateTime(QDate(1980, 6, 10), QTime(), Qt::UTC);
    dead.deathDate = QDateTime(QDate(2020, 6, 9), QTime(), Qt::UTC);
    // For a dead person the count stops at the death date, one day short of the 40th birthday
    // here, so the result does not depend on the day the test runs.
    EXPECT_EQ(dead.age(), 39);
    dead.deathDate = QDateTime(QDate(2020, 6, 10), QTime(), Qt::UTC);
    EXPECT_EQ(dead.age(), 40);
    dead.birthDate.reset();
    EXPECT_FALSE(dead.age());
}

// Only the first location decides. Text is taken even when empty and an object gives its Name, but
// an object without a Name yields nothing even though "Town" follows it. Other types leave the
// place unset without throwing.
TEST(PersonDetailTest, BirthPlaceRule) {
    const std::pair<const char *, std::optional<QString>> cases[] = {
        {R"({"ProductionLocations": []})", std::nullopt},
        {R"({"ProductionLocations": [""]})", QString("")},
        {R"({"ProductionLocations": [{"Name": "Paris"}]})", QString("Paris")},
        {R"({"ProductionLocations": [{"Id": 1}, "Town"]})", std::nullopt},
        {R"({"ProductionLocations": [3]})", std::nullopt},
        {R"({"ProductionLocations": "Town"})", std::nullopt},
    };
    for (const auto &[text, expected] : cases)
        EXPECT_EQ(PersonDetail::fromJson(Json::parse(text)).birthPlace, expected) << text;
}

TEST(PersonDetailTest, StrictFields) {
    EXPECT_THROW(PersonDetail::fromJson(Json::parse(R"({"PremiereDate": 5})")), JsonTypeError);
    EXPECT_THROW(PersonDetail::fromJson(Json::parse(R"({"Biographies": ["text"]})")), JsonTypeError);
    // A date of the wrong type throws, yet text that is no date only leaves the field unset.
    EXPECT_FALSE(PersonDetail::fromJson(Json::parse(R"({"PremiereDate": "junk", "EndDate": ""})")).birthDate);
    const auto empty = PersonDetail::fromJson(Json::parse(R"({"Biographies": [{"Text": ""}, {}]})"));
    // A list whose entries are all dropped stays present and empty, so callers must test for both
    // unset and empty.
    ASSERT_TRUE(empty.biographies);
    EXPECT_TRUE(empty.biographies->isEmpty());
}

TEST(SeasonTest, EmptyObject) {
    const Season s = Season::fromJson(Json::object());
    EXPECT_TRUE(s.name.isEmpty());
    EXPECT_FALSE(s.indexNumber);
}
