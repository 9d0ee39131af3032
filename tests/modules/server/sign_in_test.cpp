#include "core/api/emby_api.h"
#include "features/auth/login_controller.h"
#include "modules/server/providers/app_login_services.h"
#include "modules/server/providers/server_providers.h"
#include "modules/server/providers/user_provider.h"
#include "core/websocket/web_socket_manager.h"
#include "core/services/pending_stop_reports.h"
#include "modules/server/services/credential_store.h"
#include "modules/server/services/server_config_service.h"
#include "core/settings/settings_writes.h"
#include "core/services/emby_toast.h"

#include "support/app_fixture.h"
#include "support/coro_wait.h"
#include "support/emby_fixtures.h"
#include "support/fake_emby_server.h"
#include "support/log_capture.h"
#include "support/wait_until.h"

#include <QSignalSpy>
#include <QFile>
#include <QTest>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace noxa;
using noxa::test::awaitTask;

namespace {

// A root scope with the stand-in server stored and active.
class SignInTest : public ::testing::Test {
protected:
    void SetUp() override {
        server = std::make_unique<test::FakeEmbyServer>();
        server->installFixtures();
        fixture.makeScope();
        serverId = addAndActivate(server->baseUrl());
    }
    // The scope's requests end while the server still answers them: the
    // fixture is declared before the server, so it would go after it.
    void TearDown() override { fixture.closeScope(); }
    QString addAndActivate(const QString &url) {
        auto *scope = fixture.scope.get();
        const ServerConfig added = awaitTask(scope->serverConfigs()->addServer(ServerConfig::initial(url, ++idSeed)));
        awaitTask(scope->activeServer()->setActiveServer(added.id));
        // As the sign-in page does: probe the address, which points the client at it.
        EXPECT_TRUE(awaitTask(scope->server()->connectToServer(url)));
        return added.id;
    }
    QString savedToken(const QString &id) {
        return awaitTask(fixture.credentials->read(id)).value_or(QString());
    }
    // The program closed and started again. What the last run still had in
    // flight ends first (its requests are not the new run's).
    void restart() {
        fixture.closeScope();
        server->clearRequests();
        fixture.makeScope();
    }

    test::ScopeFixture fixture;
    std::unique_ptr<test::FakeEmbyServer> server;
    QString serverId;
    qint64 idSeed = 1000;
};

} // namespace

TEST_F(SignInTest, SignInSurvivesARestartWithoutARequest) {
    auto *scope = fixture.scope.get();
    EXPECT_FALSE(scope->user()->isLoggedIn());
    EXPECT_TRUE(awaitTask(scope->user()->login(test::fixtures::kUserName, test::fixtures::kPassword)));
    EXPECT_TRUE(scope->user()->isLoggedIn());
    EXPECT_EQ(scope->user()->userName(), QStringLiteral("alice"));
    EXPECT_EQ(savedToken(serverId), QStringLiteral("test-token"));
    // The token is in the credential store only, never among the settings.
    fixture.settings->sync();
    for (const QString &key : fixture.settings->allKeys())
        EXPECT_NE(fixture.settings->value(key).toString(), QStringLiteral("test-token")) << key.toStdString();

    server->clearRequests();
    restart();
    scope = fixture.scope.get();
    EXPECT_TRUE(scope->user()->isLoggedIn());
    EXPECT_EQ(scope->user()->userId(), QStringLiteral("user-1"));
    EXPECT_EQ(scope->embyApi()->accessToken, QStringLiteral("test-token"));
    EXPECT_EQ(scope->embyApi()->baseUrl, server->baseUrl());
    EXPECT_EQ(server->requestCount(), 0) << "a restored sign-in sends nothing";
}

