#include "support/own_x_server.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRect>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

// The frameless window under a real window manager: the program is started
// on an X server of its own with openbox beside it, and the pointer is moved
// through the X server (xdotool), so moving, maximising and resizing go the
// way they go on a desktop: the program asks, the window manager does it.

using namespace noxa::test;

namespace {

class WindowFrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char *tool : {"Xvfb", "openbox", "xdotool"})
            if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
                GTEST_SKIP() << tool << " is not installed";
        ASSERT_TRUE(home.isValid());

        // An X server and a window manager of the test's own, stopped with the
        // test however it ends (a time-out kill included).
        xserver = std::make_unique<OwnXServer>(QByteArrayLiteral("1600x1000x24"));
        ASSERT_FALSE(xserver->display().isEmpty()) << xserver->error().toStdString();
        display = QString::fromLatin1(xserver->display());

        env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), display);
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        ASSERT_TRUE(wm.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")},
                             {QStringLiteral("DISPLAY=") + display}));
        // The window manager is up once it answers for the desktop.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !xdotool({QStringLiteral("get_desktop")}).isEmpty(); }, 30000));

        QProcessEnvironment appEnv = env;
        for (const char *key : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"}) {
            const QString dir = home.filePath(QString::fromLatin1(key));
            QDir().mkpath(dir);
            QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
            appEnv.insert(QString::fromLatin1(key), dir);
        }
        appEnv.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        appEnv.insert(QStringLiteral("HOME"), home.path());
        app.setProcessEnvironment(appEnv);
        app.setProcessChannelMode(QProcess::MergedChannels);
        app.start(QStringLiteral(NOXA_APP_BINARY), {});
        ASSERT_TRUE(app.waitForStarted(10000));
        // The whole program starting, which on a machine loaded many times
        // over took more than 30 s.
        ASSERT_TRUE(QTest::qWaitFor([&] {
            window = xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                              QStringLiteral("^Noxa$")}).section(QLatin1Char('\n'), 0, 0);
            return !window.isEmpty();
        }, 120000)) << "no window; program said: " << app.readAll().toStdString();
    }

    void TearDown() override {
        if (app.state() != QProcess::NotRunning) {
            app.terminate();
            if (!app.waitForFinished(5000)) {
                app.kill();
                app.waitForFinished(5000);
            }
        }
        wm.stop();
        if (xserver)
            xserver->stop();
    }

    QString xdotool(const QStringList &args) {
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(QStringLiteral("xdotool"), args);
        if (!p.waitForFinished(15000) || p.exitCode() != 0)
            return {};
        return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    }
    void pointer(const QStringList &args) { xdotool(args); }

    QRect geometry() {
        QRect r;
        const QString shell = xdotool({QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), window});
        for (const QString &line : shell.split(QLatin1Char('\n'))) {
            const QString key = line.section(QLatin1Char('='), 0, 0);
            const int value = line.section(QLatin1Char('='), 1).toInt();
            if (key == QLatin1String("X"))
                r.moveLeft(value);
            else if (key == QLatin1String("Y"))
                r.moveTop(value);
            else if (key == QLatin1String("WIDTH"))
                r.setWidth(value);
            else if (key == QLatin1String("HEIGHT"))
                r.setHeight(value);
        }
        return r;
    }
    bool visible() {
        return xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                        QStringLiteral("^Noxa$")})
            .contains(window);
    }
    QPoint pointerAt() {
        QPoint p(-1, -1);
        for (const QString &line : xdotool({QStringLiteral("getmouselocation"), QStringLiteral("--shell")}).split('\n')) {
            if (line.startsWith(QLatin1String("X=")))
                p.setX(line.mid(2).toInt());
            else if (line.startsWith(QLatin1String("Y=")))
                p.setY(line.mid(2).toInt());
        }
        return p;
    }
    void moveTo(QPoint at) {
        pointer({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y())});
    }
    // Presses at `from`, moves by (dx, dy) in steps and lets go once `done`
    // holds (or the gesture has had its time). The program hands the gesture
    // to the window manager on the press (an edge) or once the pointer has
    // travelled `nudge` pixels (the title bar); on a loaded machine either
    // may come after the pointer has moved on, and the manager follows only
    // motion that comes after its grab: the pointer keeps stirring until the
    // window follows, and the button is let go only when it has arrived.
    bool drag(QPoint from, int dx, int dy, int nudge, const std::function<bool()> &done) {
        const auto sign = [](int v) { return v > 0 ? 1 : v < 0 ? -1 : 0; };
        moveTo(from);
        if (!QTest::qWaitFor([&] { return pointerAt() == from; }, 30000))
            return false;
        const QRect before = geometry();
        pointer({QStringLiteral("mousedown"), QStringLiteral("1")});
        const QPoint stir = from + QPoint(sign(dx) * nudge, sign(dy) * nudge);
        int turn = 0;
        const bool following = QTest::qWaitFor([&] {
            moveTo(stir + QPoint(sign(dx) * (turn % 2), sign(dy) * (turn % 2)));
            ++turn;
            return geometry() != before;
        }, 10000);
        if (following) {
            for (int step = 1; step <= 10; ++step)
                moveTo(from + QPoint(dx * step / 10, dy * step / 10));
            const QPoint end = from + QPoint(dx, dy);
            turn = 0;
            (void)QTest::qWaitFor([&] {
                moveTo(end + QPoint(0, turn++ % 2));
                return done();
            }, 30000);
        }
        pointer({QStringLiteral("mouseup"), QStringLiteral("1")});
        return following && done();
    }
    void click(QPoint at, int times = 1) {
        moveTo(at);
        (void)QTest::qWaitFor([&] { return pointerAt() == at; }, 30000);
        pointer({QStringLiteral("click"), QStringLiteral("--repeat"), QString::number(times), QStringLiteral("--delay"),
                 QStringLiteral("80"), QStringLiteral("1")});
    }
    static bool near(int a, int b, int slack = 12) { return std::abs(a - b) <= slack; }

    QTemporaryDir home;
    std::unique_ptr<OwnXServer> xserver;
    TiedProcess wm;
    QProcess app;
    QProcessEnvironment env;
    QString display, window;
};

} // namespace

