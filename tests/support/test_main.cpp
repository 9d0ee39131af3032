#include "core/danmu_api/danmu_api_service.h"
#include "core/providers/danmu_api_service_provider.h"
#include "core/settings/danmaku_settings.h"
#include "core/utils/program_exit.h"
#include "support/app_fixture.h"
#include "support/leak_check.h"
#include "support/leak_plants.h"
#include "support/own_x_server.h"
#include "support/wait_until.h"

#include <QGuiApplication>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

#include <gtest/gtest.h>

#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(NoxaPlugin)

// A test that ends with a request of the client (or of a comment site) still
// in flight leaves a coroutine suspended on a reply that may never finish:
// once the test's client is gone, nothing resumes it. That is a leak in the
// sanitized run and, worse, a count that the next test's fixture waits on in
// vain. Each test is given a while to let its requests end after its fixture
// is gone; one that leaves any behind is named and fails the run.
class RequestsEndWithTheirTest : public ::testing::EmptyTestEventListener {
public:
    bool failed() const { return m_failed; }

private:
    static int inFlight() { return noxa::test::requestsInFlightOfAnyClient(); }
    void OnTestStart(const ::testing::TestInfo &) override { m_before = inFlight(); }
    void OnTestEnd(const ::testing::TestInfo &test) override {
        if (noxa::testing::waitUntil([this] { return inFlight() <= m_before; }, 30000))
            return;
        std::fprintf(stderr, "\n==noxa== %s.%s left request(s) in flight when it ended: %s (%d in all before it)\n",
                     test.test_suite_name(), test.name(), noxa::test::requestsInFlightByKind().c_str(), m_before);
        m_failed = true;
    }
    int m_before = 0;
    bool m_failed = false;
};

// One GUI application per test binary: QML, images and GL items need it, and
// pure logic tests lose nothing by having it. Settings and data folders point
// at a test location so no test touches the user's files.
namespace {
int runTests(int argc, char **argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // CTest lists the tests before it runs them: no application, no display.
    if (GTEST_FLAG_GET(list_tests))
        return RUN_ALL_TESTS();
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    QQuickStyle::setStyle(QStringLiteral("Basic")); // as the program uses
    QGuiApplication app(argc, argv);
    QGuiApplication::setOrganizationName(QStringLiteral("NoxaTests"));
    QGuiApplication::setApplicationName(QStringLiteral("noxa-tests"));
    // The program's own stores (subtitle look, shortcuts, ...) are plain
    // QSettings. Each test process gets a folder of its own for them: in the
    // shared test location one process's slider change became another's
    // starting value, depending on the order the suite happened to run in.
    QTemporaryDir userSettingsDir;
    for (const auto format : {QSettings::NativeFormat, QSettings::IniFormat})
        QSettings::setPath(format, QSettings::UserScope, userSettingsDir.path());
    // A player page matches comments once its media is open; in tests the
    // program's registry has no sites, so nothing ever leaves this machine.
    // Tests that match against stand-ins hand in their own registry.
    noxa::overrideDanmuApiServiceProvider(std::make_shared<noxa::DanmuApiService>());
    // Comments start switched off, so a player test sees only its own toasts;
    // comment tests install a fresh store where they are on.
    QTemporaryDir settingsDir;
    auto danmakuStore = std::make_shared<QSettings>(settingsDir.filePath(QStringLiteral("danmaku.ini")),
                                                    QSettings::IniFormat);
    noxa::DanmakuSettings::setStore(danmakuStore);
    noxa::DanmakuSettings::setEnabled(false);
    auto *requests = new RequestsEndWithTheirTest; // owned by the listeners' list
    ::testing::UnitTest::GetInstance()->listeners().Append(requests);
    int rc = RUN_ALL_TESTS();
    if (rc == 0 && requests->failed())
        rc = 1;
    // A wait the program counts as under way (a clock's delay, a secure-store
    // job) and that never ended is a coroutine left suspended at exit. The
    // leaving token still holds its frame, so the leak check cannot see it:
    // it is named here instead, once the loop has had its chance to end it.
    if (!noxa::testing::waitUntil([] { return noxa::ProgramExit::workUnderWay() == 0; }, 30000)) {
        std::fprintf(stderr, "\n==noxa== %d wait(s) of the program still under way when the tests ended\n",
                     noxa::ProgramExit::workUnderWay());
        if (rc == 0)
            rc = 1;
    }
    // Leaks planted to show the leak check at work (leak_plants.h).
    if (const QByteArray plants = qgetenv("NOXA_TEST_PLANT_LEAKS"); !plants.isEmpty())
        noxa::test::plantLeaks(plants);
    return rc;
}

bool listsTests(int argc, char **argv) {
    for (int i = 1; i < argc; ++i)
        if (qstrcmp(argv[i], "--gtest_list_tests") == 0)
            return true;
    return false;
}

// The X server CTest handed this test for its whole run, ":N", when the test
// script gave it a pool of them (the resource group "xserver", whose ids are
// display numbers: CTEST_RESOURCE_GROUP_0_XSERVER="id:N,slots:1").
QByteArray assignedDisplay() {
    if (qgetenv("CTEST_RESOURCE_GROUP_0") != "xserver")
        return {};
    for (const QByteArray &part : qgetenv("CTEST_RESOURCE_GROUP_0_XSERVER").split(','))
        if (part.startsWith("id:") && part.size() > 3)
            return ':' + part.mid(3);
    return {};
}
} // namespace

int main(int argc, char **argv) {
    // CTest asks for the X platform on an X server no other test uses
    // meanwhile (NOXA_TEST_X_SERVER=own): on one server shared by the suite
    // another test's window could take this one's keyboard focus. The test
    // script's pool serves one at once; otherwise the process starts its own.
    std::unique_ptr<noxa::test::OwnXServer> xserver;
    if (qgetenv("NOXA_TEST_X_SERVER") == "own" && !listsTests(argc, argv)) {
        QByteArray display = assignedDisplay();
        if (display.isEmpty()) {
            xserver = std::make_unique<noxa::test::OwnXServer>();
            display = xserver->display();
            if (display.isEmpty()) {
                std::fprintf(stderr, "no X server of its own for the test: %s\n", qPrintable(xserver->error()));
                return 1;
            }
        }
        qputenv("DISPLAY", display);
        qputenv("QT_QPA_PLATFORM", "xcb");
    }
    const int rc = runTests(argc, argv);
    xserver.reset();
    // Under AddressSanitizer the leak check runs here, with the application
    // gone: only leaks this program made fail the run.
    if (noxa::test::reportOwnLeaks())
        return rc == 0 ? 1 : rc;
    return rc;
}
