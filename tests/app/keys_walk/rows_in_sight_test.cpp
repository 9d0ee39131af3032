#include "support/keys_pages_walk.h"

#include "support/pointer_scroll.h"
#include "support/quick_items.h"
#include "support/tv_walk.h"

#include <QTest>

namespace noxa::test {
namespace {

// Tab onto a home row's title link ("Continue Watching ›"), below the first
// screen, brings the row in: the title with its cards under it, not the title
// alone at the window's lower edge.
TEST_F(KeysPagesWalkTest, TabOntoARowsTitleBringsItsCardsIn) {
    ASSERT_TRUE(signInByTheKeys(KeysForm::Desktop));
    QQuickItem *card = shown(QStringLiteral("resumeCard_0"));
    ASSERT_TRUE(card);
    QQuickItem *page = pageScrollerOf(card);
    ASSERT_TRUE(page);
    // Whole in the page's view (what lies under the floating header hidden) and in the window.
    const auto whole = [&](QQuickItem *item) { return shareShownIn(page, item) > 0.99 && shownShare(view.get(), item) > 0.99; };
    ASSERT_EQ(shareShownIn(page, card), 0) << "the row shows on the first screen already";
    ASSERT_TRUE(walker->tabTo(QStringLiteral("resumeTitleHeading"))) << walker->focusedName().toStdString();
    QQuickItem *title = walker->focusedControl();
    settleFocusScroll(view.get());
    EXPECT_TRUE(whole(title)) << "the title does not show whole";
    EXPECT_TRUE(whole(card)) << "the row's cards stay below the window";
}

} // namespace
} // namespace noxa::test
