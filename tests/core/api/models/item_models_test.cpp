/*
 * Pins down how media items, chapters, item pages and libraries are read from server JSON. Many
 * fields are optional, so the tests separate absent, empty and wrongly typed values: some wrong
 * types are passed over, others fail the whole read with JsonTypeError. Fallback orders between
 * similar fields are checked too, as is the smaller set of fields that toJson() writes. No server
 * or fixture is involved; each test parses its own text.
 */
#include "core/api/models/item_models.h"

#include <gtest/gtest.h>

using namespace noxa;

namespace {
Json parse(const char *text) { return Json::parse(text); }
} // namespace

TEST(MediaItemTest, EmptyObjectGivesDefaultsAndAbsentFields) {
    const MediaItem m = MediaItem::fromJson(Json::object());
    EXPECT_TRUE(m.id.isEmpty());
    EXPECT_TRUE(m.name.isEmpty());
    EXPECT_TRUE(m.type.isEmpty());
    // These test presence, not value: an optional that held false or 0 would count as set and fail
    // here.
    EXPECT_FALSE(m.overview || m.runTimeTicks || m.productionYear || m.primaryImageTag || m.genres || m.people ||
                 m.mediaSources || m.studios || m.chapters || m.childCount || m.communityRating);
    EXPECT_FALSE(m.userData.playbackPositionTicks || m.userData.played || m.userData.playedPercentage ||
                 m.userData.unplayedItemCount || m.userData.isFavorite);
}

TEST(MediaItemTest, ReadsAFullItem) {
    // Holds a few odd values on purpose: a number among the genres, a whole-number rating, a
    // lower-case person type and two competing item counts.
    const MediaItem m = MediaItem::fromJson(parse(R"({
        "Id": "42", "Name": "Film", "Type": "Movie", "Overview": "o", "RunTimeTicks": 72000000000,
        "ProductionYear": 2001, "ImageTags": {"Primary": "p", "Thumb": "t", "Logo": "l"},
        "BackdropImageTags": ["b1", "b2"], "SeriesBackdropImageTags": ["sb"],
        "Genres": ["Drama", 3], "CommunityRating": 7, "RecursiveItemCount": 5, "TotalItemCount": 9,
        "UserData": {"PlaybackPositionTicks": 100, "Played": false, "PlayedPercentage": 12.5, "IsFavorite": true},
        "People": [{"Id": "a", "Name": "A", "Type": "Actor", "ImageTags": {"Primary": "pa"}},
                   {"Id": "d", "Name": "D", "Type": "Director"}, {"Type": "actor"}],
        "Chapters": [{"Name": "c", "StartPositionTicks": 754000000}],
        "ExternalUrls": [{"Name": "IMDb", "Url": "u"}],
        "MediaSources": [{"Id": "ms", "Container": "mkv"}]
    })"));
    EXPECT_EQ(m.id, "42");
    EXPECT_EQ(m.runTimeTicks, 72000000000);
    EXPECT_EQ(m.primaryImageTag, "p");
    EXPECT_EQ(m.thumbImageTag, "t");
    // The first entry of the list is taken.
    EXPECT_EQ(m.backdropImageTag, "b1");
    EXPECT_EQ(m.parentBackdropImageTag, "sb");
    EXPECT_EQ(m.genres, (QStringList{"Drama", "3"}));
    EXPECT_EQ(m.communityRating, 7.0);
    // RecursiveItemCount, 5, goes before TotalItemCount, 9.
    EXPECT_EQ(m.childCount, 5);
    EXPECT_EQ(m.userData.playbackPositionTicks, 100);
    // Must be present and false, which differs from being absent.
    EXPECT_EQ(m.userData.played, false);
    EXPECT_EQ(m.userData.isFavorite, true);
    ASSERT_EQ(m.actors().size(), 1); // "actor" in lower case is not an actor
    EXPECT_EQ(m.actors()[0].primaryImageTag, "pa");
    // There are 10,000,000 ticks in a second, so 754000000 is 75.4 seconds and the fraction is cut
    // off.
    EXPECT_EQ(m.chapters->at(0).formattedStartTime(), "01:15");
    EXPECT_EQ(m.externalUrls->at(0).url, "u");
    EXPECT_EQ(m.mediaSources->at(0).container, "mkv");
    EXPECT_TRUE(m.hasLogo());
}

