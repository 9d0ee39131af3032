/*
 * Runs the program's start-up inside a test process and checks what it leaves behind: completed
 * steps, log lines, notices, the window, files and environment variables. The start-up tests fill
 * in StartupOptions, call run(), then read results from the Startup object and from process-wide
 * singletons, which the fixture resets after each test. The shader-cache tests change environment
 * variables and put them back. Whether a library is mapped can only be asked in a process that has
 * not loaded it yet, so those tests start this same binary again with one EngineChild test
 * selected and judge it by its output and exit code.
 */
#include "app/shader_cache_guard.h"
#include "app/startup.h"
#include "core/logging/app_logger.h"
#include "shared/scope/app_scope.h"
#include "core/shortcuts/app_shortcut_manager.h"
#include "core/theme/app_theme.h"
#include "core/utils/responsive_utils.h"
#include "core/mpv/libmpv.h"
#include "features/player/mpv_engine.h"
#include "support/app_fixture.h"
#include "support/coro_wait.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QQuickItem>
#include <QQuickView>
#include <QStorageInfo>
#include <QTest>

#include <gtest/gtest.h>

#include <pwd.h>
#include <unistd.h>

using namespace noxa;

namespace {

// Collects log lines and undoes the process-wide state a start-up changes, so that one test's
// layout mode, TV theme or shortcuts do not reach the next.
class StartupTest : public ::testing::Test {
protected:
    // The sink captures this fixture, so it must be replaced in TearDown before the fixture and
    // its log list are destroyed.
    void SetUp() override {
        AppLogger::setOutputForTesting([this](const QString &line) { log << line; });
    }
    // The logger, shortcut manager, layout mode and theme outlive the fixture. Each is put back by
    // hand because destroying a Startup is not relied on to do it.
    void TearDown() override {
        AppLogger::setOutputForTesting({});
        AppShortcutManager::instance().dispose();
        ResponsiveUtils::setCurrentLayoutMode(QStringLiteral("auto"));
        AppTheme::instance()->setTvMode(false);
    }
    // Runs start-up without showing the window (the false option) and leaves the result in ran.
    // The object is returned even when run() fails, so callers assert on ran before they use the
    // view or scope.
    std::unique_ptr<Startup> start() {
        auto startup = std::make_unique<Startup>(StartupOptions{
            fixture.settings, fixture.dir.filePath("data/noxa_cache.sqlite"), fixture.clock, false, {}});
        ran = startup->run();
        return startup;
    }

    test::ScopeFixture fixture;
    QStringList log;
    bool ran = false;
};

} // namespace

// Step b throws, so c must not run and b must not count as completed: both lists end as just "a".
// The single log line carries the step's name before the exception's text, "b: disk on fire".
TEST(RunGuardedTest, StopsAtTheFirstFailingStepAndLogsIt) {
    QStringList log;
    AppLogger::setOutputForTesting([&](const QString &line) { log << line; });
    QStringList ran, completed;
    const bool ok = runGuarded({{"a", [&] { ran << "a"; }},
                                {"b", [&] { throw std::runtime_error("disk on fire"); }},
                                {"c", [&] { ran << "c"; }}},
                               &completed);
    // The sink refers to the local log list, so it is taken out before the checks, where an ASSERT
    // could return early and leave it dangling.
    AppLogger::setOutputForTesting({});
    EXPECT_FALSE(ok);
    EXPECT_EQ(ran, QStringList{"a"});
    EXPECT_EQ(completed, QStringList{"a"});
    ASSERT_EQ(log.size(), 1);
    EXPECT_TRUE(log[0].contains("[General] Uncaught error in zone | ERROR: b: disk on fire (startup.cpp:"));
}

