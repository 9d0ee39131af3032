#include "support/pages_walk.h"

#include "core/providers/locale_provider.h"
#include "support/quick_items.h"

#include <QDir>
#include <QTest>

namespace noxa::test {
namespace {

// Every page the remote reaches from the home page, walked with the remote's
// keys on Qt's offscreen platform; the rows that cross a playing player run
// on the X server (tests/app/tv_remote/).
class PagesWalk : public PagesWalkTest, public ::testing::WithParamInterface<int> {};

TEST_P(PagesWalk, EveryControlIsReachedShownAndLeftAgain) { runPageWalk(*this, pageWalks()[size_t(GetParam())]); }

INSTANTIATE_TEST_SUITE_P(Tv, PagesWalk, ::testing::ValuesIn(pageWalkRows(false)),
                         [](const ::testing::TestParamInfo<int> &info) {
                             return std::string(pageWalks()[size_t(info.param)].name);
                         });

class TvTexts : public PagesWalkTest {
public:
    void TearDown() override {
        scope()->locale()->setLocaleByCode(QStringLiteral("auto"));
        PagesWalkTest::TearDown();
    }
};

// In Japanese the user menu's entries read whole in the TV theme's sizes
// ("ユーザーを切…" and "サーバーを切…" in a menu of fixed width), and the menu
// stays inside the window.
TEST_F(TvTexts, TheUserMenuReadsWholeInJapanese) {
    ASSERT_TRUE(scope()->locale()->setLocaleByCode(QStringLiteral("ja")));
    ASSERT_TRUE(choose(QStringLiteral("userAvatarButton")));
    QQuickItem *menu = popupContent(QStringLiteral("userMenu"));
    ASSERT_TRUE(menu) << "the menu does not open; the remote is on " << walker->focusedName().toStdString();
    QQuickItem *switchServer = item(QStringLiteral("menuSwitchServer"));
    ASSERT_TRUE(switchServer);
    const QString japanese = QStringLiteral("サーバーを切り替え");
    ASSERT_TRUE(QTest::qWaitFor([&] { return switchServer->property("label").toString() == japanese; }, 15000))
        << switchServer->property("label").toString().toStdString();
    for (const char *row : {"menuSwitchUser", "menuSwitchServer", "menuSignOut"}) {
        ASSERT_TRUE(walker->reach(QString::fromLatin1(row))) << row;
        const QStringList faults = walker->arrivalFaults(walker->focusedTarget());
        EXPECT_TRUE(faults.isEmpty()) << faults.join("; ").toStdString();
    }
    EXPECT_TRUE(cutTexts(item(QStringLiteral("menuSwitchUser"))->parentItem()).isEmpty())
        << "cut: " << cutTexts(item(QStringLiteral("menuSwitchUser"))->parentItem()).join(", ").toStdString();
    const QRectF box = menu->mapRectToScene(QRectF(0, 0, menu->width(), menu->height()));
    EXPECT_TRUE(QRectF(0, 0, view->width(), view->height()).contains(box)) << "the menu leaves the window";
    if (const QString dir = qEnvironmentVariable("NOXA_SCREENSHOT_DIR"); !dir.isEmpty()) {
        QDir().mkpath(dir);
        view->grabWindow().save(dir + QStringLiteral("/tv-user-menu-ja.png"));
    }
    walker->back();
    EXPECT_TRUE(QTest::qWaitFor([&] { return walker->focusedName() == QLatin1String("userAvatarButton"); }, 15000))
        << walker->focusedName().toStdString();
}

// The remote starts on the hero's "View Details", and the hero moves on every
// 8 s under it: the button stays shown and lit while the next item rises in.
TEST_F(PagesWalkTest, TheHeroButtonStaysLitUnderTheRemoteAsTheHeroMovesOn) {
    ASSERT_TRUE(QTest::qWaitFor([&] { return walker->focusedName() == QLatin1String("heroDetailButton"); }, 15000))
        << walker->focusedName().toStdString();
    const QString fault = heroButtonFaultThroughTheNextItem(view.get(), [&](QQuickItem *button) {
        return walker->arrivalFaults(button);
    });
    EXPECT_TRUE(fault.isEmpty()) << fault.toStdString();
    EXPECT_EQ(walker->focusedName().toStdString(), "heroDetailButton");
}

// An episode picked with the remote shows in the series' page, which goes
// up to its facts: the remote goes up with it, to a play button in sight,
// instead of resting on the card scrolled away.
TEST_F(PagesWalkTest, AnEpisodePickedByTheRemoteTakesItUpWithThePage) {
    ASSERT_TRUE(fromHome("myMediaCard_lib-shows", "libraryPage"));
    QQuickItem *detailPage = detailFrom("libraryCard_series-1", "episodeCard_1");
    ASSERT_TRUE(detailPage);
    walker = std::make_unique<TvWalker>(view.get());
    ASSERT_TRUE(walker->reach(QStringLiteral("episodeCard_1")));
    QObject *controller = detailPage->property("controller").value<QObject *>();
    ASSERT_TRUE(controller);
    const QString series = controller->property("item").toMap().value(QStringLiteral("itemId")).toString();
    walker->enter();
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return controller->property("item").toMap().value(QStringLiteral("itemId")).toString() != series;
    }, 15000)) << "the episode does not show";
    EXPECT_TRUE(QTest::qWaitFor([&] { return walker->focusedName() == QLatin1String("detailPlayButton"); }, 15000))
        << "the remote stays on " << walker->focusedName().toStdString();
    settleFocusScroll(view.get());
    QQuickItem *target = walker->focusedTarget();
    ASSERT_TRUE(target);
    EXPECT_TRUE(QTest::qWaitFor([&] { return walker->arrivalFaults(target).isEmpty(); }, 15000))
        << walker->arrivalFaults(target).join("; ").toStdString();
}

// The overview by the remote: Enter starts editing at the end of its text,
// so what is typed goes after it; the first Back ends the editing, the
// second closes the editor with the remote back on the ⋮ that opened it.
TEST_F(PagesWalkTest, TheOverviewIsEditedFromItsEndAndLeftByBack) {
    QQuickItem *editor = metadataEditor(*this);
    ASSERT_TRUE(editor);
    walker = std::make_unique<TvWalker>(view.get());
    ASSERT_TRUE(walker->reach(QStringLiteral("metadataOverviewFieldInput"))) << walker->focusedName().toStdString();
    QQuickItem *overview = walker->focusedTarget();
    const QString before = overview->property("text").toString();
    ASSERT_FALSE(before.isEmpty());
    walker->enter();
    type(QStringLiteral(" More."));
    EXPECT_EQ(overview->property("text").toString(), before + QStringLiteral(" More."));

    walker->back();
    EXPECT_FALSE(overview->property("editing").toBool()) << "the first Back does not end the editing";
    EXPECT_TRUE(editor->isVisible()) << "the first Back closes the editor";
    EXPECT_EQ(walker->focusedName().toStdString(), "metadataOverviewFieldInput");
    walker->back();
    EXPECT_TRUE(QTest::qWaitFor([&] { return walker->focusedName() == QLatin1String("detailMoreButton"); }, 15000))
        << "after the second Back the remote is on " << walker->focusedName().toStdString();
}

} // namespace
} // namespace noxa::test
