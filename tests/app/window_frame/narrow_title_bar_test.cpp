/*
 * Loads four layouts in turn into a 480 by 800 scene and looks for a title bar in each. The bar is
 * found by a recursive search from the scene's root or, for a navigator, from its current page.
 * Its drag strip and buttons are then measured against the window, and a click on the close button
 * has to hide that window.
 */
#include "features/home/home_test_support.h"
#include "support/qml_scene.h"

#include <QTest>

#include <gtest/gtest.h>

// The window has no system frame: its own title bar is the only way to move,
// minimise, maximise or close it with the mouse. A narrow window keeps it.

using namespace noxa;
using namespace noxa::test;

namespace {

class NarrowTitleBarTest : public HomeScopeTest {};

// The title bar shown inside `from` (a pushed page brings its own).
QQuickItem *shownTitleBar(QQuickItem *from) {
    // A hidden item ends the search of its whole subtree, so a bar on a page no longer shown is
    // not returned.
    if (!from || !from->isVisible())
        return nullptr;
    if (from->objectName() == QLatin1String("titleBar"))
        return from;
    const auto children = from->childItems();
    for (auto it = children.rbegin(); it != children.rend(); ++it) // the top page first
        if (QQuickItem *found = shownTitleBar(*it))
            return found;
    return nullptr;
}

} // namespace

TEST_F(NarrowTitleBarTest, ANarrowWindowKeepsItsControlsAndDragStrip) {
    struct Case {
        const char *what;
        QByteArray qml;
    };
    const Case cases[] = {
        {"a page with a narrow form", R"(
import QtQuick
import Noxa
AppLayout {
    content: Component { Item {} }
    mobilePages: [content, content, content]
}
)"},
        {"a page without one", R"(
import QtQuick
import Noxa
AppLayout { content: Component { Item {} } }
)"},
        {"the settings page", R"(
import QtQuick
import Noxa
SettingsPage {}
)"},
        {"a settings page pushed from the narrow list", R"(
import QtQuick
import Noxa
Navigator {
    id: nav
    Component { id: settings; SettingsPage { objectName: "settings" } }
    Component.onCompleted: {
        const page = nav.pushPage(settings, {}, PageTransitions.FadeThrough)
        page.openCategoryPage({ id: "playback", title: "Playback" })
    }
}
)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QmlScene scene(c.qml, 480, 800);
        ASSERT_TRUE(scene.ok());
        // A page pushed on the navigator: once in place, its own bar.
        QQuickItem *top = scene.root();
        // Tests that the property exists, not its value: an idle navigator, whose busy is false,
        // still comes in here.
        if (top->property("busy").isValid()) {
            // Depth 2 is the settings page plus the category page opened on it.
            ASSERT_TRUE(QTest::qWaitFor([&] { return top->property("depth").toInt() == 2 && !top->property("busy").toBool(); },
                                        5000));
            top = top->property("currentItem").value<QQuickItem *>();
        }
        QQuickItem *bar = nullptr;
        // Searches afresh on each poll and keeps the last result in bar, which the checks below
        // use.
        ASSERT_TRUE(QTest::qWaitFor([&] { return (bar = shownTitleBar(top)); }, 30000))
            << "no title bar at 480 px";
        const QRectF window(0, 0, scene.window->width(), scene.window->height());
        for (const char *name : {"titleBarDrag", "titleBar_minimize", "titleBar_maximize", "titleBar_close"}) {
            QQuickItem *part = QmlScene::findItem(bar, QString::fromLatin1(name));
            ASSERT_TRUE(part) << name;
            // Scene coordinates share their origin with the window rectangle. A part 40 wide at x
            // 440 ends at 480 and passes; at 441 it would stick out.
            const QRectF r = part->mapRectToScene(QRectF(0, 0, part->width(), part->height()));
            EXPECT_TRUE(part->isVisible() && r.width() >= 40 && r.height() >= 24 && window.contains(r))
                << name << " at " << r.x() << "," << r.y() << " " << r.width() << "x" << r.height();
        }
        // Close closes the window.
        QQuickItem *close = QmlScene::findItem(bar, QStringLiteral("titleBar_close"));
        // Comes last, since it hides the window the checks above measure; the next case builds its
        // own scene.
        QTest::mouseClick(scene.window, Qt::LeftButton, {},
                          close->mapToScene(QPointF(close->width() / 2, close->height() / 2)).toPoint());
        EXPECT_TRUE(QTest::qWaitFor([&] { return !scene.window->isVisible(); }, 30000));
    }
}