// A stop report the server missed in the last run goes out once the restored
// sign-in meets its server, and not before.
TEST_F(SignInTest, AStopReportTheLastRunKeptIsSentAfterTheRestoredSignIn) {
    auto *scope = fixture.scope.get();
    ASSERT_TRUE(awaitTask(scope->user()->login(test::fixtures::kUserName, test::fixtures::kPassword)));
    server->on("POST", "/Sessions/Playing/Stopped", test::FakeResponse::text("down", 500));
    EXPECT_THROW(awaitTask(scope->embyApi()->reportPlaybackStopped("movie-2", "src-9", QStringLiteral("s9"), 1234)),
                 EmbyException);
    ASSERT_EQ(scope->pendingStopReports()->pending().size(), 1);

    server->on("POST", "/Sessions/Playing/Stopped", test::FakeResponse::empty());
    server->clearRequests();
    restart();
    scope = fixture.scope.get();
    ASSERT_TRUE(scope->user()->isLoggedIn());
    EXPECT_EQ(server->requestCount(), 0) << "a restored sign-in still sends nothing by itself";
    ASSERT_EQ(scope->pendingStopReports()->pending().size(), 1);

    awaitTask(scope->connectRestoredSession()); // the home page shows
    ASSERT_TRUE(noxa::testing::waitUntil(
        [&] { return !server->requestsTo("POST", "/Sessions/Playing/Stopped").isEmpty(); }, 30000));
    const auto stop = server->requestsTo("POST", "/Sessions/Playing/Stopped").first();
    EXPECT_EQ(stop.json()["ItemId"], "movie-2");
    EXPECT_EQ(stop.json()["PositionTicks"], 1234);
    EXPECT_EQ(stop.header("X-Emby-Token"), "test-token");
    ASSERT_TRUE(noxa::testing::waitUntil([&] { return scope->pendingStopReports()->pending().isEmpty(); }, 30000));
}

// The program closing while a sign-in waits for its event socket: the socket
// manager's end resumes the sign-in, which reports to the pages, so everything
// they read must still be there when it does.
TEST_F(SignInTest, ClosingDuringTheSocketConnectReportsWhileTheClientLives) {
    // The socket's handshake hangs, so the sign-in waits in "connecting" ("*"
    // stands for a whole segment here: "/socket*" would never match).
    server->on("GET", "/socket", test::FakeResponse::text("", 500).withDelay(20000));
    auto *scope = fixture.scope.get();
    QPointer<EmbyApi> api = scope->embyApi();
    int reports = 0, reportsWithoutClient = 0;
    QObject::connect(scope->user(), &UserNotifier::stateChanged, [&] {
        ++reports;
        if (!api)
            ++reportsWithoutClient;
    });
    auto login = scope->user()->login(test::fixtures::kUserName, test::fixtures::kPassword);
    // The requests that follow a sign-in end first: the client the scope takes
    // with it would leave them waiting for ever.
    ASSERT_TRUE(noxa::testing::waitUntil(
        [&] {
            return scope->webSocketManager()->currentState() == WebSocketManager::ConnectionState::connecting &&
                   EmbyApi::requestsInFlight() == 0;
        },
        30000));
    const int before = reports;
    fixture.scope.reset();
    EXPECT_GT(reports, before) << "the interrupted sign-in reports its end";
    EXPECT_EQ(reportsWithoutClient, 0);
}

TEST_F(SignInTest, WrongPasswordChangesNothing) {
    EXPECT_THROW(awaitTask(fixture.scope->user()->login(test::fixtures::kUserName, QStringLiteral("nope"))), std::exception);
    EXPECT_FALSE(fixture.scope->user()->isLoggedIn());
    EXPECT_EQ(awaitTask(fixture.credentials->read(serverId)), std::nullopt);
    EXPECT_FALSE(fixture.settings->contains(serverAuthKey(serverId, "_user_id")));
}

