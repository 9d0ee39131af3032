#include "app/mapped_cache_guard.h"
#include "app/shader_cache_guard.h"
#include "app/startup.h"
#include "core/cache/emby_image_cache_manager.h"
#include "core/logging/app_logger.h"
#include "core/services/emby_toast.h"
#include "core/shortcuts/app_shortcut_manager.h"
#include "modules/server/services/credential_store.h"
#include "shared/scope/app_scope.h"
#include "support/app_fixture.h"
#include "support/emby_fixtures.h"
#include "support/fake_emby_server.h"
#include "support/mount_namespace.h"
#include "support/quick_items.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QSet>
#include <QQuickItem>
#include <QQuickView>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace noxa;

namespace {

// ---- The guard on its own: a cache file cut short under its mapping ----

// A file of `pages` pages, mapped shared with `protection`, then cut to
// nothing: touching a page faults as when the disk can no longer back it
// (full, turned read-only, gone).
char *mapThenCut(const QString &path, std::size_t bytes, int protection) {
    const int fd = open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT, 0600);
    if (fd < 0 || ftruncate(fd, off_t(bytes)) != 0)
        return nullptr;
    void *mapped = mmap(nullptr, bytes, protection, MAP_SHARED, fd, 0);
    const bool cut = ftruncate(fd, 0) == 0;
    close(fd);
    return mapped == MAP_FAILED || !cut ? nullptr : static_cast<char *>(mapped);
}

} // namespace

// The page is taken in (reads and writes go on, in memory) for files under
// the guarded folders, the driver's writable index and Qt's read-only cache
// files alike; the same fault elsewhere (a sibling folder whose name starts
// the same) still ends the process as before.
TEST(MappedCacheGuardDeathTest, APageACacheFileCannotBackIsTakenInAndOnlyThere) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::size_t page = std::size_t(sysconf(_SC_PAGESIZE));
    QTemporaryDir root;
    const QString cache = root.filePath(QStringLiteral("cache"));
    const QString sibling = root.filePath(QStringLiteral("cache-other"));
    ASSERT_TRUE(QDir().mkpath(cache + QStringLiteral("/mesa_shader_cache")) && QDir().mkpath(sibling));

    EXPECT_EXIT(
        {
            guardMappedCacheFiles({cache});
            char *index = mapThenCut(cache + QStringLiteral("/mesa_shader_cache/index"), 3 * page,
                                     PROT_READ | PROT_WRITE);
            const char *binary = mapThenCut(cache + QStringLiteral("/program"), page, PROT_READ);
            if (!index || !binary)
                std::_Exit(2);
            index[10] = 1;
            index[2 * page + 5] = 2;
            const bool readsGoOn = index[page] == 0 && binary[100] == 0;
            std::fprintf(stderr, "taken in: %d\n", mappedCachePagesRescued());
            std::_Exit(readsGoOn && index[10] == 1 && index[2 * page + 5] == 2 ? 0 : 3);
        },
        ::testing::ExitedWithCode(0), "taken in: 4");
    EXPECT_EXIT(
        {
            guardMappedCacheFiles({cache});
            char *elsewhere = mapThenCut(sibling + QStringLiteral("/file"), page, PROT_READ | PROT_WRITE);
            if (!elsewhere)
                std::_Exit(2);
            elsewhere[0] = 1;
            std::_Exit(0);
        },
        // Killed by the signal, or ended by a handler installed before (a
        // sanitizer's report): anything but going on.
        [](int status) { return !(WIFEXITED(status) && WEXITSTATUS(status) == 0); }, "");
}

// A SIGBUS that is no fault of a cache page (sent by kill or raise) ends the
// process as it would without the guard; it is not swallowed, which would
// also have left the process unguarded.
TEST(MappedCacheGuardDeathTest, ASentSigbusEndsTheProcess) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    QTemporaryDir root;
    const QString cache = root.filePath(QStringLiteral("cache"));
    for (const bool byKill : {true, false}) {
        SCOPED_TRACE(byKill ? "kill" : "raise");
        EXPECT_EXIT(
            {
                guardMappedCacheFiles({cache});
                if (byKill)
                    kill(getpid(), SIGBUS);
                else
                    raise(SIGBUS);
                std::_Exit(0);
            },
            ::testing::KilledBySignal(SIGBUS), "");
    }
}

