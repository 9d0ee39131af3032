#include "support/keys_pages_walk.h"

#include "features/home/hero_carousel.h"
#include "support/quick_items.h"

#include <QTest>

namespace noxa::test {
namespace {

class HeroHold : public KeysPagesWalkTest, public ::testing::WithParamInterface<KeysForm> {};

// The home's hero (the narrow form's banner) holds still while the pointer
// rests on it, so a click aimed at the film shown opens that film, not the
// next one the 8 s turn brought under the pointer; it turns again once the
// pointer has gone elsewhere.
TEST_P(HeroHold, TheHeroHoldsWhileThePointerRestsOnIt) {
    ASSERT_TRUE(signInByTheKeys(GetParam()));
    const bool narrow = GetParam() == KeysForm::Narrow;
    const QString target = QString::fromLatin1(narrow ? "bannerCard_0" : "heroDetailButton");
    ASSERT_TRUE(shown(target));
    // The hero shown's carousel, found again at each look: the home's layout
    // may be made anew as its lists come in.
    const auto carousel = [&]() -> HeroCarouselNotifier * {
        QQuickItem *hero = shown(QStringLiteral("homeHeroContent"));
        return hero ? hero->findChild<HeroCarouselNotifier *>() : nullptr;
    };
    const auto turning = [&] { return carousel() && carousel()->property("turning").toBool(); };
    ASSERT_TRUE(QTest::qWaitFor([&] { return carousel() && carousel()->count() > 1; }, 15000))
        << "the hero has one item";
    ASSERT_TRUE(carousel());
    // The keys' start on the banner's card holds it too: they move on.
    for (int i = 0; i < 15 && carousel()->keysOn(); ++i)
        walker->tab();
    ASSERT_FALSE(carousel()->keysOn()) << "the keys stay on the banner";
    // Away from the item shown: the bottom bar, or the desktop hero's band of rows.
    QPoint aside;
    if (narrow) {
        QQuickItem *bar = shown(QStringLiteral("bottomNav_home"));
        ASSERT_TRUE(bar);
        aside = centreOf(bar);
    } else {
        QQuickItem *hero = shown(QStringLiteral("homeHeroSection"));
        ASSERT_TRUE(hero);
        const double band = hero->property("bandHeight").toDouble();
        aside = hero->mapToScene(QPointF(8, hero->height() - band / 2)).toPoint();
    }
    QTest::mouseMove(view.get(), aside);
    ASSERT_TRUE(QTest::qWaitFor(turning, 15000)) << "the hero does not turn with the pointer away";

    // The pointer comes over it as a hand moves it.
    // The button, or the middle of the banner's card shown (the first card
    // may have turned out of sight).
    QQuickItem *over = shown(narrow ? QStringLiteral("homeMobileBanner") : target);
    ASSERT_TRUE(over);
    const QPoint at = narrow ? over->mapToScene(QPointF(over->width() / 2, over->property("cardHeight").toDouble() / 2)).toPoint()
                             : centreOf(over);
    int step = 0;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        QTest::mouseMove(view.get(), at + QPoint(step++ % 2, 0));
        return carousel() && !turning();
    }, 15000)) << "the hero turns under the pointer";
    EXPECT_TRUE(carousel()->pointerOver());

    QTest::mouseMove(view.get(), aside);
    ASSERT_TRUE(QTest::qWaitFor(turning, 15000)) << "the hero stays still once the pointer has gone";
}

INSTANTIATE_TEST_SUITE_P(Pointer, HeroHold, ::testing::Values(KeysForm::Desktop, KeysForm::Narrow),
                         [](const ::testing::TestParamInfo<KeysForm> &info) {
                             return std::string(info.param == KeysForm::Narrow ? "narrow" : "desktop");
                         });

} // namespace
} // namespace noxa::test