// The expected list fixes both the set of steps and their order, so adding, renaming or moving a
// step in start-up means changing it here as well.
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
    // 1280x800, within the screen (the offscreen platform's screen is smaller).
    EXPECT_EQ(view->size(), QSize(1280, 800).boundedTo(view->screen()->availableGeometry().size()));
    EXPECT_EQ(view->color(), QColor(Qt::black));
    // Integer centres can be a pixel off on each axis, so a combined distance of up to 2 still
    // counts as centred.
    const QPoint offset = view->geometry().center() - view->screen()->availableGeometry().center();
    EXPECT_LE(offset.manhattanLength(), 2) << "centred on the screen";
    EXPECT_EQ(AppScope::current(), startup->scope());
    EXPECT_TRUE(view->rootObject()->findChild<QQuickItem *>("loginPage"));
    EXPECT_FALSE(startup->scope()->tvMode());
    EXPECT_EQ(ResponsiveUtils::currentLayoutMode(), "auto");
}

TEST_F(StartupTest, StoredLayoutModeIsReadBeforeTheFirstPage) {
    // The TV case comes first on purpose of coverage: the theme is shared by the process, so the
    // later cases also show that start-up switches TV mode off again.
    const std::pair<const char *, bool> cases[] = {{"tv", true}, {"desktop", false}, {"", false}};
    for (auto [stored, tv] : cases) {
        SCOPED_TRACE(stored);
        fixture.settings->setValue("layout_mode", stored);
        // Lives for one round only, so it is destroyed before the next mode is written to the same
        // settings.
        const auto startup = start();
        ASSERT_TRUE(ran);
        EXPECT_EQ(ResponsiveUtils::currentLayoutMode(), QString::fromLatin1(stored)) << "an empty mode stays empty";
        EXPECT_EQ(startup->scope()->tvMode(), tv);
        EXPECT_EQ(AppTheme::instance()->tv(), tv);
        // The text scale follows the mode: "tv" gives 1.5 and "desktop" gives 1.0. Both values are
        // exact in binary, so comparing for equality is sound.
        EXPECT_EQ(AppTheme::instance()->textScale(), tv ? 1.5 : 1.0);
    }
}

// The cache holds nothing the server does not: a bad database file never
// keeps the window away. A damaged file is moved aside (kept, with a time
// stamp) and a fresh cache starts; a folder in its place or a data folder
// that cannot be made leaves the cache in memory, and the user is told once.
TEST_F(StartupTest, ABadCacheDatabaseNeverEndsStartUp) {
    // One way to spoil the database path and what start-up should make of it. An ASSERT inside
    // spoil leaves only that function, not the test around it.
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
             // The file is closed when the lambda returns, so all 8192 bytes are on disk before
             // start-up opens the database.
             f.write(QByteArray(8192, 'x'));
         }, true, false},
        {"folder in its place", [](const QString &db) { QDir().mkpath(db); }, false, true},
        {"data folder is a file", [](const QString &db) {
             // Opening for writing creates an empty file where the data folder belongs, so no
             // folder can be made at that path and no database inside it.
             QFile f(QFileInfo(db).absolutePath());
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
         }, false, true},
    };
    int round = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Gives every case its own tree, for example case1/data, so a file moved aside in one
        // round is not counted in another.
        const QString dir = fixture.dir.filePath(QStringLiteral("case%1/data").arg(++round));
        // Makes only the parent, such as case1. Each spoil function decides for itself whether
        // data becomes a folder or a file.
        QDir().mkpath(QFileInfo(dir).absolutePath());
        const QString db = dir + QStringLiteral("/noxa_cache.sqlite");
        c.spoil(db);
        auto startup = std::make_unique<Startup>(StartupOptions{fixture.settings, db, fixture.clock, false, {}});
        ASSERT_TRUE(startup->run()) << log.join('\n').toStdString();
        EXPECT_TRUE(startup->view()->rootObject()->findChild<QQuickItem *>("loginPage"));
        EXPECT_EQ(startup->database()->isInMemory(), c.inMemory);
        // Folders are listed too, so a folder moved aside would also be counted. When data is
        // itself a file, the listing is empty and the count is 0.
        const QStringList aside = QDir(dir).entryList({QStringLiteral("noxa_cache.sqlite.broken-*")},
                                                      QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
        EXPECT_EQ(aside.size(), c.keptAside ? 1 : 0);
        if (c.keptAside) {
            EXPECT_TRUE(QFileInfo(db).isFile()) << "a fresh cache file";
        }
        // Told once, and only when something cannot be saved.
        const bool told = std::any_of(startup->notices().begin(), startup->notices().end(),
                                      [&](const auto &n) { return n.second.contains(QFileInfo(db).absolutePath()); });
        EXPECT_EQ(told, c.inMemory);
        // The next round starts the program again in the same process, so this one is torn down
        // first: the Startup object, then the shared shortcut manager it initialised.
        startup.reset();
        AppShortcutManager::instance().dispose();
    }
}