// Start-up guards the folders whose files the program's own renderer maps:
// the driver's shader caches and Qt's compiled shaders. Other programs' caches
// under the same cache folder (fontconfig's) fault as they would unguarded.
TEST(MappedCacheGuardDeathTest, StartUpGuardsOnlyTheRenderersCaches) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::size_t page = std::size_t(sysconf(_SC_PAGESIZE));
    QTemporaryDir root;
    const QString cacheHome = root.filePath(QStringLiteral("cache"));
    const QString home = root.filePath(QStringLiteral("home"));
    // In the child, where the folders are read: the cache folders follow these.
    const auto useFolders = [&] {
        qputenv("XDG_CACHE_HOME", QFile::encodeName(cacheHome));
        qputenv("HOME", QFile::encodeName(home));
        qunsetenv("MESA_SHADER_CACHE_DIR");
        guardMappedCacheFiles(mappedCacheFolders());
    };
    const auto faultIn = [&](const QString &file) {
        QDir().mkpath(QFileInfo(file).absolutePath());
        char *mapped = mapThenCut(file, page, PROT_READ | PROT_WRITE);
        if (!mapped)
            std::_Exit(2);
        mapped[0] = 1;
    };
    const QString qtShaders = QStringLiteral("/qtshadercache-") + QSysInfo::buildAbi();
    EXPECT_EXIT(
        {
            useFolders();
            faultIn(cacheHome + QStringLiteral("/mesa_shader_cache/index"));
            faultIn(cacheHome + QStringLiteral("/mesa_shader_cache_sf/index"));
            faultIn(QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + qtShaders + QStringLiteral("/program"));
            std::fprintf(stderr, "taken in: %d\n", mappedCachePagesRescued());
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "taken in: 3");
    // The cache folder as the driver finds it, and as Qt does.
    for (const bool qtsFolder : {false, true}) {
        SCOPED_TRACE(qtsFolder ? "Qt's cache folder" : "the driver's cache folder");
        EXPECT_EXIT(
            {
                useFolders();
                const QString folder =
                    qtsFolder ? QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) : cacheHome;
                faultIn(folder + QStringLiteral("/fontconfig/cache-4"));
                std::_Exit(0);
            },
            [](int status) { return !(WIFEXITED(status) && WEXITSTATUS(status) == 0); }, "");
    }
}

// ---- The whole window on a cache disk that fills ----

namespace {

const char *kDiskChild = "NOXA_CACHE_DISK_CHILD";

// Runs this binary's child test on a 72 MB tmpfs at `disk`, mounted in a
// mount namespace of its own. Neither permitted: not started.
test::NamespaceRun runOnASmallDisk(const QString &disk) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kDiskChild), disk);
    // Every cache of the driver, Qt and the program lies on the small disk.
    env.insert(QStringLiteral("XDG_CACHE_HOME"), disk + QStringLiteral("/cache"));
    env.insert(QStringLiteral("HOME"), disk + QStringLiteral("/home"));
    env.remove(QStringLiteral("MESA_SHADER_CACHE_DIR"));
    env.remove(QStringLiteral("MESA_SHADER_CACHE_DISABLE"));
    env.remove(QStringLiteral("QT_DISABLE_SHADER_DISK_CACHE"));
    // Drawn by the driver on the X server, as the program is.
    if (env.contains(QStringLiteral("DISPLAY")))
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    return test::runInOwnMountNamespace(QStringLiteral("mount -t tmpfs -o size=72m,mode=0700 noxa-cache-test \"$1\""),
                                        {disk}, QStringLiteral("CacheDiskChild.FillsMidSession"), env);
}

} // namespace

