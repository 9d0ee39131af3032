/*
 * Runs the user switcher and the server switch inside a full AppScope against a fake media server,
 * and checks who is signed in afterwards. The fixture stores the server, makes it active, connects
 * and signs in, in that order, so its tests begin with a live session. User switches go on in the
 * background: a test picks a row or submits a password, then turns the event loop until a signal
 * or flag shows the end. Server switches are tasks that awaitTask runs to their result. The last
 * test uses no scope and hands the controller its services as lambdas.
 */
#include "core/api/emby_api.h"
#include "core/providers/add_server_mode_provider.h"
#include "modules/server/providers/server_providers.h"
#include "modules/server/providers/user_provider.h"
#include "shared/widgets/shell_services.h"
#include "shared/widgets/user_switch_controller.h"

#include "support/app_fixture.h"
#include "support/coro_wait.h"
#include "support/emby_fixtures.h"
#include "support/fake_emby_server.h"
#include "support/wait_until.h"

#include <QSignalSpy>
#include <QTimer>
#include <QCoroTimer>
#include <gtest/gtest.h>

using namespace noxa;
using noxa::test::awaitTask;

namespace {

// The stand-in server stored, active and signed in as alice.
class UserMenuFlowTest : public ::testing::Test {
protected:
    // makeScope has to come before addServer, since scope() is null until then. A failed ASSERT in
    // SetUp makes gtest skip the test body, so no test runs without the session.
    void SetUp() override {
        server.installFixtures();
        fixture.makeScope();
        serverId = addServer(server.baseUrl(), 1001);
        awaitTask(scope()->activeServer()->setActiveServer(serverId));
        ASSERT_TRUE(awaitTask(scope()->server()->connectToServer(server.baseUrl())));
        ASSERT_TRUE(awaitTask(scope()->user()->login(test::fixtures::kUserName, test::fixtures::kPassword)));
    }
    // Borrowed: the fixture owns the scope, and another makeScope would replace it.
    AppScope *scope() const { return fixture.scope.get(); }
    // Returns the id of the stored record, the one setActiveServer and switchServerTask are given
    // here. Each server in a test gets its own number.
    QString addServer(const QString &url, qint64 id) {
        return awaitTask(scope()->serverConfigs()->addServer(ServerConfig::initial(url, id))).id;
    }
    // fetch() returns before the list is there, hence the wait. A timeout fails the test but still
    // returns the controller. Each call fetches anew, so isCurrent fits the user signed in at that
    // moment.
    std::unique_ptr<UserSwitchController> controller() {
        auto c = std::make_unique<UserSwitchController>(UserSwitchController::servicesOf(scope()));
        c->fetch();
        EXPECT_TRUE(noxa::testing::waitUntil([&] { return !c->loading(); }, 30000));
        return c;
    }
    // Rows are found by name, so the tests don't depend on the order of the server's list. The -1
    // for an unknown name is not a valid index for QList::at.
    static int indexOf(const UserSwitchController &c, const QString &name) {
        const QVariantList users = c.users();
        for (int i = 0; i < users.size(); ++i)
            if (users.at(i).toMap().value("name").toString() == name)
                return i;
        return -1;
    }