TEST_F(WindowFrameTest, TitleBarMovesMaximisesAndClosesAndTheEdgesResize) {
    const QRect start = geometry();
    ASSERT_GT(start.width(), 600) << "window " << window.toStdString();
    const QRect screen(0, 0, 1600, 1000);

    // Dragging the bar moves the window with the pointer. A gesture whose
    // press the program missed (still drawing its first frame, say) is tried
    // again, up to three times.
    const auto retried = [](const std::function<bool()> &gesture) {
        for (int attempt = 0; attempt < 3; ++attempt)
            if (gesture())
                return true;
        return false;
    };
    const auto clickUntil = [&](QPoint at, int times, const std::function<bool()> &done) {
        return retried([&] {
            click(at, times);
            return QTest::qWaitFor(done, 10000);
        });
    };
    QRect moved;
    EXPECT_TRUE(retried([&] {
        return drag(geometry().topLeft() + QPoint(start.width() / 3, 16), -120, 60, 11, [&] {
            moved = geometry();
            return moved.x() <= start.x() - 104 && moved.y() >= start.y() + 44;
        });
    })) << "from " << start.x() << "," << start.y() << " to " << moved.x() << "," << moved.y();
    EXPECT_EQ(moved.size(), start.size());

    // A double click on the bar maximises; another restores the size.
    EXPECT_TRUE(clickUntil(moved.topLeft() + QPoint(moved.width() / 3, 16), 2,
                           [&] { return geometry().size() == screen.size(); }))
        << "size after double click " << geometry().width() << "x" << geometry().height();
    EXPECT_TRUE(clickUntil(QPoint(screen.width() / 3, 16), 2, [&] { return geometry().size() == start.size(); }))
        << "size after second double click " << geometry().width() << "x" << geometry().height();

    // The right edge and the bottom-left corner resize through the window manager.
    QRect r = geometry();
    EXPECT_TRUE(retried([&] {
        return drag(QPoint(geometry().right() - 2, r.center().y()), 150, 0, 1,
                    [&] { return geometry().width() >= r.width() + 138; });
    })) << "width " << geometry().width() << " from " << r.width();
    r = geometry();
    // The corner grows the window towards the pointer; its right edge stays.
    EXPECT_TRUE(retried([&] {
        return drag(QPoint(geometry().left() + 3, geometry().bottom() - 3), -80, 50, 1, [&] {
            const QRect g = geometry();
            return g.width() > r.width() + 10 && g.height() > r.height() + 10 && near(g.right(), r.right());
        });
    })) << "corner resize from " << r.width() << "x" << r.height() << " to " << geometry().width() << "x"
        << geometry().height();

    // The three buttons at the bar's right end: maximise, restore, minimise, close.
    r = geometry();
    const auto button = [&](int fromRight) { return QPoint(r.right() - 46 * fromRight + 23, r.top() + 16); };
    click(button(2));
    EXPECT_TRUE(QTest::qWaitFor([&] { return geometry().size() == screen.size(); }, 30000));
    click(QPoint(screen.width() - 46 * 2 + 23, 16));
    EXPECT_TRUE(QTest::qWaitFor([&] { return geometry().size() == r.size(); }, 30000));
    click(button(3));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !visible(); }, 30000)) << "still shown after minimise";
    xdotool({QStringLiteral("windowmap"), window});
    xdotool({QStringLiteral("windowactivate"), window});
    ASSERT_TRUE(QTest::qWaitFor([&] { return visible() && geometry().size() == r.size(); }, 30000));
    r = geometry();
    click(button(1));
    EXPECT_TRUE(app.waitForFinished(60000)) << "close did not end the program";
    EXPECT_EQ(app.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(app.exitCode(), 0) << app.readAll().toStdString();
}