// Signed in with the cache folder on a small disk that has room at start (so
// the start-up check leaves the disk caches on), the disk is filled; then
// pages that draw what the driver has not compiled yet are opened, pictures
// load and the caches are cleared. The program keeps drawing and answering.
TEST(CacheDiskTest, ACacheDiskThatFillsMidSessionLeavesTheWindowWhole) {
    QTemporaryDir base;
    const QString disk = base.filePath(QStringLiteral("disk"));
    ASSERT_TRUE(QDir().mkpath(disk));
    const test::NamespaceRun run = runOnASmallDisk(disk);
    if (!run.started)
        GTEST_SKIP() << "a small disk cannot be mounted here (neither as root nor in a user namespace): "
                     << run.output.trimmed().toStdString();
    EXPECT_EQ(run.status, QProcess::NormalExit) << "the program died (SIGBUS?)\n" << run.output.toStdString();
    EXPECT_TRUE(run.passed(QStringLiteral("CacheDiskChild.FillsMidSession"))) << run.output.toStdString();
}

namespace {

class CacheDiskChild : public ::testing::Test {
protected:
    void SetUp() override {
        disk = qEnvironmentVariable(kDiskChild);
        if (disk.isEmpty())
            GTEST_SKIP() << "runs only in its own process, on a disk of its own";
        AppLogger::setOutputForTesting([this](const QString &line) { log << line; });
    }
    void TearDown() override {
        AppLogger::setOutputForTesting({});
        AppShortcutManager::instance().dispose();
    }

    QQuickItem *item(const char *name) const {
        return test::findItem(view->contentItem(), QString::fromLatin1(name));
    }
    void click(const char *name) {
        QQuickItem *it = nullptr;
        QPointF at, last(-1, -1);
        int stable = 0;
        (void)QTest::qWaitFor([&] {
            it = item(name);
            if (!it || !it->isVisible() || it->width() <= 0)
                return false;
            at = it->mapToScene(QPointF(it->width() / 2, it->height() / 2));
            stable = at == last ? stable + 1 : 0;
            last = at;
            return stable >= 3;
        }, 30000);
        ASSERT_TRUE(it && it->isVisible()) << name;
        QTest::mouseClick(view, Qt::LeftButton, {}, at.toPoint());
    }
    void type(const QString &text) {
        for (QChar ch : text)
            QTest::keyClick(view, ch.toLatin1());
    }
    void key(int k, Qt::KeyboardModifiers mods = {}) {
        QKeyEvent press(QEvent::KeyPress, k, mods);
        QCoreApplication::sendEvent(view, &press);
        QKeyEvent release(QEvent::KeyRelease, k, mods);
        QCoreApplication::sendEvent(view, &release);
    }
    bool shows(const char *name) {
        return QTest::qWaitFor([&] { return item(name) && item(name)->isVisible(); }, 30000);
    }
    QObject *navigator() const { return view->rootObject()->property("navigator").value<QObject *>(); }
    bool settled() {
        return QTest::qWaitFor([&] { return !navigator()->property("busy").toBool(); }, 30000);
    }
    // The window draws a new frame after a change and its picture is not blank.
    bool draws() {
        const int before = frames;
        view->update();
        if (!QTest::qWaitFor([&] { return frames > before; }, 30000))
            return false;
        const QImage shot = view->grabWindow();
        if (shot.isNull())
            return false;
        QSet<QRgb> colours;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                colours.insert(shot.pixel(x * shot.width() / 16, y * shot.height() / 16));
        return colours.size() > 2;
    }
    // Writes until the disk takes no more.
    qint64 fill() {
        QFile filler(disk + QStringLiteral("/filler"));
        if (!filler.open(QIODevice::WriteOnly))
            return 0;
        const QByteArray chunk(1 << 20, 'f');
        qint64 written = 0;
        while (filler.write(chunk) == chunk.size() && filler.flush())
            written += chunk.size();
        return written;
    }
    int artworkFiles() const {
        int files = 0;
        for (QDirIterator it(EmbyImageCacheManager::cacheDirectory(), QDir::Files, QDirIterator::Subdirectories);
             it.hasNext(); it.next())
            ++files;
        return files;
    }

