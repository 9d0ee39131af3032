#include "support/keys_pages_walk.h"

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
    ASSERT_LT(shownShare(view.get(), card), 0.01) << "the row shows on the first screen already";
    ASSERT_TRUE(walker->tabTo(QStringLiteral("resumeTitleHeading"))) << walker->focusedName().toStdString();
    QQuickItem *title = walker->focusedControl();
    settleFocusScroll(view.get());
    EXPECT_GT(shownShare(view.get(), title), 0.99) << "the title does not show whole";
    EXPECT_GT(shownShare(view.get(), card), 0.99) << "the row's cards stay below the window";
}

} // namespace
} // namespace noxa::test
