/*
 * Checks how search results, image data and account data are read from JSON, which defaults they
 * get and which wrong types throw JsonTypeError. For RemoteSearchResult it also covers the id made
 * up when the server sends none, and the way back through toJson().
 */
#include "core/api/models/account_models.h"
#include "core/api/models/image_models.h"

#include <gtest/gtest.h>

using namespace noxa;

TEST(RemoteSearchResultTest, IdRule) {
    // Passed in as the current time, so that ids built from it can be compared exactly.
    const qint64 now = 1700000000000;
    // A present Id wins, then ItemId, but only if Id is absent: the empty Id in the third case
    // skips "j". Next comes the provider name and the first provider value, "P_1", with "null" for
    // a missing name. Without providers the id is name, year and time, and a missing year leaves
    // two underscores together.
    const std::pair<const char *, QString> cases[] = {
        {R"({"Id": "i", "ItemId": "j", "ProviderIds": {"Tmdb": "1"}})", "i"},
        {R"({"ItemId": "j"})", "j"},
        {R"({"Id": "", "ItemId": "j", "SearchProviderName": "P", "ProviderIds": {"Tmdb": "1", "Imdb": "2"}})", "P_1"},
        {R"({"ProviderIds": {"Tmdb": 7}})", "null_7"},
        {R"({"Name": "N", "ProductionYear": 1979, "Year": 1980})", "N_1979_1700000000000"},
        {R"({"ProviderIds": {}})", "null__1700000000000"},
    };
    for (const auto &[text, id] : cases)
        EXPECT_EQ(RemoteSearchResult::fromJson(Json::parse(text), now).id, id) << text;
    // The year field prefers Year, whereas the id above used ProductionYear, 1979.
    EXPECT_EQ(RemoteSearchResult::fromJson(Json::parse(R"({"ProductionYear": 1979, "Year": 1980})")).year, 1980);
}

TEST(RemoteSearchResultTest, StrictFieldsAndToJson) {
    for (const char *text : {R"({"Id": 3})", R"({"Genres": "x"})", R"({"ProviderIds": []})",
                             R"({"CommunityRating": "7"})"})
        EXPECT_THROW(RemoteSearchResult::fromJson(Json::parse(text)), JsonTypeError) << text;

    // The generated id is written out like a real one, and absent fields are left out.
    const auto onlyName = RemoteSearchResult::fromJson(Json::parse(R"({"Name": "N"})"), 5);
    EXPECT_EQ(onlyName.toJson().dump(), R"({"Id":"N__5","Name":"N"})");

    // The output has its own field order, whatever the input had, but ProviderIds keep theirs.
    // Numbers in Genres and ProviderIds become text, and the rating 7 becomes 7.0.
    const auto full = RemoteSearchResult::fromJson(Json::parse(R"({"AlbumArtist": "A", "Id": "x", "Name": "N",
        "ProviderIds": {"Z": "1", "A": 2}, "Genres": ["g", 1], "Year": 2000, "CommunityRating": 7})"));
    EXPECT_EQ(full.toJson().dump(), R"({"Id":"x","Name":"N","Year":2000,"Genres":["g","1"],"CommunityRating":7.0,)"
                                    R"("ProviderIds":{"Z":"1","A":"2"},"AlbumArtist":"A"})");
}

TEST(ImageModelsTest, RemoteImageInfoAndMapping) {
    EXPECT_EQ(RemoteImageInfo::fromJson(Json::object()).type, "Primary");
    EXPECT_THROW(RemoteImageInfo::fromJson(Json::parse(R"({"CommunityRating": "7"})")), JsonTypeError);
    EXPECT_EQ(RemoteImageInfo::fromJson(Json::parse(R"({"CommunityRating": 7})")).communityRating, 7.0);
    EXPECT_EQ(ItemImageInfo::fromJson(Json::parse(R"({"ImageType": "Backdrop", "ImageIndex": 1})")).imageIndex, 1);

    // The lookup is case-sensitive: "movie" is unknown and gets the same general list as "Folder",
    // while "Movie" has eight entries.
    EXPECT_EQ(ImageTypeMapping::forItemType("Episode"), (QStringList{"Primary", "Backdrop", "Chapter", "Screenshot"}));
    EXPECT_EQ(ImageTypeMapping::forItemType("Folder"), (QStringList{"Primary", "Backdrop", "Logo", "Thumb"}));
    EXPECT_EQ(ImageTypeMapping::forItemType("movie"), ImageTypeMapping::forItemType("Folder"));
    EXPECT_EQ(ImageTypeMapping::forItemType("Movie").size(), 8);
}

TEST(AccountModelsTest, Defaults) {
    const AuthResult a = AuthResult::fromJson(Json::parse(R"({"AccessToken": "t"})"));
    EXPECT_EQ(a.accessToken, "t");
    // A missing User gives an empty user; one of the wrong type throws.
    EXPECT_TRUE(a.user.id.isEmpty());
    EXPECT_THROW(AuthResult::fromJson(Json::parse(R"({"User": "x"})")), JsonTypeError);
    EXPECT_FALSE(PublicUser::fromJson(Json::object()).hasPassword);
    EXPECT_THROW(PublicUser::fromJson(Json::parse(R"({"HasPassword": 1})")), JsonTypeError);
    const auto info = PublicSystemInfo::fromJson(Json::parse(R"({"Id": "s", "ServerName": "Home", "Version": "4.8"})"));
    EXPECT_EQ(info.serverName, "Home");
}
