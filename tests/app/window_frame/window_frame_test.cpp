#include <QDir>
#include <functional>
#include <QProcess>
#include <QRect>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

// The frameless window under a real window manager: the program is started
// on an X server of its own with openbox beside it, and the pointer is moved
// through the X server (xdotool), so moving, maximising and resizing go the
// way they go on a desktop: the program asks, the window manager does it.

namespace {

class WindowFrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char *tool : {"Xvfb", "openbox", "xdotool"})
            if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
                GTEST_SKIP() << tool << " is not installed";
        ASSERT_TRUE(home.isValid());

        // -displayfd picks a free display and writes its number to us.
        xserver.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"),
                                               QStringLiteral("-screen"), QStringLiteral("0"),
                                               QStringLiteral("1600x1000x24"), QStringLiteral("-nolisten"),
                                               QStringLiteral("tcp")});
        ASSERT_TRUE(xserver.waitForStarted(10000));
        ASSERT_TRUE(QTest::qWaitFor([&] {
            xserver.waitForReadyRead(100);
            return xserver.canReadLine();
        }, 30000)) << "the X server named no display";
        display = QStringLiteral(":") + QString::fromLatin1(xserver.readLine().trimmed());

        env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), display);
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        wm.setProcessEnvironment(env);
        wm.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
        ASSERT_TRUE(wm.waitForStarted(10000));
        // The window manager is up once it answers for the desktop.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !xdotool({QStringLiteral("get_desktop")}).isEmpty(); }, 30000));

        QProcessEnvironment appEnv = env;
        for (const char *key : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"}) {
            const QString dir = home.filePath(QString::fromLatin1(key));
            QDir().mkpath(dir);
            appEnv.insert(QString::fromLatin1(key), dir);
        }
        appEnv.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        appEnv.insert(QStringLiteral("HOME"), home.path());
        app.setProcessEnvironment(appEnv);
        app.setProcessChannelMode(QProcess::MergedChannels);
        app.start(QStringLiteral(NOXA_APP_BINARY), {});
        ASSERT_TRUE(app.waitForStarted(10000));
        ASSERT_TRUE(QTest::qWaitFor([&] {
            window = xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                              QStringLiteral("^Noxa$")}).section(QLatin1Char('\n'), 0, 0);
            return !window.isEmpty();
        }, 30000)) << "no window; program said: " << app.readAll().toStdString();
        // The login page (and its title bar) drawn and settled.
        QTest::qWait(2500);
    }

    void TearDown() override {
        for (QProcess *p : {&app, &wm, &xserver}) {
            if (p->state() != QProcess::NotRunning) {
                p->terminate();
                if (!p->waitForFinished(5000)) {
                    p->kill();
                    p->waitForFinished(5000);
                }
            }
        }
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
    // Presses at `from`, moves by (dx, dy) in steps and lets go.
    void drag(QPoint from, int dx, int dy) {
        const auto n = [](int v) { return QString::number(v); };
        pointer({QStringLiteral("mousemove"), n(from.x()), n(from.y())});
        QTest::qWait(500);
        pointer({QStringLiteral("mousedown"), QStringLiteral("1")});
        QTest::qWait(600);
        // A nudge just past the drag distance first, as a hand moves: the bar
        // hands the move over only once the pointer travels.
        pointer({QStringLiteral("mousemove"), n(from.x() + (dx > 0 ? 11 : dx < 0 ? -11 : 0)),
                 n(from.y() + (dy > 0 ? 11 : dy < 0 ? -11 : 0))});
        QTest::qWait(600);
        for (int step = 1; step <= 10; ++step) {
            pointer({QStringLiteral("mousemove"), n(from.x() + dx * step / 10), n(from.y() + dy * step / 10)});
            QTest::qWait(150);
        }
        QTest::qWait(500);
        pointer({QStringLiteral("mouseup"), QStringLiteral("1")});
        QTest::qWait(300);
    }
    void click(QPoint at, int times = 1) {
        pointer({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y())});
        QTest::qWait(500);
        pointer({QStringLiteral("click"), QStringLiteral("--repeat"), QString::number(times), QStringLiteral("--delay"),
                 QStringLiteral("80"), QStringLiteral("1")});
    }
    static bool near(int a, int b, int slack = 12) { return std::abs(a - b) <= slack; }

    QTemporaryDir home;
    QProcess xserver, wm, app;
    QProcessEnvironment env;
    QString display, window;
};

} // namespace

TEST_F(WindowFrameTest, TitleBarMovesMaximisesAndClosesAndTheEdgesResize) {
    const QRect start = geometry();
    ASSERT_GT(start.width(), 600) << "window " << window.toStdString();
    const QRect screen(0, 0, 1600, 1000);

    // Dragging the bar moves the window with the pointer. Each gesture is
    // tried up to three times: on a loaded machine the window manager may
    // take its grab after the pointer has already moved on.
    const auto retried = [](const std::function<void()> &gesture, const std::function<bool()> &done) {
        for (int attempt = 0; attempt < 3; ++attempt) {
            gesture();
            if (QTest::qWaitFor(done, 5000))
                return true;
        }
        return false;
    };
    QRect moved;
    EXPECT_TRUE(retried([&] { drag(geometry().topLeft() + QPoint(start.width() / 3, 16), -120, 60); }, [&] {
        moved = geometry();
        return moved.x() <= start.x() - 104 && moved.y() >= start.y() + 44;
    })) << "from " << start.x() << "," << start.y() << " to " << moved.x() << "," << moved.y();
    EXPECT_EQ(moved.size(), start.size());

    // A double click on the bar maximises; another restores the size.
    EXPECT_TRUE(retried([&] { click(moved.topLeft() + QPoint(moved.width() / 3, 16), 2); },
                        [&] { return geometry().size() == screen.size(); }))
        << "size after double click " << geometry().width() << "x" << geometry().height();
    EXPECT_TRUE(retried([&] { click(QPoint(screen.width() / 3, 16), 2); },
                        [&] { return geometry().size() == start.size(); }))
        << "size after second double click " << geometry().width() << "x" << geometry().height();

    // The right edge and the bottom-left corner resize through the window manager.
    QRect r = geometry();
    EXPECT_TRUE(retried([&] { drag(QPoint(geometry().right() - 2, r.center().y()), 150, 0); },
                        [&] { return geometry().width() >= r.width() + 138; }))
        << "width " << geometry().width() << " from " << r.width();
    r = geometry();
    // The corner grows the window towards the pointer; its right edge stays.
    EXPECT_TRUE(retried([&] { drag(QPoint(geometry().left() + 3, geometry().bottom() - 3), -80, 50); }, [&] {
        const QRect g = geometry();
        return g.width() > r.width() + 10 && g.height() > r.height() + 10 && near(g.right(), r.right());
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
    ASSERT_TRUE(QTest::qWaitFor([&] { return visible(); }, 30000));
    QTest::qWait(500);
    r = geometry();
    click(button(1));
    EXPECT_TRUE(app.waitForFinished(15000)) << "close did not end the program";
    EXPECT_EQ(app.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(app.exitCode(), 0) << app.readAll().toStdString();
}
