#include "support/keys_pages_walk.h"

#include "support/app_fixture.h"
#include "support/quick_items.h"

#include <QTest>

namespace noxa::test {
namespace {

class KeysSearchAgain : public KeysPagesWalkTest, public ::testing::WithParamInterface<KeysForm> {};

// The search lives for the run: the search page opened again by Control+F
// shows the last query's results, and its field names that query (it stood
// empty over them), chosen whole, so what is typed next starts a new one.
TEST_P(KeysSearchAgain, ControlFAgainShowsTheQueryWithItsResults) {
    openWindow(GetParam());
    walker->press(Qt::Key_F, Qt::ControlModifier);
    QQuickItem *first = page(QStringLiteral("searchPage"));
    ASSERT_TRUE(first) << "Control+F opens no search page";
    walker->type(QStringLiteral("number 1"));
    walker->enter();
    ASSERT_TRUE(QTest::qWaitFor([&] { return item(QStringLiteral("searchResult_0Card")) != nullptr; }, 15000));

    // Back to the home page by Escape, then Control+F again.
    walker->escape();
    ASSERT_TRUE(QTest::qWaitFor([&] { return navigator()->property("depth").toInt() == 1; }, 15000))
        << "Back leaves the search page open";
    ASSERT_TRUE(page(QStringLiteral("homePage")));
    walker->press(Qt::Key_F, Qt::ControlModifier);
    QQuickItem *again = page(QStringLiteral("searchPage"));
    ASSERT_TRUE(again) << "Control+F opens no search page the second time";
    QQuickItem *field = item(QStringLiteral("searchField"));
    ASSERT_TRUE(field);
    ASSERT_TRUE(QTest::qWaitFor([&] { return item(QStringLiteral("searchResult_0Card")) != nullptr; }, 15000))
        << "the last query's results are gone";
    EXPECT_EQ(field->property("text").toString().toStdString(), "number 1") << "the field does not name the results";

    // Typing starts a new query in place of the old one.
    walker->type(QStringLiteral("number 2"));
    EXPECT_EQ(field->property("text").toString().toStdString(), "number 2");
    walker->enter();
    QQuickItem *view = item(QStringLiteral("searchView"));
    ASSERT_TRUE(view);
    QObject *search = view->property("search").value<QObject *>();
    ASSERT_TRUE(QTest::qWaitFor([&] { return search->property("query").toString() == QLatin1String("number 2"); }, 15000));
}

// Control+F on the search page itself, after a search typed and sent by
// Enter (the field still holds the keys): the query is chosen whole, so what
// is typed next is a new query, not more of the old one ("LanternKeeper").
TEST_P(KeysSearchAgain, ControlFOnTheSearchPageChoosesTheQueryWhole) {
    openWindow(GetParam());
    walker->press(Qt::Key_F, Qt::ControlModifier);
    ASSERT_TRUE(page(QStringLiteral("searchPage"))) << "Control+F opens no search page";
    walker->type(QStringLiteral("number 1"));
    walker->enter();
    ASSERT_TRUE(QTest::qWaitFor([&] { return item(QStringLiteral("searchResult_0Card")) != nullptr; }, 15000));
    QQuickItem *field = item(QStringLiteral("searchField"));
    ASSERT_TRUE(field);

    walker->press(Qt::Key_F, Qt::ControlModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return field->hasActiveFocus(); }, 15000)) << "Control+F leaves the field";
    EXPECT_EQ(navigator()->property("depth").toInt(), 2) << "Control+F opened a second search page";
    walker->type(QStringLiteral("number 2"));
    EXPECT_EQ(field->property("text").toString().toStdString(), "number 2");
}

// The field shows the keys' ring while it holds them, not the caret alone:
// as Control+F opens the page, and back on it by Shift+Tab.
TEST_P(KeysSearchAgain, TheFieldShowsTheRingWhileItHoldsTheKeys) {
    openWindow(GetParam());
    walker->press(Qt::Key_F, Qt::ControlModifier);
    ASSERT_TRUE(page(QStringLiteral("searchPage"))) << "Control+F opens no search page";
    QQuickItem *field = item(QStringLiteral("searchField"));
    QQuickItem *ring = item(QStringLiteral("searchFieldRing"));
    ASSERT_TRUE(field && ring);
    ASSERT_TRUE(QTest::qWaitFor([&] { return field->hasActiveFocus(); }, 15000)) << "Control+F leaves the field";
    EXPECT_TRUE(QTest::qWaitFor([&] { return ring->isVisible(); }, 15000)) << "the field shows no ring";
    walker->type(QStringLiteral("number 1"));
    walker->tab();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !field->hasActiveFocus(); }, 15000)) << "Tab stays in the field";
    EXPECT_FALSE(ring->isVisible()) << "the ring stays on the field after Tab, on " << walker->focusedName().toStdString();
    walker->backtab();
    ASSERT_TRUE(QTest::qWaitFor([&] { return field->hasActiveFocus(); }, 15000))
        << "Shift+Tab goes to " << walker->focusedName().toStdString();
    EXPECT_TRUE(ring->isVisible()) << "the field back by Shift+Tab shows no ring";
}

INSTANTIATE_TEST_SUITE_P(Keys, KeysSearchAgain, ::testing::Values(KeysForm::Desktop, KeysForm::Narrow),
                         [](const ::testing::TestParamInfo<KeysForm> &info) {
                             return std::string(info.param == KeysForm::Narrow ? "narrow" : "desktop");
                         });

// Resizing the window across the narrow and desktop widths, and back, logs no
// QML warning: the hero's band changed its kind under a row whose model and
// delegate followed it one after the other, and a library's tile was read
// as an item's for a moment ("Unable to assign [undefined] to QUrl").
// Only QML's warnings count: the rows built anew cancel the pictures they no
// longer show, and what Qt's network says of that is no fault of the pages.
TEST_F(KeysPagesWalkTest, ResizingTheHomePageLogsNoWarning) {
    openWindow(KeysForm::Desktop);
    ASSERT_TRUE(QTest::qWaitFor([&] { return item(QStringLiteral("myMediaCard_lib-movies")) != nullptr; }, 30000))
        << "the home page shows no libraries";
    WarningCollector warnings;
    for (const QSize size : {QSize(390, 800), QSize(1280, 800), QSize(700, 800), QSize(390, 800), QSize(1600, 900),
                             QSize(1280, 800)}) {
        view->resize(size);
        const char *shown = size.width() < 600 ? "bannerCard_0" : "heroDetailButton";
        ASSERT_TRUE(QTest::qWaitFor([&] {
            QQuickItem *control = findItem(view->contentItem(), QString::fromLatin1(shown));
            return control && control->isVisible();
        }, 15000)) << size.width() << " wide: no " << shown;
        QTest::qWait(200); // the rows laid out anew, as a user's drag gives them time
    }
    const QStringList said = warnings.qmlMessages();
    EXPECT_TRUE(said.isEmpty()) << said.join(QLatin1Char('\n')).toStdString();
}

} // namespace
} // namespace noxa::test
