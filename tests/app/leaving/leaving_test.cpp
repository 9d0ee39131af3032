#include "support/emby_fixtures.h"
#include "support/fake_emby_server.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>

// The program's own ways out, on the real program: the `noxa` executable is
// started on the test's X server against the stand-in server, signed in with
// real keys (xdotool), and left the way a user leaves it while the home page
// still waits for one of its lists (the stand-in holds the answer). Every way
// out must end the same: status 0, its settings on disk, and nothing of what
// was under way left behind (a coroutine still waiting for its reply is a
// leak that fails the sanitized build's run).

using namespace noxa::test;

namespace {

class LeavingTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
            GTEST_SKIP() << "xdotool is not installed";
        if (QStandardPaths::findExecutable(QStringLiteral("import")).isEmpty())
            GTEST_SKIP() << "import (ImageMagick) is not installed";
        ASSERT_TRUE(home.isValid());
        server.installFixtures();
        // The home page's latest items never come while the program runs.
        server.hold("GET", kHeldList);
    }

    void TearDown() override {
        server.release();
        if (app.state() != QProcess::NotRunning) {
            app.terminate();
            if (!app.waitForFinished(10000)) {
                app.kill();
                app.waitForFinished(10000);
            }
        }
    }

    QString settingsFile() const { return home.filePath(QStringLiteral("XDG_CONFIG_HOME/Noxa/Noxa.conf")); }

    // The program, with a home of its own; `layoutMode` is stored before it
    // starts (the layout is read at start-up).
    void start(const QString &layoutMode) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char *key : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"}) {
            const QString dir = home.filePath(QString::fromLatin1(key));
            QDir().mkpath(dir);
            QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
            env.insert(QString::fromLatin1(key), dir);
        }
        QDir().mkpath(QFileInfo(settingsFile()).absolutePath());
        QFile conf(settingsFile());
        ASSERT_TRUE(conf.open(QIODevice::WriteOnly));
        // The release check asks the stand-in too: nothing leaves the machine.
        conf.write("[General]\nlayout_mode=" + layoutMode.toUtf8() + "\nupdate_release_host=" +
                   server.origin().toUtf8() + "\n");
        conf.close();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        // No secure store: the sign-in is kept in memory at once, not after
        // the session bus has been looked for in vain.
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("unix:path=") + home.filePath(QStringLiteral("no-bus")));
        env.insert(QStringLiteral("HOME"), home.path());
        app.setProcessEnvironment(env);
        app.setProcessChannelMode(QProcess::MergedChannels);
        QObject::connect(&app, &QProcess::readyRead, [this] { said += app.readAll(); });
        app.start(QStringLiteral(NOXA_APP_BINARY), {});
        ASSERT_TRUE(app.waitForStarted(10000)) << app.errorString().toStdString();
        // The whole program starting, which on a loaded machine takes long.
        ASSERT_TRUE(QTest::qWaitFor([&] {
            window = xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                              QStringLiteral("^Noxa$")}).section(QLatin1Char('\n'), 0, 0);
            return !window.isEmpty() || app.state() == QProcess::NotRunning;
        }, kStartMs)) << "no window; " << programSaid();
        ASSERT_FALSE(window.isEmpty()) << "the program ended; " << programSaid();
        xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
        // A window is mapped long before its first frame on a loaded machine:
        // the address is typed once the address field shows it takes the keys.
        ASSERT_TRUE(waitUntilShown("the address field taking the keys", showsAFocusedField));
    }

    // Everything the program has printed so far, for a failure's message.
    std::string programSaid() {
        said += app.readAll();
        return said.isEmpty() ? std::string("the program printed nothing")
                              : "the program said:\n" + said.toStdString();
    }

    // The sign-in page's field holding the keys. Elsewhere than on TV its
    // border turns the accent: two thin bands of rows with long green runs,
    // above and below its text, which the accent-filled button below it (a
    // thick band) is not. On TV it turns white (a block of rows with long
    // white runs) while the button stays the accent; the button holding the
    // remote turns white instead.
    static bool showsAFocusedField(const QImage &shot) {
        const auto longRunIn = [&shot](int y, const std::function<bool(QRgb)> &is) {
            int run = 0;
            for (int x = 0; x < shot.width(); ++x) {
                run = is(shot.pixel(x, y)) ? run + 1 : 0;
                if (run >= kLongRun)
                    return true;
            }
            return false;
        };
        const auto green = [](QRgb p) { return qGreen(p) - std::max(qRed(p), qBlue(p)) >= 40; };
        const auto white = [](QRgb p) { return qRed(p) >= 240 && qGreen(p) >= 240 && qBlue(p) >= 240; };
        int whiteRows = 0;
        int band = 0;
        bool anyBand = false;
        for (int y = 0; y < shot.height(); ++y) {
            whiteRows += longRunIn(y, white);
            if (longRunIn(y, green)) {
                ++band;
                continue;
            }
            if (band > 0 && band <= 4)
                return true;
            anyBand = anyBand || band > 0;
            band = 0;
        }
        return whiteRows >= 20 && (anyBand || band > 0);
    }
    static constexpr int kLongRun = 200;

    QString xdotool(const QStringList &args) {
        QProcess p;
        p.start(QStringLiteral("xdotool"), args);
        // The stand-in goes on answering while the keys are typed.
        if (!QTest::qWaitFor([&] { return p.state() == QProcess::NotRunning; }, 60000) || p.exitCode() != 0)
            return {};
        return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    }
    void keys(const QStringList &names) {
        xdotool(QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("150")} + names);
    }
    void type(const QString &text) {
        xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("40"), text});
    }
    // What the window shows, as the user sees it.
    QImage shown() {
        const QString file = home.filePath(QStringLiteral("shown.png"));
        QFile::remove(file);
        QProcess p;
        p.start(QStringLiteral("import"), {QStringLiteral("-window"), window, file});
        if (!QTest::qWaitFor([&] { return p.state() == QProcess::NotRunning; }, 60000) || p.exitCode() != 0)
            return {};
        return QImage(file).convertToFormat(QImage::Format_RGB32);
    }
    // Waits until the window shows what `shows` looks for: a key or a click
    // goes only to what the user can see (the home page's request is made
    // while the sign-in page still shows, and a drawer slides in).
    bool waitUntilShown(const char *what, const std::function<bool(const QImage &)> &shows) {
        QImage last;
        const bool seen = QTest::qWaitFor([&] {
            if (app.state() == QProcess::NotRunning)
                return true; // nothing more will show
            last = shown();
            return !last.isNull() && shows(last);
        }, kStartMs);
        if (seen && app.state() != QProcess::NotRunning)
            return true;
        // Kept for the reader: the test's own home goes with the test.
        const QString file = QDir::temp().filePath(
            QStringLiteral("leaving-%1.png").arg(QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name())));
        last.save(file);
        ADD_FAILURE() << what << " never showed (the last picture: " << file.toStdString() << ")"
                      << (app.state() == QProcess::NotRunning ? "; the program ended with status " +
                                                                    std::to_string(app.exitCode())
                                                              : std::string())
                      << "; " << programSaid();
        return false;
    }
    // How many pixels of `area` (clipped to the picture) are of the colour `rgb`
    // (within `tolerance` on each channel).
    static int pixelsOf(const QImage &shot, QRect area, QRgb rgb, int tolerance = 8) {
        area &= shot.rect();
        int n = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x) {
                const QRgb p = shot.pixel(x, y);
                n += std::abs(qRed(p) - qRed(rgb)) <= tolerance && std::abs(qGreen(p) - qGreen(rgb)) <= tolerance &&
                     std::abs(qBlue(p) - qBlue(rgb)) <= tolerance;
            }
        return n;
    }
    static constexpr QRgb kWhite = 0xffffffu;
    static constexpr QRgb kAccent = 0x52b54bu;
    bool requested(const QByteArray &method, const QString &path, int timeoutMs = 60000) {
        return QTest::qWaitFor([&] { return !server.requestsTo(method, path).isEmpty(); }, timeoutMs);
    }

    // Signs in as alice by the keys alone: the address where the page puts
    // the keys, Enter, the first account, the password. `enter` is what the
    // layout presses to submit a field.
    void signIn(const QStringList &submit) {
        // The field shows it takes the keys (start); should a key still go
        // astray, the address is typed again, the last time given as long as
        // the program's start.
        bool asked = false;
        for (int attempt = 0; attempt < 3 && !asked; ++attempt) {
            keys({QStringLiteral("ctrl+a"), QStringLiteral("BackSpace")});
            type(server.origin());
            keys(submit);
            asked = requested("GET", QStringLiteral("/Users/Public"), attempt < 2 ? 20000 : kStartMs);
        }
        ASSERT_TRUE(asked) << "the address was never submitted; " << programSaid();
        // The accounts are in once the first one's picture is asked for.
        ASSERT_TRUE(requested("GET", QStringLiteral("/Users/*/Images/Primary")));
        keys({QStringLiteral("Return")});
        // Signed in once the home page asks for the user's libraries; a
        // password typed before its field took the keys is typed again.
        bool signedIn = false;
        for (int attempt = 0; attempt < 3 && !signedIn; ++attempt) {
            keys({QStringLiteral("ctrl+a"), QStringLiteral("BackSpace")});
            type(QString::fromLatin1(fixtures::kPassword));
            keys(submit);
            signedIn = requested("GET", QStringLiteral("/Users/*/Views"), 30000);
        }
        ASSERT_TRUE(signedIn) << "no sign-in; asked: " << requestList() << "\n" << programSaid();
    }
    std::string requestList() const {
        QStringList paths;
        for (const RecordedRequest &r : server.requests())
            paths << QString::fromLatin1(r.method) + QLatin1Char(' ') + r.path
                         + (r.method == "POST" ? QLatin1Char(' ') + QString::fromUtf8(r.body) : QString());
        return paths.join(QStringLiteral(", ")).toStdString();
    }

    // Takes `way` out once, pressing each key only when the window shows what
    // it presses (`way` waits for it, and answers false when it never
    // showed); true when the program then ended on its own. The home page's
    // held list is under way when the first press comes.
    bool leavesBy(const std::function<bool()> &way) {
        if (!requested("GET", kHeldList)) {
            ADD_FAILURE() << "the home page never asked for its latest items; asked: " << requestList();
            return false;
        }
        if (!way())
            return false;
        QElapsedTimer sinceLastPress;
        sinceLastPress.start();
        // The stand-in answers while the test waits (a blocking wait would
        // stall every request of the program behind the press).
        if (!QTest::qWaitFor([&] { return app.state() == QProcess::NotRunning; }, 120000))
            return false;
        // A figure for the reader of the log (how long the way out took on
        // this machine), never a condition of the test.
        std::printf("ended %lld ms after the last press, status %d\n", sinceLastPress.elapsed(), app.exitCode());
        return true;
    }

    void expectEndedWell() {
        const std::string output = programSaid();
        EXPECT_EQ(app.exitStatus(), QProcess::NormalExit) << output;
        EXPECT_EQ(app.exitCode(), 0) << output;
        EXPECT_EQ(output.find("LeakSanitizer"), std::string::npos) << output;
        EXPECT_EQ(output.find("under way when the program left"), std::string::npos) << output;
        QFile conf(settingsFile());
        ASSERT_TRUE(conf.open(QIODevice::ReadOnly));
        const QByteArray written = conf.readAll();
        EXPECT_TRUE(written.contains(server.origin().toUtf8()) || written.contains("127.0.0.1"))
            << "the settings hold no server: " << written.toStdString();
    }

    static inline const QString kHeldList = QStringLiteral("/Users/*/Items/Latest");
    // The program starting, or drawing what a step waits for, on a loaded machine.
    static constexpr int kStartMs = 120000;

    FakeEmbyServer server;
    QTemporaryDir home;
    QProcess app;
    QByteArray said; // what the program printed, gathered as it comes
    QString window;
};

