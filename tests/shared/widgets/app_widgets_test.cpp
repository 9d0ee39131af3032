/*
 * Checks two shared QML widgets through what they end up showing: the icon by its size property,
 * the avatar by the pixels of a grabbed window. The icon test switches the one theme object that
 * the process shares, so it has to switch it back. The avatar test needs a window that can be
 * drawn and grabbed.
 */
#include "core/theme/app_theme.h"
#include "support/qml_scene.h"
#include "support/wait_until.h"

#include <QQmlComponent>
#include <QImage>
#include <QQmlEngine>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <memory>

using namespace noxa;

// Icons without a size of their own take the theme's: 24, and 36 in TV mode.
TEST(AppIconTest, DefaultSizeFollowsTheTheme) {
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QQmlComponent component(&engine);
    component.setData("import QtQuick\nimport Noxa\nItem { property alias plain: a; property alias sized: b\n"
                      " AppIcon { id: a; name: \"dns\" }\n AppIcon { id: b; name: \"dns\"; size: 20 } }",
                      QUrl(QStringLiteral("qrc:/test/Icons.qml")));
    std::unique_ptr<QObject> root(component.create());
    ASSERT_TRUE(root) << component.errorString().toStdString();
    // The root's aliases hand out the icons as objects, so each call reads the current size, after
    // theme changes too.
    auto size = [&](const char *which) { return root->property(which).value<QObject *>()->property("size").toDouble(); };
    EXPECT_EQ(size("plain"), 24);
    AppTheme::instance()->setTvMode(true);
    EXPECT_EQ(size("plain"), 36);
    EXPECT_EQ(size("sized"), 20) << "an explicit size stays";
    // The theme outlives this test; left in TV mode, it would give later tests 36 instead of 24.
    AppTheme::instance()->setTvMode(false);
    EXPECT_EQ(size("plain"), 24);
}

// The user picture is drawn by a shader of our own: the picture shows inside
// the circle, and the corners stay clear.
TEST(UserAvatarTest, ThePictureShowsCutToACircle) {
    QTemporaryDir dir;
    QImage red(64, 64, QImage::Format_RGB32);
    red.fill(Qt::red);
    const QString file = dir.filePath(QStringLiteral("red.png"));
    ASSERT_TRUE(red.save(file));
    // Scene and avatar are both 96 wide, so the window's corners are the corners of the avatar's
    // square.
    test::QmlScene scene("import QtQuick\nimport Noxa\nRectangle { color: \"blue\"\n"
                         "  UserAvatar { objectName: \"avatar\"; size: 96; name: \"Ann\"; imageUrl: \"" +
                             QUrl::fromLocalFile(file).toString().toUtf8() + "\" } }",
                         96, 96);
    // Early frames may come before the picture is loaded, so it grabs anew until the centre turns
    // red.
    ASSERT_TRUE(noxa::testing::waitUntil([&] {
        const QImage shot = scene.window->grabWindow();
        return !shot.isNull() && QColor(shot.pixel(shot.width() / 2, shot.height() / 2)) == QColor(Qt::red);
    }, 30000)) << "the picture is drawn";
    const QImage shot = scene.window->grabWindow();
    // At 96 pixels the radius is 48: (1, 1) lies about 66 from the centre, while (48, 2) lies 46
    // from it, just inside.
    EXPECT_EQ(QColor(shot.pixel(1, 1)), QColor(Qt::blue)) << "the corner lies outside the circle";
    EXPECT_EQ(QColor(shot.pixel(shot.width() / 2, 2)), QColor(Qt::red)) << "the circle reaches the edge";
}
