/*
 * Pins the rules that turn a server item into editable texts, turn edited texts back into a change
 * set, and word the labels, ratings and grid shapes of images. The functions take plain values and
 * return plain values, so the checks are mostly tables of input and expected output. The rating
 * text also depends on the translation table in force.
 */
#include "core/l10n/app_localizations.h"
#include "features/metadata/metadata_rules.h"

#include <gtest/gtest.h>

using namespace noxa;
using namespace noxa::metadata;

TEST(MetadataRules, FormStartsFromTheServersOwnFields) {
    const EditFields none = EditFields::fromItemJson(Json{{"Name", "Film"}, {"ProductionYear", 1999}});
    EXPECT_EQ(none.name, "Film");
    EXPECT_EQ(none.originalTitle, ""); // never the name in its place
    EXPECT_EQ(none.year, "1999");
    EXPECT_EQ(none.tagline, "");
    const EditFields full = EditFields::fromItemJson(
        Json{{"Name", "Film"}, {"OriginalTitle", "原题"}, {"Taglines", Json::array({"First", "Second"})},
             {"Overview", "Story"}});
    EXPECT_EQ(full.originalTitle, "原题");
    EXPECT_EQ(full.tagline, "First");
    EXPECT_EQ(full.year, "");

    // The form sends the name back on every save: it reads the texts whole,
    // however long, where the pages' records keep only what they show.
    const std::string longName(json::kShownNameChars * 4, 'n');
    const std::string longStory(json::kShownProseChars * 4, 's');
    const EditFields big = EditFields::fromItemJson(Json{{"Name", longName}, {"OriginalTitle", longName}, {"Overview", longStory}});
    // The text is plain ASCII, so bytes in the std::string and UTF-16 units in the QString count
    // the same; for other text the sizes would differ.
    EXPECT_EQ(big.name.size(), qsizetype(longName.size()));
    EXPECT_EQ(big.originalTitle.size(), qsizetype(longName.size()));
    EXPECT_EQ(big.overview.size(), qsizetype(longStory.size()));
}

// Name goes into the change set whatever was edited. " 2019 " becomes the number 2019, while "
// 2001" trims to the old year and adds nothing. An emptied name is sent as an empty string, but an
// emptied year or overview is left out, so the server's value stays.
TEST(MetadataRules, ASaveSendsTheNameAndOnlyWhatTheUserChanged) {
    const EditFields initial{"Film", "Original", "2001", "", "Story"};
    const struct {
        const char *what;
        EditFields edited;
        Json expected; // nullptr: refused
    } cases[] = {
        {"overview only", {"Film", "Original", "2001", "", "New story"},
         Json{{"Name", "Film"}, {"Overview", "New story"}}},
        {"title emptied", {"  ", "Original", "2001", "", "Story"}, Json{{"Name", ""}}},
        {"year between spaces", {"Film", "Original", " 2019 ", "", "Story"},
         Json{{"Name", "Film"}, {"ProductionYear", 2019}}},
        {"same year written again", {"Film", "Original", " 2001", "", "Story"}, Json{{"Name", "Film"}}},
        {"year emptied", {"Film", "Original", "", "", "Story"}, Json{{"Name", "Film"}}},
        {"year of letters", {"Film", "Original", "20x9", "", "Story"}, nullptr},
        {"negative year", {"Film", "Original", "-5", "", "Story"}, nullptr},
        {"tagline typed", {"Film", "Original", "2001", " Tag ", "Story"},
         Json{{"Name", "Film"}, {"Taglines", Json::array({"Tag"})}}},
        {"original title edited", {"Film", "Autre", "2001", "", "Story"},
         Json{{"Name", "Film"}, {"OriginalTitle", "Autre"}}},
        {"overview emptied keeps the server's", {"Film", "Original", "2001", "", ""}, Json{{"Name", "Film"}}},
    };
    for (const auto &c : cases) {
        const auto changes = buildChangeSet(initial, c.edited);
        // A nullptr row makes a null Json, which stands for the whole save being refused: a bad
        // year holds back even the name.
        if (c.expected.is_null()) {
            EXPECT_FALSE(changes) << c.what;
        } else {
            ASSERT_TRUE(changes) << c.what;
            EXPECT_EQ(*changes, c.expected) << c.what;
        }
    }
}

