#include "features/auth/login_controller.h"

#include "support/fake_login_services.h"

#include <QCoroTask>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace noxa;
using noxa::test::FakeLoginServices;

namespace {

// The one address SetUp marks reachable. Others, such as port 9 on the same host, fail to connect
// unless a test adds them.
const QString kAddr = "http://127.0.0.1:8096";

class LoginControllerTest : public ::testing::Test {
protected:
    void SetUp() override { fake.reachable << kAddr; }
    // Called by each test rather than from SetUp, so that the fake can be filled before the
    // constructor reads it. A second call would destroy the first controller and leave earlier
    // references dangling.
    LoginController &make() {
        controller = std::make_unique<LoginController>(&fake);
        return *controller;
    }
    // Needs make() first, because it dereferences the controller. With false passed, a failure is
    // reported in errorMessage(); the silent connect after a server pick reports none.
    void connectTo(const QString &address) {
        controller->setServerAddress(address);
        QCoro::waitFor(controller->runConnect(false));
    }
    // Declared before the controller, so it is destroyed after it: the controller holds a pointer
    // to this object.
    FakeLoginServices fake;
    std::unique_ptr<LoginController> controller;
};

TEST_F(LoginControllerTest, EmptyOrBlankAddressAsksForOne) {
    auto &c = make();
    for (const QString address : {"", "   "}) {
        connectTo(address);
        EXPECT_EQ(c.errorMessage(), "Please enter server address");
        EXPECT_EQ(c.currentStep(), 0);
    }
    EXPECT_TRUE(fake.connects.isEmpty());
    // TV select on an empty field does nothing at all.
    c.setServerAddress("");
    c.submitAddress();
    EXPECT_TRUE(fake.connects.isEmpty());
}

TEST_F(LoginControllerTest, UnreachableServerKeepsStepZeroWithTheMessage) {
    auto &c = make();
    connectTo("http://127.0.0.1:9");
    EXPECT_EQ(c.currentStep(), 0);
    EXPECT_EQ(c.errorMessage(), "Cannot connect to server, please check the address");
    EXPECT_FALSE(c.isLoading());
    EXPECT_TRUE(fake.stored.isEmpty()) << "nothing stored for a server that did not answer";
}

TEST_F(LoginControllerTest, TrimmedAddressIsStoredOnceAndReused) {
    auto &c = make();
    connectTo("  " + kAddr + " ");
    EXPECT_EQ(fake.connects, QStringList{kAddr});
    // ASSERT rather than EXPECT, because the next lines index the first entry.
    ASSERT_EQ(fake.stored.size(), 1);
    EXPECT_EQ(fake.stored[0].url, kAddr);
    // The stored entry's name and the name the server reports about itself are separate values,
    // "Emby Server" here and "Fake Emby" below.
    EXPECT_EQ(fake.stored[0].name, "Emby Server");
    EXPECT_EQ(fake.activeId, fake.stored[0].id);
    EXPECT_EQ(c.selectedServerId(), fake.stored[0].id);
    EXPECT_EQ(c.connectedServerName(), "Fake Emby");
    EXPECT_EQ(c.connectedServerVersion(), "4.8.0.0");

    c.changeServer();
    connectTo(kAddr);
    EXPECT_EQ(fake.stored.size(), 1) << "same address reuses the stored entry";
    // Every successful connect activates its server, even when no new entry is made: two connects,
    // one entry, two activations.
    EXPECT_EQ(fake.activated.size(), 2);
}

// A typed address without a scheme is stored with the one that answered, and
// the field then shows it: "http://" tells the user the link is not encrypted.
TEST_F(LoginControllerTest, TheFieldShowsTheSchemeThatAnswered) {
    auto &c = make();
    fake.reachable << "127.0.0.1:8096";
    // Makes the fake report that the address without a scheme was answered as kAddr, which is the
    // form that gets stored and shown.
    fake.answeredAs.insert("127.0.0.1:8096", kAddr);
    QSignalSpy fields(&c, &LoginController::fieldsChanged);
    connectTo(" 127.0.0.1:8096");
    EXPECT_EQ(c.serverAddress(), kAddr);
    EXPECT_FALSE(fields.isEmpty());
    ASSERT_EQ(fake.stored.size(), 1);
    EXPECT_EQ(c.selectedServerId(), fake.stored[0].id);

    // Typed that way again, it finds the entry it made.
    c.changeServer();
    connectTo("127.0.0.1:8096");
    EXPECT_EQ(fake.stored.size(), 1);
    EXPECT_EQ(c.serverAddress(), kAddr);
    EXPECT_EQ(c.errorMessage(), QString());
}

TEST_F(LoginControllerTest, StepAfterConnectDependsOnPublicUsers) {
    struct Case { QList<LoginPublicUser> users; bool fail; int step; };
    // One public user leads to step 1. An empty list and a failed request both lead to step 2,
    // where the name can be typed.
    for (const auto &tc : {Case{{{"1", "alice", true, {}}}, false, 1}, Case{{}, false, 2}, Case{{}, true, 2}}) {
        // A new fake and controller for each case, so that no stored server or step carries over
        // from the case before.
        FakeLoginServices f;
        f.reachable << kAddr;
        f.users = tc.users;
        f.publicUsersFail = tc.fail;
        LoginController c(&f);
        c.setServerAddress(kAddr);
        QCoro::waitFor(c.runConnect(false));
        EXPECT_EQ(c.currentStep(), tc.step);
        EXPECT_EQ(c.errorMessage(), "") << "a failed user list shows nothing";
    }
}

// The server answered; storing its entry failed on this computer: that is
// said with its message, and never as a failed connection.
TEST_F(LoginControllerTest, StoreErrorIsNoConnectionFailure) {
    auto &c = make();
    // The text becomes the tail of the message, after the fixed part saying that the server did
    // answer.
    fake.throwOnAddServer = "disk full";
    connectTo(kAddr);
    EXPECT_EQ(c.errorMessage(), "The server answered, but it could not be saved: disk full");
    EXPECT_EQ(c.currentStep(), 0);
    EXPECT_FALSE(c.isLoading());
}

TEST_F(LoginControllerTest, UserWithPasswordGoesToTheCardThenSignsIn) {
    // The fields are id, name, whether a password is set, and image tag. The second user has
    // neither name nor tag, to reach the "?" initial and the empty image URL.
    fake.users = {{"1", "alice", true, QString("tag")}, {"2", "", false, {}}};
    auto &c = make();
    connectTo(kAddr);
    ASSERT_EQ(c.currentStep(), 1);
    const auto model = c.publicUsersModel();
    EXPECT_EQ(model[0].toMap()["initial"], "A");
    EXPECT_TRUE(model[0].toMap()["imageUrl"].toString().contains("/Users/1/Images/Primary"));
    EXPECT_EQ(model[1].toMap()["initial"], "?");
    EXPECT_EQ(model[1].toMap()["imageUrl"], "") << "no tag: initial avatar";

    // Alice has a password, so choosing her only opens step 2; no login request goes out until
    // runLogin().
    QCoro::waitFor(c.runSelectPublicUser(0));
    EXPECT_EQ(c.currentStep(), 2);
    EXPECT_TRUE(c.hasSelectedUser());
    EXPECT_EQ(c.username(), "alice");
    EXPECT_TRUE(fake.logins.isEmpty());

    c.setPassword("wrong");
    QCoro::waitFor(c.runLogin());
    EXPECT_EQ(c.errorMessage(), "用户名或密码错误") << "every \"Exception: \" removed";
    EXPECT_EQ(c.currentStep(), 2);
    EXPECT_EQ(c.password(), "wrong") << "kept for correction";

    c.setPassword("secret");
    QCoro::waitFor(c.runLogin());
    EXPECT_EQ(c.errorMessage(), "");
    EXPECT_EQ(c.password(), "") << "not kept after sign-in";
    // The refused attempt is recorded too, so the successful one is at index 1.
    ASSERT_EQ(fake.logins.size(), 2);
    EXPECT_EQ(fake.logins[1], std::make_pair(QString("alice"), QString("secret")));
}

TEST_F(LoginControllerTest, UserWithoutPasswordSignsInAtOnce) {
    fake.users = {{"1", "bob", false, {}}};
    fake.acceptedUser = "bob";
    fake.acceptedPassword = "";
    auto &c = make();
    connectTo(kAddr);
    QCoro::waitFor(c.runSelectPublicUser(0));
    ASSERT_EQ(fake.logins.size(), 1);
    // A null QString compares equal to an empty one, so this accepts either form of "no password".
    EXPECT_EQ(fake.logins[0], std::make_pair(QString("bob"), QString()));
    EXPECT_EQ(c.errorMessage(), "");

    // Refused: step 2 with the user's card, the password field and the message.
    fake.acceptedPassword = "required";
    // Only the prefix is removed for display: "Exception: nested" is shown as "nested".
    fake.loginError = "Exception: nested";
    QCoro::waitFor(c.runSelectPublicUser(0));
    EXPECT_EQ(c.currentStep(), 2);
    EXPECT_TRUE(c.hasSelectedUser());
    EXPECT_EQ(c.errorMessage(), "nested");
}

TEST_F(LoginControllerTest, ManualFormChecksOnlyTheUserName) {
    fake.users = {{"1", "alice", true, {}}};
    auto &c = make();
    connectTo(kAddr);
    // Set beforehand so that the check below proves the manual form clears a password left in the
    // field.
    c.setPassword("left over");
    c.showManualLogin();
    EXPECT_EQ(c.currentStep(), 2);
    EXPECT_FALSE(c.hasSelectedUser());
    EXPECT_EQ(c.username(), "");
    EXPECT_EQ(c.password(), "");

    QCoro::waitFor(c.runLogin());
    EXPECT_EQ(c.usernameError(), "Please enter username");
    EXPECT_TRUE(fake.logins.isEmpty());

    // The name is trimmed; an empty password goes out unchanged.
    c.setUsername("  carol ");
    QCoro::waitFor(c.runLogin());
    ASSERT_EQ(fake.logins.size(), 1);
    EXPECT_EQ(fake.logins[0], std::make_pair(QString("carol"), QString()));
    EXPECT_EQ(c.usernameError(), "");
}

TEST_F(LoginControllerTest, BackAndChangeServer) {
    fake.users = {{"1", "alice", true, {}}};
    auto &c = make();
    connectTo(kAddr);
    QCoro::waitFor(c.runSelectPublicUser(0));
    c.setPassword("x");
    // "x" is refused, which leaves an error message for going back to clear.
    QCoro::waitFor(c.runLogin());
    ASSERT_FALSE(c.errorMessage().isEmpty());

    c.goBackToUserSelection();
    EXPECT_EQ(c.currentStep(), 1);
    EXPECT_EQ(c.errorMessage(), "");
    EXPECT_FALSE(c.hasSelectedUser());
    EXPECT_EQ(c.password(), "");
    EXPECT_EQ(c.username(), "alice") << "the name field keeps its text";

    // Drops the user list but keeps the address and the selected server, unlike
    // addServerRequested(), which empties those as well.
    c.changeServer();
    EXPECT_EQ(c.currentStep(), 0);
    EXPECT_TRUE(c.publicUsers().isEmpty());
    EXPECT_EQ(c.serverAddress(), kAddr);
    EXPECT_TRUE(c.hasSelectedServer());

    // Without public users, going back lands on step 0.
    FakeLoginServices f;
    f.reachable << kAddr;
    LoginController c2(&f);
    c2.setServerAddress(kAddr);
    QCoro::waitFor(c2.runConnect(false));
    ASSERT_EQ(c2.currentStep(), 2);
    // Step 2 was reached directly from step 0, so there is no user list to return to.
    c2.goBackToUserSelection();
    EXPECT_EQ(c2.currentStep(), 0);
}

TEST_F(LoginControllerTest, StartPrefillsActiveThenFirstServerUnlessAddingOne) {
    // The fourth field is preferred as the title. The second entry lacks it, so its title falls
    // back to the name "Emby Server".
    fake.stored = {{"1", "Emby Server", "http://a", "A", {}}, {"2", "Emby Server", "http://b", {}, {}}};
    {
        // Each block builds its own controller, because prefilling happens in the constructor.
        // With no active id, the first stored entry is used.
        LoginController c(&fake);
        EXPECT_EQ(c.serverAddress(), "http://a");
        EXPECT_EQ(c.selectedServerTitle(), "A");
    }
    fake.activeId = "2";
    {
        LoginController c(&fake);
        EXPECT_EQ(c.serverAddress(), "http://b");
        EXPECT_EQ(c.selectedServerTitle(), "Emby Server");
    }
    // Wins over the active id "2", which is still set. Constructing the controller also uses the
    // mode up, as the last check shows.
    fake.addServerMode = true;
    {
        LoginController c(&fake);
        EXPECT_EQ(c.serverAddress(), "");
        EXPECT_FALSE(c.hasSelectedServer());
        EXPECT_TRUE(c.showServerSelection()) << "servers are stored";
    }
    EXPECT_FALSE(fake.addServerMode) << "the mode is off afterwards";
}

// The page follows a server made active elsewhere (a switch from the user
// menu), but not the server set by its own probe or the picker's add mode.
TEST_F(LoginControllerTest, FollowsAServerMadeActiveElsewhere) {
    fake.stored = {{"1", "Emby Server", "http://a", "A", {}}, {"2", "Emby Server", "http://b", "B", {}}};
    fake.activeId = "2";
    auto &c = make();
    ASSERT_EQ(c.serverAddress(), "http://b");
    // Assigning the id notifies nobody; the signal on the next line is what the controller reacts
    // to.
    fake.activeId = "1";
    emit fake.activeServerChanged();
    EXPECT_EQ(c.serverAddress(), "http://a");
    EXPECT_EQ(c.selectedServerTitle(), "A");
    EXPECT_EQ(c.currentStep(), 0);

    // Add-server mode: no active server leaves the empty form alone.
    c.addServerRequested();
    // The form is checked only once the active id is gone, since that change is what could have
    // refilled it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !fake.activeId.has_value(); }, 30000));
    EXPECT_EQ(c.serverAddress(), "");
    EXPECT_FALSE(c.hasSelectedServer());
}

TEST_F(LoginControllerTest, LateListShowsTheSelectionAreaWithoutPrefilling) {
    auto &c = make();
    EXPECT_FALSE(c.showServerSelection());
    QSignalSpy spy(&c, &LoginController::changed);
    fake.stored = {{"1", "Emby Server", "http://a", {}, {}}};
    emit fake.serversChanged();
    // At least one notification is required; the exact number is left open.
    EXPECT_GE(spy.count(), 1);
    EXPECT_TRUE(c.showServerSelection());
    EXPECT_TRUE(c.hasStoredServers());
    EXPECT_EQ(c.serverAddress(), "");
}

TEST_F(LoginControllerTest, PickerPickConnectsSilently) {
    fake.stored = {{"1", "Emby Server", kAddr, {}, {}}, {"2", "Emby Server", "http://127.0.0.1:9", {}, {}}};
    fake.users = {{"1", "alice", true, {}}};
    auto &c = make();
    c.setServerAddress("typed");
    connectTo("http://127.0.0.1:7");  // leaves an error behind
    ASSERT_FALSE(c.errorMessage().isEmpty());

    // The pick makes server "2" active and fills in its address although the probe fails. The
    // ordinary connect that follows, to the same address, does report the failure.
    QCoro::waitFor(c.runServerPicked(fake.stored[1]));
    EXPECT_EQ(c.currentStep(), 0);
    EXPECT_EQ(c.serverAddress(), "http://127.0.0.1:9");
    EXPECT_EQ(c.errorMessage(), "") << "a silent connect reports nothing";
    EXPECT_EQ(fake.activeId, "2");
    connectTo(c.serverAddress());
    EXPECT_EQ(c.errorMessage(), "Cannot connect to server, please check the address");

    QCoro::waitFor(c.runServerPicked(fake.stored[0]));
    EXPECT_EQ(c.currentStep(), 1);
    EXPECT_EQ(c.selectedServerId(), "1");
}

// Connect pressed while the pick's silent probe runs: one probe, which now
// shows its spinner and its outcome; presses during it start nothing more.
TEST_F(LoginControllerTest, PickingThenConnectingRunsOneProbe) {
    const QString dead = "http://127.0.0.1:9";
    fake.stored = {{"1", "Emby Server", kAddr, {}, {}}, {"2", "Emby Server", dead, {}, {}}};
    auto &c = make();
    // Must come before the pick, so that the probe parks and the presses below fall while it runs.
    fake.hold({"connectToServer"});
    c.serverPicked("2");
    // The call is recorded when it starts, not when it is answered, so this returns while the
    // probe is still held. The 30000 ms is only an upper limit.
    ASSERT_TRUE(QTest::qWaitFor([&] { return fake.connects.size() == 1; }, 30000));
    c.connect();
    EXPECT_TRUE(c.isLoading()) << "the running probe now shows its spinner";
    c.connect();
    fake.release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !c.isLoading(); }, 30000));
    // A probe that should not happen gives no condition to wait for, so a fixed pause leaves time
    // for a surplus one to show up.
    QTest::qWait(200);
    EXPECT_EQ(fake.connects, QStringList{dead});
    EXPECT_EQ(c.errorMessage(), "Cannot connect to server, please check the address");

    // Connect on another address while a probe runs probes it afterwards.
    fake.hold({"connectToServer"});
    c.serverPicked("2");
    ASSERT_TRUE(QTest::qWaitFor([&] { return fake.connects.size() == 2; }, 30000));
    c.setServerAddress(kAddr);
    c.connect();
    EXPECT_EQ(fake.connects.size(), 2) << "not while the probe runs";
    fake.release();
    // Both conditions are needed: the count reaches 3 while the last probe may still be running,
    // and loading may be off before that probe has started.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !c.isLoading() && fake.connects.size() == 3; }, 30000));
    EXPECT_EQ(fake.connects, (QStringList{dead, dead, kAddr}));
}

