#include "support/pages_walk.h"

#include <QTest>

namespace noxa::test {
namespace {

// Where the remote starts in the shell's pop-ups, from the TV home page as a
// user opens them.
class DialogsTv : public PagesWalkTest {
protected:
    // Whether the remote comes to `name` as the pop-up opens, its highlight
    // showing; a failure names where it is instead.
    bool startsOn(const QString &name, const char *what) {
        const bool there = QTest::qWaitFor([&] { return walker->focusedName() == name; }, 15000);
        EXPECT_TRUE(there) << what << " opens with the remote on " << walker->focusedName().toStdString() << ", not "
                           << name.toStdString();
        if (QQuickItem *target = walker->focusedTarget(); there && target) {
            const QStringList faults = walker->arrivalFaults(target);
            EXPECT_TRUE(faults.isEmpty()) << faults.join(QStringLiteral("; ")).toStdString();
        }
        return there;
    }
};

// The drawer opened by the remote starts on Home, as on the desktop, not on
// its close button above it; one Down goes to Search.
TEST_F(DialogsTv, TheDrawerStartsOnHome) {
    ASSERT_TRUE(choose(QStringLiteral("headerMenu")));
    ASSERT_TRUE(popupContent(QStringLiteral("appDrawer")));
    ASSERT_TRUE(startsOn(QStringLiteral("drawerHome"), "the drawer"));
    walker->press(Qt::Key_Down);
    EXPECT_EQ(walker->focusedName(), QStringLiteral("drawerSearch"));
    walker->back();

    // And every time: the drawer is kept between openings.
    ASSERT_TRUE(choose(QStringLiteral("headerMenu")));
    ASSERT_TRUE(popupContent(QStringLiteral("appDrawer")));
    startsOn(QStringLiteral("drawerHome"), "the drawer opened again");
    walker->back();
}

// The library's filter dialog starts on its first filter, Play Status, not
// on its close button.
TEST_F(DialogsTv, TheFilterDialogStartsOnItsFirstFilter) {
    ASSERT_TRUE(fromDrawer("drawerLibrary_lib-movies", "libraryPage"));
    ASSERT_TRUE(choose(QStringLiteral("libraryFilter")));
    ASSERT_TRUE(popupContent(QStringLiteral("libraryFilterDialog")));
    startsOn(QStringLiteral("playStatusDropdown"), "the filter dialog");
    walker->back();
}

} // namespace
} // namespace noxa::test
