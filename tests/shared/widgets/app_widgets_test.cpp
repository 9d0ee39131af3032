#include "core/theme/app_theme.h"

#include <QQmlComponent>
#include <QQmlEngine>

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
    auto size = [&](const char *which) { return root->property(which).value<QObject *>()->property("size").toDouble(); };
    EXPECT_EQ(size("plain"), 24);
    AppTheme::instance()->setTvMode(true);
    EXPECT_EQ(size("plain"), 36);
    EXPECT_EQ(size("sized"), 20) << "an explicit size stays";
    AppTheme::instance()->setTvMode(false);
    EXPECT_EQ(size("plain"), 24);
}
