/*
 * Runs the controllers for editing metadata, refreshing, identifying and choosing images, and the
 * check of the right to edit, against a fake server, then compares their state and the requests
 * that server recorded. A test typically sets a route's answer with server.on, calls a controller
 * and waits with settles until a flag, a signal count or a toast shows that the asynchronous work
 * is done. After that it reads the newest request through writes() or a message from the toasts.
 * Where one answer has to overtake another, the route delays the older one. The last test needs no
 * controller and works on the image cache on disk.
 */
#include "core/cache/emby_image_cache_manager.h"
#include "features/metadata/image_edit_controller.h"
#include "features/metadata/metadata_controllers.h"
#include "core/services/emby_toast.h"

#include "../home/home_test_support.h"
#include "support/coro_wait.h"

#include <QBuffer>
#include <QImage>
#include <QNetworkCacheMetaData>
#include <QSignalSpy>
#include <QTemporaryDir>

namespace noxa::test {
namespace {

// Adds two records to the home fixture: the requests that change something and the toast messages.
// Both grow over the whole test, so last() belongs to an operation only after the test has waited
// for it to finish.
class MetadataDialogsTest : public HomeScopeTest {
protected:
    void SetUp() override {
        HomeScopeTest::SetUp();
        // EmbyToast is shared by the whole process, so the connection needs toastSink as its
        // context: Qt drops it when the fixture dies. Without that, the lambda would stay attached
        // and a later test's toast would call it with a dead this.
        QObject::connect(&EmbyToast::instance(), &EmbyToast::requested, &toastSink,
                         [this](const QString &message, const QString &, const QString &) { toasts << message; });
    }
    // Filters by method and not by path, so searches sent as POST count as well as saves, uploads
    // and deletions. The list is built anew on each call, in the order the server holds the
    // requests. It may be empty, so make sure a write was sent before calling last().
    QList<RecordedRequest> writes() const {
        QList<RecordedRequest> out;
        for (const auto &r : server.requests())
            if (r.method != "GET")
                out.append(r);
        return out;
    }
    QObject toastSink;
    // Holds just the first argument of the signal, the message, in order of arrival.
    QStringList toasts;
};

// The genre lock has no parameter in save(). Finding it in the posted body shows that fields
// outside the form survive a save and are not wiped on the server.
TEST_F(MetadataDialogsTest, EditLoadsTheServersFieldsAndSavesOnlyTheChanges) {
    server.on("GET", "/Users/*/Items/movie-6", [](const RecordedRequest &) {
        Json m = fixtures::movie(6);
        m["OriginalTitle"] = "Sechster Film";
        m["Taglines"] = Json::array({"One line"});
        m["LockedFields"] = Json::array({"Genres"});
        return FakeResponse::json(m);
    });
    MetadataEditController edit(scope());
    edit.setItemId("movie-6");
    edit.load();
    ASSERT_TRUE(settles([&] { return edit.loaded(); }));
    EXPECT_EQ(edit.originalTitle(), "Sechster Film");
    EXPECT_EQ(edit.tagline(), "One line");
    EXPECT_EQ(edit.year(), "1986");

    // "19x6" is not a number, so save() refuses by returning false and nothing is posted. The
    // other arguments are the loaded values, which leaves the year as the sole reason for the
    // refusal.
    EXPECT_FALSE(edit.save(edit.name(), edit.originalTitle(), "19x6", edit.tagline(), edit.overview()));
    EXPECT_TRUE(writes().isEmpty());

    // The spy has to exist before save() is called, or it could miss the signal.
    QSignalSpy saved(&edit, &MetadataEditController::saved);
    ASSERT_TRUE(edit.save(edit.name(), edit.originalTitle(), edit.year(), edit.tagline(), "A new story"));
    ASSERT_TRUE(settles([&] { return saved.count() == 1; }));
    const Json body = writes().last().json();
    EXPECT_EQ(body["Overview"], "A new story");
    EXPECT_EQ(body["OriginalTitle"], "Sechster Film");
    EXPECT_EQ(body["Taglines"], Json::array({"One line"}));
    EXPECT_EQ(body["LockedFields"], Json::array({"Genres"}));
    EXPECT_FALSE(edit.saving());
    EXPECT_TRUE(toasts.contains("Metadata saved"));
}

TEST_F(MetadataDialogsTest, AFailedSaveStaysOpenWithTheServersMessage) {
    server.on("POST", "/Items/*", FakeResponse::text("Forbidden", 403));
    MetadataEditController edit(scope());
    edit.setItemId("movie-2");
    edit.load();
    ASSERT_TRUE(settles([&] { return edit.loaded(); }));
    QSignalSpy saved(&edit, &MetadataEditController::saved);
    // True means only that the save was started. The server's refusal comes later, as a toast and
    // without the saved signal.
    ASSERT_TRUE(edit.save("Renamed", "", "", "", ""));
    // Waits for both conditions: the toast is read next, and the same controller saves again
    // below, which should begin from an idle state.
    ASSERT_TRUE(settles([&] { return !edit.saving() && !toasts.isEmpty(); }));
    EXPECT_EQ(toasts.last(), QStringLiteral("Save failed: The server refused the request (status code: 403): Forbidden"));
    EXPECT_EQ(saved.count(), 0);

    // An error object without a message is not shown to the user, in any language.
    server.on("POST", "/Items/*", FakeResponse::json(Json{{"Code", 404}, {"Path", "/Items/movie-2"}}, 404));
    // Switches the language before saving, because the message is put together when the failure
    // arrives. The toasts are cleared so that the wait can't be met by the previous language's
    // message. A failed ASSERT leaves just this lambda, so the remaining languages are still
    // tried.
    const auto failWith = [&](const char *language, const QString &text) {
        scope()->locale()->setLocaleByCode(QString::fromLatin1(language));
        toasts.clear();
        ASSERT_TRUE(edit.save("Renamed", "", "", "", ""));
        ASSERT_TRUE(settles([&] { return !edit.saving() && !toasts.isEmpty(); }));
        EXPECT_EQ(toasts.last(), text) << language;
    };
    failWith("en", QStringLiteral("Save failed: The server refused the request (status code: 404)"));
    failWith("zh", QStringLiteral("保存失败：服务器拒绝了请求（状态码: 404）"));
    failWith("ja", QStringLiteral("保存に失敗しました：サーバーがリクエストを拒否しました（ステータスコード: 404）"));
    scope()->locale()->setLocaleByCode(QStringLiteral("en"));

    // A missing item is a load error, not an empty form.
    MetadataEditController missing(scope());
    missing.setItemId("nothing-here");
    missing.load();
    // Waits for loading to end and not for loaded, which stays false when the item can't be
    // fetched.
    ASSERT_TRUE(settles([&] { return !missing.loading(); }));
    EXPECT_FALSE(missing.loaded());
    EXPECT_FALSE(missing.loadError().isEmpty());
    EXPECT_FALSE(missing.loadError().startsWith("Exception: "));
}

TEST_F(MetadataDialogsTest, RefreshSendsTheChosenModeAndImages) {
    // The two rows set the mode and the image switch in opposite ways: "all" without images must
    // send true and false, "missing" with images false and true. If the two query values were
    // swapped, both rows would fail.
    const struct {
        QString mode;
        bool images;
        const char *metadata, *replaceImages;
    } cases[] = {{"all", false, "true", "false"}, {"missing", true, "false", "true"}};
    for (const auto &c : cases) {
        MetadataRefreshController refresh(scope());
        // setProperty finds the property by its name at run time. A misspelt name would still
        // compile and merely add a dynamic property that the controller doesn't read.
        refresh.setProperty("itemId", "series-1");
        refresh.setMode(c.mode);
        refresh.setProperty("replaceImages", c.images);
        QSignalSpy submitted(&refresh, &MetadataRefreshController::submitted);
        refresh.refresh();
        ASSERT_TRUE(settles([&] { return submitted.count() == 1; }));
        const auto r = writes().last();
        EXPECT_EQ(r.apiPath(), "/Items/series-1/Refresh");
        EXPECT_EQ(r.queryValue("ReplaceAllMetadata"), c.metadata);
        EXPECT_EQ(r.queryValue("ReplaceAllImages"), c.replaceImages);
        EXPECT_EQ(r.queryValue("MetadataRefreshMode"), "FullRefresh");
    }
    EXPECT_TRUE(toasts.contains("Metadata refresh submitted"));
}

TEST_F(MetadataDialogsTest, IdentifyKeepsTheNewestSearchAndAppliesTheSelection) {
    // The first search answers late; the second, sent meanwhile, must win.
    server.on("POST", "/Items/RemoteSearch/*", [](const RecordedRequest &r) {
        // The answer repeats the searched name, so a result row tells which of the searches it
        // came from.
        const Json info = r.json()["SearchInfo"];
        const std::string name = info["Name"].get<std::string>();
        Json list = Json::array({Json{{"Name", name}, {"ProviderIds", Json{{"Tmdb", name}}},
                                      {"SearchProviderName", "TheMovieDb"}, {"Year", 2001}}});
        // Only "slow" is held back, by 800 ms, so the answers come back in the opposite order to
        // the requests.
        return FakeResponse::json(list).withDelay(name == "slow" ? 800 : 0);
    });
    MetadataIdentifyController identify(scope());
    identify.setProperty("itemId", "movie-1");
    // A name of nothing but spaces counts as empty and starts no search.
    identify.search("   ", "");
    EXPECT_EQ(server.requestsTo("POST", "/Items/RemoteSearch/*").size(), 0);

    identify.search("slow", "");
    identify.search("fast", "20x1");
    // Both requests must have reached the server. Otherwise there would be no late answer whose
    // dropping could be tested.
    ASSERT_TRUE(settles([&] { return server.requestsTo("POST", "/Items/RemoteSearch/*").size() == 2; }));
    ASSERT_TRUE(settles([&] { return !identify.searching(); }));
    ASSERT_EQ(identify.results()->rowCount(), 1);
    EXPECT_EQ(identify.results()->data(identify.results()->index(0), IdentifyResultsModel::NameRole), "fast");
    // 1200 ms outlasts the 800 ms delay of the first search, so its answer has had time to arrive
    // before the row is compared again.
    noxa::testing::spin(1200); // the late answer arrives and is dropped
    EXPECT_EQ(identify.results()->data(identify.results()->index(0), IdentifyResultsModel::NameRole), "fast");
    EXPECT_FALSE(identify.searching());
    // A year of letters searches without a year.
    EXPECT_FALSE(server.requestsTo("POST", "/Items/RemoteSearch/*").last().json()["SearchInfo"].contains("Year"));

    QSignalSpy applied(&identify, &MetadataIdentifyController::applied);
    identify.apply(); // nothing selected: nothing sent
    identify.select(0);
    EXPECT_TRUE(identify.hasSelection());
    identify.apply();
    ASSERT_TRUE(settles([&] { return applied.count() == 1; }));
    // The searches are POST requests too and appear in writes(). The newest entry is the Apply
    // request because the test has waited for the applied signal.
    const auto r = writes().last();
    EXPECT_EQ(r.apiPath(), "/Items/RemoteSearch/Apply/movie-1");
    EXPECT_EQ(r.json()["Name"], "fast");
    EXPECT_TRUE(toasts.contains("Identification applied"));

    server.on("POST", "/Items/RemoteSearch/*", FakeResponse::text("down", 503));
    identify.search("again", "");
    // The error text is part of the condition because it is read next. The wait has a longer limit
    // than the default used elsewhere.
    ASSERT_TRUE(settles([&] { return !identify.searching() && !identify.error().isEmpty(); }, 30000));
    EXPECT_TRUE(identify.error().startsWith("Search failed: ")) << identify.error().toStdString();
    EXPECT_FALSE(identify.error().contains("Exception: "));
    // The hit from the "fast" search must be gone, so that a failed search doesn't leave old
    // results to choose from.
    EXPECT_EQ(identify.results()->rowCount(), 0);
}

// Writes a real 8×8 picture, since the upload looks at the content of the file. The file lives as
// long as the directory passed in, and a second call with the same directory overwrites it.
QString writePng(const QTemporaryDir &dir) {
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::blue);
    const QString path = dir.filePath("poster.png");
    image.save(path, "PNG");
    return path;
}

TEST_F(MetadataDialogsTest, ImageEditorListsUploadsAndReloadsWithNewAddresses) {
    ImageEditController editor(scope());
    editor.setItemId("movie-4");
    editor.setItemType("Movie");
    editor.reload();
    ASSERT_TRUE(settles([&] { return !editor.loading(); }));
    QVariantList cards = editor.typeCards();
    ASSERT_EQ(cards.size(), 7); // every type of a film but the backdrop
    QVariantMap primary = cards[0].toMap();
    EXPECT_EQ(primary["type"], "Primary");
    EXPECT_TRUE(primary["hasImage"].toBool());
    // Kept to compare with the address after the upload.
    const QString before = primary["imageUrl"].toString();
    EXPECT_TRUE(before.contains("/Items/movie-4/Images/Primary/0?quality=90&maxWidth=600&tag=p4&api_key="));
    EXPECT_FALSE(cards[3].toMap()["hasImage"].toBool()); // Banner: an empty slot
    ASSERT_EQ(editor.backdrops().size(), 1);
    EXPECT_EQ(editor.backdrops()[0].toMap()["label"], "Backdrop #0");

    QTemporaryDir dir;
    editor.uploadFile("Primary", QUrl::fromLocalFile(writePng(dir)));
    ASSERT_TRUE(settles([&] { return editor.changed() && toasts.contains("Image uploaded"); }));
    const auto upload = writes().last();
    EXPECT_EQ(upload.apiPath(), "/Items/movie-4/Images/Primary");
    EXPECT_EQ(upload.header("Content-Type"), "image/png");
    // The address has to change along with the picture, or a view that caches by address could go
    // on showing the old one. The new address may come after the toast, hence a wait of its own.
    ASSERT_TRUE(settles([&] { return editor.typeCards()[0].toMap()["imageUrl"].toString() != before; }));

    // A file that is no picture is refused before anything is sent.
    const int sent = int(writes().size());
    // The name ends in .png but the content is plain words, so a check of the ending alone would
    // let the file through.
    QFile text(dir.filePath("notes.png"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("just some words");
    text.close();
    editor.uploadFile("Primary", QUrl::fromLocalFile(text.fileName()));
    ASSERT_TRUE(settles([&] { return toasts.last() == QStringLiteral("Not an image file"); }));
    EXPECT_EQ(writes().size(), sent);

    EXPECT_FALSE(editor.uploadFromUrl("Logo", "   "));
    EXPECT_EQ(writes().size(), sent);
    // The spaces around the address are trimmed before it is sent, as the Url value below shows.
    EXPECT_TRUE(editor.uploadFromUrl("Backdrop", " https://art.example/b.jpg "));
    ASSERT_TRUE(settles([&] { return editor.backdrops().size() == 2; }));
    EXPECT_EQ(writes().last().queryValue("Url"), "https://art.example/b.jpg");
}

// The second backdrop comes without an ImageIndex. Read as 0, it would share the index of a.jpg,
// and deleting it would hit the wrong picture. The editor therefore goes by its place in the
// sorted list: b.jpg is labelled #1 and is deleted at index 1.
TEST_F(MetadataDialogsTest, BackdropsWithoutAnIndexAreDeletedAtTheirPlace) {
    server.on("GET", "/Items/*/Images", FakeResponse::json(Json::array(
        {Json{{"ImageType", "Backdrop"}, {"ImageIndex", 0}, {"Filename", "a.jpg"}},
         Json{{"ImageType", "Backdrop"}, {"Filename", "b.jpg"}, {"Width", 1920}, {"Height", 1080}},
         Json{{"ImageType", "Primary"}, {"ImageIndex", 0}}, Json{{"ImageType", "Primary"}, {"ImageIndex", 2}},
         Json{{"ImageType", "Profile"}, {"ImageIndex", 0}}})));
    // The answer to a deletion has no body, and status 204 must still count as success.
    server.on("DELETE", "/Items/*/Images/*/*", FakeResponse::empty(204));
    ImageEditController editor(scope());
    editor.setItemId("movie-4");
    editor.setItemType("Episode");
    editor.reload();
    ASSERT_TRUE(settles([&] { return !editor.loading(); }));
    const QVariantList backdrops = editor.backdrops();
    ASSERT_EQ(backdrops.size(), 2);
    // Sorted by index (missing = 0), so the one without an index stays second, where it was listed.
    EXPECT_EQ(backdrops[1].toMap()["label"], "Backdrop #1");
    EXPECT_EQ(backdrops[1].toMap()["subtitle"], QStringLiteral("1920×1080"));
    EXPECT_EQ(editor.typeCards().size(), 3); // Primary, Chapter, Screenshot; Profile is not offered

    editor.deleteImage("Backdrop", backdrops[1].toMap()["index"].toInt());
    ASSERT_TRUE(settles([&] { return toasts.contains("Image deleted"); }));
    EXPECT_EQ(writes().last().apiPath(), "/Items/movie-4/Images/Backdrop/1");
    // Two primaries are listed, at 0 and 2. The card stands for the one at 0, and that index goes
    // into the request.
    editor.deleteImage("Primary", editor.typeCards()[0].toMap()["index"].toInt());
    // Counts the writes, because the toast of the first deletion is still in the list and would
    // satisfy a wait for the same text at once.
    ASSERT_TRUE(settles([&] { return writes().size() == 2; }));
    EXPECT_EQ(writes().last().apiPath(), "/Items/movie-4/Images/Primary/0");

    QUrl opened;
    // Records the address in place of starting a browser. The lambda holds opened by reference, so
    // that variable must outlive the calls to openInBrowser.
    editor.setUrlOpener([&](const QUrl &url) {
        opened = url;
        return true;
    });
    EXPECT_TRUE(editor.openInBrowser("Primary", 0));
    // The card's address carries the api_key, but the one handed to the browser must not, since it
    // would show up in the address bar and history.
    EXPECT_FALSE(opened.toString().contains("api_key"));
    EXPECT_TRUE(opened.toString().contains("/Items/movie-4/Images/Primary/0?quality=90"));
}

TEST_F(MetadataDialogsTest, RemoteSearchNeedsProvidersAndKeepsTheNewestListOfItsType) {
    ImageEditController editor(scope());
    editor.setItemId("movie-1");
    QSignalSpy ready(&editor, &ImageEditController::remoteSearchReady);
    editor.remoteSearch("Primary");
    ASSERT_TRUE(settles([&] { return ready.count() == 1; }));
    // The signal carries the label for display, so the type "Primary" arrives as "Poster",
    // followed by the names of the providers.
    EXPECT_EQ(ready[0][1], "Poster");
    EXPECT_EQ(ready[0][2].toStringList(), (QStringList{"TheMovieDb", "FanArt"}));

    // Without providers there is nothing to search: the user gets a toast, and the ready signal
    // stays at its one earlier emission.
    server.on("GET", "/Items/*/RemoteImages/Providers", FakeResponse::json(Json::array()));
    editor.remoteSearch("Logo");
    ASSERT_TRUE(settles([&] { return toasts.contains("No results found"); }));
    EXPECT_EQ(ready.count(), 1);

    server.on("GET", "/Items/*/RemoteImages", [](const RecordedRequest &r) {
        // A request that names no provider falls into the other branch: it is labelled TheMovieDb
        // and answered after 800 ms. Each answer also holds one picture of the wrong type, to show
        // that the list is filtered.
        const bool fanArt = r.queryValue("ProviderName") == QStringLiteral("FanArt");
        Json images = Json::array({Json{{"ProviderName", fanArt ? "FanArt" : "TheMovieDb"}, {"Url", "http://x/1"},
                                        {"Type", "Backdrop"}},
                                   Json{{"ProviderName", "TheMovieDb"}, {"Url", "http://x/2"}, {"Type", "Primary"}}});
        return FakeResponse::json(Json{{"Images", images}}).withDelay(fanArt ? 0 : 800);
    });
    RemoteImageSearchController remote(scope());
    remote.setProperty("itemId", "movie-1");
    remote.setProperty("imageType", "Backdrop");
    remote.load();                   // every provider, late
    remote.setProvider("FanArt");    // newer, at once
    ASSERT_TRUE(settles([&] { return !remote.loading(); }));
    ASSERT_EQ(remote.results()->rowCount(), 1); // the primary is not a backdrop
    EXPECT_EQ(remote.results()->data(remote.results()->index(0), RemoteImagesModel::ProviderRole), "FanArt");
    noxa::testing::spin(1200);
    EXPECT_EQ(remote.results()->data(remote.results()->index(0), RemoteImagesModel::ProviderRole), "FanArt");
    remote.setProvider("");
    // The three requests are the first load, the one for FanArt and this one. An empty provider
    // means all of them, so the parameter is left out and not sent empty.
    ASSERT_TRUE(settles([&] { return server.requestsTo("GET", "/Items/*/RemoteImages").size() == 3; }));
    EXPECT_FALSE(server.requestsTo("GET", "/Items/*/RemoteImages").last().hasQueryKey("ProviderName"));
    // This answer is delayed by 800 ms as well, and download(0) needs the finished list.
    ASSERT_TRUE(settles([&] { return !remote.loading(); }));

    QSignalSpy downloaded(&remote, &RemoteImageSearchController::downloaded);
    remote.download(0);
    ASSERT_TRUE(settles([&] { return downloaded.count() == 1; }));
    const auto r = writes().last();
    EXPECT_EQ(r.apiPath(), "/Items/movie-1/RemoteImages/Download");
    EXPECT_EQ(r.queryValue("ImageUrl"), "http://x/1");
    EXPECT_EQ(r.queryValue("Type"), "Backdrop");
}

TEST_F(MetadataDialogsTest, OnlyAdministratorsMayEdit) {
    MetadataAccess *access = MetadataAccess::forScope(scope());
    // The same scope gets the same object, so a refresh through one pointer is seen by every
    // holder.
    EXPECT_EQ(MetadataAccess::forScope(scope()), access);
    ASSERT_TRUE(settles([&] { return access->canEdit(); }));

    server.on("GET", "/Users/*", FakeResponse::json(Json{{"Id", "user-1"}, {"Policy", Json{{"IsAdministrator", false}}}}));
    access->refresh();
    // refresh() asks the server, so the right changes only when the answer is in. Hence the wait
    // here, and again after the administrator's record is restored.
    ASSERT_TRUE(settles([&] { return !access->canEdit(); }));

    server.on("GET", "/Users/*", FakeResponse::json(fixtures::userRecord()));
    access->refresh();
    ASSERT_TRUE(settles([&] { return access->canEdit(); }));
    // Signing out takes the right away at once, without asking the server.
    const int asked = int(server.requestsTo("GET", "/Users/*").size());
    signOut();
    fixture.scope->user()->setLoggedIn(false);
    access->refresh();
    // Checked without waiting: the right must be gone by the time refresh() returns.
    EXPECT_FALSE(access->canEdit());
    EXPECT_EQ(server.requestsTo("GET", "/Users/*").size(), asked);
}

// Three pictures go into the cache, two of them for movie-4. The id movie-40 begins with the same
// text, so matching by prefix would remove all three and not two.
TEST_F(MetadataDialogsTest, EvictingAnItemRemovesOnlyItsCachedPictures) {
    QTemporaryDir root;
    EmbyImageCacheManager::setCacheRootForTesting(root.path());
    {
        // This cache lives in a block of its own, so it is destroyed before the eviction works on
        // the same directory.
        ArtworkDiskCache cache(EmbyImageCacheManager::cacheDirectory(), 500, 3600000);
        for (const char *url : {"http://h/emby/Items/movie-4/Images/Primary?tag=a&api_key=t",
                                "http://h/emby/Items/movie-4/Images/Backdrop/0?tag=b",
                                "http://h/emby/Items/movie-40/Images/Primary?tag=c"}) {
            QNetworkCacheMetaData meta;
            meta.setUrl(QUrl(QString::fromLatin1(url)));
            // Qt's disk cache returns a null device from prepare() for data that isn't marked for
            // saving.
            meta.setSaveToDisk(true);
            QIODevice *device = cache.prepare(meta);
            ASSERT_NE(device, nullptr);
            device->write("picture");
            // The entry becomes part of the cache only with insert(), which also takes over the
            // device, so it must not be used or deleted afterwards.
            cache.insert(device);
        }
    }
    EXPECT_EQ(awaitTask(EmbyImageCacheManager::evictItemImages("movie-4")), 2);
    // A fresh object on the same directory shows what is really left on disk.
    ArtworkDiskCache cache(EmbyImageCacheManager::cacheDirectory(), 500, 3600000);
    EXPECT_TRUE(cache.metaData(QUrl("http://h/emby/Items/movie-40/Images/Primary?tag=c")).isValid());
    EXPECT_FALSE(cache.metaData(QUrl("http://h/emby/Items/movie-4/Images/Backdrop/0?tag=b")).isValid());
    // The root is set for the whole process. Without this, later tests would be pointed at a
    // temporary directory that no longer exists.
    EmbyImageCacheManager::setCacheRootForTesting({});
}

} // namespace
} // namespace noxa::test