// The narrow form's home: Back (Escape) once shows the hint, a second time
// within 2 s leaves the program.
TEST_F(LeavingTest, BackTwiceOnTheNarrowHomeEndsTheProgram) {
    ASSERT_NO_FATAL_FAILURE(start(QStringLiteral("auto")));
    // The window narrowed before the sign-in: the home page is made narrow.
    xdotool({QStringLiteral("windowsize"), QStringLiteral("--sync"), window, QStringLiteral("390"), QStringLiteral("800")});
    ASSERT_NO_FATAL_FAILURE(signIn({QStringLiteral("Return")}));
    EXPECT_TRUE(leavesBy([&] {
        // The home page shows (the sign-in page has no bottom navigation,
        // whose Home tab is lit), so Back reaches it, not the page going.
        if (!waitUntilShown("the narrow home page", [](const QImage &s) {
                return pixelsOf(s, QRect(0, s.height() - 64, s.width(), 64), kAccent) > 50;
            }))
            return false;
        keys({QStringLiteral("Escape"), QStringLiteral("Escape")});
        return true;
    }))
        << "Back twice left the program running; " << programSaid();
    expectEndedWell();
}

// The TV drawer's Exit App, reached with the remote's keys: the header's menu
// button (the header's leftmost control), then the drawer's last entry.
TEST_F(LeavingTest, ExitAppOfTheTvDrawerEndsTheProgram) {
    ASSERT_NO_FATAL_FAILURE(start(QStringLiteral("tv")));
    ASSERT_NO_FATAL_FAILURE(signIn({QStringLiteral("Return")}));
    EXPECT_TRUE(leavesBy([&] {
        // The remote starts on the hero's button once the home page shows it
        // (until then the page shows only placeholders, and the keys would
        // find nothing to move from).
        if (!waitUntilShown("the home page's hero", [](const QImage &s) {
                const QRect hero(0, s.height() * 3 / 10, s.width() / 3, s.height() * 7 / 20);
                return pixelsOf(s, hero, kAccent) + pixelsOf(s, hero, kWhite) > 2000;
            }))
            return false;
        QStringList walk;
        for (int i = 0; i < 6; ++i)
            walk << QStringLiteral("Up");
        for (int i = 0; i < 8; ++i)
            walk << QStringLiteral("Left");
        keys(walk);
        // The menu button lit: a white disc where the header starts (unlit it
        // is three thin lines).
        if (!waitUntilShown("the remote on the menu button", [](const QImage &s) {
                return pixelsOf(s, QRect(0, 0, 84, 84), kWhite) > 1500;
            }))
            return false;
        keys({QStringLiteral("Return")});
        // The drawer in: its own colour from the window's top to its bottom,
        // just inside its right edge.
        if (!waitUntilShown("the drawer", [](const QImage &s) {
                return pixelsOf(s, QRect(440, 0, 1, s.height()), qRgb(0x1a, 0x1a, 0x1a), 0) > s.height() * 7 / 10;
            }))
            return false;
        QStringList down;
        for (int i = 0; i < 20; ++i)
            down << QStringLiteral("Down");
        down << QStringLiteral("Return");
        keys(down);
        return true;
    })) << "Exit App left the program running; " << programSaid();
    expectEndedWell();
}

// The window's own close button (the title bar's rightmost), clicked.
TEST_F(LeavingTest, TheCloseButtonEndsTheProgram) {
    ASSERT_NO_FATAL_FAILURE(start(QStringLiteral("desktop")));
    ASSERT_NO_FATAL_FAILURE(signIn({QStringLiteral("Return")}));
    const QString geometry = xdotool({QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), window});
    const int width = geometry.section(QStringLiteral("WIDTH="), 1).section(QLatin1Char('\n'), 0, 0).toInt();
    ASSERT_GT(width, 46) << geometry.toStdString();
    EXPECT_TRUE(leavesBy([&] {
        // The home page shows (its header's menu button, which the sign-in
        // page has not), so the click meets its title bar.
        if (!waitUntilShown("the home page", [](const QImage &s) {
                return pixelsOf(s, QRect(8, 40, 40, 40), kWhite) > 40;
            }))
            return false;
        xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), window, QString::number(width - 23),
                 QStringLiteral("16"), QStringLiteral("click"), QStringLiteral("1")});
        return true;
    })) << "the close button left the program running; " << programSaid();
    expectEndedWell();
}

} // namespace