TEST_F(LoginControllerTest, PickerAddServerEmptiesEverything) {
    fake.stored = {{"1", "Emby Server", kAddr, {}, {}}};
    fake.activeId = "1";
    fake.users = {{"1", "alice", true, {}}};
    auto &c = make();
    // Connecting first gives the test a selected server and a user list to see emptied.
    connectTo(kAddr);
    c.addServerRequested();
    EXPECT_EQ(c.currentStep(), 0);
    EXPECT_EQ(c.serverAddress(), "");
    EXPECT_FALSE(c.hasSelectedServer());
    EXPECT_TRUE(c.publicUsers().isEmpty());
    EXPECT_FALSE(fake.activeId.has_value());
    EXPECT_EQ(fake.clears, 1);
}

TEST_F(LoginControllerTest, TapsAreIgnoredWhileASignInRuns) {
    fake.users = {{"1", "alice", true, {}}, {"2", "bob", false, {}}};
    auto &c = make();
    connectTo(kAddr);
    c.showManualLogin();
    c.setUsername("alice");
    c.setPassword("secret");
    fake.hold({"login"});
    c.login();
    EXPECT_TRUE(c.isLoading());
    // Bob has no password, so a tap that was not ignored would sign him in at once and appear as a
    // second login.
    c.selectPublicUser(1);
    c.login();
    fake.release();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !c.isLoading(); }, 30000));
    EXPECT_EQ(fake.logins.size(), 1);
    EXPECT_FALSE(c.hasSelectedUser());
}

TEST_F(LoginControllerTest, APageThatGoesAwayMidConnectIsLeftAlone) {
    fake.hold({"connectToServer"});
    fake.users = {{"1", "alice", true, {}}};
    auto &c = make();
    c.setServerAddress(kAddr);
    c.connect();
    // Destroys the controller while its probe is still held; the reference c must not be used
    // after this.
    controller.reset();
    fake.release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return fake.connected; }, 30000)) << "the probe answered";
    // Runs whatever the answer queued, so that a late attempt to store the server would happen
    // before the check.
    QCoreApplication::processEvents();
    EXPECT_EQ(fake.stored.size(), 0) << "the page was gone when the probe answered";
}

} // namespace
