#include "app/startup.h"
#include "core/logging/app_logger.h"
#include "core/providers/app_scope.h"
#include "core/shortcuts/app_shortcut_manager.h"
#include "core/theme/app_theme.h"
#include "core/utils/responsive_utils.h"
#include "support/app_fixture.h"

#include <QFileInfo>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>

#include <gtest/gtest.h>

using namespace noxa;

namespace {

class StartupTest : public ::testing::Test {
protected:
    void SetUp() override {
        AppLogger::setOutputForTesting([this](const QString &line) { log << line; });
    }
    void TearDown() override {
        AppLogger::setOutputForTesting({});
        AppShortcutManager::instance().dispose();
        ResponsiveUtils::setCurrentLayoutMode(QStringLiteral("auto"));
        AppTheme::instance()->setTvMode(false);
    }
    std::unique_ptr<Startup> start() {
        auto startup = std::make_unique<Startup>(StartupOptions{
            fixture.settings, fixture.dir.filePath("data/noxa_cache.sqlite"), fixture.clock, false});
        ran = startup->run();
        return startup;
    }

    test::ScopeFixture fixture;
    QStringList log;
    bool ran = false;
};

} // namespace

TEST(RunGuardedTest, StopsAtTheFirstFailingStepAndLogsIt) {
    QStringList log;
    AppLogger::setOutputForTesting([&](const QString &line) { log << line; });
    QStringList ran, completed;
    const bool ok = runGuarded({{"a", [&] { ran << "a"; }},
                                {"b", [&] { throw std::runtime_error("disk on fire"); }},
                                {"c", [&] { ran << "c"; }}},
                               &completed);
    AppLogger::setOutputForTesting({});
    EXPECT_FALSE(ok);
    EXPECT_EQ(ran, QStringList{"a"});
    EXPECT_EQ(completed, QStringList{"a"});
    ASSERT_EQ(log.size(), 1);
    EXPECT_TRUE(log[0].contains("[General] Uncaught error in zone | ERROR: b: disk on fire (startup.cpp:"));
}

TEST_F(StartupTest, RunsEveryStepInOrderQuietly) {
    const auto startup = start();
    ASSERT_TRUE(ran) << log.join('\n').toStdString();
    EXPECT_EQ(startup->completed(), (QStringList{"loggers", "window manager", "media engine", "shortcut manager",
                                                 "cache database", "key-value store", "layout mode", "window", "root",
                                                 "probes"}));
    EXPECT_TRUE(log.isEmpty()) << "start-up prints nothing: " << log.join('\n').toStdString();
    EXPECT_TRUE(AppLogger::isInitialized());
    EXPECT_TRUE(AppShortcutManager::instance().isInitialized());
    EXPECT_TRUE(QFileInfo::exists(fixture.dir.filePath("data/noxa_cache.sqlite"))) << "the probe opened the file";

    // The window is prepared as the program shows it, with the login page.
    QQuickView *view = startup->view();
    EXPECT_EQ(view->title(), "Noxa");
    EXPECT_EQ(view->size(), QSize(1280, 800));
    EXPECT_EQ(view->color(), QColor(Qt::black));
    const QPoint offset = view->geometry().center() - view->screen()->availableGeometry().center();
    EXPECT_LE(offset.manhattanLength(), 2) << "centred on the screen";
    EXPECT_EQ(AppScope::current(), startup->scope());
    EXPECT_TRUE(view->rootObject()->findChild<QQuickItem *>("loginPage"));
    EXPECT_FALSE(startup->scope()->tvMode());
    EXPECT_EQ(ResponsiveUtils::currentLayoutMode(), "auto");
}

TEST_F(StartupTest, StoredLayoutModeIsReadBeforeTheFirstPage) {
    const std::pair<const char *, bool> cases[] = {{"tv", true}, {"desktop", false}, {"", false}};
    for (auto [stored, tv] : cases) {
        SCOPED_TRACE(stored);
        fixture.settings->setValue("layout_mode", stored);
        const auto startup = start();
        ASSERT_TRUE(ran);
        EXPECT_EQ(ResponsiveUtils::currentLayoutMode(), QString::fromLatin1(stored)) << "an empty mode stays empty";
        EXPECT_EQ(startup->scope()->tvMode(), tv);
        EXPECT_EQ(AppTheme::instance()->tv(), tv);
        EXPECT_EQ(AppTheme::instance()->textScale(), tv ? 1.5 : 1.0);
    }
}

TEST_F(StartupTest, UnopenableDatabaseEndsStartUp) {
    QDir().mkpath(fixture.dir.filePath("data/noxa_cache.sqlite")); // a folder where the file belongs
    const auto startup = start();
    EXPECT_FALSE(ran);
    EXPECT_EQ(startup->completed().last(), "root");
    EXPECT_FALSE(startup->view()->isVisible());
    ASSERT_EQ(log.size(), 1);
    EXPECT_TRUE(log[0].contains("Uncaught error in zone | ERROR: probes: cache database: "));
}

TEST_F(StartupTest, WindowShowsOnlyOnceStartUpIsThrough) {
    Startup startup(StartupOptions{fixture.settings, fixture.dir.filePath("noxa_cache.sqlite"), fixture.clock, true});
    ASSERT_TRUE(startup.run());
    EXPECT_FALSE(startup.view()->isVisible()) << "no step may run the event loop and show it early";
    QTRY_VERIFY_WITH_TIMEOUT(startup.view()->isVisible(), 3000);
}
