// Pages are read into records straight from simdjson's document; the records
// and errors must be exactly those of the reader that goes through the JSON
// tree. Each body below is read both ways and the outcomes compared whole.
#include "core/api/models/item_models.h"
#include "core/api/models/series_models.h"

#include "support/emby_fixture_items.h"

#include <gtest/gtest.h>

#include <string>

using namespace noxa;

namespace {

QString opt(const std::optional<QString> &v) { return v ? QStringLiteral("'") + *v + QLatin1Char('\'') : QStringLiteral("-"); }
template <typename N>
QString opt(const std::optional<N> &v) {
    return v ? QString::number(*v, 'g', 17) : QStringLiteral("-");
}
QString opt(const std::optional<bool> &v) { return v ? (*v ? QStringLiteral("T") : QStringLiteral("F")) : QStringLiteral("-"); }
QString opt(const std::optional<QStringList> &v) {
    return v ? QLatin1Char('[') + v->join(QLatin1Char('|')) + QLatin1Char(']') : QStringLiteral("-");
}

QString describe(const UserData &u) {
    return QStringList{opt(u.playbackPositionTicks), opt(u.played), opt(u.playedPercentage),
                       opt(u.unplayedItemCount), opt(u.isFavorite)}
        .join(QLatin1Char(','));
}

// Every field of a record, written out, so two reads compare as text.
QString describe(const MediaItem &m) {
    QStringList f{m.id, m.name, m.type, opt(m.overview), opt(m.runTimeTicks), opt(m.productionYear),
                  opt(m.primaryImageTag), opt(m.thumbImageTag), opt(m.backdropImageTag), opt(m.seriesId),
                  opt(m.seriesName), opt(m.parentBackdropImageTag), opt(m.indexNumber), opt(m.parentIndexNumber),
                  opt(m.parentId), opt(m.genres), opt(m.communityRating), describe(m.userData),
                  opt(m.officialRating), opt(m.status), opt(m.childCount), opt(m.unplayedItemCount),
                  opt(m.studios), opt(m.collectionName), opt(m.path), opt(m.logoImageTag),
                  opt(m.logoLightImageTag), opt(m.logoLightColorImageTag), opt(m.parentLogoImageTag),
                  opt(m.parentLogoItemId)};
    if (m.people)
        for (const auto &p : *m.people)
            f << QStringList{p.id, p.name, p.type, opt(p.role), opt(p.primaryImageTag)}.join(QLatin1Char('/'));
    if (m.chapters)
        for (const auto &c : *m.chapters)
            f << c.name + QString::number(c.startPositionTicks) + opt(c.imageTag);
    if (m.externalUrls)
        for (const auto &u : *m.externalUrls)
            f << u.name + QLatin1Char('>') + u.url;
    if (m.mediaSources) {
        for (const auto &s : *m.mediaSources) {
            f << QStringList{s.id, s.name, opt(s.path), opt(s.container), opt(s.size), opt(s.protocol),
                             opt(s.supportsDirectPlay), opt(s.supportsDirectStream)}
                     .join(QLatin1Char('/'));
            if (s.mediaStreams)
                for (const auto &st : *s.mediaStreams)
                    f << QStringList{QString::number(st.index), st.type, opt(st.codec), opt(st.language),
                                     opt(st.displayTitle), opt(st.isDefault), opt(st.width), opt(st.channels),
                                     opt(st.deliveryUrl)}
                             .join(QLatin1Char('/'));
            if (s.requiredHttpHeaders)
                for (const auto &[k, v] : *s.requiredHttpHeaders)
                    f << k + QLatin1Char('=') + v;
        }
    }
    return f.join(QLatin1Char(';'));
}

QString describe(const ItemsResult &r) {
    QString out = QString::number(r.totalRecordCount);
    for (const auto &m : r.items)
        out += QLatin1Char('\n') + describe(m);
    return out;
}

QString describe(const Episode &e) {
    return QStringList{e.id, e.name, opt(e.indexNumber), opt(e.parentIndexNumber), e.seriesId,
                       opt(e.premiereDate ? std::optional<QString>(e.premiereDate->toString(Qt::ISODateWithMs))
                                          : std::nullopt),
                       opt(e.studios), describe(e.userData)}
        .join(QLatin1Char(';'));
}

// The outcome of one read: the record written out, or the error's kind and text.
template <typename Read>
QString outcome(Read &&read) {
    try {
        return QStringLiteral("ok ") + read();
    } catch (const JsonTypeError &e) {
        return QStringLiteral("JsonTypeError ") + QString::fromUtf8(e.what());
    } catch (const JsonParseError &e) {
        return QStringLiteral("JsonParseError ") + QString::fromUtf8(e.what());
    }
}

template <typename R>
void expectSameBothWays(const std::string &body, const QString &expectedStart) {
    SCOPED_TRACE(body.substr(0, 300));
    const QString viaTree = outcome([&] { return describe(R::fromJson(json::parseGuarded(body))); });
    const QString viaDocument = outcome([&] {
        return describe(json::readGuardedInto(body.data(), body.data() + body.size(),
                                              [](const auto &root) { return R::fromJson(root); }));
    });
    EXPECT_EQ(viaDocument, viaTree);
    EXPECT_TRUE(viaTree.startsWith(expectedStart)) << viaTree.left(300).toStdString();
}

std::string page(const std::string &items) { return R"({"TotalRecordCount": 7, "Items": [)" + items + "]}"; }

std::string nested(int levels) { return std::string(std::size_t(levels), '[') + std::string(std::size_t(levels), ']'); }

} // namespace

