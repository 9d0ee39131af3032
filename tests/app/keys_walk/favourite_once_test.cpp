#include "support/keys_pages_walk.h"

#include "support/quick_items.h"

#include <QRegularExpression>
#include <QTest>

#include <functional>

namespace noxa::test {
namespace {

// "Add to Favorites" chosen in an item's menu asks the server once, whoever
// opened the menu: the host is told afterwards and reads the item again, it
// does not change the mark a second time. Each menu is opened with the
// pointer, as a user does, from the home page after signing in.
class FavouriteOnce : public KeysPagesWalkTest {
protected:
    // Chooses "Add to Favorites" in the menu that shows, by the pointer, and
    // answers the favourite requests sent once the host has read the item
    // again (`reread`, asked after the mark).
    int favouriteRequestsOnceReread(const QString &reread) {
        if (!popupContent(QStringLiteral("mediaContextMenu"))) {
            ADD_FAILURE() << "no menu";
            return -1;
        }
        const int before = int(server.requests().size());
        if (!clickOn(shown(QStringLiteral("menuFavorite")))) {
            ADD_FAILURE() << "the menu has no favourite row";
            return -1;
        }
        const auto rereadAfterTheMark = [&] {
            const auto log = server.requests();
            bool marked = false;
            for (int i = before; i < log.size(); ++i) {
                marked = marked || (log[i].method == "POST" && log[i].apiPath().contains(QLatin1String("/FavoriteItems/")));
                if (marked && log[i].method == "GET" && QRegularExpression(reread).match(log[i].apiPath()).hasMatch())
                    return true;
            }
            return false;
        };
        EXPECT_TRUE(QTest::qWaitFor(rereadAfterTheMark, 30000)) << "the host does not read " << reread.toStdString()
                                                                 << " again after the mark";
        return int(server.requestsTo("*", QStringLiteral("/Users/*/FavoriteItems/*")).size());
    }
};

TEST_F(FavouriteOnce, FromTheEpisodeCardsMoreButton) {
    openWindow(KeysForm::Desktop);
    ASSERT_TRUE(fromHome("myMediaCard_lib-shows", "libraryPage"));
    ASSERT_TRUE(detailFrom("libraryCard_series-1", "episodeCard_0"));
    QQuickItem *card = shown(QStringLiteral("episodeCard_0"));
    ASSERT_TRUE(card);
    QTest::mouseMove(view.get(), centreOf(card));
    ASSERT_TRUE(clickOn(shown(QStringLiteral("episodeMore_0"))));
    EXPECT_EQ(favouriteRequestsOnceReread(QStringLiteral("/Shows/[^/]+/Episodes$")), 1);
}

TEST_F(FavouriteOnce, FromALibraryCardsMoreButtonAndItsRightClick) {
    openWindow(KeysForm::Desktop);
    ASSERT_TRUE(fromDrawer("drawerLibrary_lib-movies", "libraryPage"));
    QQuickItem *card = shown(QStringLiteral("libraryCard_movie-1"));
    ASSERT_TRUE(card);
    QQuickItem *more = moreButtonUnderThePointer(card);
    ASSERT_TRUE(more) << "the card shows no ⋮ under the pointer";
    ASSERT_TRUE(clickOn(more));
    EXPECT_EQ(favouriteRequestsOnceReread(QStringLiteral("/Users/[^/]+/Items/movie-1$")), 1);

    // Another card's menu, by a right click on it, once the first menu has
    // gone from the screen.
    ASSERT_TRUE(QTest::qWaitFor([&] { return item(QStringLiteral("menuFavorite")) == nullptr; }, 30000))
        << "the first menu stays";
    QQuickItem *again = shown(QStringLiteral("libraryCard_movie-2"));
    ASSERT_TRUE(again && again->isVisible()) << "the library's second film does not show";
    ASSERT_TRUE(clickOn(again, Qt::RightButton));
    EXPECT_EQ(favouriteRequestsOnceReread(QStringLiteral("/Users/[^/]+/Items/movie-2$")), 2);
}

} // namespace
} // namespace noxa::test