TEST_F(SignInTest, SignOutWithTheServerDownClearsTheSavedSignIn) {
    auto *scope = fixture.scope.get();
    awaitTask(scope->user()->login(test::fixtures::kUserName, test::fixtures::kPassword));
    QSignalSpy signedOut(scope->user(), &UserNotifier::signedOut);
    server.reset();
    awaitTask(scope->user()->logout());
    EXPECT_FALSE(scope->user()->isLoggedIn());
    EXPECT_EQ(signedOut.size(), 1);
    EXPECT_FALSE(scope->embyApi()->accessToken.has_value());
    EXPECT_EQ(awaitTask(fixture.credentials->read(serverId)), std::nullopt);
    EXPECT_FALSE(fixture.settings->contains(serverAuthKey(serverId, "_user_id")));
    EXPECT_FALSE(fixture.settings->contains(serverAuthKey(serverId, "_user_name")));
    EXPECT_EQ(fixture.settings->value("active_server_id").toString(), serverId) << "the server stays chosen";
}

TEST_F(SignInTest, AFreshSignInTellsTheServerWhatTheProgramObeys) {
    auto *scope = fixture.scope.get();
    server->clearRequests();
    ASSERT_TRUE(awaitTask(scope->user()->login(test::fixtures::kUserName, test::fixtures::kPassword)));
    ASSERT_TRUE(noxa::testing::waitUntil(
        [&] { return !server->requestsTo("POST", "/Sessions/Capabilities").isEmpty(); }, 30000))
        << "as after a restored sign-in: the server lists the remote commands only once told";
    const auto told = server->requestsTo("POST", "/Sessions/Capabilities").first();
    EXPECT_EQ(told.header("X-Emby-Token"), "test-token");
    EXPECT_EQ(told.json()["SupportsMediaControl"], true);
    EXPECT_FALSE(told.json()["SupportedCommands"].empty());
}

TEST_F(SignInTest, SignOutIsLocalAtOnceWhileTheServersLogoutHangs) {
    auto *scope = fixture.scope.get();
    ASSERT_TRUE(awaitTask(scope->user()->login(test::fixtures::kUserName, test::fixtures::kPassword)));
    // A server that takes its time (a failing one costs four retries).
    server->on("POST", "/Sessions/Logout", test::FakeResponse::empty(204).withDelay(2500));
    auto signingOut = scope->user()->logout();
    ASSERT_TRUE(noxa::testing::waitUntil([&] { return !scope->user()->isLoggedIn(); }, 30000))
        << "nothing waits for the server";
    EXPECT_FALSE(scope->embyApi()->accessToken.has_value());
    EXPECT_EQ(awaitTask(fixture.credentials->read(serverId)), std::nullopt);
    // The server still hears of it, with the session's own token.
    ASSERT_TRUE(noxa::testing::waitUntil([&] { return !server->requestsTo("POST", "/Sessions/Logout").isEmpty(); }, 30000));
    EXPECT_EQ(server->requestsTo("POST", "/Sessions/Logout").first().header("X-Emby-Token"), "test-token");
    // Not a check: the answer comes, so no request outlives the test.
    noxa::testing::spin(3000);
}

TEST_F(SignInTest, TokenFoundInSettingsMovesToTheCredentialStore) {
    // A token the server still takes: the run closes only once its requests end.
    fixture.settings->setValue(serverAuthKey(serverId, "_access_token"), test::fixtures::kToken);
    fixture.settings->setValue(serverAuthKey(serverId, "_user_id"), "user-1");
    restart();
    EXPECT_TRUE(fixture.scope->user()->isLoggedIn());
    EXPECT_TRUE(fixture.scope->user()->userName().isEmpty()) << "no saved name still counts as signed in";
    EXPECT_FALSE(fixture.settings->contains(serverAuthKey(serverId, "_access_token")));
    EXPECT_EQ(savedToken(serverId), QString::fromLatin1(test::fixtures::kToken));
    restart();
    EXPECT_TRUE(fixture.scope->user()->isLoggedIn()) << "the next start restores from the store";
}

TEST_F(SignInTest, RestoreNeedsAnEntryTokenAndUser) {
    // A token and user id for an id that names no stored entry: signed out, keys kept.
    fixture.settings->setValue("active_server_id", "ghost");
    fixture.settings->setValue(serverAuthKey("ghost", "_user_id"), "u");
    awaitTask(fixture.credentials->write("ghost", "t"));
    restart();
    EXPECT_FALSE(fixture.scope->user()->isLoggedIn());
    EXPECT_TRUE(fixture.settings->contains(serverAuthKey("ghost", "_user_id")));
}

