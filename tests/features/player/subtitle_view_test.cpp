#include "support/app_fixture.h"
#include "support/qml_scene.h"
#include "support/wait_until.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

using namespace noxa;

namespace {

// While it lives, files can be made but nothing can be written into them, as
// on a full disk.
class FullDisk {
public:
    FullDisk() {
        m_signal = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_limit);
        rlimit none = m_limit;
        none.rlim_cur = 0;
        setrlimit(RLIMIT_FSIZE, &none);
    }
    ~FullDisk() {
        setrlimit(RLIMIT_FSIZE, &m_limit);
        std::signal(SIGXFSZ, m_signal);
    }
    FullDisk(const FullDisk &) = delete;
    FullDisk &operator=(const FullDisk &) = delete;

private:
    rlimit m_limit{};
    void (*m_signal)(int) = nullptr;
};

class ScopedEnv {
public:
    ScopedEnv(const char *name, const QByteArray &value)
        : m_name(name), m_had(qEnvironmentVariableIsSet(name)), m_old(qgetenv(name)) {
        qputenv(name, value);
    }
    ~ScopedEnv() {
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }
    ScopedEnv(const ScopedEnv &) = delete;
    ScopedEnv &operator=(const ScopedEnv &) = delete;

private:
    const char *m_name;
    bool m_had;
    QByteArray m_old;
};

} // namespace

// With the cache folder's disk full, the subtitle outline's shaders were
// compiled at run time into that folder: empty files were left there, every
// later run trusted them, and subtitles had no outline.
TEST(PlayerSubtitleView, TheOutlineIsDrawnOnAFullDiskAndNoShaderFileIsLeft) {
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    // The cache folder is under the home folder; the start-up guard turns the
    // driver's and Qt's own disk caches off when that disk is full.
    const ScopedEnv homeEnv("HOME", QFile::encodeName(home.path()));
    const ScopedEnv xdgEnv("XDG_CACHE_HOME", QFile::encodeName(home.filePath(".cache")));
    const ScopedEnv mesaEnv("MESA_SHADER_CACHE_DISABLE", "true");
    const ScopedEnv qtEnv("QT_DISABLE_SHADER_DISK_CACHE", "1");
    test::WarningCollector warnings;
    QImage shot;
    bool drawn = false;
    {
        // Nothing may fail in here: not even the test's own report could be written.
        const FullDisk full;
        test::QmlScene scene(R"(
import QtQuick
import Noxa
Rectangle {
    color: "#808080"
    PlayerSubtitleView {
        anchors.fill: parent
        text: "Outline"
        subtitleStyle: ({ visible: true, color: "white", pixelSize: 48, lineHeight: 1.4,
                          shadows: SettingsLogic.subtitleShadows("#000000", 0.4, "none") })
    }
}
)",
                             400, 200);
        // A few whole frames, each asking for the next.
        int frames = 0;
        QObject::connect(scene.window, &QQuickWindow::frameSwapped, scene.window, [&] {
            if (++frames < 3)
                scene.window->update();
        });
        scene.window->update();
        drawn = noxa::testing::waitUntil([&] { return frames >= 3; }, 30000);
        if (drawn)
            shot = scene.window->grabWindow();
    }
    ASSERT_TRUE(drawn) << "the window draws";
    ASSERT_FALSE(shot.isNull());
    // White text on grey: only the outline is darker than the background.
    int dark = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            dark += qGray(shot.pixel(x, y)) < 64 ? 1 : 0;
    EXPECT_GT(dark, 20) << "the outline around the text";
    for (const QString &m : warnings.messages())
        EXPECT_FALSE(m.contains(QLatin1String("QShader")) || m.contains(QLatin1String("ShaderBuilder"))) << m.toStdString();
    QDirIterator files(home.path(), {QStringLiteral("*.qsb")}, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext())
        ADD_FAILURE() << "compiled shader left in the cache folder: " << files.next().toStdString() << " ("
                      << QFileInfo(files.filePath()).size() << " bytes)";
}