TEST(PageReadersTest, DocumentAndTreeGiveTheSameRecordsAndErrors) {
    const struct {
        std::string body;
        const char *expected; // how the outcome starts
    } cases[] = {
        // Realistic records, and records with nothing in them.
        {noxa::test::fixtures::libraryPage(3), "ok 3\nmovie-1;"},
        {page(R"({}, 1, "x", null, [])"), "ok 7\n;;;"},
        {R"({"Items": "no list"})", "ok 0"},
        {R"([1, 2])", "ok 0"},
        {R"({"TotalRecordCount": null, "Items": [{"Id": "a"}]})", "ok 1\na;"},
        // Wrong types fail the read, naming the first field in reading order.
        {page(R"({"Id": 5})"), "JsonTypeError JSON value of \"Id\" is number, expected a string"},
        {page(R"({"Id": "a", "RunTimeTicks": 1.5, "Name": true})"),
         "JsonTypeError JSON value of \"Name\" is boolean, expected a string"},
        {page(R"({"RunTimeTicks": 1.5})"), "JsonTypeError JSON value of \"RunTimeTicks\" is number, expected an integer"},
        {page(R"({"UserData": {"Played": "yes"}})"), "JsonTypeError JSON value of \"Played\" is string"},
        {page(R"({"ImageTags": []})"), "JsonTypeError JSON value of \"ImageTags\" is array, expected an object"},
        {page(R"({"PrimaryImageTag": "p", "ImageTags": {"Thumb": 3}})"),
         "JsonTypeError JSON value of \"Thumb\" is number"},
        {page(R"({"People": [{"Name": {"x": 1}}]})"), "JsonTypeError JSON value of \"Name\" is object"},
        {page(R"({"MediaSources": [{"Id": "s", "RequiredHttpHeaders": 3}]})"),
         "JsonTypeError JSON value of \"RequiredHttpHeaders\" is not an object"},
        {R"({"TotalRecordCount": "7", "Items": []})", "JsonTypeError JSON value of \"TotalRecordCount\" is string"},
        {page(R"({"RunTimeTicks": 18446744073709551615})"),
         "JsonTypeError JSON integer of \"RunTimeTicks\" is out of range"},
        {page(R"({"PlaybackPositionTicks": 9223372036854775808, "UserData": {"PlaybackPositionTicks": 5}})"),
         "JsonTypeError JSON integer of \"PlaybackPositionTicks\" is out of range"},
        // A bad stream costs only that stream; tolerant fields never fail.
        {page(R"({"MediaSources": [{"Id": "s", "MediaStreams": [{"Index": "x"}, 4, {"Index": 1, "type": "video"}]}],
                  "CommunityRating": "high", "Studios": [{"Name": 3}, {"Name": ""}, 5], "Genres": [1, 2.5, null, {"a": [true]}],
                  "UserData": {"PlayedPercentage": "x"}, "BackdropImageTags": []})"),
         "ok 7\n;;;"},
        // A repeated key keeps its last value, and its first place among headers.
        {page(R"({"Id": "a", "Id": "b", "MediaSources": [{"Id": "s", "RequiredHttpHeaders": {"A": "1", "B": 2, "A": "3"}}]})"),
         "ok 7\nb;"},
        // The item-level position wins when positive, and keeps the user data's other fields.
        {page(R"({"PlaybackPositionTicks": 40, "UserData": {"Played": true, "PlaybackPositionTicks": 5}},
                 {"PlaybackPositionTicks": 0, "UserData": {"PlaybackPositionTicks": 5}},
                 {"PlaybackPositionTicks": -3, "UserData": 7})"),
         "ok 7\n"},
        // Values whose written form the document hides go through the tree.
        {page(R"({"CommunityRating": -0.0, "RunTimeTicks": -0, "Genres": [-0.0, 1e2, -0]})"), "ok 7\n"},
        {page(R"({"Genres": [1.0, 100000000000000000000, -1.5e-7, "\u00e9\ud83d\ude00"]})"), "ok 7\n"},
        // Too deep (the root is one level), not JSON, not UTF-8.
        {page(R"({"Genres": )" + nested(253) + "}"), "ok 7\n"},
        {page(R"({"Genres": )" + nested(254) + "}"), "JsonParseError JSON nested deeper than 256 levels"},
        {page(R"({"Id": "a",})"), "JsonParseError "},
        {"{\"Items\": [{\"Id\": \"\xff\"}]}", "JsonParseError "},
        {"", "JsonParseError "},
        {R"({"Items": [{"RunTimeTicks": 1e400}]})", ""},
    };
    for (const auto &c : cases)
        expectSameBothWays<ItemsResult>(c.body, QString::fromUtf8(c.expected));
}