TEST(MetadataRules, RemoteImageCardTexts) {
    const auto image = [](std::optional<qint64> w, std::optional<qint64> h, std::optional<double> rating,
                          std::optional<qint64> votes, QString language) {
        RemoteImageInfo i;
        i.width = w;
        i.height = h;
        i.communityRating = rating;
        i.voteCount = votes;
        i.language = std::move(language);
        return i;
    };
    // A size needs both sides, so a width of 1280 alone gives no size text. A rating without votes
    // reads as 0 votes; the row with a width and no rating reads Unrated, while the row holding
    // just a language has an empty rating line.
    const struct {
        RemoteImageInfo image;
        QString sizeLanguage, rating;
    } cases[] = {
        {image(1000, 1500, 7.5, 12, "en"), QStringLiteral("1000×1500 · en"), QStringLiteral("7.5 - 12 votes")},
        {image(1000, 1500, 8.0, std::nullopt, ""), QStringLiteral("1000×1500"), QStringLiteral("8.0 - 0 votes")},
        {image(1280, std::nullopt, std::nullopt, std::nullopt, ""), QString(), QStringLiteral("Unrated")},
        {image(std::nullopt, std::nullopt, std::nullopt, std::nullopt, "zh"), QStringLiteral("zh"), QString()},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(remoteSizeLanguageLine(c.image), c.sizeLanguage);
        EXPECT_EQ(remoteRatingLine(c.image), c.rating);
    }
    {
        // Chinese as it always read.
        Translations table;
        // remoteRatingLine takes no table argument, so applying one changes its result through
        // shared state. The block bounds the table's life, as the label checks further down expect
        // English.
        ASSERT_TRUE(table.apply(QStringLiteral("zh")));
        EXPECT_EQ(remoteRatingLine(cases[0].image), QStringLiteral("7.5 - 共12票"));
        EXPECT_EQ(remoteRatingLine(cases[2].image), QStringLiteral("未分级"));
    }
    // Width over height: 1000 / 1500 is 2/3, and 1000 / 200 below is 5. For a Banner, a zero or
    // missing height falls back to 16/9 instead of being divided by.
    EXPECT_DOUBLE_EQ(remoteImageAspect("Primary", cases[0].image), 2.0 / 3.0);
    EXPECT_DOUBLE_EQ(remoteImageAspect("Banner", image(1000, 200, {}, {}, "")), 5.0);
    EXPECT_DOUBLE_EQ(remoteImageAspect("Banner", image(1000, 0, {}, {}, "")), 16.0 / 9.0);
    EXPECT_DOUBLE_EQ(remoteImageAspect("Banner", image(1000, std::nullopt, {}, {}, "")), 16.0 / 9.0);
    EXPECT_EQ(remoteGridColumns("Primary", true), 2);
    EXPECT_EQ(remoteGridColumns("Primary", false), 5);
    EXPECT_EQ(remoteGridColumns("Banner", true), 1);
    EXPECT_EQ(remoteGridColumns("Logo", false), 4);
    EXPECT_EQ(ratingText(8), "8.0");
    EXPECT_EQ(ratingText(7.25), "7.25");
}

TEST(MetadataRules, LabelsDimensionsAndBrowserAddresses) {
    EXPECT_EQ(imageTypeLabel("Primary"), "Poster");
    EXPECT_EQ(imageTypeLabel("Thumb"), "Thumbnail");
    EXPECT_EQ(imageTypeLabel("Profile"), "Profile");
    EXPECT_EQ(imageTypeIcon("Profile"), "image");
    EXPECT_EQ(formatDimensions(1920, 1080), QStringLiteral("1920×1080"));
    EXPECT_EQ(formatDimensions(1920, std::nullopt), "");
    // The key goes together with the separator before it, and the other parameters keep their
    // order. When it was the sole parameter the question mark goes as well, even if the value was
    // empty.
    EXPECT_EQ(withoutAccessKey("http://h/emby/Items/1/Images/Primary?quality=90&maxWidth=600&tag=p&api_key=secret"),
              "http://h/emby/Items/1/Images/Primary?quality=90&maxWidth=600&tag=p");
    EXPECT_EQ(withoutAccessKey("http://h/emby/Items/1/Images/Backdrop/0?api_key="), "http://h/emby/Items/1/Images/Backdrop/0");
}

TEST(MetadataRules, ImageTypesByItemType) {
    // QStringList equality compares element by element, so the order of the types is part of the
    // rule.
    EXPECT_EQ(ImageTypeMapping::forItemType("Audio"), (QStringList{"Primary", "Backdrop", "Logo", "Thumb"}));
    EXPECT_EQ(ImageTypeMapping::forItemType("Episode"), (QStringList{"Primary", "Backdrop", "Chapter", "Screenshot"}));
    EXPECT_EQ(ImageTypeMapping::forItemType("Movie").size(), 8);
}