    QString disk;
    QStringList log;
    QQuickView *view = nullptr;
    int frames = 0;
};

} // namespace

TEST_F(CacheDiskChild, FillsMidSession) {
    // What the program does before its window, with the cache folder on the small disk.
    ASSERT_TRUE(QStorageInfo(disk).bytesTotal() < 100LL * 1024 * 1024) << "not on the small disk";
    ASSERT_FALSE(guardShaderDiskCache().disabled) << "the disk has room at start";
    guardMappedCacheFiles(mappedCacheFolders());

    test::FakeEmbyServer server;
    server.installFixtures();
    test::ScopeFixture fixture;
    Startup startup(StartupOptions{fixture.settings, disk + QStringLiteral("/data/noxa_cache.sqlite"), fixture.clock,
                                   true, {}},
                    std::make_shared<InMemoryCredentialStore>());
    ASSERT_TRUE(startup.run()) << log.join('\n').toStdString();
    view = startup.view();
    QObject::connect(view, &QQuickWindow::frameSwapped, view, [this] { ++frames; }, Qt::QueuedConnection);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view));
    view->contentItem()->setFocus(true);

    // Signed in through the login page.
    click("serverField");
    type(server.origin());
    QTest::keyClick(view, Qt::Key_Return);
    click("userCard0");
    click("passwordField");
    type(QString::fromLatin1(test::fixtures::kPassword));
    QTest::keyClick(view, Qt::Key_Return);
    ASSERT_TRUE(shows("homePage"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return artworkFiles() > 0; }, 30000)) << "the home's pictures are kept";
    ASSERT_TRUE(draws());

    ASSERT_GT(fill(), 0);
    ASSERT_LT(QStorageInfo(disk).bytesAvailable(), 64 * 1024) << "the disk is full";

    // Pages with what the driver has not drawn before: the search page and
    // its results' pictures, an item's detail page, the settings.
    key(Qt::Key_F, Qt::ControlModifier);
    ASSERT_TRUE(shows("searchField"));
    click("searchField");
    type(QStringLiteral("Film"));
    QTest::keyClick(view, Qt::Key_Return);
    click("searchResult_0");
    ASSERT_TRUE(shows("detailPage"));
    ASSERT_TRUE(settled());
    EXPECT_TRUE(draws()) << "the detail page draws";

    key(Qt::Key_Escape);
    ASSERT_TRUE(settled());
    key(Qt::Key_Escape);
    ASSERT_TRUE(settled());
    ASSERT_TRUE(shows("homePage"));
    click("headerSettings");
    ASSERT_TRUE(shows("settingsPage"));
    click("settingsSidebarRow_about");
    ASSERT_TRUE(shows("aboutSettings"));
    QSignalSpy toasts(&EmbyToast::instance(), &EmbyToast::requested);
    click("clearAllCacheButton");
    click("confirmYes");
    // The database cannot take the clearing's writes on a full disk: the
    // page says so (or that it worked), and nothing crashes.
    ASSERT_TRUE(QTest::qWaitFor([&] { return toasts.count() >= 1; }, 30000));
    const QString said = toasts.last().first().toString();
    EXPECT_TRUE(said == QStringLiteral("Cache cleared with errors") || said == QStringLiteral("Cache cleared successfully"))
        << said.toStdString();
    EXPECT_TRUE(draws()) << "the about page draws";

    // Still answering keys.
    key(Qt::Key_Escape);
    ASSERT_TRUE(settled());
    EXPECT_TRUE(shows("homePage"));
    EXPECT_TRUE(draws());
    std::fprintf(stderr, "cache pages taken in: %d\n", mappedCachePagesRescued());
}