TEST(MediaItemTest, ItemLevelPositionWinsOnlyWhenPositive) {
    // The position reaches userData even when the item has no UserData object, and played stays
    // absent.
    const MediaItem a = MediaItem::fromJson(parse(R"({"PlaybackPositionTicks": 5000000})"));
    EXPECT_EQ(a.userData.playbackPositionTicks, 5000000);
    EXPECT_FALSE(a.userData.played);

    // A position of 0 on the item does not count, so the 7 from UserData is kept.
    const MediaItem b = MediaItem::fromJson(
        parse(R"({"PlaybackPositionTicks": 0, "UserData": {"PlaybackPositionTicks": 7, "Played": true}})"));
    EXPECT_EQ(b.userData.playbackPositionTicks, 7);

    // Here 9 replaces 7, and the other UserData fields stay as they were read.
    const MediaItem c = MediaItem::fromJson(
        parse(R"({"PlaybackPositionTicks": 9, "UserData": {"PlaybackPositionTicks": 7, "Played": true}})"));
    EXPECT_EQ(c.userData.playbackPositionTicks, 9);
    EXPECT_EQ(c.userData.played, true);
}

TEST(MediaItemTest, StudioRuleKeepsNamedObjectsOnly) {
    // Only the first of the five entries survives: an empty, missing or null name and a plain text
    // are all dropped.
    const MediaItem m = MediaItem::fromJson(
        parse(R"({"Studios": [{"Name": "A"}, {"Name": ""}, "B", {"Id": "x"}, {"Name": null}]})"));
    EXPECT_EQ(m.studios, QStringList{"A"});
    // A value that is not a list leaves the field absent, not empty.
    EXPECT_FALSE(MediaItem::fromJson(parse(R"({"Studios": "A"})")).studios);
}

TEST(MediaItemTest, TolerantAndStrictValues) {
    // A text in place of the list or the number is passed over here, unlike the fields further
    // down.
    EXPECT_FALSE(MediaItem::fromJson(parse(R"({"Genres": "Drama"})")).genres);
    EXPECT_FALSE(MediaItem::fromJson(parse(R"({"CommunityRating": "7"})")).communityRating);
    // An entry that is not an object still takes its place in the list, as a person with default
    // values.
    const MediaItem people = MediaItem::fromJson(parse(R"({"People": [3]})"));
    ASSERT_EQ(people.people->size(), 1);
    EXPECT_TRUE(people.people->at(0).id.isEmpty());

    // Wrong types fail the whole read.
    const char *bad[] = {
        R"({"RunTimeTicks": 1.5})",          R"({"RunTimeTicks": "10"})",
        R"({"Name": 3})",                    R"({"ImageTags": []})",
        R"({"UserData": {"Played": "yes"}})", R"({"ProductionYear": 18446744073709551615})",
        R"({"MediaSources": [{"Size": "1"}]})", R"({"BackdropImageTags": [1]})",
    };
    // Among them are a fraction and a text where an integer belongs, and a year of 2^64 - 1, which
    // is too large. A number inside BackdropImageTags throws, although one inside Genres is turned
    // into text.
    for (const char *text : bad)
        EXPECT_THROW(MediaItem::fromJson(parse(text)), JsonTypeError) << text;
    // A non-object UserData is simply no user data.
    EXPECT_FALSE(MediaItem::fromJson(parse(R"({"UserData": 3})")).userData.played);
}

