#include "features/home/home_provider.h"
#include "core/providers/layout_mode_provider.h"
#include "core/tv/tv_focus.h"
#include "core/tv/tv_sound_effect.h"
#include "shared/widgets/app_navigation.h"

#include "features/home/home_test_support.h"
#include "support/qml_scene.h"
#include "support/quick_items.h"

#include <QPointer>
#include <QSet>
#include <QTest>

using namespace noxa;
using namespace noxa::test;

namespace {

// The home page in TV form on the stand-in's library, driven by the remote's
// keys only: every row, the hero's button and the header tabs are reachable.
class HomeTvKeysTest : public HomeScopeTest {
protected:
    void SetUp() override {
        HomeScopeTest::SetUp();
        silenceTvSounds();
        scope()->layoutMode()->setMode(QStringLiteral("tv"));
        TvFocus::instance().setEnabled(true);
    }
    void TearDown() override {
        scene.reset();
        AppNavigation::instance()->setNavigator(nullptr);
        TvFocus::instance().setEnabled(false);
    }
    void open(const QByteArray &qml = "import QtQuick\nimport Noxa\n"
                                      "Item { HomePage { objectName: \"page\"; anchors.fill: parent; focus: true } }") {
        scene = std::make_unique<QmlScene>(qml, 1920, 1080);
        ASSERT_TRUE(scene->ok());
        // Every row in and the hero's button focused (it takes focus on arrival).
        ASSERT_TRUE(QTest::qWaitFor([&] { return focusedName() == QLatin1String("heroDetailButton"); }, 30000))
            << "focus on " << focusedName().toStdString();
        auto *providers = scene->root()->findChild<HomeProviders *>();
        ASSERT_TRUE(providers);
        ASSERT_TRUE(QTest::qWaitFor([&] {
            return providers->resumeItems()->hasValue() && providers->latestItems(QStringLiteral("lib-movies"))
                                                               ->hasValue();
        }, 30000));
        QTest::qWait(300);
    }
    QQuickItem *focused() const { return scene->window->activeFocusItem(); }
    // The named element that holds the focus, or the nearest named ancestor.
    QString focusedName() const {
        for (QQuickItem *it = focused(); it; it = it->parentItem())
            if (!it->objectName().isEmpty())
                return it->objectName();
        return {};
    }
    // Where the focused element stands: its row ("row:<kind>:<library>"),
    // the hero band, My Media, or its own name.
    QString place() const {
        for (QQuickItem *it = focused(); it; it = it->parentItem()) {
            const QString name = it->objectName();
            if (name == QLatin1String("homeItemsRow"))
                return QStringLiteral("row:%1:%2").arg(it->property("kind").toString(),
                                                        it->property("libraryId").toString());
            if (name == QLatin1String("homeBottomBand") || name == QLatin1String("homeMyMediaRow")
                || name.startsWith(QLatin1String("headerTab")) || name == QLatin1String("heroDetailButton"))
                return name;
        }
        return focusedName();
    }
    // Presses `key` up to `times` times, noting every place the focus visits.
    QStringList walk(Qt::Key key, int times) {
        QStringList seen{place()};
        for (int i = 0; i < times; ++i) {
            QTest::keyClick(scene->window, key);
            // Past the focus scroll (200 ms after the next frame): a target
            // still off screen would be skipped, as a hurried remote would.
            QTest::qWait(400);
            if (seen.last() != place())
                seen << place();
        }
        return seen;
    }
    QQuickItem *focusedTarget() const {
        for (QQuickItem *it = focused(); it; it = it->parentItem())
            if (it->property("tvFocusTarget").toBool())
                return it;
        return nullptr;
    }
    std::unique_ptr<QmlScene> scene;
};

// The window's page stack as the program builds it: the home page in a Loader
// as the first page, the detail page registered, and Back popping the stack.
const char *kStackScene = R"(
import QtQuick
import Noxa
FocusScope {
    focus: true
    Navigator {
        id: nav
        objectName: "nav"
        anchors.fill: parent
        focus: true
        initialItem: Component {
            Loader { focus: true; sourceComponent: Component { HomePage { objectName: "page" } } }
        }
    }
    Component { id: detail; DetailPage {} }
    Component.onCompleted: {
        AppNavigation.navigator = nav
        AppNavigation.registerPage("detail", detail, PageTransitions.SharedAxis)
    }
    Keys.onPressed: event => {
        if (AppKeyMap.intentFor(event.key, event.modifiers, true) === AppKeyMap.GoBack && nav.depth > 1) {
            nav.popPage()
            event.accepted = true
        }
    }
}
)";

} // namespace

