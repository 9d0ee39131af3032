/*
 * Tests the account and about-page controllers, from a real sign-in to the requests a fake server
 * records and the texts a QML scene shows. Each AccountTest begins signed in. The controllers
 * answer through signals or toasts, so a test attaches its spy before acting, waits with settles()
 * and then reads what was sent or stored. The about page is checked against the actual files on
 * disk. Its read-only case runs in a child process: one test prepares the folder and starts the
 * child, and a second fixture runs its test only there.
 */
#include "features/settings/account_controllers.h"

#include "core/api/emby_api.h"
#include "core/providers/homescreen_config_provider.h"
#include "modules/server/models/server_config.h"
#include "modules/server/providers/server_providers.h"
#include "modules/server/providers/user_provider.h"
#include "core/services/emby_toast.h"
#include "core/services/update_check_service.h"
#include "core/cache/emby_image_cache_manager.h"

#include "support/app_fixture.h"
#include "support/coro_wait.h"
#include "support/emby_fixtures.h"
#include "support/fake_emby_server.h"
#include "support/mount_namespace.h"
#include "support/qml_scene.h"
#include "support/quick_items.h"
#include "support/wait_until.h"

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QSignalSpy>
#include <QScopeGuard>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace noxa;
using noxa::test::awaitTask;

namespace {

// Signed in to the stand-in server as alice, through the real sign-in.
class AccountTest : public ::testing::Test {
protected:
    // The steps build on each other: the routes must answer before anything connects, the stored
    // server supplies the id that makes it active, and the login goes to the server just
    // connected.
    void SetUp() override {
        server.installFixtures();
        fixture.makeScope();
        auto *scope = fixture.scope.get();
        const ServerConfig added = awaitTask(scope->serverConfigs()->addServer(ServerConfig::initial(server.baseUrl(), 42)));
        awaitTask(scope->activeServer()->setActiveServer(added.id));
        ASSERT_TRUE(awaitTask(scope->server()->connectToServer(server.baseUrl())));
        ASSERT_TRUE(awaitTask(scope->user()->login(test::fixtures::kUserName, test::fixtures::kPassword)));
        serverId = added.id;
    }
    static bool settles(const std::function<bool()> &done) { return noxa::testing::waitUntil(done, 30000); }
    // Requests to the user record itself (not its sub-paths or the sign-in).
    QList<test::RecordedRequest> userRecordPosts() const {
        QList<test::RecordedRequest> out;
        for (const auto &r : server.requestsTo("POST", "/Users/*"))
            if (r.apiPath() == QStringLiteral("/Users/") + QString::fromLatin1(test::fixtures::kUserId))
                out << r;
        return out;
    }

    // Members are destroyed in reverse order, so the scope goes away before the server that its
    // requests are sent to.
    test::FakeEmbyServer server;
    test::ScopeFixture fixture;
    // Part of the settings key under which the sign-in is saved; the sign-out test builds that key
    // from it.
    QString serverId;
};

} // namespace

TEST_F(AccountTest, RenameFollowsTheServersAnswerAndSurvivesARestore) {
    UserSettingsController account(fixture.scope.get(), nullptr);
    EXPECT_EQ(account.userName(), "alice");
    QSignalSpy saved(&account, &UserSettingsController::nameSaved);

    // A blank name is refused inside the call: the signal is there without waiting, and nothing is
    // sent.
    account.saveName("   ");
    ASSERT_EQ(saved.count(), 1);
    EXPECT_FALSE(saved.last().first().toBool());
    EXPECT_TRUE(userRecordPosts().isEmpty());

    account.saveName("  Alice Liddell ");
    ASSERT_TRUE(settles([&] { return saved.count() == 2; }));
    EXPECT_TRUE(saved.last().first().toBool());
    // The refused name sent nothing, so the one recorded request belongs to this save and carries
    // the trimmed name.
    ASSERT_EQ(userRecordPosts().size(), 1);
    EXPECT_EQ(userRecordPosts().last().json()["Name"], "Alice Liddell");
    EXPECT_EQ(account.userName(), "Alice Liddell");
    // Restoring the saved sign-in (an invalidation) keeps the new name.
    awaitTask(fixture.scope->user()->build());
    EXPECT_EQ(fixture.scope->user()->userName(), "Alice Liddell");
}