TEST(MediaItemTest, BackdropFallbackOrder) {
    // The order is the direct field, then ImageTags, then the first entry of the list; each check
    // removes the source that won before.
    EXPECT_EQ(MediaItem::fromJson(parse(R"({"BackdropImageTag": "x", "ImageTags": {"Backdrop": "y"},
        "BackdropImageTags": ["z"]})")).backdropImageTag, "x");
    EXPECT_EQ(MediaItem::fromJson(parse(R"({"ImageTags": {"Backdrop": "y"}, "BackdropImageTags": ["z"]})"))
                  .backdropImageTag, "y");
    EXPECT_EQ(MediaItem::fromJson(parse(R"({"BackdropImageTags": ["z"]})")).backdropImageTag, "z");
    // An empty text does not fall back.
    EXPECT_EQ(MediaItem::fromJson(parse(R"({"PrimaryImageTag": "", "ImageTags": {"Primary": "p"}})"))
                  .primaryImageTag, "");
    // An empty list, unlike an empty text, does fall back: the series tags are used next.
    EXPECT_EQ(MediaItem::fromJson(parse(R"({"ParentBackdropImageTags": [], "SeriesBackdropImageTags": ["s"]})"))
                  .parentBackdropImageTag, "s");
}

TEST(MediaItemTest, ToJsonWritesTheEditableSubsetInOrder) {
    // Path and ImageTags are in the input but are not written back, and Genres moves behind the
    // episode fields because the output order is fixed.
    MediaItem m = MediaItem::fromJson(parse(R"({"Id": "1", "Name": "N", "Type": "Episode", "RunTimeTicks": 5,
        "Genres": ["g"], "CommunityRating": 8.5, "Status": "Ended", "Path": "/x", "ImageTags": {"Primary": "p"},
        "SeriesName": "S", "IndexNumber": 2})"));
    EXPECT_EQ(m.toJson().dump(),
              R"({"Id":"1","Name":"N","Type":"Episode","RunTimeTicks":5,"SeriesName":"S","IndexNumber":2,)"
              R"("Genres":["g"],"CommunityRating":8.5,"Status":"Ended"})");
    // Id, Name and Type are written even when empty; the optional fields appear only when set.
    EXPECT_EQ(MediaItem{}.toJson().dump(), R"({"Id":"","Name":"","Type":""})");
}

TEST(MediaItemTest, HasLogoFromLogoLightColorOnly) {
    EXPECT_TRUE(MediaItem::fromJson(parse(R"({"ImageTags": {"LogoLightColor": "c"}})")).hasLogo());
    EXPECT_FALSE(MediaItem::fromJson(parse(R"({"ImageTags": {"Banner": "c"}})")).hasLogo());
}

TEST(ChapterTest, FormattedStartTime) {
    // Parts of a second are cut, never rounded up: 35999990000 ticks are 3599.999 seconds and stay
    // at 59:59. Hours appear only from one hour on, without a leading zero, and do not wrap into
    // days, as 100:00:00 shows.
    const std::pair<qint64, const char *> cases[] = {
        {0, "00:00"}, {754000000, "01:15"}, {35999990000, "59:59"}, {36000000000, "1:00:00"},
        {36610000000, "1:01:01"}, {3600000000000, "100:00:00"},
    };
    // The extra parentheses around the chapter keep the macro from splitting its braces at the
    // commas.
    for (const auto &[ticks, text] : cases)
        EXPECT_EQ((Chapter{QString(), ticks, std::nullopt}.formattedStartTime()), text) << ticks;
    // 1.0 is a floating-point value in JSON terms and is refused, even though it is whole.
    EXPECT_THROW(Chapter::fromJson(Json::parse(R"({"StartPositionTicks": 1.0})")), JsonTypeError);
}

TEST(ItemsResultTest, ItemsAndTotals) {
    auto r = ItemsResult::fromJson(parse(R"({"Items": 3})"));
    EXPECT_TRUE(r.items.isEmpty());
    EXPECT_EQ(r.totalRecordCount, 0);
    // The entry 1 is not an object but still becomes an item, and without a total from the server
    // the length of the list, 2, is used.
    r = ItemsResult::fromJson(parse(R"({"Items": [{}, 1]})"));
    EXPECT_EQ(r.items.size(), 2);
    EXPECT_EQ(r.totalRecordCount, 2);
    // A total from the server wins over the length, since a page may hold only part of the result.
    r = ItemsResult::fromJson(parse(R"({"Items": [{}], "TotalRecordCount": 300})"));
    EXPECT_EQ(r.totalRecordCount, 300);
    EXPECT_THROW(ItemsResult::fromJson(parse(R"({"TotalRecordCount": "3"})")), JsonTypeError);
}

TEST(MediaLibraryTest, ImageTagsFallbackAndLenientImageTags) {
    // With no ImageTag of its own, the library takes the Primary entry, so both fields hold "p".
    auto l = MediaLibrary::fromJson(parse(R"({"Id": "v", "Name": "Films", "CollectionType": "movies",
        "ImageTags": {"Primary": "p"}})"));
    EXPECT_EQ(l.imageTag, "p");
    EXPECT_EQ(l.primaryImageTag, "p");
    EXPECT_EQ(l.collectionType, "movies");
    // ImageTags of the wrong type is ignored here, whereas MediaItem throws on it.
    l = MediaLibrary::fromJson(parse(R"({"ImageTags": "junk", "ImageTag": "i"})"));
    EXPECT_EQ(l.imageTag, "i");
    EXPECT_FALSE(l.primaryImageTag);
}