TEST_F(SignInTest, AnOverDeepStoredEntryNeitherCrashesNorHidesTheSignIn) {
    ASSERT_TRUE(awaitTask(fixture.scope->user()->login(test::fixtures::kUserName, test::fixtures::kPassword)));
    // A hand-edited entry before the active one, its id nested past any real
    // entry: its text form would overflow the stack while looking for the active id.
    QStringList texts = fixture.settings->value("server_configs").toStringList();
    texts.prepend("{\"id\":" + QString(500000, '[') + QString(500000, ']') + "}");
    fixture.settings->setValue("server_configs", texts);
    restart();
    EXPECT_TRUE(fixture.scope->user()->isLoggedIn());
}

TEST_F(SignInTest, SwitchingServersSignsOutOfTheOldOneAndKeepsTokensApart) {
    test::FakeEmbyServer other;
    other.installFixtures();
    auto *scope = fixture.scope.get();
    awaitTask(scope->user()->login(test::fixtures::kUserName, test::fixtures::kPassword));
    const ServerConfig b = awaitTask(scope->serverConfigs()->addServer(ServerConfig::initial(other.baseUrl(), 77)));
    server->clearRequests();

    EXPECT_TRUE(awaitTask(scope->serverConnectionManager()->switchServer(b.id)));
    EXPECT_FALSE(scope->user()->isLoggedIn());
    EXPECT_EQ(scope->embyApi()->baseUrl, other.baseUrl());
    EXPECT_FALSE(scope->embyApi()->accessToken.has_value());
    // The server's logout finishes in the background.
    ASSERT_TRUE(noxa::testing::waitUntil([&] { return !server->requestsTo("POST", "/Sessions/Logout").isEmpty(); }, 30000));
    ASSERT_EQ(server->requestsTo("POST", "/Sessions/Logout").size(), 1) << "sign-out goes to the server left";
    EXPECT_EQ(server->requestsTo("POST", "/Sessions/Logout")[0].header("X-Emby-Token"), "test-token");
    for (const auto &r : other.requests())
        EXPECT_FALSE(r.hasHeader("X-Emby-Token")) << r.path.toStdString();
    EXPECT_EQ(awaitTask(fixture.credentials->read(serverId)), std::nullopt);
    const auto stored = awaitTask(scope->serverConfigService()->getAllServers());
    EXPECT_EQ(stored.last().serverName, QStringLiteral("Test Emby"));
    EXPECT_EQ(stored.last().serverId, QStringLiteral("srv-1"));

    // A server that does not answer: nothing changes.
    awaitTask(scope->user()->login(test::fixtures::kUserName, test::fixtures::kPassword));
    const ServerConfig dead = awaitTask(scope->serverConfigs()->addServer(ServerConfig::initial("http://127.0.0.1:1", 78)));
    EXPECT_FALSE(awaitTask(scope->serverConnectionManager()->switchServer(dead.id)));
    EXPECT_TRUE(scope->user()->isLoggedIn());
    EXPECT_EQ(scope->embyApi()->baseUrl, other.baseUrl());
    EXPECT_THROW(awaitTask(scope->serverConnectionManager()->connectToServer("missing")), ServerConfigError);
}

TEST_F(SignInTest, DeletingAServerRemovesItsSignIn) {
    auto *scope = fixture.scope.get();
    awaitTask(scope->user()->login(test::fixtures::kUserName, test::fixtures::kPassword));
    fixture.settings->setValue(serverAuthKey(serverId, "_last_login"), "x");
    awaitTask(scope->serverConfigs()->deleteServer(serverId));
    EXPECT_FALSE(fixture.settings->contains("active_server_id"));
    EXPECT_EQ(awaitTask(fixture.credentials->read(serverId)), std::nullopt);
    for (const char *suffix : {"_access_token", "_user_id", "_user_name", "_last_login"})
        EXPECT_FALSE(fixture.settings->contains(serverAuthKey(serverId, suffix))) << suffix;
    EXPECT_TRUE(scope->serverConfigs()->servers().isEmpty());
    EXPECT_THROW(awaitTask(scope->serverConfigs()->deleteServer(serverId)), ServerConfigError);
}