TEST_F(AccountTest, PasswordIsCheckedLocallyThenByTheServer) {
    // The comparison comes before the check for emptiness: an empty password with a different
    // repeat is reported as a mismatch, and only two empty ones as empty.
    EXPECT_EQ(UserSettingsController::passwordProblem("", "x"), "Passwords do not match");
    EXPECT_EQ(UserSettingsController::passwordProblem("", ""), "New password cannot be empty");
    EXPECT_EQ(UserSettingsController::passwordProblem("new", "new"), "");

    // The server wants the current password.
    server.on("POST", "/Users/*/Password", [](const test::RecordedRequest &r) {
        // A body without CurrentPw reads as an empty string and is refused like a wrong password.
        return r.json().value("CurrentPw", std::string()) == test::fixtures::kPassword
                   ? test::FakeResponse::empty(204)
                   : test::FakeResponse::text(QStringLiteral("Invalid password"), 500);
    });
    UserSettingsController account(fixture.scope.get(), nullptr);
    QSignalSpy changed(&account, &UserSettingsController::passwordChanged);
    // Differing new passwords stop before any request. They emit no passwordChanged either, which
    // is why the next attempt is awaited as the first signal.
    account.changePassword("secret", "a", "b");
    EXPECT_TRUE(server.requestsTo("POST", "/Users/*/Password").isEmpty());

    account.changePassword("wrong", "next", "next");
    ASSERT_TRUE(settles([&] { return changed.count() == 1; }));
    EXPECT_FALSE(changed.last().first().toBool());
    // The busy flag must be down again after a failure, or no further attempt could be made from
    // the page.
    EXPECT_FALSE(account.changingPassword());

    account.changePassword("secret", "next", "next");
    ASSERT_TRUE(settles([&] { return changed.count() == 2; }));
    EXPECT_TRUE(changed.last().first().toBool());
    const auto body = server.requestsTo("POST", "/Users/*/Password").last().json();
    EXPECT_EQ(body["CurrentPw"], "secret");
    EXPECT_EQ(body["NewPw"], "next");
}