TEST(PageReadersTest, EpisodesAndSeasonsReadTheSameBothWays) {
    expectSameBothWays<Episode>(
        R"({"Id": "e", "SeriesId": "s", "IndexNumber": 2, "PremiereDate": "2020-01-02T03:04:05.1234567Z",
            "Studios": [{"Name": "S"}], "PlaybackPositionTicks": 9, "UserData": {"Played": false}})",
        "ok e;");
    expectSameBothWays<Episode>(R"({"Id": "e", "PremiereDate": 5, "SeriesId": null})", "ok e;");
    expectSameBothWays<Episode>(R"({"Id": "e", "SeriesId": 5})",
                                "JsonTypeError JSON value of \"SeriesId\" is number, expected a string");
    const auto season = [](const std::string &body) {
        return outcome([&] {
            const auto s = json::readGuardedInto(body.data(), body.data() + body.size(),
                                                 [](const auto &root) { return Season::fromJson(root); });
            return s.name + QLatin1Char('/') + opt(s.indexNumber);
        });
    };
    EXPECT_EQ(season(R"({"Name": "S1", "IndexNumber": 1})"), "ok S1/1");
    EXPECT_EQ(season(R"({"Name": "S1", "IndexNumber": 1.5})"),
              "JsonTypeError JSON value of \"IndexNumber\" is number, expected an integer");
}

// A server that sends megabytes in every name and overview: what a page can
// show of each is kept, cut at a character boundary, the same from the
// document and from the tree; ids, paths and addresses are kept whole.
TEST(PageReadersTest, HugeTextsAreCutToWhatAPageShows) {
    // Characters of one to four UTF-8 bytes, the last one a surrogate pair
    // in QString, so the cut falls on each kind somewhere below.
    const std::string unit = "a\xc3\xa9\xe4\xb8\xad\xf0\x9f\x98\x80"; // a é 中 😀
    std::string huge;
    while (huge.size() < (1 << 20))
        huge += unit;
    const QString whole = QString::fromUtf8(huge.data(), qsizetype(huge.size()));
    const std::string longPath = "/media/" + std::string(20000, 'p');
    std::string items;
    for (int i = 0; i < 4; ++i) {
        // Each item starts the names one character further on.
        const std::string h = huge.substr(i == 0 ? 0 : i == 1 ? 1 : i == 2 ? 3 : 6);
        items += std::string(i ? "," : "") + R"({"Id": "i)" + std::to_string(i) + R"(", "Name": ")" + h +
                 R"(", "Overview": ")" + h + R"(", "SeriesName": ")" + h + R"(", "Genres": [")" + h +
                 R"("], "Studios": [{"Name": ")" + h + R"("}], "People": [{"Name": ")" + h + R"(", "Role": ")" + h +
                 R"("}], "Path": ")" + longPath + R"("})";
    }
    const std::string body = page(items);
    const ItemsResult viaTree = ItemsResult::fromJson(json::parseGuarded(body));
    const ItemsResult viaDocument = json::readGuardedInto(body.data(), body.data() + body.size(),
                                                          [](const auto &root) { return ItemsResult::fromJson(root); });
    EXPECT_EQ(describe(viaDocument), describe(viaTree));
    ASSERT_EQ(viaTree.items.size(), 4);

    const auto expectCut = [&](const QString &text, int chars, const char *what) {
        SCOPED_TRACE(what);
        EXPECT_TRUE(text.endsWith(QChar(0x2026))) << text.right(8).toStdString();
        const QString kept = text.chopped(1);
        EXPECT_TRUE(kept.isValidUtf16()) << "a surrogate pair was split";
        EXPECT_EQ(kept.toUcs4().size(), chars);
        EXPECT_TRUE(whole.contains(kept));
    };
    for (const MediaItem &m : viaTree.items) {
        SCOPED_TRACE(m.id.toStdString());
        expectCut(m.name, json::kShownNameChars, "name");
        expectCut(m.overview.value_or(QString()), json::kShownProseChars, "overview");
        expectCut(m.seriesName.value_or(QString()), json::kShownNameChars, "series name");
        ASSERT_TRUE(m.genres && m.studios && m.people);
        expectCut(m.genres->value(0), json::kShownNameChars, "genre");
        expectCut(m.studios->value(0), json::kShownNameChars, "studio");
        expectCut(m.people->value(0).name, json::kShownNameChars, "person");
        expectCut(m.people->value(0).role.value_or(QString()), json::kShownNameChars, "role");
        EXPECT_EQ(m.path.value_or(QString()).size(), qsizetype(longPath.size()));
    }

    // At the bound a text is whole, one character more and it is cut.
    const QString atBound = json::cutText(huge.substr(0, 10 * 10), 40); // 40 characters exactly
    EXPECT_EQ(atBound.toUcs4().size(), 40);
    EXPECT_FALSE(atBound.endsWith(QChar(0x2026)));
    EXPECT_EQ(json::cutText(huge.substr(0, 100), 39).toUcs4().size(), 40); // 39 and the mark
}