TEST_F(SignInTest, ProbingAnAddressPublishesTheOutcome) {
    auto *scope = fixture.scope.get();
    test::LogCapture logs;
    EXPECT_FALSE(awaitTask(scope->server()->connectToServer("  ")));
    EXPECT_FALSE(scope->server()->state().isConnected);
    EXPECT_EQ(scope->server()->state().serverUrl, QStringLiteral("  "));

    EXPECT_TRUE(awaitTask(scope->server()->connectToServer(server->baseUrl())));
    EXPECT_EQ(scope->server()->state().serverName, QStringLiteral("Test Emby"));
    EXPECT_EQ(scope->server()->state().serverVersion, QStringLiteral("4.8.0.0"));
    EXPECT_EQ(logs.count(QStringLiteral("WebSocket 连接跳过：未登录")), 1);
    EXPECT_EQ(scope->embyApi()->baseUrl, server->baseUrl());
}

namespace {
// A keyring that refuses writes, as when the user cancels its unlock prompt.
struct RefusingStore : InMemoryCredentialStore {
    QCoro::Task<> write(QString, QString) override {
        throw CredentialStoreError(QStringLiteral("org.freedesktop.Secret.Error.IsLocked"));
        co_return;
    }
};
} // namespace

TEST_F(SignInTest, ARefusedKeyringKeepsTheSignInForThisRunOnly) {
    fixture.credentials = std::make_shared<RefusingStore>();
    restart();
    auto *scope = fixture.scope.get();
    ASSERT_TRUE(awaitTask(scope->server()->connectToServer(server->baseUrl())));
    QSignalSpy toasts(&EmbyToast::instance(), &EmbyToast::requested);
    EXPECT_TRUE(awaitTask(scope->user()->login(test::fixtures::kUserName, test::fixtures::kPassword)));
    EXPECT_TRUE(scope->user()->isLoggedIn());
    ASSERT_EQ(toasts.size(), 1);
    EXPECT_EQ(toasts[0][0].toString(), QStringLiteral("Sign-in will not be remembered"));
    EXPECT_EQ(toasts[0][1].toString(), EmbyToast::kError);
    EXPECT_FALSE(toasts[0][2].toString().contains(QStringLiteral("org.freedesktop")))
        << "the keyring's raw text: " << toasts[0][2].toString().toStdString();
    // A server event rebuilds the state from the saved sign-in: still signed in.
    awaitTask(scope->user()->build());
    EXPECT_TRUE(scope->user()->isLoggedIn());
    EXPECT_EQ(scope->embyApi()->accessToken, QStringLiteral("test-token"));
    restart();
    EXPECT_FALSE(fixture.scope->user()->isLoggedIn()) << "not remembered across runs";
}

TEST_F(SignInTest, ARestoredSignInOpensTheEventSocketOnceTheHomeShows) {
    awaitTask(fixture.scope->user()->login(test::fixtures::kUserName, test::fixtures::kPassword));
    restart();
    server->clearRequests();
    auto *scope = fixture.scope.get();
    ASSERT_TRUE(scope->user()->isLoggedIn());
    QSignalSpy socket(scope->webSocketManager(), &WebSocketManager::connectionStateChanged);
    awaitTask(scope->connectRestoredSession());
    EXPECT_EQ(server->requestsTo("GET", "/System/Info/Public").size(), 1);
    EXPECT_GE(socket.size(), 1) << "the probe went on to the event socket";
    // Once per restore: showing the home again does not probe again.
    awaitTask(scope->connectRestoredSession());
    EXPECT_EQ(server->requestsTo("GET", "/System/Info/Public").size(), 1);
}