TEST_F(AccountTest, AvatarUploadsByTypeAndCameraPhotosLoseTheirMetadata) {
    QTemporaryDir dir;
    QImage picture(1600, 1200, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    // Plants a piece of metadata that can be looked for in the re-encoded photo further down.
    picture.setText("GPSLatitude", "59.3293");
    // The suffix is in capitals on purpose: the upload must still be declared as image/png.
    const QString png = dir.filePath("Me.PNG");
    ASSERT_TRUE(picture.save(png, "PNG"));

    UserSettingsController account(fixture.scope.get(), nullptr);
    account.uploadAvatarFile(QUrl::fromLocalFile(png));
    // The server records a request before its answer is back, so the end of the upload is awaited
    // as well.
    ASSERT_TRUE(settles([&] { return !server.requestsTo("POST", "/Users/*/Images/Primary").isEmpty() && !account.uploading(); }));
    const auto upload = server.requestsTo("POST", "/Users/*/Images/Primary").last();
    EXPECT_EQ(upload.header("Content-Type"), "image/png");
    // The body is base64 text, not raw bytes; decoded, it must begin with the PNG signature.
    EXPECT_EQ(QByteArray::fromBase64(upload.body).left(4), QByteArray("\x89PNG", 4));

    // The camera's photo is fitted into 800 x 800 and sent as a fresh JPEG.
    const QByteArray photo = UserSettingsController::reencodePhoto(picture);
    QBuffer buffer;
    buffer.setData(photo);
    QImageReader reader(&buffer, "JPEG");
    const QImage back = reader.read();
    EXPECT_EQ(back.size(), QSize(800, 600));
    EXPECT_TRUE(back.text("GPSLatitude").isEmpty());
    // Searches the raw bytes too, since a reader reports only the metadata it understands.
    EXPECT_FALSE(photo.contains("59.3293"));

    account.removeAvatar();
    ASSERT_TRUE(settles([&] { return !server.requestsTo("DELETE", "/Users/*/Images/Primary").isEmpty(); }));
}

TEST_F(AccountTest, SignOutClearsTheSavedSignIn) {
    UserSettingsController account(fixture.scope.get(), nullptr);
    QSignalSpy out(&account, &UserSettingsController::signedOut);
    account.signOut();
    // By the time signedOut is heard, both the state in memory and the stored entry must be gone,
    // so the checks below need no further wait.
    ASSERT_TRUE(settles([&] { return out.count() == 1; }));
    EXPECT_FALSE(fixture.scope->user()->isLoggedIn());
    EXPECT_FALSE(fixture.settings->contains("server_auth_" + serverId + "_user_id"));
}

TEST_F(AccountTest, HomeConfigurationThatFailedToLoadIsNeverWrittenBack) {
    auto *config = fixture.scope->homescreenConfig();
    // This later route takes the place of the fixture's answer, so the reload below fails.
    server.on("GET", "/DisplayPreferences/*", test::FakeResponse::text(QStringLiteral("down"), 503));
    awaitTask(config->reload());
    EXPECT_FALSE(config->error().isEmpty());
    EXPECT_FALSE(config->loading());
    // Taken after the failed load, so only writes caused by the two changes below could raise it.
    const int before = int(server.requestsTo("POST", "/DisplayPreferences/*").size());
    config->setSection(0, "nextup");
    config->reorderViews({"lib-shows", "lib-movies"});
    // The change is not even shown: the section still has its default, so the page does not
    // display a choice that was not saved.
    EXPECT_EQ(config->sections().value(0), HomescreenConfigState::defaultSections().value(0));
    // Waits for a write that might be under way, so that it would be recorded before the requests
    // are counted.
    EXPECT_TRUE(settles([&] { return !config->writing(); }));
    EXPECT_EQ(int(server.requestsTo("POST", "/DisplayPreferences/*").size()), before);
    EXPECT_TRUE(server.requestsTo("POST", "/Users/*/Configuration").isEmpty());

    // Dropping the routes removes the 503 answer along with the fixtures, which then have to be
    // installed again.
    server.clearRoutes();
    server.installFixtures();
    awaitTask(config->reload());
    EXPECT_TRUE(config->error().isEmpty());
    // The same call as before now writes, which shows that it was the failed load that held it
    // back.
    config->setSection(0, "nextup");
    EXPECT_TRUE(settles([&] { return int(server.requestsTo("POST", "/DisplayPreferences/*").size()) > before; }));
}

// The about page shows what lies on the disk, before and after each clear:
// the database file with its companions, and every file under the artwork
// folder, nested ones too.
TEST_F(AccountTest, AboutPageShowsTheSizesOnDiskBeforeAndAfterClearing) {
    QTemporaryDir cacheRoot;
    // Must come before cacheDirectory() is asked for, so that the artwork lands in the temporary
    // folder and not in a real cache.
    EmbyImageCacheManager::setCacheRootForTesting(cacheRoot.path());
    // Declared after the temporary folder and so run before its removal, also when an assertion
    // leaves the test early.
    const auto cleanUp = qScopeGuard([] { EmbyImageCacheManager::setCacheRootForTesting({}); });
    const QString artwork = EmbyImageCacheManager::cacheDirectory();
    const auto putArtwork = [&](const QString &name, int bytes) {
        // Opening a file does not create its folders, so the nested ones are made first.
        QDir().mkpath(QFileInfo(QDir(artwork).filePath(name)).absolutePath());
        QFile file(QDir(artwork).filePath(name));
        // A fatal assertion returns only from the lambda it stands in, which is why these helpers
        // return nothing.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(bytes, 'a'));
    };
    putArtwork(QStringLiteral("data8/3/a.d"), 3000);
    putArtwork(QStringLiteral("data8/c/b.d"), 1000);
    // Rows the size of a long listing, so that emptying shrinks the file.
    for (int i = 0; i < 4; ++i)
        awaitTask(fixture.database->customStatement(
            QStringLiteral("INSERT INTO media_items VALUES (?, 's', 'n', 'Movie', ?, '2026-01-01T00:00:00Z', "
                           "'2026-01-02T00:00:00Z')"),
            {QStringLiteral("item-%1").arg(i), QString(100 * 1024, QLatin1Char('x'))}));
    const auto databaseBytes = [&] {
        const QString path = fixture.database->path();
        qint64 total = 0;
        // SQLite may keep recent pages in the -wal file beside the database, with its index in
        // -shm. A missing file has size 0, so the sum also holds when they are absent.
        for (const QString &p : {path, path + QStringLiteral("-wal"), path + QStringLiteral("-shm")})
            total += QFileInfo(p).size();
        return total;
    };
    // Repeats the page's rounding to one decimal: 4000 bytes are 3.906 and so "3.9 KB".
    const auto kb = [](qint64 bytes) { return QStringLiteral("%1 KB").arg(double(bytes) / 1024.0, 0, 'f', 1); };

    test::QmlScene scene("import QtQuick\nimport Noxa\nAboutSettings { width: 700 }", 700, 1000);
    ASSERT_TRUE(scene.ok());
    // Gives an empty text while the row is missing or hidden, so a wait built on it simply goes
    // on.
    const auto shown = [&](const char *row) {
        QQuickItem *r = scene.item(row);
        QQuickItem *value = r ? test::findItem(r, QStringLiteral("detailValue")) : nullptr;
        return value && value->isVisible() ? value->property("text").toString() : QString();
    };
    const auto click = [&](const char *name) {
        QQuickItem *it = nullptr;
        // Looks the item up again on each try and wants a width as well, because an item not yet
        // laid out has no middle to click.
        ASSERT_TRUE(settles([&] { return (it = scene.item(name)) && it->isVisible() && it->width() > 0; })) << name;
        QTest::mouseClick(scene.window, Qt::LeftButton, {}, it->mapToScene(QPointF(it->width() / 2, it->height() / 2)).toPoint());
    };
    QSignalSpy toasts(&EmbyToast::instance(), &EmbyToast::requested);
    const auto clearBy = [&](const char *button) {
        // Forgets earlier toasts, so that the single one awaited below belongs to this clear.
        toasts.clear();
        click(button);
        click("confirmYes");
        ASSERT_TRUE(settles([&] { return toasts.count() == 1; })) << button;
        EXPECT_EQ(toasts.first().first().toString(), QStringLiteral("Cache cleared successfully"));
    };

    const qint64 before = databaseBytes();
    // Four rows of 100 KiB text are 400 KiB by themselves, so the database must be larger than
    // that before it is emptied.
    ASSERT_GT(before, 400 * 1024);
    // The two files hold 3000 and 1000 bytes in different subfolders; the sum appears only if
    // nested folders are counted.
    ASSERT_TRUE(settles([&] { return shown("imageSizeRow") == QStringLiteral("3.9 KB"); })) << shown("imageSizeRow").toStdString();
    EXPECT_EQ(shown("databaseSizeRow"), kb(before));
    EXPECT_EQ(shown("totalSizeRow"), kb(before + 4000));

    // Only the artwork goes; the database stays as it was.
    clearBy("clearImageCacheButton");
    ASSERT_TRUE(settles([&] { return shown("imageSizeRow") == QStringLiteral("0 B"); })) << shown("imageSizeRow").toStdString();
    EXPECT_EQ(shown("databaseSizeRow"), kb(before));
    EXPECT_EQ(shown("totalSizeRow"), kb(before));

    // Puts a picture back, so that clearing everything has artwork to remove as well as rows.
    putArtwork(QStringLiteral("data8/1/c.d"), 2048);
    clearBy("clearAllCacheButton");
    // Deleting rows only marks pages of a SQLite file as free; the size falls this far only once
    // the file is compacted.
    ASSERT_TRUE(settles([&] { return databaseBytes() < before / 4; })) << "emptied and compacted";
    // Measures the files anew on each try, since their size may still change while the page
    // catches up.
    ASSERT_TRUE(settles([&] { return shown("databaseSizeRow") == kb(databaseBytes()); })) << shown("databaseSizeRow").toStdString();
    EXPECT_EQ(shown("imageSizeRow"), QStringLiteral("0 B"));
    EXPECT_EQ(shown("totalSizeRow"), kb(databaseBytes()));
    EXPECT_EQ(awaitTask(fixture.database->scalar(QStringLiteral("SELECT COUNT(*) FROM media_items"))).toInt(), 0);

    // The program writes its log to the console only.
    toasts.clear();
    click("logsButton");
    ASSERT_TRUE(settles([&] { return toasts.count() == 1; }));
    EXPECT_EQ(toasts.first().first().toString(), QStringLiteral("No log files found"));
}

// "Check for Updates" without an answer says the check failed; only an
// answer naming this version is "You're up to date".
TEST_F(AccountTest, AFailedUpdateCheckIsNotUpToDate) {
    // Matches the tag the server names, apart from its leading "v", so that answer means there is
    // nothing newer.
    QCoreApplication::setApplicationVersion(QStringLiteral("1.2.3"));
    server.on("GET", "/repos/*/*/releases/latest",
              test::FakeResponse::json(Json{{"tag_name", "v1.2.3"}, {"html_url", "https://github.com/x"}}));
    // Listening briefly gets a free port from the system; once closed, a connection to it is
    // refused, which stands for a network without an answer.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const QString nowhere = QStringLiteral("http://127.0.0.1:%1").arg(closed.serverPort());
    closed.close();
    const struct {
        QString host;
        const char *toast;
    } cases[] = {
        {nowhere, "Could not check for updates. Check your network and try again."},
        {server.origin(), "You're up to date"},
    };
    for (const auto &c : cases) {
        // The address must be in the settings before the check starts, since that is where the
        // check takes its host from.
        fixture.settings->setValue(UpdateCheckService::kHostKey, c.host);
        AboutController about(fixture.scope.get(), nullptr);
        // A new spy for each round, so the single toast expected below is the one from this check.
        QSignalSpy toasts(&EmbyToast::instance(), &EmbyToast::requested);
        about.checkForUpdates();
        // The flag must be up when the call returns, or the wait for its end could pass before the
        // check has begun.
        EXPECT_TRUE(about.checking());
        ASSERT_TRUE(settles([&] { return !about.checking(); })) << c.toast;
        ASSERT_EQ(toasts.count(), 1) << c.toast;
        EXPECT_EQ(toasts.first().first().toString(), QString::fromLatin1(c.toast));
    }
}

namespace {

// Carries the cache root to the child process; that it is set at all marks the process as that
// child.
const char *kReadOnlyArtworkChild = "NOXA_READ_ONLY_ARTWORK_CHILD";

// The about page over an artwork folder that cannot be changed.
class AboutOnAReadOnlyFolder : public AccountTest {
protected:
    void SetUp() override {
        root = qEnvironmentVariable(kReadOnlyArtworkChild);
        // In an ordinary run the skip leaves SetUp here, so no scope is built and the test body
        // does not run.
        if (root.isEmpty())
            GTEST_SKIP() << "runs only in its own process, over a folder mounted read-only";
        // Set before the base SetUp makes the scope, so whatever is created there already finds
        // the redirected folder.
        EmbyImageCacheManager::setCacheRootForTesting(root);
        AccountTest::SetUp();
    }
    // Runs after a skipped SetUp too, where there is no redirected root to undo.
    void TearDown() override { EmbyImageCacheManager::setCacheRootForTesting({}); }
    QString root;
};

// Counts files at any depth but not the folders; a folder that does not exist gives 0.
int filesUnder(const QString &dir) {
    int files = 0;
    for (QDirIterator it(dir, QDir::Files, QDirIterator::Subdirectories); it.hasNext(); it.next())
        ++files;
    return files;
}

} // namespace

// With the artwork folder read-only (mounted so: chmod stops no removal by
// root), "Clear All Cache" and "Clear Image Cache" tell that the pictures
// stayed, never that all was cleared.
TEST(AboutPageTest, AClearTheFolderRefusesIsToldAsAFailure) {
    QTemporaryDir root;
    // The artwork folder below the root, the same one the child reaches through cacheDirectory()
    // once it has been given that root.
    const QString artwork = root.filePath(QLatin1String(EmbyImageCacheManager::cacheKey));
    for (const char *name : {"data8/3/a.d", "data8/c/b.d", "data8/c/c.d"}) {
        QDir().mkpath(QFileInfo(QDir(artwork).filePath(QLatin1String(name))).absolutePath());
        QFile file(QDir(artwork).filePath(QLatin1String(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(1000, 'a'));
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Passes the root and not the artwork folder, because the child derives the folder from it.
    env.insert(QString::fromLatin1(kReadOnlyArtworkChild), root.path());
    // The script's $1 is the artwork folder, mounted over itself read-only. The mount exists only
    // in the child's namespace, so here the folder stays writable and the temporary directory can
    // be removed.
    const test::NamespaceRun run = test::runInOwnMountNamespace(QStringLiteral("mount --bind -o ro \"$1\" \"$1\""),
                                                                {artwork}, QStringLiteral("AboutOnAReadOnlyFolder.*"), env);
    // Where such a mount is not allowed, the case cannot be set up, and this counts as a skip
    // rather than a failure.
    if (!run.started)
        GTEST_SKIP() << "no folder can be mounted read-only here (neither as root nor in a user namespace): "
                     << run.output.trimmed().toStdString();
    EXPECT_TRUE(run.passed(QStringLiteral("AboutOnAReadOnlyFolder.ClearsSayWhatStayed"))) << run.output.toStdString();
    // Counted again from outside the child: the files themselves must have stayed, whatever the
    // page said.
    EXPECT_EQ(filesUnder(artwork), 3);
}

TEST_F(AboutOnAReadOnlyFolder, ClearsSayWhatStayed) {
    const QString artwork = EmbyImageCacheManager::cacheDirectory();
    ASSERT_EQ(filesUnder(artwork), 3);
    // Proves the precondition: if this removal worked, the clears below would succeed too and the
    // failure texts would not be tested.
    ASSERT_FALSE(QFile::remove(QDir(artwork).filePath(QStringLiteral("data8/3/a.d")))) << "the folder is read-only";

    test::QmlScene scene("import QtQuick\nimport Noxa\nAboutSettings { width: 700 }", 700, 1000);
    ASSERT_TRUE(scene.ok());
    const auto click = [&](const char *name) {
        QQuickItem *it = nullptr;
        ASSERT_TRUE(settles([&] { return (it = scene.item(name)) && it->isVisible() && it->width() > 0; })) << name;
        QTest::mouseClick(scene.window, Qt::LeftButton, {}, it->mapToScene(QPointF(it->width() / 2, it->height() / 2)).toPoint());
    };
    // Three files of 1000 bytes are 2.93 KB, shown as "2.9 KB"; the same text must come back after
    // each refused clear.
    const auto shownImages = [&] {
        QQuickItem *row = scene.item("imageSizeRow");
        QQuickItem *value = row ? test::findItem(row, QStringLiteral("detailValue")) : nullptr;
        return value ? value->property("text").toString() : QString();
    };
    ASSERT_TRUE(settles([&] { return shownImages() == QStringLiteral("2.9 KB"); })) << shownImages().toStdString();
    QSignalSpy toasts(&EmbyToast::instance(), &EmbyToast::requested);
    // The two buttons differ in what they tell: clearing everything gives a general message with
    // the failed part as detail, while the image clear names the failure itself and gives the
    // folder as detail.
    const struct {
        const char *button;
        QString message;
        QString detail;
    } cases[] = {
        {"clearAllCacheButton", QStringLiteral("Cache cleared with errors"), QStringLiteral("Could not clear the image cache")},
        {"clearImageCacheButton", QStringLiteral("Could not clear the image cache"), artwork},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.button);
        toasts.clear();
        click(c.button);
        click("confirmYes");
        ASSERT_TRUE(settles([&] { return toasts.count() == 1; }));
        // The toast carries its message as the first argument and the detail as the third.
        EXPECT_EQ(toasts.first().at(0).toString(), c.message);
        EXPECT_EQ(toasts.first().at(2).toString(), c.detail);
        EXPECT_EQ(filesUnder(artwork), 3);
        // The button stays busy until the clear is over; after that the size row can be read
        // without another wait.
        ASSERT_TRUE(settles([&] { return !scene.item(c.button)->property("busy").toBool(); }));
        EXPECT_EQ(shownImages(), QStringLiteral("2.9 KB")) << "the sizes read again show the pictures that stayed";
    }
}
