#include "app/startup.h"
#include "core/logging/app_logger.h"
#include "core/providers/app_scope.h"
#include "core/shortcuts/app_shortcut_manager.h"
#include "core/theme/app_theme.h"
#include "core/utils/responsive_utils.h"
#include "support/app_fixture.h"

#include <QDir>
#include <QFile>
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
                                                 "probes", "notices"}));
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

// The cache holds nothing the server does not: a bad database file never
// keeps the window away. A damaged file is moved aside (kept, with a time
// stamp) and a fresh cache starts; a folder in its place or a data folder
// that cannot be made leaves the cache in memory, and the user is told once.
TEST_F(StartupTest, ABadCacheDatabaseNeverEndsStartUp) {
    struct Case {
        const char *name;
        std::function<void(const QString &dbPath)> spoil;
        bool keptAside;
        bool inMemory;
    };
    const Case cases[] = {
        {"garbage file", [](const QString &db) {
             QDir().mkpath(QFileInfo(db).absolutePath());
             QFile f(db);
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
             f.write(QByteArray(8192, 'x'));
         }, true, false},
        {"folder in its place", [](const QString &db) { QDir().mkpath(db); }, false, true},
        {"data folder is a file", [](const QString &db) {
             QFile f(QFileInfo(db).absolutePath());
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
         }, false, true},
    };
    int round = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString dir = fixture.dir.filePath(QStringLiteral("case%1/data").arg(++round));
        QDir().mkpath(QFileInfo(dir).absolutePath());
        const QString db = dir + QStringLiteral("/noxa_cache.sqlite");
        c.spoil(db);
        auto startup = std::make_unique<Startup>(StartupOptions{fixture.settings, db, fixture.clock, false});
        ASSERT_TRUE(startup->run()) << log.join('\n').toStdString();
        EXPECT_TRUE(startup->view()->rootObject()->findChild<QQuickItem *>("loginPage"));
        EXPECT_EQ(startup->database()->isInMemory(), c.inMemory);
        const QStringList aside = QDir(dir).entryList({QStringLiteral("noxa_cache.sqlite.broken-*")},
                                                      QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
        EXPECT_EQ(aside.size(), c.keptAside ? 1 : 0);
        if (c.keptAside)
            EXPECT_TRUE(QFileInfo(db).isFile()) << "a fresh cache file";
        // Told once, and only when something cannot be saved.
        const bool told = std::any_of(startup->notices().begin(), startup->notices().end(),
                                      [&](const auto &n) { return n.second.contains(QFileInfo(db).absolutePath()); });
        EXPECT_EQ(told, c.inMemory);
        startup.reset();
        AppShortcutManager::instance().dispose();
    }
}

TEST_F(StartupTest, UnwritableSettingsStillStartAndAreNamed) {
    QFile blocker(fixture.dir.filePath(QStringLiteral("config")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    auto settings = std::make_shared<QSettings>(fixture.dir.filePath(QStringLiteral("config/Noxa.conf")),
                                                QSettings::IniFormat);
    Startup startup(StartupOptions{settings, fixture.dir.filePath(QStringLiteral("noxa_cache.sqlite")), fixture.clock, false});
    ASSERT_TRUE(startup.run());
    EXPECT_TRUE(startup.view()->rootObject()->findChild<QQuickItem *>("loginPage"));
    ASSERT_EQ(startup.notices().size(), 1);
    EXPECT_TRUE(startup.notices()[0].second.contains(fixture.dir.filePath(QStringLiteral("config"))));
}

TEST_F(StartupTest, WindowShowsOnlyOnceStartUpIsThrough) {
    Startup startup(StartupOptions{fixture.settings, fixture.dir.filePath("noxa_cache.sqlite"), fixture.clock, true});
    ASSERT_TRUE(startup.run());
    EXPECT_FALSE(startup.view()->isVisible()) << "no step may run the event loop and show it early";
    QTRY_VERIFY_WITH_TIMEOUT(startup.view()->isVisible(), 3000);
}
