#include "support/keys_pages_walk.h"

#include "support/quick_items.h"

#include <QColor>
#include <QTest>

namespace noxa::test {
namespace {

// A drop-down's list opened by the keys shows the row they stand on with the
// focus ring every other focused control shows; a row under the pointer
// shows only its hover band. The settings' language and the library
// filter's play status, each reached by the keys from the home page.
class DropdownRows : public KeysPagesWalkTest {
protected:
    // The choice box holding the keys.
    QQuickItem *box() const {
        QQuickItem *it = view->activeFocusItem();
        while (it && !it->inherits("QQuickComboBox"))
            it = it->parentItem();
        return it;
    }
    // Row `index` of the open list of `combo`.
    static QQuickItem *row(QQuickItem *combo, const char *family, int index) {
        auto *popup = combo->property("popup").value<QObject *>();
        return popup ? findItem(popup->property("contentItem").value<QQuickItem *>(),
                                QLatin1String(family) + QString::number(index))
                     : nullptr;
    }
    static bool ringShows(QQuickItem *option) { return option && findShownOfType(option, "FocusRing"); }
    // Enter opens the focused box's list; Down moves to its next row, which
    // must show the ring while the others do not; then the pointer over the
    // first row shows the band there, not the ring.
    void expectTheKeysRowRinged(const char *family) {
        QQuickItem *combo = box();
        ASSERT_TRUE(combo) << "the keys are on " << walker->focusedName().toStdString();
        walker->enter();
        auto *popup = combo->property("popup").value<QObject *>();
        ASSERT_TRUE(QTest::qWaitFor([&] { return popup->property("opened").toBool(); }, 15000))
            << "Enter does not open the list";
        walker->press(Qt::Key_Down);
        const int at = combo->property("highlightedIndex").toInt();
        ASSERT_GE(at, 0) << "Down highlights no row";
        QQuickItem *keysRow = row(combo, family, at);
        ASSERT_TRUE(keysRow);
        EXPECT_TRUE(QTest::qWaitFor([&] { return ringShows(keysRow); }, 15000))
            << "the row the keys are on shows no focus ring";
        for (int i = 0; i < combo->property("count").toInt(); ++i)
            if (i != at)
                EXPECT_FALSE(ringShows(row(combo, family, i))) << "row " << i << " shows a ring too";

        const int other = at == 0 ? 1 : 0;
        QQuickItem *pointed = row(combo, family, other);
        ASSERT_TRUE(pointed);
        QTest::mouseMove(view.get(), pointed->mapToScene(QPointF(pointed->width() / 2, pointed->height() / 2)).toPoint());
        // The pointer's row shows its band, and no ring.
        auto *band = pointed->property("background").value<QQuickItem *>();
        ASSERT_TRUE(band);
        EXPECT_TRUE(QTest::qWaitFor([&] { return band->property("color").value<QColor>().alpha() > 0; }, 15000))
            << "the row under the pointer shows no band";
        EXPECT_FALSE(ringShows(pointed)) << "the row under the pointer shows the keys' ring";
        walker->escape();
    }
};

TEST_F(DropdownRows, TheSettingsLanguageListRingsTheKeysRow) {
    openWindow(KeysForm::Desktop);
    ASSERT_TRUE(fromHome("headerSettings", "settingsPage"));
    ASSERT_TRUE(startsOn(QStringLiteral("languageRow"), "the settings page"));
    expectTheKeysRowRinged("settingOption_");
}

TEST_F(DropdownRows, TheLibraryFiltersPlayStatusListRingsTheKeysRow) {
    openWindow(KeysForm::Desktop);
    ASSERT_TRUE(fromDrawer("drawerLibrary_lib-movies", "libraryPage"));
    ASSERT_TRUE(choose(QStringLiteral("libraryFilter")));
    ASSERT_TRUE(popupContent(QStringLiteral("libraryFilterDialog")));
    ASSERT_TRUE(walker->tabTo(QStringLiteral("playStatusDropdown"))) << walker->focusedName().toStdString();
    expectTheKeysRowRinged("filterOption_");
}

} // namespace
} // namespace noxa::test
