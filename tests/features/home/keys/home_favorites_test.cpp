#include "features/home/home_test_support.h"
#include "support/qml_scene.h"

#include <QTest>

using namespace noxa;
using namespace noxa::test;

namespace {

// The card of `itemId` among the shown cards, or nullptr.
QQuickItem *cardOf(QQuickItem *from, const QString &itemId) {
    if (!from)
        return nullptr;
    if (QString::fromLatin1(from->metaObject()->className()).startsWith(QLatin1String("MediaCard")) &&
        from->property("itemId").toString() == itemId && from->isVisible())
        return from;
    for (QQuickItem *child : from->childItems())
        if (QQuickItem *hit = cardOf(child, itemId))
            return hit;
    return nullptr;
}

QPoint centreOf(QQuickItem *item) {
    return item->mapToScene(QPointF(item->width() / 2, item->height() / 3)).toPoint();
}

class HomeFavoritesTest : public HomeScopeTest {};

} // namespace

// A card taken out of Favourites through its menu leaves the tab without a
// word on the console: no binding loop when the pointer first comes over a
// card, no error from the menu that closes after its card has gone.
TEST_F(HomeFavoritesTest, RemovingAFavouriteThroughItsMenuLeavesTheConsoleQuiet) {
    bool removed = false;
    server.on("DELETE", "/Users/*/FavoriteItems/*", [&](const RecordedRequest &) {
        removed = true;
        return FakeResponse::json(Json{{"IsFavorite", false}});
    });
    server.on("GET", "/Users/*/Items", [&](const RecordedRequest &r) {
        Json items = Json::array();
        if (r.queryValue(QStringLiteral("IncludeItemTypes")) == QLatin1String("Movie")) {
            items.push_back(fixtures::movie(11, false));
            if (!removed)
                items.push_back(fixtures::movie(22, false));
        }
        return FakeResponse::json(Json{{"Items", items}, {"TotalRecordCount", items.size()}});
    });
    WarningCollector warnings;
    QmlScene scene("import QtQuick\nimport Noxa\nItem { HomeFavorites { anchors.fill: parent } }", 1280, 800);
    ASSERT_TRUE(scene.ok());
    QQuickItem *card = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (card = cardOf(scene.window->contentItem(), "movie-22")) != nullptr; },
                                10000));
    QTest::qWait(200); // the row has laid out

    // The pointer comes over the card, then a right click opens its menu.
    QTest::mouseMove(scene.window, centreOf(card) - QPoint(20, 0));
    QTest::mouseMove(scene.window, centreOf(card));
    ASSERT_TRUE(QTest::qWaitFor([&] { return card->property("hovered").toBool(); }, 5000));
    QTest::qWait(100);
    QTest::mouseClick(scene.window, Qt::RightButton, {}, centreOf(card));
    QQuickItem *row = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        row = scene.item("menuFavorite");
        return row && row->isVisible() && row->property("label").toString() == QLatin1String("Remove from Favorites");
    }, 5000));
    QTest::qWait(200); // the menu has faded in
    QTest::mouseClick(scene.window, Qt::LeftButton, {}, centreOf(row));

    ASSERT_TRUE(QTest::qWaitFor([&] { return cardOf(scene.window->contentItem(), "movie-22") == nullptr; }, 10000))
        << "the card leaves the tab";
    ASSERT_TRUE(QTest::qWaitFor([&] { return scene.item("menuFavorite") == nullptr; }, 5000)) << "the menu has gone";
    QTest::qWait(300); // whatever runs after the menu closed has run
    EXPECT_TRUE(cardOf(scene.window->contentItem(), "movie-11")) << "the other card stays";
    EXPECT_TRUE(warnings.messages().isEmpty()) << warnings.messages().join("\n").toStdString();
}
