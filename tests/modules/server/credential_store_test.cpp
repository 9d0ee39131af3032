#include "modules/server/services/credential_store.h"

#include "core/utils/program_exit.h"
#include "support/coro_wait.h"
#include "support/log_capture.h"
#include "support/wait_until.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace noxa;
using noxa::test::awaitTask;

namespace {

const char *kChildMode = "NOXA_KEYRING_CHILD";

// Runs this test binary again, filtered to `filter`, in one of four
// settings: "keyring", a private D-Bus session where a fresh
// gnome-keyring-daemon serves the secrets; "none", a session bus address that
// leads nowhere (no secret service at all); "broken", a private session where
// the secret service can be activated but its program fails to start (a
// keyring package installed without a session for it to run in); "silent", a
// private session where the test itself serves the secrets (SilentSecrets).
int runInPrivateSession(const QString &filter, const QString &mode) {
    QTemporaryDir home;
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", home.path());
    env.insert("XDG_RUNTIME_DIR", home.path());
    env.insert("XDG_DATA_HOME", home.filePath("data"));
    env.insert(kChildMode, mode);
    env.remove("DBUS_SESSION_BUS_ADDRESS");
    if (mode == QLatin1String("none"))
        env.insert("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + home.filePath("no-bus"));
    p.setProcessEnvironment(env);
    if (mode == QLatin1String("keyring")) {
        p.start("dbus-run-session",
                {"--", "sh", "-c",
                 "printf pw | gnome-keyring-daemon --unlock --components=secrets >/dev/null 2>&1; "
                 "exec \"$0\" --gtest_filter=\"$1\"",
                 QCoreApplication::applicationFilePath(), filter});
    } else if (mode == QLatin1String("silent")) {
        p.start("dbus-run-session", {"--", QCoreApplication::applicationFilePath(), "--gtest_filter=" + filter});
    } else if (mode == QLatin1String("broken")) {
        QDir(home.path()).mkpath("services");
        QFile service(home.filePath("services/secrets.service"));
        service.open(QIODevice::WriteOnly);
        service.write("[D-BUS Service]\nName=org.freedesktop.secrets\nExec=/bin/false\n");
        service.close();
        QFile config(home.filePath("session.conf"));
        config.open(QIODevice::WriteOnly);
        config.write("<busconfig><type>session</type><listen>unix:tmpdir=" + home.path().toUtf8() +
                     "</listen><servicedir>" + home.filePath("services").toUtf8() +
                     "</servicedir><policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
                     "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>");
        config.close();
        p.start("dbus-run-session", {"--config-file=" + home.filePath("session.conf"), "--",
                                     QCoreApplication::applicationFilePath(), "--gtest_filter=" + filter});
    } else {
        p.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=" + filter});
    }
    if (!p.waitForFinished(20000)) {
        p.kill();
        p.waitForFinished();
        return -1;
    }
    const QByteArray out = p.readAllStandardOutput();
    if (p.exitCode() != 0 || !out.contains("[       OK ] KeychainChild."))
        std::fprintf(stderr, "%s\n%s\n", out.constData(), p.readAllStandardError().constData());
    if (!out.contains("[       OK ] KeychainChild.") || out.contains("[  SKIPPED ]"))
        return -2;
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

bool haveTools(bool keyring) {
    return !QStandardPaths::findExecutable("dbus-run-session").isEmpty() &&
           (!keyring || !QStandardPaths::findExecutable("gnome-keyring-daemon").isEmpty());
}

} // namespace

TEST(CredentialStoreTest, InMemoryStoreRoundTrips) {
    InMemoryCredentialStore store;
    EXPECT_EQ(awaitTask(store.read("s")), std::nullopt);
    awaitTask(store.write("s", "t"));
    EXPECT_EQ(awaitTask(store.read("s")), QStringLiteral("t"));
    awaitTask(store.remove("s"));
    EXPECT_EQ(awaitTask(store.read("s")), std::nullopt);
}

TEST(CredentialStoreTest, RealSecretServiceKeepsTokens) {
    if (!haveTools(true))
        GTEST_SKIP() << "dbus-run-session or gnome-keyring-daemon missing";
    EXPECT_EQ(runInPrivateSession("KeychainChild.RealStore", "keyring"), 0);
}

TEST(CredentialStoreTest, WithoutSecretServiceTokensStayInMemory) {
    EXPECT_EQ(runInPrivateSession("KeychainChild.NoSecretService", "none"), 0);
}

// A keyring that can be activated but never starts must not stop a sign-in
// with a raw D-Bus text: the token stays in memory for the run, as with none.
TEST(CredentialStoreTest, ASecretServiceThatFailsToStartMeansNone) {
    if (!haveTools(false))
        GTEST_SKIP() << "dbus-run-session missing";
    EXPECT_EQ(runInPrivateSession("KeychainChild.NoSecretService", "broken"), 0);
}

// Leaving the program ends a wait on the store at once, whatever the store
// does, even one that never answers; the job itself is left to finish (the
// store may still call back into it), and leaving waits for that, within its
// bound, before the program goes.
TEST(CredentialStoreTest, LeavingEndsAWaitOnTheStore) {
    EXPECT_EQ(runInPrivateSession("KeychainChild.Leaving", "none"), 0);
    if (haveTools(true)) {
        EXPECT_EQ(runInPrivateSession("KeychainChild.Leaving", "keyring"), 0);
    }
    if (haveTools(false)) {
        EXPECT_EQ(runInPrivateSession("KeychainChild.LeavingASilentStore", "silent"), 0);
    }
}

// The halves that run inside the private session.
TEST(KeychainChild, RealStore) {
    if (qEnvironmentVariable(kChildMode) != QLatin1String("keyring"))
        GTEST_SKIP() << "runs only inside the private session";
    const QString key = QStringLiteral("server-%1").arg(QCoreApplication::applicationPid());
    {
        KeychainCredentialStore store(QStringLiteral("NoxaTest"));
        EXPECT_EQ(awaitTask(store.read(key)), std::nullopt);
        awaitTask(store.write(key, QStringLiteral("tok-1")));
        EXPECT_FALSE(store.usingMemoryFallback());
    }
    // A second store object (a restart) finds it in the keyring.
    KeychainCredentialStore again(QStringLiteral("NoxaTest"));
    EXPECT_EQ(awaitTask(again.read(key)), QStringLiteral("tok-1"));
    awaitTask(again.remove(key));
    EXPECT_EQ(awaitTask(again.read(key)), std::nullopt);
    EXPECT_FALSE(again.usingMemoryFallback());
}

TEST(KeychainChild, NoSecretService) {
    if (qEnvironmentVariable(kChildMode) != QLatin1String("none")
        && qEnvironmentVariable(kChildMode) != QLatin1String("broken"))
        GTEST_SKIP() << "runs only inside the private session";
    test::LogCapture logs;
    KeychainCredentialStore store(QStringLiteral("NoxaTest"));
    awaitTask(store.write("s", "tok"));
    EXPECT_TRUE(store.usingMemoryFallback());
    EXPECT_EQ(awaitTask(store.read("s")), QStringLiteral("tok"));
    EXPECT_EQ(logs.count(QStringLiteral("系统凭据存储不可用")), 1);
    for (const auto &line : logs.lines)
        EXPECT_FALSE(line.contains("tok"));
}

namespace {
QCoro::Task<> writeInto(CredentialStore *store, std::optional<QString> *outcome) {
    try {
        co_await store->write(QStringLiteral("s"), QStringLiteral("tok"));
        *outcome = QStringLiteral("stored");
    } catch (const CredentialStoreError &e) {
        *outcome = QStringLiteral("refused: ") + e.message();
    }
}
} // namespace

TEST(KeychainChild, Leaving) {
    if (qEnvironmentVariable(kChildMode) != QLatin1String("none")
        && qEnvironmentVariable(kChildMode) != QLatin1String("keyring"))
        GTEST_SKIP() << "runs only inside the private session";
    KeychainCredentialStore store(QStringLiteral("NoxaTest"));
    std::optional<QString> outcome;
    writeInto(&store, &outcome);
    ASSERT_FALSE(outcome.has_value()) << outcome->toStdString();
    ProgramExit::begin();
    ASSERT_TRUE(noxa::testing::waitUntil([&] { return outcome.has_value(); }));
    EXPECT_TRUE(outcome->startsWith(QStringLiteral("refused"))) << outcome->toStdString();
    // Leaving says nothing about the store.
    EXPECT_FALSE(store.usingMemoryFallback());
    EXPECT_TRUE(ProgramExit::settle());
    EXPECT_EQ(ProgramExit::workUnderWay(), 0);
    // Asked afterwards: refused at once.
    EXPECT_THROW(awaitTask(store.read(QStringLiteral("s"))), CredentialStoreError);
    ProgramExit::resetForTesting();
}

namespace {
// A secret service that takes every call and answers none until told.
class SilentSecrets : public QDBusVirtualObject {
public:
    SilentSecrets() {
        QDBusConnection bus = QDBusConnection::sessionBus();
        registered = bus.registerService(QStringLiteral("org.freedesktop.secrets")) &&
                     bus.registerVirtualObject(QStringLiteral("/org/freedesktop/secrets"), this,
                                               QDBusConnection::SubPath);
    }
    ~SilentSecrets() override { QDBusConnection::sessionBus().unregisterObject(QStringLiteral("/org/freedesktop/secrets")); }
    bool handleMessage(const QDBusMessage &message, const QDBusConnection &) override {
        held.append(message);
        if (refusing)
            refuseAll();
        return true;
    }
    QString introspect(const QString &) const override { return {}; }
    // Every call, held or to come, fails from now on.
    void refuseAll() {
        refusing = true;
        for (const QDBusMessage &m : std::exchange(held, {}))
            QDBusConnection::sessionBus().send(m.createErrorReply(QDBusError::Failed, QStringLiteral("closed")));
    }
    bool registered = false;
    bool refusing = false;
    QList<QDBusMessage> held;
};
} // namespace

TEST(KeychainChild, LeavingASilentStore) {
    if (qEnvironmentVariable(kChildMode) != QLatin1String("silent"))
        GTEST_SKIP() << "runs only inside the private session";
    SilentSecrets secrets;
    ASSERT_TRUE(secrets.registered);
    KeychainCredentialStore store(QStringLiteral("NoxaTest"));
    std::optional<QString> outcome;
    writeInto(&store, &outcome);
    // The store has the call and keeps it.
    ASSERT_TRUE(noxa::testing::waitUntil([&] { return !secrets.held.isEmpty(); }));
    ASSERT_FALSE(outcome.has_value());
    ProgramExit::begin();
    ASSERT_TRUE(noxa::testing::waitUntil([&] { return outcome.has_value(); }));
    EXPECT_TRUE(outcome->startsWith(QStringLiteral("refused"))) << outcome->toStdString();
    // The job still waits for the store: leaving comes back by its bound.
    EXPECT_FALSE(ProgramExit::settle(std::chrono::milliseconds(50)));
    EXPECT_EQ(ProgramExit::workUnderWay(), 1);
    // Once the store answers, the abandoned job ends and goes by itself.
    secrets.refuseAll();
    EXPECT_TRUE(ProgramExit::settle());
    EXPECT_EQ(ProgramExit::workUnderWay(), 0);
    ProgramExit::resetForTesting();
}
