#include "support/keys_pages_walk.h"

#include "support/pointer_scroll.h"
#include "support/quick_items.h"

#include "core/services/emby_toast.h"
#include "core/utils/clock.h"

#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <functional>
#include <vector>

namespace noxa::test {
namespace {

// What the window's frame does for a user of the keys and of the mouse: the
// title bar's buttons stay out of the keys' way, the mouse's Back button goes
// back, and the narrow form's exit hint goes with the page it was about.
class WindowKeys : public KeysPagesWalkTest, public ::testing::WithParamInterface<KeysForm> {
protected:
    int depth() const { return navigator()->property("depth").toInt(); }
    bool stillRuns() const { return view->isVisible() && !(view->windowStates() & Qt::WindowMinimized); }
    // The mouse's Back button pressed and let go over the window's middle.
    void mouseBack() {
        const QPoint at(view->width() / 2, view->height() / 2);
        QTest::mousePress(view.get(), Qt::BackButton, Qt::NoModifier, at);
        QTest::mouseRelease(view.get(), Qt::BackButton, Qt::NoModifier, at);
    }
    // A detail page opened by a click: the hero's View Details on the
    // desktop (the rows start below the window), a card's picture in the
    // narrow form (its middle may hold a play button of its own).
    QQuickItem *detailByClick() {
        if (form == KeysForm::Desktop) {
            if (!clickOn(shown(QStringLiteral("heroDetailButton"))))
                return nullptr;
        } else {
            QQuickItem *card = shown(QStringLiteral("resumeCard_0"));
            if (!card)
                return nullptr;
            const QPoint at = card->mapToScene(QPointF(card->width() / 4, card->height() / 4)).toPoint();
            QTest::mouseMove(view.get(), at);
            QTest::mouseClick(view.get(), Qt::LeftButton, Qt::NoModifier, at);
        }
        QQuickItem *p = page(QStringLiteral("detailPage"));
        (void)QTest::qWaitFor([&] { return item(QStringLiteral("detailMoreButton")) != nullptr; }, 15000);
        return p;
    }
    // The popup of that name while it is open.
    QObject *openPopup(const QString &name) const {
        for (QQuickItem *layer : view->contentItem()->childItems())
            if (layer->inherits("QQuickOverlay"))
                for (QQuickItem *popupItem : layer->childItems())
                    if (QObject *popup = popupItem->parent();
                        popup && popup->objectName() == name && popup->property("visible").toBool())
                        return popup;
        return nullptr;
    }
};

// The title bar's minimise, maximise and close are the pointer's, as a native
// title bar's are: Shift+Tab from the page goes round the header and page and
// never lands on them, and Enter or Space after a click on an empty place of
// the page leaves the window as it was (it closed at once, unasked).
TEST_F(WindowKeys, TheTitleBarsButtonsStayOutOfTheKeysWay) {
    openWindow(KeysForm::Desktop);
    QQuickItem *home = page(QStringLiteral("homePage"));
    ASSERT_TRUE(home);
    // The first Tab goes to the page's first control; from there back round.
    walker->tab();
    QQuickItem *first = walker->focusedControl();
    ASSERT_TRUE(first && home->isAncestorOf(first)) << walker->focusedName().toStdString();
    const QString start = walker->focusedName();
    QStringList stops;
    for (int i = 0; i < 60; ++i) {
        walker->backtab();
        const QString now = walker->focusedName();
        if (now.startsWith(QLatin1String("titleBar"))) {
            ADD_FAILURE() << "Shift+Tab lands on " << now.toStdString() << " after " << stops.join(", ").toStdString();
            break;
        }
        if (now == start)
            break;
        stops << now;
    }

    QQuickItem *scroller = pageScrollerOf(shown(QStringLiteral("resumeCard_0")));
    ASSERT_TRUE(scroller);
    // The page's left margin, beside its rows: no control there.
    const QPoint empty = scroller->mapToScene(QPointF(4, scroller->height() * 0.7)).toPoint();
    QTest::mouseMove(view.get(), empty);
    QTest::mouseClick(view.get(), Qt::LeftButton, Qt::NoModifier, empty);
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Space}) {
        QTest::keyClick(view.get(), key);
        QTest::qWait(0);
        EXPECT_TRUE(stillRuns()) << pressedKeyName(key).toStdString() << " after a click on the page "
                                 << (view->isVisible() ? "minimised" : "closed") << " the window";
        if (!view->isVisible())
            break;
    }
}

// The mouse's Back button goes back a page as the header's back arrow does;
// the narrow form has no arrow. An open menu closes first; on the first page
// it does nothing: no exit prompt, no minimise.
TEST_P(WindowKeys, TheMousesBackButtonGoesBackAPage) {
    openWindow(GetParam());
    ASSERT_TRUE(detailByClick()) << "a click on a card opens no detail page";
    ASSERT_EQ(depth(), 2);

    ASSERT_TRUE(clickOn(shown(QStringLiteral("detailMoreButton"))));
    ASSERT_TRUE(popupContent(QStringLiteral("mediaContextMenu"))) << "the ⋮ menu does not open";
    mouseBack();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !openPopup(QStringLiteral("mediaContextMenu")); }, 15000))
        << "Back leaves the menu open";
    EXPECT_EQ(depth(), 2) << "Back over a menu left the page too";

    mouseBack();
    EXPECT_TRUE(QTest::qWaitFor([&] { return depth() == 1 && page(QStringLiteral("homePage")); }, 15000))
        << "Back leaves the detail page open";

    QSignalSpy toasts(&EmbyToast::instance(), &EmbyToast::requested);
    mouseBack();
    QTest::qWait(0);
    EXPECT_EQ(depth(), 1);
    EXPECT_TRUE(stillRuns()) << "Back on the first page minimised the window";
    EXPECT_EQ(toasts.size(), 0) << "Back on the first page said "
                                << (toasts.isEmpty() ? "" : toasts[0][0].toString().toStdString());
}

INSTANTIATE_TEST_SUITE_P(Forms, WindowKeys, ::testing::Values(KeysForm::Desktop, KeysForm::Narrow),
                         [](const auto &info) { return info.param == KeysForm::Narrow ? "Narrow" : "Desktop"; });

// Narrow form: "Press again to exit", shown by Escape on the home page, goes
// as soon as another page comes up (a card clicked within its 2 s); it stood
// over the detail page until its time ran out.
TEST_F(WindowKeys, TheNarrowExitHintGoesWithTheHomePage) {
    openWindow(KeysForm::Narrow);
    // The toast's time is held, so only the page change can take it away.
    std::vector<std::function<void()>> held;
    EmbyToast::instance().setScheduler([&](std::chrono::milliseconds, std::function<void()> fn) {
        held.push_back(std::move(fn));
    });
    auto restore = qScopeGuard([&] {
        EmbyToast::instance().setScheduler([](std::chrono::milliseconds ms, std::function<void()> fn) {
            QTimer::singleShot(Clock::system()->scaled(ms), &EmbyToast::instance(), std::move(fn));
        });
        for (auto &fn : held)
            fn();
    });
    const QString hint = QStringLiteral("Press again to exit");
    QTest::keyClick(view.get(), Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return EmbyToast::instance().message() == hint; }, 15000))
        << "Escape on the narrow home shows no hint";

    ASSERT_TRUE(detailByClick()) << "a click on a card opens no detail page";
    EXPECT_NE(EmbyToast::instance().message(), hint) << "the exit hint stands over the detail page";
    EXPECT_TRUE(stillRuns());
}

} // namespace
} // namespace noxa::test
