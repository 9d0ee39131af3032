#include "support/pages_walk.h"

#include "support/quick_items.h"

#include <QTest>

namespace noxa::test {
namespace {

class SettingsTv : public PagesWalkTest {
protected:
    // Made inside the settings page, which the navigator holds.
    QObject *captureDialog() {
        const QString name = QStringLiteral("shortcutCaptureDialog");
        QObject *dialog = view->rootObject()->findChild<QObject *>(name);
        auto *top = navigator()->property("currentItem").value<QQuickItem *>();
        return dialog ? dialog : top ? top->findChild<QObject *>(name) : nullptr;
    }
    // Return on the action's row opens the capture dialog; answers its content
    // once it has opened.
    QQuickItem *openCapture() {
        walker = std::make_unique<TvWalker>(view.get());
        if (!walker->reach(QStringLiteral("shortcutRow_seekForward"))) {
            ADD_FAILURE() << "the remote does not reach Seek Forward; it is on " << walker->focusedName().toStdString();
            return nullptr;
        }
        walker->enter();
        QObject *dialog = nullptr;
        if (!QTest::qWaitFor([&] { return (dialog = captureDialog()) && dialog->property("opened").toBool(); }, 15000)) {
            ADD_FAILURE() << "Return does not open the capture dialog";
            return nullptr;
        }
        QTest::qWait(0);
        return dialog->property("contentItem").value<QQuickItem *>();
    }
    bool closes() {
        return QTest::qWaitFor([&] { return !captureDialog()->property("visible").toBool(); }, 15000);
    }
};

// Settings → Shortcuts by the remote, Return on an action: in the capture
// dialog the remote's Back and Escape cancel at once, nothing written, and a
// key typed on a keyboard is caught.
TEST_F(SettingsTv, TheShortcutCaptureTakesBackEscapeAndAKey) {
    ASSERT_TRUE(settingsCategory("shortcuts"));
    QQuickItem *row = item(QStringLiteral("shortcutRow_seekForward"));
    QQuickItem *badge = row ? findShownOfType(findItem(row, QStringLiteral("shortcutBadge")), "AppText") : nullptr;
    ASSERT_TRUE(badge);
    const QString bound = badge->property("text").toString();

    ASSERT_TRUE(openCapture());
    walker->back();
    EXPECT_TRUE(closes()) << "Back leaves the capture dialog open";

    ASSERT_TRUE(openCapture());
    QTest::keyClick(view.get(), Qt::Key_Escape);
    EXPECT_TRUE(closes()) << "Escape leaves the capture dialog open";
    EXPECT_EQ(badge->property("text").toString(), bound) << "a cancel changed the binding";

    QQuickItem *content = openCapture();
    ASSERT_TRUE(content);
    QQuickItem *label = findItem(content, QStringLiteral("shortcutCaptureLabel"));
    ASSERT_TRUE(label);
    QTest::keyClick(view.get(), Qt::Key_K, Qt::ControlModifier);
    EXPECT_EQ(label->property("text").toString(), QStringLiteral("Ctrl + K")) << "the key was not caught";
    walker->back();
    EXPECT_TRUE(closes()) << "Back after a caught key leaves the dialog open";
    EXPECT_EQ(badge->property("text").toString(), bound) << "a cancel changed the binding";
}

// A caught key is saved by the remote alone: the remote moves on to Confirm,
// lit, and OK saves it; Up from Confirm goes back to the box, which catches
// another key in its place.
TEST_F(SettingsTv, TheRemoteSavesTheCaughtKeyOnConfirm) {
    ASSERT_TRUE(settingsCategory("shortcuts"));
    // Read anew each time: a saved key makes the rows again.
    const auto badge = [&] {
        QQuickItem *row = item(QStringLiteral("shortcutRow_seekForward"));
        QQuickItem *text = row ? findShownOfType(findItem(row, QStringLiteral("shortcutBadge")), "AppText") : nullptr;
        return text ? text->property("text").toString() : QString();
    };
    const auto onConfirm = [&] {
        if (!QTest::qWaitFor([&] { return walker->focusedName() == QStringLiteral("captureConfirm"); }, 15000)) {
            ADD_FAILURE() << "after the catch the remote is on " << walker->focusedName().toStdString();
            return false;
        }
        const QStringList faults = walker->arrivalFaults(walker->focusedTarget());
        EXPECT_TRUE(faults.isEmpty()) << faults.join(QStringLiteral("; ")).toStdString();
        return true;
    };

    QQuickItem *content = openCapture();
    ASSERT_TRUE(content);
    QQuickItem *label = findItem(content, QStringLiteral("shortcutCaptureLabel"));
    ASSERT_TRUE(label);
    QTest::keyClick(view.get(), Qt::Key_K, Qt::ControlModifier);
    ASSERT_EQ(label->property("text").toString(), QStringLiteral("Ctrl + K"));
    ASSERT_TRUE(onConfirm());
    walker->enter();
    ASSERT_TRUE(closes()) << "OK on Confirm leaves the dialog open";
    EXPECT_TRUE(QTest::qWaitFor([&] { return badge() == QStringLiteral("Ctrl + K"); }, 15000))
        << "Seek Forward reads " << badge().toStdString();
    // The remote is back on the row it saved, not lost with rows made anew.
    EXPECT_TRUE(QTest::qWaitFor([&] { return walker->focusedName() == QStringLiteral("shortcutRow_seekForward"); }, 15000))
        << "after the save the remote is on \"" << walker->focusedName().toStdString() << "\"";

    content = openCapture();
    ASSERT_TRUE(content);
    label = findItem(content, QStringLiteral("shortcutCaptureLabel"));
    ASSERT_TRUE(label);
    QTest::keyClick(view.get(), Qt::Key_K);
    ASSERT_TRUE(onConfirm());
    walker->press(Qt::Key_Up);
    // Back in the box, the next key is caught, not taken as a move.
    QTest::keyClick(view.get(), Qt::Key_J);
    EXPECT_EQ(label->property("text").toString(), QStringLiteral("J")) << "Up from Confirm does not lead back to the box";
    ASSERT_TRUE(onConfirm());
    walker->enter();
    ASSERT_TRUE(closes());
    EXPECT_TRUE(QTest::qWaitFor([&] { return badge() == QStringLiteral("J"); }, 15000))
        << "Seek Forward reads " << badge().toStdString();
}

// The library filter's Play Status by the remote: Select opens its list and
// Down moves in it; the row the remote is on shows the white box of every
// other control the remote is on, its text dark.
TEST_F(SettingsTv, TheFiltersPlayStatusListLightsTheRemotesRow) {
    ASSERT_TRUE(fromDrawer("drawerLibrary_lib-movies", "libraryPage"));
    ASSERT_TRUE(choose(QStringLiteral("libraryFilter")));
    ASSERT_TRUE(popupContent(QStringLiteral("libraryFilterDialog")));
    walker = std::make_unique<TvWalker>(view.get());
    ASSERT_TRUE(walker->reach(QStringLiteral("playStatusDropdown"))) << walker->focusedName().toStdString();
    QQuickItem *combo = walker->focusedTarget();
    ASSERT_TRUE(combo && combo->inherits("QQuickComboBox"));
    auto *popup = combo->property("popup").value<QObject *>();
    walker->enter();
    ASSERT_TRUE(QTest::qWaitFor([&] { return popup->property("opened").toBool(); }, 15000)) << "the list does not open";
    walker->press(Qt::Key_Down);
    const int at = combo->property("highlightedIndex").toInt();
    ASSERT_GE(at, 0);
    auto *list = popup->property("contentItem").value<QQuickItem *>();
    for (int i = 0; i < combo->property("count").toInt(); ++i) {
        QQuickItem *option = findItem(list, QStringLiteral("filterOption_%1").arg(i));
        ASSERT_TRUE(option) << i;
        auto *fill = option->property("background").value<QQuickItem *>();
        auto *text = option->property("contentItem").value<QQuickItem *>();
        ASSERT_TRUE(fill && text);
        const QColor fillColor = fill->property("color").value<QColor>();
        const bool white = fill->isVisible() && fillColor.alphaF() == 1.0 && fillColor.lightnessF() == 1.0;
        EXPECT_EQ(white, i == at) << "row " << i << (i == at ? " (the remote's) is not white" : " is white too");
        if (i == at)
            EXPECT_LT(text->property("color").value<QColor>().lightnessF(), 0.3) << "the remote's row's text is not dark";
    }
    walker->back();
}

} // namespace
} // namespace noxa::test
