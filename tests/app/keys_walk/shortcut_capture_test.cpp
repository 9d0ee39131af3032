#include "support/keys_pages_walk.h"

#include "support/quick_items.h"

#include <QPointer>
#include <QTest>

#include <algorithm>
#include <string_view>

namespace noxa::test {
namespace {

// Settings → Shortcuts on the desktop by the keys alone: the capture dialog
// catches any key, Enter and Tab too, then the keys move on to Confirm, where
// Enter saves; Shift+Tab or Up lead back to the box to catch another.
class ShortcutCaptureKeys : public KeysPagesWalkTest {
protected:
    QQuickItem *shortcutsByTheKeys() {
        const auto &all = keysPageWalks();
        const auto c = std::find_if(all.begin(), all.end(),
                                    [](const KeysWalkCase &w) { return std::string_view(w.name) == "settings_shortcuts"; });
        return c == all.end() ? nullptr : c->open(*this);
    }
    // The keys on `name`, with their ring.
    bool keysOn(const char *name, const char *after) {
        const bool there = QTest::qWaitFor([&] { return walker->focusedName() == QLatin1String(name); }, 15000);
        EXPECT_TRUE(there) << "after " << after << " the keys are on " << walker->focusedName().toStdString()
                           << ", not " << name;
        if (QQuickItem *control = walker->focusedControl(); there && control) {
            const QStringList faults = walker->arrivalFaults(control);
            EXPECT_TRUE(faults.isEmpty()) << after << ": " << faults.join(QStringLiteral("; ")).toStdString();
        }
        return there;
    }
};

TEST_F(ShortcutCaptureKeys, TheKeysCatchAKeyThenConfirmIt) {
    openWindow(KeysForm::Desktop);
    ASSERT_TRUE(shortcutsByTheKeys());
    // Read anew each time: a saved key makes the rows again.
    const auto badge = [&] {
        QQuickItem *row = item(QStringLiteral("shortcutRow_seekForward"));
        QQuickItem *text = row ? findShownOfType(findItem(row, QStringLiteral("shortcutBadge")), "AppText") : nullptr;
        return text ? text->property("text").toString() : QString();
    };
    ASSERT_TRUE(shown(QStringLiteral("shortcutRow_seekForward")));
    ASSERT_TRUE(choose(QStringLiteral("shortcutRow_seekForward")));
    QQuickItem *content = popupContent(QStringLiteral("shortcutCaptureDialog"));
    ASSERT_TRUE(content);
    QQuickItem *label = findItem(content, QStringLiteral("shortcutCaptureLabel"));
    ASSERT_TRUE(label);
    ASSERT_TRUE(keysOn("shortcutCaptureKeys", "the opening"));

    walker->press(Qt::Key_K, Qt::ControlModifier);
    EXPECT_EQ(label->property("text").toString(), QStringLiteral("Ctrl + K"));
    ASSERT_TRUE(keysOn("captureConfirm", "the catch"));
    // Back to the box: Enter there is a key to catch, not a press.
    walker->backtab();
    ASSERT_TRUE(keysOn("shortcutCaptureKeys", "Shift+Tab from Confirm"));
    walker->enter();
    EXPECT_EQ(label->property("text").toString(), QStringLiteral("Enter"));
    ASSERT_TRUE(keysOn("captureConfirm", "Enter caught"));
    walker->press(Qt::Key_Up);
    ASSERT_TRUE(keysOn("shortcutCaptureKeys", "Up from Confirm"));
    walker->press(Qt::Key_K, Qt::ControlModifier);
    ASSERT_TRUE(keysOn("captureConfirm", "the second catch"));
    QPointer<QObject> dialog;
    for (QQuickItem *it = content; it && !dialog; it = it->parentItem())
        if (it->inherits("QQuickPopupItem"))
            dialog = it->parent();
    ASSERT_TRUE(dialog);
    walker->enter();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !dialog || !dialog->property("visible").toBool(); }, 15000))
        << "Enter on Confirm leaves the dialog open";
    EXPECT_TRUE(QTest::qWaitFor([&] { return badge() == QStringLiteral("Ctrl + K"); }, 15000))
        << "Seek Forward reads " << badge().toStdString();
    keysOn("shortcutRow_seekForward", "the save");
}

} // namespace
} // namespace noxa::test
