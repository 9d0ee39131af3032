#include "support/keys_pages_walk.h"

#include "support/quick_items.h"

#include "core/settings/danmaku_settings.h"

#include <QTest>
#include <QWheelEvent>

namespace noxa::test {
namespace {

// Settings by the pointer alone, from the home page after signing in: a
// category scrolled down with the wheel stays where it was through a change
// that reads its page again, so the next click lands on the row it is aimed
// at, not on one that slid under the pointer.
class SettingsByThePointer : public KeysPagesWalkTest {
protected:
    void SetUp() override {
        KeysPagesWalkTest::SetUp();
        comments = std::make_unique<ScopedDanmakuStore>();
    }
    void click(QPoint at) {
        QTest::mouseMove(view.get(), at);
        QTest::mouseClick(view.get(), Qt::LeftButton, {}, at);
    }
    bool click(const QString &name) {
        QQuickItem *target = shown(name);
        if (!target)
            ADD_FAILURE() << name.toStdString() << " does not show";
        else
            click(centreOf(target));
        return target != nullptr;
    }
    // The header's settings button, then the category in the sidebar.
    QQuickItem *category(const char *id, const char *pageName) {
        if (!click(QStringLiteral("headerSettings")) || !page(QStringLiteral("settingsPage"))
            || !click(QStringLiteral("settingsSidebarRow_") + QLatin1String(id)))
            return nullptr;
        (void)QTest::qWaitFor([&] { return !navigator()->property("busy").toBool(); }, 15000);
        return shown(QLatin1String(pageName));
    }
    ulong wheelTime = 1000;
    QQuickItem *area() { return shown(QStringLiteral("settingsScrollArea")); }
    bool atRest(QQuickItem *flick) {
        return !flick->property("moving").toBool() && !flick->property("flicking").toBool();
    }
    // The wheel over the page until `row` lies in the upper half of the area
    // (or the page's end shows); false when the page did not go down.
    bool wheelTo(QQuickItem *row) {
        QQuickItem *flick = area();
        const QPointF over = flick->mapToScene(QPointF(flick->width() / 2, flick->height() / 2));
        const auto placed = [&] {
            const qreal y = row->mapToItem(flick, QPointF(0, 0)).y();
            return y > 40 && y < flick->height() / 2;
        };
        for (int i = 0; i < 60 && !placed() && !flick->property("atYEnd").toBool(); ++i) {
            QWheelEvent wheel(over, view->mapToGlobal(over.toPoint()), QPoint(), QPoint(0, -120), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            // A wheel's notches come apart in time, as a hand turns it.
            wheelTime += 100;
            wheel.setTimestamp(wheelTime);
            QCoreApplication::sendEvent(view.get(), &wheel);
            (void)QTest::qWaitFor([&] { return atRest(flick); }, 5000);
        }
        return flick->property("contentY").toReal() > 100;
    }
    // Where the page stands once it has settled after a change.
    qreal settledScroll() {
        QQuickItem *flick = area();
        for (int frames = 0; frames < 10; ++frames) {
            (void)QTest::qWaitFor([&] { return atRest(flick); }, 5000);
            QTest::qWait(16);
        }
        return flick->property("contentY").toReal();
    }
    // A move of the page at any frame until `done`: the first one seen.
    QString movedUntil(qreal scrolled, const std::function<bool()> &done) {
        QQuickItem *flick = area();
        return firstFaultUntil(view.get(), [&] {
            const qreal y = flick->property("contentY").toReal();
            return y == scrolled ? QStringList{} : QStringList{QStringLiteral("the page moved from %1 to %2").arg(scrolled).arg(y)};
        }, done, 15000);
    }
};

// The comment page opened by the keys (which start on its first box), then
// the pointer: the wheel down, the filter's dialog from a row far down the
// page, a keyword added and saved. The page stays where it was, its row
// under the pointer; the box the keys were left on lies out of view, and
// the dialog handing the focus back to it must not scroll the page there.
TEST_F(SettingsByThePointer, AFilterSavedKeepsTheCommentPageWhereItWas) {
    openWindow(KeysForm::Desktop);
    ASSERT_TRUE(fromHome("headerSettings", "settingsPage"));
    ASSERT_TRUE(choose(QStringLiteral("settingsSidebarRow_danmaku")));
    ASSERT_TRUE(startsOn(QStringLiteral("danmakuEnabledRow"), "the comment settings"));
    QQuickItem *row = shown(QStringLiteral("danmakuFilterRow"));
    ASSERT_TRUE(row);
    ASSERT_TRUE(wheelTo(row)) << "the wheel does not bring the row down the page";
    const qreal scrolled = settledScroll();
    const QPoint at = centreOf(row);

    click(at);
    ASSERT_TRUE(popupContent(QStringLiteral("danmakuFilterDialog")));
    ASSERT_TRUE(click(QStringLiteral("keywordField")));
    walker->type(QStringLiteral("spoiler"));
    ASSERT_TRUE(click(QStringLiteral("keywordAdd")));
    ASSERT_TRUE(shown(QStringLiteral("keywordChip_0")));
    ASSERT_TRUE(click(QStringLiteral("filterSave")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return DanmakuSettings::getBlockKeywords() == QStringList{"spoiler"}; }, 15000));
    EXPECT_EQ(settledScroll(), scrolled) << "the page moved after the dialog";
    EXPECT_TRUE(row->contains(row->mapFromScene(at))) << "the filter's row is no longer under the pointer";
}

// The home screen's library order: a library dragged below the next one is
// written to the server and the libraries are read again; the page stays.
TEST_F(SettingsByThePointer, ALibraryDraggedKeepsTheHomeScreenPageWhereItWas) {
    openWindow(KeysForm::Desktop);
    ASSERT_TRUE(category("homescreen", "homescreenSettings"));
    QQuickItem *first = shown(QStringLiteral("libraryOrderRow_lib-movies"));
    ASSERT_TRUE(first);
    ASSERT_TRUE(wheelTo(first)) << "the wheel does not bring the list down the page";
    const qreal scrolled = settledScroll();
    const QPoint from = centreOf(first);
    const QPoint to = from + QPoint(0, int(first->height() * 1.6));

    QTest::mouseMove(view.get(), from);
    QTest::mousePress(view.get(), Qt::LeftButton, {}, from);
    for (int step = 1; step <= 6; ++step)
        QTest::mouseMove(view.get(), from + (to - from) * step / 6);
    const auto reads = [&] { return server.requestsTo("GET", QStringLiteral("/Users/*/Views")).size(); };
    const auto readBefore = reads();
    QTest::mouseRelease(view.get(), Qt::LeftButton, {}, to);
    // The order goes to the server, and the libraries are read again.
    const auto below = [&] {
        QQuickItem *films = item(QStringLiteral("libraryOrderRow_lib-movies"));
        QQuickItem *shows = item(QStringLiteral("libraryOrderRow_lib-shows"));
        return films && shows && films->y() > shows->y();
    };
    const QString moved = movedUntil(scrolled, [&] { return reads() > readBefore && below(); });
    EXPECT_TRUE(moved.isEmpty()) << moved.toStdString();
    EXPECT_TRUE(below()) << "the drag did not move the films below the shows";
    EXPECT_EQ(settledScroll(), scrolled) << "the page moved after the drag";
}

} // namespace
} // namespace noxa::test