TEST(ServerConfigTest, ReadsWritesAndLooksUpTheActiveEntry) {
    QTemporaryDir dir;
    auto settings = std::make_shared<QSettings>(dir.filePath("s.ini"), QSettings::IniFormat);
    ServerConfigService service(settings, std::make_shared<InMemoryCredentialStore>());

    const ServerConfig a = ServerConfig::initial("http://a", 1);
    EXPECT_EQ(a.name, QStringLiteral("Emby Server"));
    EXPECT_EQ(a.id, QStringLiteral("1"));
    const auto json = a.toJson();
    EXPECT_TRUE(json["serverName"].is_null());
    EXPECT_EQ(json["connectionPriority"], "auto");
    EXPECT_EQ(std::distance(json.begin(), json.end()), 11);
    EXPECT_EQ(ServerConfig::fromJson(json), a);

    auto loose = json;
    loose.erase("isActive");
    loose["connectionPriority"] = "sideways";
    EXPECT_FALSE(ServerConfig::fromJson(loose).isActive);
    EXPECT_EQ(ServerConfig::fromJson(loose).connectionPriority, ConnectionMode::autoMode);
    loose.erase("lastUsedAt");
    EXPECT_THROW(ServerConfig::fromJson(loose), std::exception);

    awaitTask(service.addServer(a));
    try {
        awaitTask(service.addServer(ServerConfig::initial("http://a", 2)));
        ADD_FAILURE() << "a second entry for one address";
    } catch (const ServerConfigError &e) {
        // Reads like the client's errors, so "Connection failed: " shows the full text.
        EXPECT_EQ(QString::fromUtf8(e.what()), QStringLiteral("Exception: This server address already exists"));
        EXPECT_EQ(e.message(), QStringLiteral("This server address already exists"));
    }
    awaitTask(service.addServer(ServerConfig::initial("http://a/", 3)));
    awaitTask(service.setActiveServer("3"));
    const auto all = awaitTask(service.getAllServers());
    EXPECT_FALSE(all[0].isActive);
    EXPECT_EQ(all[0].lastUsedAt, a.lastUsedAt);
    EXPECT_TRUE(all[1].isActive);
    EXPECT_EQ(service.getActiveServer()->id, QStringLiteral("3"));

}