    // Declared before the fixture and so destroyed after it: closing the scope waits for open
    // requests, and the server must still be there to answer them.
    test::FakeEmbyServer server;
    test::ScopeFixture fixture;
    QString serverId;
};

TEST_F(UserMenuFlowTest, ListMarksTheCurrentUserWhoCannotBePicked) {
    auto c = controller();
    ASSERT_EQ(c->users().size(), 2);
    const QVariantMap alice = c->users().at(indexOf(*c, test::fixtures::kUserName)).toMap();
    EXPECT_TRUE(alice.value("isCurrent").toBool());
    EXPECT_FALSE(c->users().at(indexOf(*c, "bob")).toMap().value("isCurrent").toBool());
    // The keys and the remote start on the first user who can be picked.
    EXPECT_EQ(c->startRow(), indexOf(*c, "bob"));
    // Checked straight after the call, with no event loop between: picking the current user is
    // turned down inside select() itself.
    c->select(indexOf(*c, test::fixtures::kUserName));
    EXPECT_FALSE(c->hasSelection());
    EXPECT_FALSE(c->loggingIn());
    EXPECT_EQ(scope()->user()->userName(), test::fixtures::kUserName);
}

TEST_F(UserMenuFlowTest, UserWithoutPasswordIsSignedInAtOnce) {
    auto c = controller();
    // Both spies are attached before select(), or an early signal would be missed.
    QSignalSpy switched(c.get(), &UserSwitchController::switched);
    QSignalSpy signedOut(scope()->user(), &UserNotifier::signedOut);
    c->select(indexOf(*c, "bob"));
    ASSERT_TRUE(noxa::testing::waitUntil([&] { return switched.count() == 1; }, 30000));
    EXPECT_EQ(signedOut.count(), 1) << "the old user is signed out first";
    EXPECT_TRUE(scope()->user()->isLoggedIn());
    EXPECT_EQ(scope()->user()->userName(), "bob");
}

TEST_F(UserMenuFlowTest, WrongPasswordLeavesTheProgramSignedOutAndSaysWhy) {
    auto c = controller();
    QSignalSpy switched(c.get(), &UserSwitchController::switched);
    // Picking alice's own row does nothing, so sign in as bob first.
    c->select(indexOf(*c, "bob"));
    ASSERT_TRUE(noxa::testing::waitUntil([&] { return switched.count() == 1; }, 30000));
    // The first list was taken while alice was current, so her row could not be picked from it.
    // The spy watched the controller replaced here, which is why the next wait looks at
    // loggingIn().
    c = controller();
    c->select(indexOf(*c, test::fixtures::kUserName));
    ASSERT_TRUE(c->hasSelection());
    EXPECT_EQ(c->selectedUserName(), test::fixtures::kUserName);
    c->submitPassword("wrong");
    ASSERT_TRUE(noxa::testing::waitUntil([&] { return !c->loggingIn(); }, 30000));
    EXPECT_FALSE(c->error().isEmpty());
    // The text is meant for the user, so no exception's type name may show through.
    EXPECT_FALSE(c->error().contains("Exception"));
    // bob was signed out before the attempt, and a failed sign-in does not bring his session back.
    EXPECT_FALSE(scope()->user()->isLoggedIn());

    c->clearSelection();
    EXPECT_FALSE(c->hasSelection());
    EXPECT_TRUE(c->error().isEmpty());
}

TEST_F(UserMenuFlowTest, UnreachableUserListSaysSo) {
    // Must precede controller(), which already fetches. Only the client's address changes; the
    // stored server and the session stay as they were.
    scope()->embyApi()->updateServerUrl("http://127.0.0.1:9");
    auto c = controller();
    EXPECT_TRUE(c->users().isEmpty());
    EXPECT_EQ(c->error(), "Failed to get user list");
}

TEST_F(UserMenuFlowTest, SwitchingServerSignsOutAndActivatesTheNewOne) {
    test::FakeEmbyServer other;
    other.installFixtures();
    const QString otherId = addServer(other.baseUrl(), 2002);
    auto *shell = scope()->shell();

    // The server that was active when the picker opened: nothing happens.
    EXPECT_FALSE(awaitTask(shell->switchServerTask(serverId, serverId)));
    EXPECT_TRUE(scope()->user()->isLoggedIn());

    // The second argument is the server that was active when the picker opened. It differs from
    // the target here, so the switch goes ahead.
    EXPECT_TRUE(awaitTask(shell->switchServerTask(otherId, serverId)));
    EXPECT_FALSE(scope()->user()->isLoggedIn());
    EXPECT_EQ(shell->activeServerId(), otherId);
    // The client has to follow the active id, or requests would still go to the old server.
    EXPECT_EQ(scope()->embyApi()->baseUrl, other.baseUrl());
}

// A failed switch must cost the user nothing: both the session and the active server are checked,
// since losing either one would strand them.
TEST_F(UserMenuFlowTest, UnreachableServerChangesNothing) {
    const QString deadId = addServer("http://127.0.0.1:9", 3003);
    EXPECT_FALSE(awaitTask(scope()->shell()->switchServerTask(deadId, serverId)));
    EXPECT_TRUE(scope()->user()->isLoggedIn());
    EXPECT_EQ(scope()->shell()->activeServerId(), serverId);
}

TEST_F(UserMenuFlowTest, AddingAServerForgetsTheActiveOneAndSignsOut) {
    awaitTask(scope()->shell()->addNewServerTask());
    EXPECT_TRUE(scope()->addServerMode()->value());
    EXPECT_TRUE(scope()->shell()->activeServerId().isEmpty());
    EXPECT_FALSE(scope()->user()->isLoggedIn());
}

// Keeps the first sign-in open while the password is submitted again, which a real server's timing
// could not guarantee.
TEST(UserSwitchController, EnterWhileSigningInStartsNoSecondSignIn) {
    int logins = 0;
    bool release = false;
    UserSwitchController::Services services;
    services.publicUsers = []() -> QCoro::Task<QList<PublicUser>> {
        co_return QList<PublicUser>{PublicUser{"u1", "carol", true, std::nullopt}};
    };
    // An empty id matches no user in the list, so carol's row can be picked.
    services.currentUserId = [] { return QString(); };
    services.logout = []() -> QCoro::Task<> { co_return; };
    // The coroutine reaches logins and release through references, so it must end before the
    // test's locals go. The wait after release is set sees to that.
    services.login = [&](QString, QString) -> QCoro::Task<bool> {
        ++logins;
        // Awaiting a short timer gives control back to the event loop; a blocking loop would keep
        // the test from ever setting release.
        while (!release) {
            QTimer tick;
            tick.setSingleShot(true);
            tick.start(5);
            co_await tick;
        }
        co_return true;
    };
    UserSwitchController c(services);
    c.fetch();
    ASSERT_TRUE(noxa::testing::waitUntil([&] { return !c.loading(); }));
    c.select(0);
    c.submitPassword("pw");
    c.submitPassword("pw");
    // Waits for at least one, not exactly one, so that a second sign-in shows up in the final
    // count instead of as a timeout here.
    ASSERT_TRUE(noxa::testing::waitUntil([&] { return logins >= 1; }));
    EXPECT_TRUE(c.loggingIn());
    release = true;
    ASSERT_TRUE(noxa::testing::waitUntil([&] { return !c.loggingIn(); }));
    EXPECT_EQ(logins, 1);
}

} // namespace
