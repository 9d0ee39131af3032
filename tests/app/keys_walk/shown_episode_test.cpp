#include "support/keys_pages_walk.h"

#include "support/quick_items.h"

#include <QTest>

namespace noxa::test {
namespace {

// A series' page showing one of its episodes in its place, worked by the
// keys: what the action row does acts on that episode, and the page keeps it.
class ShownEpisode : public KeysPagesWalkTest {
protected:
    // The played and favourite marks the stand-in was sent, as "POST ep-1-3".
    QStringList marks() const {
        QStringList out;
        for (const auto &r : server.requests())
            if (r.apiPath().contains(QLatin1String("/PlayedItems/")))
                out << QString::fromLatin1(r.method) + QLatin1Char(' ') + r.apiPath().section(QLatin1Char('/'), -1);
        return out;
    }
    QVariantMap shownItem() const { return detail->property("item").toMap(); }
    // The page's re-reads are over.
    bool settled() const {
        return !detail->property("loading").toBool() && !detail->property("episodesLoading").toBool();
    }

    QObject *detail = nullptr;
};

// Enter on an episode card shows the episode; Enter on its ✓ marks the
// episode played, and the page still shows the episode with the keys on that
// ✓ (it used to go back to the series, the series' own ✓ under the keys);
// Enter again unmarks the episode, never the whole series. Back in the
// library, the series' card counts one episode fewer unplayed, and Enter
// there opens the series again.
TEST_F(ShownEpisode, ItsPlayedMarkActsOnTheEpisodeEveryTime) {
    openWindow(KeysForm::Desktop);
    ASSERT_TRUE(fromHome("myMediaCard_lib-shows", "libraryPage"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return item(QStringLiteral("libraryCard_series-1")) != nullptr; }, 15000));
    QQuickItem *card = item(QStringLiteral("libraryCard_series-1"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return card->property("unplayedCount").toInt() == 4; }, 15000));
    QQuickItem *page = detailFrom("libraryCard_series-1", "episodeCard_2");
    ASSERT_TRUE(page);
    detail = page->findChild<QObject *>(QStringLiteral("detailController"));
    ASSERT_TRUE(detail);
    ASSERT_TRUE(choose(QStringLiteral("episodeCard_2")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return shownItem().value(QStringLiteral("itemId")) == QLatin1String("ep-1-3"); },
                                30000))
        << "Enter on the card shows no episode";
    ASSERT_FALSE(shownItem().value(QStringLiteral("isPlayed")).toBool());
    ASSERT_TRUE(startsOn(QStringLiteral("detailPlayButton"), "the episode shown"));
    ASSERT_TRUE(walker->tabTo(QStringLiteral("detailPlayedButton"))) << walker->focusedName().toStdString();
    server.clearRequests();

    walker->enter();
    ASSERT_TRUE(QTest::qWaitFor([&] { return marks() == QStringList{QStringLiteral("POST ep-1-3")}; }, 30000))
        << marks().join(QStringLiteral(", ")).toStdString();
    // The page's refresh: the episode read again, marked, and still shown.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return settled() && (shownItem().value(QStringLiteral("isPlayed")).toBool()
                             || shownItem().value(QStringLiteral("itemId")) != QLatin1String("ep-1-3"));
    }, 30000));
    EXPECT_EQ(shownItem().value(QStringLiteral("itemId")).toString().toStdString(), "ep-1-3")
        << "the page went back to the series";
    EXPECT_EQ(walker->focusedName().toStdString(), "detailPlayedButton") << "the keys left the mark they pressed";
    // The arrows still move along the episode's actions from there.
    walker->press(Qt::Key_Left);
    EXPECT_EQ(walker->focusedName().toStdString(), "detailFavoriteButton");
    walker->press(Qt::Key_Right);
    ASSERT_EQ(walker->focusedName().toStdString(), "detailPlayedButton");

    walker->enter();
    ASSERT_TRUE(QTest::qWaitFor([&] { return marks().size() == 2; }, 30000));
    EXPECT_EQ(marks().join(QStringLiteral(", ")).toStdString(), "POST ep-1-3, DELETE ep-1-3")
        << "the second press did not unmark the episode";
    ASSERT_TRUE(QTest::qWaitFor([&] { return settled() && !shownItem().value(QStringLiteral("isPlayed")).toBool(); },
                                30000));
    EXPECT_EQ(shownItem().value(QStringLiteral("itemId")).toString().toStdString(), "ep-1-3");

    // Marked once more, then back to the library: its card counts it.
    walker->enter();
    ASSERT_TRUE(QTest::qWaitFor([&] { return marks().size() == 3; }, 30000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return settled() && shownItem().value(QStringLiteral("isPlayed")).toBool(); },
                                30000));
    walker->escape();
    ASSERT_TRUE(this->page(QStringLiteral("libraryPage")));
    EXPECT_TRUE(QTest::qWaitFor([&] { return card->property("unplayedCount").toInt() == 3; }, 30000))
        << "the library's card still says " << card->property("unplayedCount").toInt() << " unplayed";
    ASSERT_EQ(walker->focusedName().toStdString(), "libraryCard_series-1") << "Back gave the keys elsewhere";
    walker->enter();
    QQuickItem *again = this->page(QStringLiteral("detailPage"));
    ASSERT_TRUE(again);
    auto *controller = again->findChild<QObject *>(QStringLiteral("detailController"));
    ASSERT_TRUE(controller);
    EXPECT_EQ(controller->property("item").toMap().value(QStringLiteral("itemId")).toString().toStdString(), "series-1");
}

} // namespace
} // namespace noxa::test
