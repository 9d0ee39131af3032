#include "support/pages_walk.h"

#include "support/quick_items.h"

#include <QColor>
#include <QRegularExpression>
#include <QTest>

#include <algorithm>
#include <functional>

namespace noxa::test {
namespace {

// The white box a focused highlight shows: a rectangle over the whole entry.
bool showsItsWhiteBox(QQuickItem *target) {
    const auto children = target->childItems();
    return std::any_of(children.begin(), children.end(), [&](QQuickItem *c) {
        return c->inherits("QQuickRectangle") && c->isVisible() && c->width() >= target->width()
               && c->height() >= target->height() && c->property("color").value<QColor>() == QColor(Qt::white);
    });
}

// Card outlines that show inside `scope`.
QStringList shownOutlines(QQuickItem *scope) {
    QStringList out;
    const std::function<void(QQuickItem *)> look = [&](QQuickItem *i) {
        if (!i->isVisible())
            return;
        if (i->objectName() == QLatin1String("cardFocusRing"))
            for (QQuickItem *p = i->parentItem(); p; p = p->parentItem())
                if (!p->objectName().isEmpty()) {
                    out << p->objectName();
                    break;
                }
        for (QQuickItem *c : i->childItems())
            look(c);
    };
    look(scope);
    return out;
}

// Every suggestion of the TV search page shows the remote as its entry's white
// box: wherever the arrows lead among them, and on the one whose page was
// opened and left by Back. The entry's poster was a target of its own, which
// the remote could land on (the way back looked for the item among the
// targets and found the poster first) and showed only an outline round it.
TEST_F(PagesWalkTest, EverySuggestionShowsTheRemoteAsItsWhiteBox) {
    QQuickItem *searchPage = fromDrawer("drawerSearch", "searchPage");
    ASSERT_TRUE(searchPage);
    ASSERT_TRUE(QTest::qWaitFor([&] { return item(QStringLiteral("suggestion_1")) != nullptr; }, 30000));
    const QRegularExpression entryName(QStringLiteral("^suggestion_\\d+$"));
    const auto expectTheBox = [&](const char *where) {
        QQuickItem *target = walker->focusedTarget();
        const QString name = walker->focusedName();
        ASSERT_TRUE(target) << where;
        EXPECT_TRUE(entryName.match(name).hasMatch()) << where << ": the remote is on " << name.toStdString();
        EXPECT_TRUE(QTest::qWaitFor([&] { return showsItsWhiteBox(target); }, 5000))
            << where << ": " << name.toStdString() << " shows no white box";
        EXPECT_TRUE(shownOutlines(searchPage).isEmpty())
            << where << ": outlined " << shownOutlines(searchPage).join(QStringLiteral(", ")).toStdString();
    };

    TvWalkPlan plan;
    plan.scope = searchPage;
    plan.mustReach = {QStringLiteral("suggestion_")};
    plan.perFamily = 100;
    walker = std::make_unique<TvWalker>(view.get());
    const TvWalkResult result = walker->walk(plan);
    EXPECT_TRUE(result.ok()) << result.report();
    for (const QString &name : result.reached)
        if (name.startsWith(QLatin1String("suggestion_")))
            EXPECT_TRUE(entryName.match(name).hasMatch()) << "the arrows lead to " << name.toStdString();

    for (const char *name : {"suggestion_0", "suggestion_1"}) {
        ASSERT_TRUE(walker->reach(QString::fromLatin1(name))) << name;
        expectTheBox(name);
    }

    // Its page opened, then Back: the remote comes back to the same entry.
    walker->enter();
    ASSERT_TRUE(page(QStringLiteral("detailPage")));
    settledIn(item(QStringLiteral("detailPage")));
    walker->back();
    ASSERT_TRUE(page(QStringLiteral("searchPage")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return walker->focusedName().startsWith(QLatin1String("suggestion_1")); }, 15000))
        << "back on the search page the remote is on " << walker->focusedName().toStdString();
    expectTheBox("back from the item's page");
}

// The TV person page opens with the remote on the newest film, grown and
// outlined: the picture and its outline stay clear of the year's heading
// above them (8 px between them were less than the growth).
TEST_F(PagesWalkTest, TheFocusedFilmCardKeepsClearOfItsYearsHeading) {
    ASSERT_TRUE(detailFrom("resumeCard_0", "castCard_0"));
    ASSERT_TRUE(choose(QStringLiteral("castCard_0")));
    QQuickItem *personPage = page(QStringLiteral("personPage"));
    ASSERT_TRUE(personPage);
    ASSERT_TRUE(QTest::qWaitFor([&] {
        QQuickItem *target = walker->focusedTarget();
        return target && target->objectName() == QLatin1String("filmCard_0");
    }, 30000))
        << "the person page opens with the remote on " << walker->focusedName().toStdString();
    QQuickItem *card = walker->focusedTarget();
    QQuickItem *ring = findItem(card, QStringLiteral("cardFocusRing"));
    ASSERT_TRUE(ring && ring->isVisible()) << "the card shows no outline";
    const double grown = card->property("focusScale").toDouble();
    ASSERT_TRUE(QTest::qWaitFor([&] {
        const auto children = card->childItems();
        return std::any_of(children.begin(), children.end(), [&](QQuickItem *c) { return qFuzzyCompare(c->scale(), grown); });
    }, 5000)) << "the card does not grow";

    // The year's group: its heading first, then the row of its cards.
    QQuickItem *row = card;
    while (row && row->objectName() != QLatin1String("rowList"))
        row = row->parentItem();
    ASSERT_TRUE(row && row->parentItem() && row->parentItem()->parentItem());
    QQuickItem *group = row->parentItem()->parentItem();
    QQuickItem *heading = group->childItems().value(0);
    ASSERT_TRUE(heading && heading->isVisible());
    const QRectF outline = ring->mapRectToScene(QRectF(0, 0, ring->width(), ring->height()));
    const QRectF headingRect = heading->mapRectToScene(QRectF(0, 0, heading->width(), heading->height()));
    EXPECT_GT(outline.top(), headingRect.bottom())
        << "the outline's top " << outline.top() << " lies over the heading, which ends at " << headingRect.bottom();
    EXPECT_FALSE(outline.intersects(headingRect));
}

// The TV person page walked up by the remote from its last row: each film the
// remote comes up to shows with its year's heading above it (the card alone
// came in, the heading left under the page's top edge), and Up from the first
// row onto the header brings the page's top back in: the name and the facts.
TEST_F(PagesWalkTest, GoingUpThePersonPageShowsEachYearsHeadingAndThenTheName) {
    ASSERT_TRUE(detailFrom("resumeCard_0", "castCard_0"));
    ASSERT_TRUE(choose(QStringLiteral("castCard_0")));
    ASSERT_TRUE(page(QStringLiteral("personPage")));
    ASSERT_TRUE(QTest::qWaitFor([&] {
        QQuickItem *target = walker->focusedTarget();
        return target && target->objectName() == QLatin1String("filmCard_0");
    }, 30000)) << "the person page opens with the remote on " << walker->focusedName().toStdString();
    // The heading of the year whose row holds `card`: the first of the year's group.
    const auto headingOf = [](QQuickItem *card) -> QQuickItem * {
        for (QQuickItem *p = card; p && p->parentItem(); p = p->parentItem()) {
            QQuickItem *first = p->parentItem()->childItems().value(0);
            if (first && first->objectName().startsWith(QLatin1String("filmYearHeading_")))
                return first;
        }
        return nullptr;
    };
    const auto onFilm = [&] {
        QQuickItem *target = walker->focusedTarget();
        return target && target->objectName().startsWith(QLatin1String("filmCard_")) ? target : nullptr;
    };
    QQuickItem *last = nullptr;
    for (int i = 0; i < 12 && onFilm() && headingOf(onFilm()) != last; ++i) {
        last = headingOf(onFilm());
        walker->press(Qt::Key_Down);
    }
    ASSERT_TRUE(onFilm() && last) << "Down leads to " << walker->focusedName().toStdString();
    ASSERT_NE(last->objectName(), QLatin1String("filmYearHeading_0")) << "the filmography has one year";

    for (int i = 0; i < 12 && onFilm(); ++i) {
        walker->press(Qt::Key_Up);
        if (QQuickItem *card = onFilm()) {
            QQuickItem *heading = headingOf(card);
            ASSERT_TRUE(heading);
            EXPECT_GT(shownShare(view.get(), card), 0.99) << heading->objectName().toStdString();
            EXPECT_GT(shownShare(view.get(), heading), 0.99)
                << "up to a film of " << heading->objectName().toStdString() << ", its heading is out of sight";
        }
    }
    ASSERT_FALSE(onFilm()) << "Up never leaves the films";
    QQuickItem *name = item(QStringLiteral("personName"));
    ASSERT_TRUE(name);
    settleFocusScroll(view.get());
    EXPECT_GT(shownShare(view.get(), name), 0.99)
        << "the remote went up to " << walker->focusedName().toStdString() << " with the name out of sight";
}

} // namespace
} // namespace noxa::test