TEST_F(HomeTvKeysTest, ArrowsReachEveryRowTheHeroAndTheTabs) {
    open();
    // Down from the hero's button: the band, then every row below it, in order.
    const QStringList down = walk(Qt::Key_Down, 12);
    EXPECT_EQ(down.first(), QStringLiteral("heroDetailButton"));
    for (const QString &row : {QStringLiteral("homeBottomBand"), QStringLiteral("row:resume:"),
                               QStringLiteral("row:latest:lib-movies"), QStringLiteral("row:latest:lib-shows")})
        EXPECT_TRUE(down.contains(row)) << row.toStdString() << " not reached: " << down.join(" > ").toStdString();

    // Back up to the top: the hero's button, then the header.
    const QStringList up = walk(Qt::Key_Up, 16);
    EXPECT_TRUE(up.contains(QStringLiteral("heroDetailButton"))) << up.join(" > ").toStdString();
    ASSERT_TRUE(up.last().startsWith(QLatin1String("header"))) << up.join(" > ").toStdString();
    // Along the header to the tabs; Enter on the second shows the favourites.
    QStringList across;
    for (int i = 0; i < 8 && place() != QLatin1String("headerTab1"); ++i)
        across << walk(place().startsWith(QLatin1String("headerTab")) || i < 4 ? Qt::Key_Right : Qt::Key_Left, 1);
    ASSERT_EQ(place(), QStringLiteral("headerTab1")) << across.join(" > ").toStdString();
    QTest::keyClick(scene->window, Qt::Key_Return);
    QQuickItem *page = scene->item("page");
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->property("selectedTab").toInt() == 1; }, 30000));
}

TEST_F(HomeTvKeysTest, BackFromAnOpenedCardReturnsTheRemoteToIt) {
    open(kStackScene);
    QObject *nav = scene->item("nav");
    ASSERT_TRUE(nav);
    // Down to a card of the first row (past its title), then open it.
    const auto onCard = [&] {
        return place().startsWith(QLatin1String("row:")) && focusedTarget()
               && focusedTarget()->property("cardType").isValid();
    };
    for (int i = 0; i < 6 && !onCard(); ++i)
        walk(Qt::Key_Down, 1);
    ASSERT_TRUE(onCard()) << place().toStdString();
    QPointer<QQuickItem> card = focusedTarget();
    ASSERT_TRUE(card);
    QTest::keyClick(scene->window, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return nav->property("depth").toInt() == 2; }, 30000));
    QQuickItem *detail = scene->item("detailPage");
    ASSERT_TRUE(detail);
    // The detail page takes the remote once it has loaded.
    ASSERT_TRUE(QTest::qWaitFor([&] { return focused() && detail->isAncestorOf(focused()); }, 30000));

    QTest::keyClick(scene->window, Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return nav->property("depth").toInt() == 1 && !scene->item("detailPage"); },
                                30000));
    // Back on the card that was opened, and the arrows move on from it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return focusedTarget() == card.data(); }, 30000))
        << "focus on " << focusedName().toStdString();
    QTest::keyClick(scene->window, Qt::Key_Right);
    ASSERT_TRUE(QTest::qWaitFor([&] { return focusedTarget() && focusedTarget() != card.data(); }, 30000))
        << "focus stayed on " << focusedName().toStdString();
    EXPECT_TRUE(scene->item("page")->isAncestorOf(focusedTarget()));
}
