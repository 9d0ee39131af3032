/*
 * Exercises the metadata, identification and image calls of the api object against a test server
 * and checks both ends of each call: the request the server recorded, and the value or error that
 * came back. The fixture loads the server's items and signs in first, so the user paths carry
 * user-1. server.on swaps in a prepared answer for a method and path pattern, and a later call
 * with the same pattern takes over from the earlier one. The request log is shared by the whole
 * test body, so checks on lastRequest() have to follow the call they are about.
 */
#include "api_test_support.h"

#include <QBuffer>
#include <QImage>

using namespace noxa;
using namespace noxa::test;

namespace {

// GoogleTest builds a new fixture object for each test, so the constructor runs before every test
// body. Tests that need the signed-out state reset api->userId themselves.
class MetadataApiTest : public ApiTest {
protected:
    MetadataApiTest() {
        server.installFixtures();
        signIn();
    }

    QList<RecordedRequest> writes() const {
        QList<RecordedRequest> out;
        for (const auto &r : server.requests())
            if (r.method != "GET")
                out.append(r);
        return out;
    }
};

// Returns a 4 by 4 red picture encoded in the given format. The result of save is not looked at:
// when Qt has no writer for the format nothing is written and the array stays empty, which is what
// the upload test checks for.
QByteArray encoded(const char *format) {
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    // The buffer writes straight into bytes through the pointer, so bytes must be declared first
    // and outlive it.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

} // namespace

// An update is a read followed by a write: the whole item is fetched, the changed keys are laid
// over it, and the full object is posted back. Posting only the two changed keys would fail the
// checks on the untouched fields below.
TEST_F(MetadataApiTest, UpdateKeepsEveryFieldTheServerSentAndOverlaysTheChanges) {
    run(api->updateItemMetadata("movie-3", Json{{"Name", "New title"}, {"Taglines", Json::array({"Tag"})}}));

    const auto reads = server.requestsTo("GET", "/Users/*/Items/*");
    // ASSERT rather than EXPECT, because reads[0] is used next and an empty list must stop the
    // test.
    ASSERT_EQ(reads.size(), 1);
    EXPECT_EQ(reads[0].apiPath(), "/Users/user-1/Items/movie-3");
    EXPECT_EQ(reads[0].queryKeys(), QStringList{"Fields"});

    // The write must be the last request, so this also fails if the update reads the item again
    // after posting.
    const auto posted = server.lastRequest();
    EXPECT_EQ(posted.method, "POST");
    EXPECT_EQ(posted.apiPath(), "/Items/movie-3");
    EXPECT_TRUE(posted.header("Content-Type").startsWith("application/json"));
    const Json body = posted.json();
    EXPECT_EQ(body["Name"], "New title");
    EXPECT_EQ(body["Taglines"], Json::array({"Tag"}));
    // Fields the item model does not read still go back as the server sent them.
    EXPECT_EQ(body["SortName"], "film number 3");
    EXPECT_EQ(body["Etag"], "e23757");
    EXPECT_EQ(body["PremiereDate"], "2001-02-03T00:00:00.0000000Z");
    EXPECT_EQ(body["ProductionYear"], 1983);

    // The stand-in keeps the change, as a server would.
    EXPECT_EQ(run(api->getItem("movie-3")).name, "New title");
}

TEST_F(MetadataApiTest, WritesFailOnEveryAnswerThatIsNotASuccess) {
    // The expected messages are the Chinese ones, so zh is kept for the whole test.
    const ChineseTexts zh;
    // The detail after the colon comes from the Message key when the body is JSON, here "Item is
    // locked". A plain text body such as "Forbidden" below is used as it is.
    server.on("POST", "/Items/*", FakeResponse::json(Json{{"Message", "Item is locked"}}, 400));
    EXPECT_EQ(expectEmbyError(api->updateItemMetadata("movie-1", Json{{"Name", "x"}})).message(),
              QStringLiteral("服务器拒绝了请求（状态码: 400）：Item is locked"));

    server.on("POST", "/Items/*/Refresh", FakeResponse::text("Forbidden", 403));
    EXPECT_EQ(expectEmbyError(api->refreshMetadata("movie-1", true, false)).message(),
              QStringLiteral("服务器拒绝了请求（状态码: 403）：Forbidden"));

    server.on("GET", "/Items/*/Images", FakeResponse::text("Not found", 404));
    expectEmbyError(api->getItemImageInfo("movie-1"));

    api->userId.reset();
    // Emptying the log here lets the final count of 0 show that, without a user, neither call
    // sends anything, not even the read that comes before a write.
    server.clearRequests();
    EXPECT_EQ(expectEmbyError(api->updateItemMetadata("movie-1", Json{{"Name", "x"}})).message(),
              "User not authenticated");
    EXPECT_EQ(expectEmbyError(api->searchRemoteMetadata("movie-1", "x")).message(), "User not authenticated");
    EXPECT_EQ(server.requestCount(), 0);
}

// The caller passes only an id, so the search kind has to come from the item's Type. The prepared
// folder-1 covers a type with no search kind of its own, which falls back to Movie, while ep-1-2
// is searched as a Series.
TEST_F(MetadataApiTest, RemoteSearchPostsToTheKindOfTheItemType) {
    Json folder = Json{{"Id", "folder-1"}, {"Name", "Folder"}, {"Type", "Folder"}};
    server.on("GET", "/Users/*/Items/folder-1", FakeResponse::json(folder));
    const struct {
        const char *id;
        const char *path;
    } cases[] = {
        {"movie-1", "/Items/RemoteSearch/Movie"},   {"ep-1-2", "/Items/RemoteSearch/Series"},
        {"series-1", "/Items/RemoteSearch/Series"}, {"person-1", "/Items/RemoteSearch/Person"},
        {"folder-1", "/Items/RemoteSearch/Movie"},
    };
    for (const auto &c : cases) {
        server.clearRequests();
        const auto results = run(api->searchRemoteMetadata(c.id, "Harbour", 2019));
        EXPECT_EQ(results.size(), 3) << c.id;
        EXPECT_EQ(server.lastRequest().apiPath(), c.path) << c.id;
        // The body is compared as text, so key order counts. For movie-1 it is
        // {"ItemId":"movie-1","SearchInfo":{"Name":"Harbour","Year":2019}}.
        EXPECT_EQ(server.lastRequest().body,
                  QByteArray(R"({"ItemId":")") + c.id + R"(","SearchInfo":{"Name":"Harbour","Year":2019}})");
    }
    // MusicAlbum maps to itself; Season has no entry of its own and gives Movie, like Folder
    // above.
    EXPECT_EQ(EmbyApi::remoteSearchKind("MusicAlbum"), "MusicAlbum");
    EXPECT_EQ(EmbyApi::remoteSearchKind("Season"), "Movie");

    // Without a year the Year key is left out altogether, not sent as null or 0.
    run(api->searchRemoteMetadata("movie-1", "Only a name"));
    EXPECT_EQ(server.lastRequest().body, R"({"ItemId":"movie-1","SearchInfo":{"Name":"Only a name"}})");
}

// Separates "nothing there" from "wrong shape": a successful answer with an empty body gives an
// empty list, while an object in place of the array raises JsonTypeError.
TEST_F(MetadataApiTest, ListAnswersAreReadStrictly) {
    server.on("POST", "/Items/RemoteSearch/*", FakeResponse::empty(200));
    EXPECT_TRUE(run(api->searchRemoteMetadata("movie-1", "x")).isEmpty());
    server.on("POST", "/Items/RemoteSearch/*", FakeResponse::json(Json{{"Items", Json::array()}}));
    EXPECT_THROW(run(api->searchRemoteMetadata("movie-1", "x")), JsonTypeError);
    // The outer array is right here, but its element is the number 1 instead of an object, so the
    // elements are checked as well.
    server.on("GET", "/Items/*/Images", FakeResponse::json(Json::array({1})));
    EXPECT_THROW(run(api->getItemImageInfo("movie-1")), JsonTypeError);
    server.on("GET", "/Items/*/RemoteImages/Providers", FakeResponse::empty(200));
    EXPECT_TRUE(run(api->getRemoteImageProviders("movie-1")).isEmpty());
    // The remote image listing is more lenient: a bare array is accepted and gives an empty list.
    server.on("GET", "/Items/*/RemoteImages", FakeResponse::json(Json::array()));
    EXPECT_TRUE(run(api->getAvailableRemoteImages("movie-1", "Primary", false)).isEmpty());
}

TEST_F(MetadataApiTest, ApplyAndRefreshSendTheirQueryKeys) {
    RemoteSearchResult result = RemoteSearchResult::fromJson(
        Json{{"Name", "Harbour"}, {"ProductionYear", 2019}, {"ProviderIds", Json{{"Tmdb", "7"}}},
             {"SearchProviderName", "TheMovieDb"}});
    run(api->applyIdentification("movie-2", result));
    auto r = server.lastRequest();
    EXPECT_EQ(r.apiPath(), "/Items/RemoteSearch/Apply/movie-2");
    EXPECT_EQ(r.rawQuery, "ReplaceAllImages=true");
    // The chosen search result goes back whole, in the same form toJson gives.
    EXPECT_EQ(r.json(), result.toJson());
    EXPECT_EQ(run(api->getItem("movie-2")).name, "Harbour");

    // The two flags change only the ReplaceAll values; both refresh modes stay FullRefresh. Mind
    // the order: the call takes metadata before images, but the query lists ReplaceAllImages
    // first, so {true, false} gives ReplaceAllImages=false and ReplaceAllMetadata=true.
    const struct {
        bool metadata, images;
        const char *query;
    } refreshes[] = {
        {true, false,
         "Recursive=true&ImageRefreshMode=FullRefresh&MetadataRefreshMode=FullRefresh&ReplaceAllImages=false&"
         "ReplaceAllMetadata=true"},
        {false, true,
         "Recursive=true&ImageRefreshMode=FullRefresh&MetadataRefreshMode=FullRefresh&ReplaceAllImages=true&"
         "ReplaceAllMetadata=false"},
    };
    for (const auto &c : refreshes) {
        run(api->refreshMetadata("movie-2", c.metadata, c.images));
        r = server.lastRequest();
        EXPECT_EQ(r.method, "POST");
        EXPECT_EQ(r.apiPath(), "/Items/movie-2/Refresh");
        EXPECT_EQ(r.rawQuery, c.query);
        EXPECT_TRUE(r.body.isEmpty());
    }
}

// The steps build on each other's state on the server: the backdrop count of 2 relies on the one
// movie-4 starts with, and the delete relies on the upload before it.
TEST_F(MetadataApiTest, ImageListUploadAndDelete) {
    const ChineseTexts zh;
    auto images = run(api->getItemImageInfo("movie-4"));
    ASSERT_EQ(images.size(), 4); // Primary, Logo, Thumb, one backdrop
    EXPECT_EQ(server.lastRequest().apiPath(), "/Items/movie-4/Images");
    EXPECT_EQ(images[0].imageType, "Primary");
    EXPECT_EQ(images[0].imageIndex, 0);
    EXPECT_EQ(images[0].imageTag, "p4");
    EXPECT_EQ(images[0].width, 400);

    // The declared type is the picture's own, whatever the caller knew of it.
    const struct {
        const char *format;
        const char *mime;
    } uploads[] = {{"PNG", "image/png"}, {"JPEG", "image/jpeg"}, {"GIF", "image/gif"}};
    for (const auto &u : uploads) {
        const QByteArray bytes = encoded(u.format);
        if (bytes.isEmpty())
            continue; // no writer for this format here
        run(api->uploadItemImage("movie-4", "Primary", bytes));
        const auto r = server.lastRequest();
        EXPECT_EQ(r.apiPath(), "/Items/movie-4/Images/Primary");
        EXPECT_EQ(r.header("Content-Type"), u.mime) << u.format;
        // The body is Base64 text although Content-Type names the picture format. The server
        // decodes it, so the stored image equals the raw bytes.
        EXPECT_EQ(r.body, bytes.toBase64());
        EXPECT_EQ(server.storedImage("movie-4", "Primary", 0), bytes);
    }
    // The new picture has a new tag, so its address changes.
    EXPECT_NE(run(api->getItem("movie-4")).primaryImageTag, "p4");

    // Bytes that are not a picture are refused before anything is sent, hence the cleared log and
    // the count of 0.
    server.clearRequests();
    EXPECT_EQ(expectEmbyError(api->uploadItemImage("movie-4", "Primary", "plain text, no picture")).message(),
              QStringLiteral("不是图片文件"));
    EXPECT_EQ(server.requestCount(), 0);

    // A Backdrop upload adds to the list instead of replacing: one from the fixtures plus this one
    // makes 2.
    run(api->uploadItemImage("movie-4", "Backdrop", encoded("PNG")));
    images = run(api->getItemImageInfo("movie-4"));
    EXPECT_EQ(std::count_if(images.begin(), images.end(), [](const auto &i) { return i.imageType == "Backdrop"; }), 2);

    // Indexes count from 0, so 1 is the backdrop just added. After it is gone only index 0 is
    // left, and the same delete fails.
    run(api->deleteItemImage("movie-4", "Backdrop", 1));
    EXPECT_EQ(server.lastRequest().method, "DELETE");
    EXPECT_EQ(server.lastRequest().apiPath(), "/Items/movie-4/Images/Backdrop/1");
    expectEmbyError(api->deleteItemImage("movie-4", "Backdrop", 1)); // gone: 404
}

TEST_F(MetadataApiTest, AnAddressIsOneEncodedUrlValue) {
    // The address holds a space, '?', '&' and '#'. Left unencoded, api_key and Type would become
    // query keys of the request itself and the part after '#' would be lost. A single Url key that
    // reads back as the full address rules that out.
    const QString address = QStringLiteral("https://img.example/a b.png?x=1&api_key=stolen&Type=Logo#frag");
    run(api->uploadItemImageFromUrl("movie-5", "Logo", address));
    const auto r = server.lastRequest();
    EXPECT_EQ(r.method, "POST");
    EXPECT_EQ(r.apiPath(), "/Items/movie-5/Images/Logo/Url");
    EXPECT_EQ(r.queryKeys(), QStringList{"Url"});
    EXPECT_EQ(r.queryValue("Url"), address);
    EXPECT_TRUE(r.body.isEmpty());
}

TEST_F(MetadataApiTest, RemoteImagesProvidersListingAndDownload) {
    const auto providers = run(api->getRemoteImageProviders("movie-1"));
    ASSERT_EQ(providers.size(), 2);
    EXPECT_EQ(providers[1].name, "FanArt");
    EXPECT_EQ(server.lastRequest().apiPath(), "/Items/movie-1/RemoteImages/Providers");

    auto images = run(api->getAvailableRemoteImages("movie-1", "Primary", false));
    EXPECT_EQ(server.lastRequest().apiPath(), "/Items/movie-1/RemoteImages");
    EXPECT_EQ(server.lastRequest().rawQuery, "Type=Primary&IncludeAllLanguages=false");
    EXPECT_GT(images.size(), 3); // every type; choosing one is the caller's
    // Naming a provider adds ProviderName between Type and IncludeAllLanguages; in the call above,
    // without one, the key is absent.
    images = run(api->getAvailableRemoteImages("movie-1", "Backdrop", true, QStringLiteral("FanArt")));
    EXPECT_EQ(server.lastRequest().rawQuery, "Type=Backdrop&ProviderName=FanArt&IncludeAllLanguages=true");
    for (const auto &i : images)
        EXPECT_EQ(i.providerName, "FanArt");

    // An answer object that carries no images gives an empty list, not an error.
    server.on("GET", "/Items/*/RemoteImages", FakeResponse::json(Json{{"Providers", Json::array()}}));
    EXPECT_TRUE(run(api->getAvailableRemoteImages("movie-1", "Primary", false)).isEmpty());

    // The picture address has its own '&', which must stay inside ImageUrl and not start a fourth
    // key.
    run(api->downloadRemoteImage("movie-1", "Backdrop", "FanArt", "https://art.example/b.jpg?size=big&x=y"));
    const auto r = server.lastRequest();
    EXPECT_EQ(r.apiPath(), "/Items/movie-1/RemoteImages/Download");
    EXPECT_EQ(r.queryKeys(), (QStringList{"Type", "ProviderName", "ImageUrl"}));
    EXPECT_EQ(r.queryValue("ImageUrl"), "https://art.example/b.jpg?size=big&x=y");
    EXPECT_TRUE(r.body.isEmpty());
}

TEST_F(MetadataApiTest, AdministratorFlagComesFromThePolicy) {
    EXPECT_TRUE(run(api->isAdministrator()));
    EXPECT_EQ(server.lastRequest().apiPath(), "/Users/user-1");
    server.on("GET", "/Users/*", FakeResponse::json(Json{{"Id", "user-1"}, {"Policy", Json{{"IsAdministrator", false}}}}));
    EXPECT_FALSE(run(api->isAdministrator()));
    // With no Policy in the answer the user counts as not an administrator, and no error is
    // raised.
    server.on("GET", "/Users/*", FakeResponse::json(Json{{"Id", "user-1"}}));
    EXPECT_FALSE(run(api->isAdministrator()));
}