TEST_F(StartupTest, UnwritableSettingsStillStartAndAreNamed) {
    // A plain file named config makes config/Noxa.conf impossible to create. The database sits
    // beside it in a writable folder, so the settings are the only cause for a notice and exactly
    // one is expected.
    QFile blocker(fixture.dir.filePath(QStringLiteral("config")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    auto settings = std::make_shared<QSettings>(fixture.dir.filePath(QStringLiteral("config/Noxa.conf")),
                                                QSettings::IniFormat);
    Startup startup(StartupOptions{settings, fixture.dir.filePath(QStringLiteral("noxa_cache.sqlite")), fixture.clock, false, {}});
    ASSERT_TRUE(startup.run());
    EXPECT_TRUE(startup.view()->rootObject()->findChild<QQuickItem *>("loginPage"));
    ASSERT_EQ(startup.notices().size(), 1);
    EXPECT_TRUE(startup.notices()[0].second.contains(fixture.dir.filePath(QStringLiteral("config"))));
}

// The settings (server addresses, user ids, what was played) and the cache
// database are the user's alone: their files 0600 and their folders 0700, as
// the artwork folder is, whether they are new or an earlier run left them
// open to every local user. A later write keeps them closed.
TEST_F(StartupTest, SettingsAndCacheDatabaseAreTheUsersAlone) {
    // Qt reports the owner's rights and the current user's rights separately. The mask keeps
    // owner, group and other (0x7000, 0x0070, 0x0007) and drops the user bits (0x0700), so a 0600
    // file gives exactly ReadOwner and WriteOwner.
    const auto mode = [](const QString &path) { return int(QFileInfo(path).permissions() & 0x7077); };
    const int ownerFile = int(QFile::ReadOwner | QFile::WriteOwner);
    const int ownerFolder = int(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // A default QSettings resolves to the application's own settings file, the one start-up is
    // expected to pick when it is given no settings.
    const QString settingsFile = QSettings().fileName();
    for (const bool leftOpen : {true, false}) {
        SCOPED_TRACE(leftOpen ? "files an earlier run left open" : "new files");
        const QString db = fixture.dir.filePath(leftOpen ? "open/data/noxa_cache.sqlite" : "new/data/noxa_cache.sqlite");
        // Both rounds begin without a settings file, so the second really tests a new one and not
        // what the first left behind.
        QFile::remove(settingsFile);
        if (leftOpen) {
            // These amount to 0644 for files and, with the execute bits added, 0755 for folders:
            // readable by every local user.
            const QFile::Permissions open = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;
            const QFile::Permissions openFolder = open | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther;
            // The -wal and -shm companions are SQLite's side files. They can hold the same data as
            // the database, so they are left open here as well.
            for (const QString &file : {settingsFile, db, db + QStringLiteral("-wal"), db + QStringLiteral("-shm")}) {
                QDir().mkpath(QFileInfo(file).absolutePath());
                QFile::setPermissions(QFileInfo(file).absolutePath(), openFolder);
                // A missing file is created empty, because permissions can only be set on
                // something that exists. An empty database file is valid to SQLite, which treats
                // it as a new database.
                if (!QFileInfo::exists(file)) {
                    QFile f(file);
                    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
                }
                QFile::setPermissions(file, open);
            }
        }
        // The program's own stores: the default settings file, a database file.
        auto startup = std::make_unique<Startup>(StartupOptions{nullptr, db, fixture.clock, false, {}});
        ASSERT_TRUE(startup->run()) << log.join('\n').toStdString();
        // Borrowed from the scope, so it is used only before startup is reset below.
        QSettings *settings = startup->scope()->settings().get();
        // Without this the mode checks could pass on a file that start-up never touched.
        ASSERT_EQ(settings->fileName(), settingsFile);
        settings->setValue(QStringLiteral("layout_mode"), QStringLiteral("desktop"));
        // Forces the write now, so the checks below see the file's mode after a change and not
        // only as start-up left it.
        settings->sync();
        // A schema change makes SQLite write to the database, and waiting for it ensures any side
        // files it needs have had their chance to appear before they are checked.
        test::awaitTask(startup->database()->customStatement(QStringLiteral("CREATE TABLE IF NOT EXISTS probe (x INTEGER)")));
        for (const QString &file : {settingsFile, db}) {
            EXPECT_EQ(mode(file), ownerFile) << file.toStdString();
            EXPECT_EQ(mode(QFileInfo(file).absolutePath()), ownerFolder) << file.toStdString();
        }
        // Which side files exist depends on the journal mode and the moment, so each is checked
        // only when present.
        for (const char *companion : {"-wal", "-shm", "-journal"}) {
            if (QFileInfo::exists(db + QLatin1String(companion))) {
                EXPECT_EQ(mode(db + QLatin1String(companion)), ownerFile) << companion;
            }
        }
        EXPECT_EQ(QSettings(settingsFile, QSettings::NativeFormat).value(QStringLiteral("layout_mode")).toString(),
                  QStringLiteral("desktop")) << "the settings still take changes";
        startup.reset();
        AppShortcutManager::instance().dispose();
    }
    // The default settings file outlasts this test's objects. Left in place, its "desktop" layout
    // would be there for any later test using default settings.
    QFile::remove(settingsFile);
}

namespace {
// Keeps the process's shader-cache switches as they were before the test.
class ShaderCacheEnvironment {
public:
    // Clears both switches after saving them, so the tests start from an unset state whatever the
    // caller's environment holds.
    ShaderCacheEnvironment() {
        for (const char *name : kNames) {
            m_saved.append({name, qgetenv(name), qEnvironmentVariableIsSet(name)});
            qunsetenv(name);
        }
    }
    // Runs on an early return from a failed ASSERT too, which is why the restoring is done in a
    // destructor.
    ~ShaderCacheEnvironment() {
        for (const auto &[name, value, set] : m_saved) {
            if (set)
                qputenv(name, value);
            else
                qunsetenv(name);
        }
    }
    static constexpr const char *kNames[] = {"MESA_SHADER_CACHE_DISABLE", "QT_DISABLE_SHADER_DISK_CACHE"};

private:
    // qgetenv returns an empty array both for an unset variable and for one set to nothing. The
    // set flag tells them apart, so the restore does not turn one into the other.
    struct Saved {
        const char *name;
        QByteArray value;
        bool set;
    };
    QList<Saved> m_saved;
};
} // namespace

TEST(ShaderCacheGuardTest, ACacheFolderThatCannotTakeShadersTurnsTheDiskCachesOff) {
    ShaderCacheEnvironment environment;
    QTemporaryDir dir;
    const qint64 available = QStorageInfo(dir.path()).bytesAvailable();

    // Asks for a single byte, so a temporary folder with any free space passes.
    const ShaderCacheCheck roomy = guardShaderDiskCache(dir.path(), 1);
    EXPECT_FALSE(roomy.disabled);
    EXPECT_FALSE(qEnvironmentVariableIsSet("MESA_SHADER_CACHE_DISABLE")) << "a usable folder changes nothing";

    // A disk with less room than the driver needs, as a full one.
    const ShaderCacheCheck full = guardShaderDiskCache(dir.path(), available + 1024LL * 1024 * 1024);
    EXPECT_TRUE(full.disabled);
    EXPECT_EQ(full.folder, dir.path());
    EXPECT_EQ(qgetenv("MESA_SHADER_CACHE_DISABLE"), "true");
    EXPECT_EQ(qgetenv("QT_DISABLE_SHADER_DISK_CACHE"), "1");

    // A folder that cannot be written (a file stands where it should be).
    qunsetenv("MESA_SHADER_CACHE_DISABLE");
    // The path blocked/mesa lies under a plain file, so it can never be created. The switch was
    // unset just before, so the "true" read afterwards must come from this call.
    QFile blocker(dir.filePath(QStringLiteral("blocked")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    // Only one byte is asked for, which rules out lack of space as the reason for the refusal.
    EXPECT_TRUE(guardShaderDiskCache(dir.filePath(QStringLiteral("blocked/mesa")), 1).disabled);
    EXPECT_EQ(qgetenv("MESA_SHADER_CACHE_DISABLE"), "true");

    // The user's own switch is left as it is.
    qputenv("MESA_SHADER_CACHE_DISABLE", "false");
    // The same oversized request turned the caches off earlier. With the switch already set it
    // reports nothing disabled and leaves the value alone.
    EXPECT_FALSE(guardShaderDiskCache(dir.path(), available + 1024LL * 1024 * 1024).disabled);
    EXPECT_EQ(qgetenv("MESA_SHADER_CACHE_DISABLE"), "false");
}

// Walks the lookup order from the top: the driver's own variable, then an absolute XDG_CACHE_HOME,
// then .cache in the account's home.
TEST(ShaderCacheGuardTest, TheDriversOwnFolderSettingIsTheOneChecked) {
    ShaderCacheEnvironment environment;
    // An empty optional means the variable was unset, so restore removes it again and does not set
    // it to an empty value.
    const auto keep = [](const char *name) {
        return qEnvironmentVariableIsSet(name) ? std::optional<QByteArray>(qgetenv(name)) : std::nullopt;
    };
    const auto restore = [](const char *name, const std::optional<QByteArray> &value) {
        if (value)
            qputenv(name, *value);
        else
            qunsetenv(name);
    };
    const auto savedDir = keep("MESA_SHADER_CACHE_DIR");
    const auto savedXdg = keep("XDG_CACHE_HOME");
    qputenv("MESA_SHADER_CACHE_DIR", "/somewhere/mesa");
    EXPECT_EQ(driverShaderCacheFolder(), QStringLiteral("/somewhere/mesa"));
    qunsetenv("MESA_SHADER_CACHE_DIR");
    qputenv("XDG_CACHE_HOME", "/xdg/cache");
    EXPECT_EQ(driverShaderCacheFolder(), QStringLiteral("/xdg/cache"));
    // Else the account's home as the user database has it, whatever $HOME says.
    const auto savedHome = keep("HOME");
    qputenv("HOME", "/not/the/accounts/home");
    // A relative path is not accepted as a cache folder, so the lookup falls through to the home
    // folder.
    qputenv("XDG_CACHE_HOME", "relative/cache");
    EXPECT_EQ(driverShaderCacheFolder(), QDir(QFile::decodeName(getpwuid(getuid())->pw_dir)).filePath(QStringLiteral(".cache")));
    // The checks above are EXPECTs, so a failed one does not return and these restores still run.
    restore("HOME", savedHome);
    restore("MESA_SHADER_CACHE_DIR", savedDir);
    restore("XDG_CACHE_HOME", savedXdg);
}

TEST_F(StartupTest, ShaderCachingTurnedOffIsToldOnce) {
    StartupOptions options{fixture.settings, fixture.dir.filePath("data/noxa_cache.sqlite"), fixture.clock, false, {}};
    // The folder is handed in directly, so the notice is tested without filling a disk or touching
    // the environment.
    options.shaderCacheOffFolder = QStringLiteral("/full/disk/cache");
    Startup startup(options);
    ASSERT_TRUE(startup.run());
    ASSERT_EQ(startup.notices().size(), 1);
    EXPECT_EQ(startup.notices()[0].first, QStringLiteral("Shader caching is off"));
    EXPECT_TRUE(startup.notices()[0].second.contains(QStringLiteral("/full/disk/cache")));
}

TEST_F(StartupTest, WindowShowsOnlyOnceStartUpIsThrough) {
    // The true option asks for the window to be shown. Right after run() it must still be hidden,
    // and it appears once the wait below turns the event loop.
    Startup startup(StartupOptions{fixture.settings, fixture.dir.filePath("noxa_cache.sqlite"), fixture.clock, true, {}});
    ASSERT_TRUE(startup.run());
    EXPECT_FALSE(startup.view()->isVisible()) << "no step may run the event loop and show it early";
    QTRY_VERIFY_WITH_TIMEOUT(startup.view()->isVisible(), 30000);
}

// The media engine is loaded by the first play, not by start-up: the login
// page maps none of libmpv. Each case runs in a fresh process of this binary,
// since other tests here load the engine.
namespace {

// Names the variable that carries the wanted test's name to the child process. EngineChild tests
// skip themselves unless it matches their own name, so an ordinary run of the whole binary passes
// over them.
const char *kEngineChild = "NOXA_ENGINE_CHILD";

// Searches the kernel's list of files mapped into this process for a piece of a path, so a folder
// such as QtQuick/Controls works as well as a library name. The result is also false if the list
// cannot be opened.
bool maps(const char *library) {
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(library);
}

bool mapsLibmpv() { return maps("libmpv"); }

// Runs one EngineChild test in a new process and returns 0 only if it really ran and passed. A
// timeout, failed start or crash after passing gives -1, and a missing OK line or a skip gives -2.
int runEngineChild(const QString &test, const QString &libraryPath = {}) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Added on top of the inherited environment, so the child keeps settings such as the Qt
    // platform.
    env.insert(kEngineChild, test);
    if (!libraryPath.isEmpty())
        env.insert(QStringLiteral("LD_LIBRARY_PATH"), libraryPath);
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=EngineChild.") + test});
    if (!p.waitForFinished(120000)) {
        p.kill();
        p.waitForFinished();
        return -1;
    }
    const QByteArray out = p.readAll();
    // Prints the child's merged output on failure, since the parent would otherwise show only a
    // number.
    if (p.exitCode() != 0 || !out.contains("[       OK ] EngineChild."))
        std::fprintf(stderr, "%s\n", out.constData());
    // The exit code alone is not enough: GoogleTest also exits with 0 when the filter matches
    // nothing or the test was skipped.
    if (!out.contains("[       OK ] EngineChild.") || out.contains("[  SKIPPED ]"))
        return -2;
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

class EngineChild : public StartupTest {
protected:
    void SetUp() override {
        // Skipping returns before the base SetUp and keeps the test body from running, but
        // TearDown still runs, so it has to cope with a start-up that never happened.
        if (qEnvironmentVariable(kEngineChild) != QString::fromUtf8(
                ::testing::UnitTest::GetInstance()->current_test_info()->name()))
            GTEST_SKIP() << "runs only in its own process";
        StartupTest::SetUp();
    }
    // The program's start-up with its window shown and drawn.
    std::unique_ptr<Startup> startShown() {
        auto startup = std::make_unique<Startup>(StartupOptions{
            fixture.settings, fixture.dir.filePath("data/noxa_cache.sqlite"), fixture.clock, true, {}});
        ran = startup->run();
        // The window is shown from the event loop, which qWait keeps turning. It gives up after
        // about 10 seconds, in steps of 10 ms.
        for (int waited = 0; waited < 10000 && !startup->view()->isVisible(); waited += 10)
            QTest::qWait(10);
        EXPECT_TRUE(startup->view()->isVisible());
        // A few idle turns of the loop after the page shows.
        QTest::qWait(300);
        return startup;
    }
};

} // namespace

TEST_F(StartupTest, TheLoginPageMapsNoMediaEngineUntilTheFirstPlay) {
    // The text must match the name of the EngineChild test exactly, or the filter finds nothing
    // and the result is -2.
    EXPECT_EQ(runEngineChild(QStringLiteral("LoadedByTheFirstEngine")), 0);
}

// The login page is drawn without the controls' style: loading it held up the
// first frame. The first dialog that is made of styled controls (the server
// picker) loads it.
TEST_F(StartupTest, TheLoginPageLoadsNoControlsStyleUntilThePickerOpens) {
    EXPECT_EQ(runEngineChild(QStringLiteral("StyleLoadedByThePicker")), 0);
}

// A library that cannot be loaded (here a file that is no library, found
// first) leaves start-up and the login page untouched; the first engine
// reports it and its open fails with the engine's error.
TEST_F(StartupTest, ABrokenEngineIsReportedAtTheFirstPlay) {
    QTemporaryDir dir;
    // The high 16 bits of the API version are its major number, which the library's file name ends
    // with: 2.x gives libmpv.so.2.
    QFile fake(dir.filePath(QStringLiteral("libmpv.so.%1").arg(MPV_CLIENT_API_VERSION >> 16)));
    ASSERT_TRUE(fake.open(QIODevice::WriteOnly));
    fake.write("not a library");
    fake.close();
    // LD_LIBRARY_PATH is searched before the system's folders, so the child's loader meets the
    // fake file first. The call waits for the child, so the temporary folder lasts long enough.
    EXPECT_EQ(runEngineChild(QStringLiteral("BrokenLibrary"), dir.path()), 0);
}

TEST_F(EngineChild, LoadedByTheFirstEngine) {
    const auto startup = startShown();
    ASSERT_TRUE(ran) << log.join('\n').toStdString();
    EXPECT_TRUE(startup->view()->rootObject()->findChild<QQuickItem *>("loginPage"));
    EXPECT_FALSE(libmpv::isLoaded());
    EXPECT_FALSE(mapsLibmpv()) << "the idle login page maps no libmpv";

    // Constructing the engine is what loads the library. The flag and the process map are both
    // checked before and after, so neither has to be taken on its word.
    MpvEngine engine(MpvEngine::Config{QStringLiteral("null"), QStringLiteral("null")});
    EXPECT_TRUE(libmpv::isLoaded());
    EXPECT_TRUE(mapsLibmpv());
    EXPECT_FALSE(engine.getProperty(QStringLiteral("mpv-version")).isEmpty()) << "the engine answers";
    EXPECT_TRUE(log.isEmpty()) << log.join('\n').toStdString();
}

TEST_F(EngineChild, BrokenLibrary) {
    const auto startup = startShown();
    ASSERT_TRUE(ran) << log.join('\n').toStdString();
    EXPECT_TRUE(log.isEmpty()) << "start-up is untouched: " << log.join('\n').toStdString();

    // Two plays separate what is said once per process from what is said per play: one "General"
    // line in total, but two engine failures.
    for (int play = 0; play < 2; ++play) {
        MpvEngine engine(MpvEngine::Config{QStringLiteral("null"), QStringLiteral("null")});
        // The constructor stands outside the expectation, so a missing library must not make it
        // throw. The error comes out of open() when the task is awaited.
        EXPECT_THROW(test::awaitTask(engine.open(QStringLiteral("http://127.0.0.1:9/x"), {})), EngineError);
    }
    // Said once on "General", in the words start-up used, with the reason.
    const QStringList said = log.filter(QStringLiteral("[General] Uncaught error in zone"));
    ASSERT_EQ(said.size(), 1) << log.join('\n').toStdString();
    EXPECT_TRUE(said[0].contains(QStringLiteral("media engine: libmpv could not be loaded: "))) << said[0].toStdString();
    EXPECT_EQ(log.filter(QStringLiteral("创建播放器引擎失败")).size(), 2) << "each play says its engine failed";
}

TEST_F(EngineChild, StyleLoadedByThePicker) {
    const auto startup = startShown();
    ASSERT_TRUE(ran) << log.join('\n').toStdString();
    // Found by its object name, so renaming loginPage in the QML breaks this lookup.
    QQuickItem *page = startup->view()->rootObject()->findChild<QQuickItem *>("loginPage");
    ASSERT_TRUE(page);
    EXPECT_FALSE(maps("QtQuick/Controls")) << "the idle login page loads no controls style";

    QObject *picker = page->property("pickerDialog").value<QObject *>();
    ASSERT_TRUE(picker);
    // The dialog is a QML object with no C++ type here, so its open function is called by name.
    // The assert catches a function that is missing.
    ASSERT_TRUE(QMetaObject::invokeMethod(picker, "open"));
    QTRY_VERIFY_WITH_TIMEOUT(picker->property("visible").toBool(), 30000);
    // Waits and does not check once, since the style's libraries may be mapped a little after the
    // dialog reports itself visible.
    QTRY_VERIFY_WITH_TIMEOUT(maps("QtQuick/Controls"), 30000);
}