// One damaged entry (hand-edited, written by another version) used to fail
// every list operation with a raw parser text, so no server could be added
// until the file was fixed by hand. It is skipped with a warning and moved to
// its own key at the next write, never deleted.
TEST(ServerConfigTest, AMalformedEntryIsSkippedAndKeptAside) {
    QTemporaryDir dir;
    auto settings = std::make_shared<QSettings>(dir.filePath("s.ini"), QSettings::IniFormat);
    ServerConfigService service(settings, std::make_shared<InMemoryCredentialStore>());
    awaitTask(service.addServer(ServerConfig::initial("http://a", 1)));
    awaitTask(service.setActiveServer("1"));
    QStringList texts = settings->value("server_configs").toStringList();
    texts.prepend("{broken");
    texts.append(R"({"id":"9","name":"no date","url":"http://c"})");
    settings->setValue("server_configs", texts);

    test::LogCapture logs;
    ASSERT_EQ(service.getActiveServer().value_or(ServerConfig{}).id, QStringLiteral("1"));
    EXPECT_TRUE(settings->contains("active_server_id"));
    auto all = awaitTask(service.getAllServers());
    ASSERT_EQ(all.size(), 1);
    EXPECT_EQ(all[0].url, QStringLiteral("http://a"));
    awaitTask(service.addServer(ServerConfig::initial("http://b", 2)));
    EXPECT_EQ(awaitTask(service.getAllServers()).size(), 2);
    EXPECT_EQ(logs.count(QStringLiteral("服务器配置解析失败，已跳过")), 2) << "one warning per entry, not per read";
    EXPECT_EQ(service.unreadableEntries(), (QStringList{"{broken", R"({"id":"9","name":"no date","url":"http://c"})"}));
    EXPECT_EQ(settings->value("server_configs").toStringList().size(), 2);
}

// A settings file the program cannot write: every list change and the
// sign-in record fail loudly instead of passing as saved.
TEST(ServerConfigTest, AWriteThatDidNotReachTheFileFails) {
    QTemporaryDir dir;
    QFile blocker(dir.filePath("blocker"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    auto settings = std::make_shared<QSettings>(dir.filePath("blocker/s.ini"), QSettings::IniFormat);
    ServerConfigService service(settings, std::make_shared<InMemoryCredentialStore>());
    EXPECT_THROW(awaitTask(service.addServer(ServerConfig::initial("http://a", 1))), SettingsWriteError);
    EXPECT_THROW(awaitTask(service.setActiveServer("1")), SettingsWriteError);
}

// The server accepted the user but the settings file cannot take the sign-in
// record: the sign-in holds for this run and the user is told it will not last.
TEST(SignInRecordTest, ARecordThatCouldNotBeWrittenIsSaid) {
    test::FakeEmbyServer server;
    server.installFixtures();
    QTemporaryDir dir;
    QFile blocker(dir.filePath("blocker"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    auto settings = std::make_shared<QSettings>(dir.filePath("blocker/s.ini"), QSettings::IniFormat);
    const ServerConfig entry = ServerConfig::initial(server.baseUrl(), 7);
    settings->setValue("server_configs", QStringList{QString::fromStdString(entry.toJson().dump())});
    settings->setValue("active_server_id", entry.id);
    AppScope scope(settings, std::make_shared<AppDatabase>(dir.filePath("cache.sqlite")),
                   std::make_shared<ScaledClock>(100), nullptr, std::make_shared<InMemoryCredentialStore>());
    const test::RequestsEndFirst requestsEnd;
    ASSERT_TRUE(awaitTask(scope.server()->connectToServer(server.baseUrl())));
    QSignalSpy toasts(&EmbyToast::instance(), &EmbyToast::requested);
    EXPECT_TRUE(awaitTask(scope.user()->login(test::fixtures::kUserName, test::fixtures::kPassword)));
    EXPECT_TRUE(scope.user()->isLoggedIn());
    ASSERT_EQ(toasts.size(), 1);
    EXPECT_EQ(toasts[0][0].toString(), QStringLiteral("Sign-in and settings will not be remembered"));
    EXPECT_TRUE(toasts[0][2].toString().startsWith(QStringLiteral("Settings could not be saved")));
}

// A read-only or full settings folder: the sign-in page connects and signs
// the user in for this run, says once that nothing will be remembered, and
// never calls the failed write a failed connection.
TEST(SignInRecordTest, AnUnwritableSettingsFolderStillSignsInThroughTheLoginPage) {
    test::FakeEmbyServer server;
    server.installFixtures();
    QTemporaryDir dir;
    QFile blocker(dir.filePath("blocker"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    auto settings = std::make_shared<QSettings>(dir.filePath("blocker/s.ini"), QSettings::IniFormat);
    AppScope scope(settings, std::make_shared<AppDatabase>(dir.filePath("cache.sqlite")),
                   std::make_shared<ScaledClock>(100), nullptr, std::make_shared<InMemoryCredentialStore>());
    const test::RequestsEndFirst requestsEnd;
    LoginController page(scope.loginServices());
    QSignalSpy toasts(&EmbyToast::instance(), &EmbyToast::requested);

    page.setServerAddress(server.origin());
    page.connect();
    ASSERT_TRUE(noxa::testing::waitUntil([&] { return !page.isLoading() && page.currentStep() > 0; }, 30000))
        << page.errorMessage().toStdString();
    EXPECT_TRUE(page.errorMessage().isEmpty()) << page.errorMessage().toStdString();
    ASSERT_TRUE(scope.activeServer()->activeServer().has_value()) << "chosen for this run";

    page.showManualLogin();
    page.setUsername(QString::fromLatin1(test::fixtures::kUserName));
    page.setPassword(QString::fromLatin1(test::fixtures::kPassword));
    page.login();
    ASSERT_TRUE(noxa::testing::waitUntil([&] { return scope.user()->isLoggedIn() && !page.isLoading(); }, 30000))
        << page.errorMessage().toStdString();
    EXPECT_TRUE(page.errorMessage().isEmpty()) << page.errorMessage().toStdString();
    EXPECT_EQ(scope.embyApi()->accessToken, QString::fromLatin1(test::fixtures::kToken));

    QStringList titles;
    for (const auto &toast : toasts)
        titles << toast[0].toString();
    EXPECT_EQ(titles, QStringList{QStringLiteral("Sign-in and settings will not be remembered")});
}

// The server no longer takes the token (revoked, or its users were reset):
// the user is told, the stored token goes and the login page comes back,
// instead of a technical error on every page. Nothing is sent to sign out.
TEST_F(SignInTest, ARefusedTokenEndsTheSignInOnce) {
    auto *scope = fixture.scope.get();
    ASSERT_TRUE(awaitTask(scope->user()->login(test::fixtures::kUserName, test::fixtures::kPassword)));
    ASSERT_EQ(savedToken(serverId), QString::fromLatin1(test::fixtures::kToken));
    QSignalSpy signedOut(scope->user(), &UserNotifier::signedOut);
    QSignalSpy toasts(&EmbyToast::instance(), &EmbyToast::requested);
    server->clearRequests();
    server->on("*", "/Users/*/Items/*", test::FakeResponse::json(Json{{"Message", "Access token is invalid"}}, 401));

    // Pages asking at once: one sign-out, one message.
    auto a = scope->embyApi()->getItem(QStringLiteral("movie-1"));
    auto b = scope->embyApi()->getItem(QStringLiteral("movie-2"));
    EXPECT_THROW(awaitTask(std::move(a)), EmbyException);
    EXPECT_THROW(awaitTask(std::move(b)), EmbyException);
    ASSERT_TRUE(noxa::testing::waitUntil([&] { return !scope->user()->isLoggedIn(); }, 30000));
    EXPECT_EQ(signedOut.size(), 1);
    ASSERT_EQ(toasts.size(), 1);
    EXPECT_EQ(toasts[0][0].toString(), QStringLiteral("Your sign-in is no longer valid"));
    EXPECT_FALSE(scope->embyApi()->accessToken.has_value());
    EXPECT_TRUE(savedToken(serverId).isEmpty());
    EXPECT_FALSE(fixture.settings->contains(serverAuthKey(serverId, "_user_id")));
    EXPECT_TRUE(server->requestsTo("POST", "/Sessions/Logout").isEmpty());

    // Answers still arriving afterwards change nothing.
    EXPECT_THROW(awaitTask(scope->embyApi()->getItem(QStringLiteral("movie-1"))), std::exception);
    EXPECT_EQ(signedOut.size(), 1);
    EXPECT_EQ(toasts.size(), 1);
    restart();
    EXPECT_FALSE(fixture.scope->user()->isLoggedIn()) << "the refused token is not restored";
}

// Signing out with a token the server already refuses ends in the login page
// once, without a message about the refusal.
TEST_F(SignInTest, SigningOutWithARefusedTokenIsNoLoop) {
    auto *scope = fixture.scope.get();
    ASSERT_TRUE(awaitTask(scope->user()->login(test::fixtures::kUserName, test::fixtures::kPassword)));
    server->on("POST", "/Sessions/Logout", test::FakeResponse::text("Access token is invalid", 401));
    QSignalSpy signedOut(scope->user(), &UserNotifier::signedOut);
    QSignalSpy toasts(&EmbyToast::instance(), &EmbyToast::requested);
    awaitTask(scope->user()->logout());
    QTest::qWait(50);
    EXPECT_FALSE(scope->user()->isLoggedIn());
    EXPECT_EQ(signedOut.size(), 1);
    EXPECT_EQ(toasts.size(), 0);
}
