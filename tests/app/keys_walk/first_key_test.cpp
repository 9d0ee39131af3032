#include "support/keys_pages_walk.h"

#include "support/pointer_scroll.h"
#include "support/quick_items.h"
#include "support/tv_walk.h"

#include "core/providers/locale_provider.h"

#include <QSignalSpy>
#include <QTest>

#include <functional>
#include <ostream>

namespace noxa::test {
namespace {

// Where the keys are as a page appears, and what the first keys do there:
// the table "The keys when a page appears" of src/core/tv/README.md, row by
// row, each reached from the home page by real clicks and keys. The first key
// is never lost: where no ring shows, the first arrow or Tab shows it on the
// control that holds the keys (the opener after a Back, else the page's
// start) and moves nothing else; Enter presses that control.
class FirstKey : public KeysPagesWalkTest {
public:
    QQuickItem *shownNow(const char *name) {
        QQuickItem *target = nullptr;
        (void)QTest::qWaitFor([&] { return (target = findShownItem(view->contentItem(), QString::fromLatin1(name))); },
                              15000);
        return target;
    }
    bool wholeInSight(QQuickItem *target) const {
        QQuickItem *flick = pageScrollerOf(target);
        return shownShare(view.get(), target) > 0.99 && (!flick || shareShownIn(flick, target) > 0.99);
    }
    // A control of the page, brought into sight by the wheel and clicked
    // near its corner (a card's middle may hold a play button of its own).
    bool click(const char *name) {
        QQuickItem *target = shownNow(name);
        if (!target) {
            ADD_FAILURE() << name << " does not show";
            return false;
        }
        if (QQuickItem *flick = pageScrollerOf(target); flick && !wholeInSight(target))
            (void)(wheelUntil(view.get(), flick, [&] { return wholeInSight(target); })
                   || wheelUntil(view.get(), flick, [&] { return wholeInSight(target); }, false));
        const QPoint at = target->mapToScene(QPointF(target->width() / 4, target->height() / 4)).toPoint();
        QTest::mouseMove(view.get(), at);
        QTest::mouseClick(view.get(), Qt::LeftButton, Qt::NoModifier, at);
        return true;
    }
    void mouseBack() {
        const QPoint at(view->width() / 2, view->height() / 2);
        QTest::mousePress(view.get(), Qt::BackButton, Qt::NoModifier, at);
        QTest::mouseRelease(view.get(), Qt::BackButton, Qt::NoModifier, at);
    }
    // The page on top once the navigator rests, with `waitFor` made in it.
    bool on(const char *pageName, const char *waitFor = nullptr) {
        if (!page(QString::fromLatin1(pageName))) {
            ADD_FAILURE() << pageName << " is not on top";
            return false;
        }
        if (waitFor && !shownNow(waitFor)) {
            ADD_FAILURE() << waitFor << " does not show on " << pageName;
            return false;
        }
        return true;
    }
    // A few frames, so that a start a page queued has come.
    void frames(int count = 3) {
        for (int i = 0; i < count; ++i) {
            QSignalSpy swapped(view.get(), &QQuickWindow::frameSwapped);
            view->update();
            (void)swapped.wait(5000);
        }
    }
};

struct Row {
    const char *name;
    KeysForm form;
    // Signed in by the keys, brings the page up the row's way.
    std::function<bool(FirstKey &)> appear;
    // The control that holds the keys once it is up (a family when it ends
    // in "_"); none: no control holds them.
    const char *holder;
    bool ring;
    // The first key, and the control that holds the keys after it, its ring
    // showing.
    Qt::Key first;
    const char *afterFirst;
    // What Enter then opens, by name: a page (on top), a pop-up, or an item
    // that shows.
    const char *enterOpens;
    enum Opens { Page, Popup, Shows } opens = Page;
};

void PrintTo(const Row &r, std::ostream *os) { *os << r.name; }

class KeysAsAPageAppears : public FirstKey, public ::testing::WithParamInterface<Row> {};

TEST_P(KeysAsAPageAppears, HoldsRingsAndTakesTheFirstKeys) {
    const Row &r = GetParam();
    ASSERT_TRUE(signInByTheKeys(r.form));
    ASSERT_TRUE(r.appear(*this)) << "the page did not come up";
    frames();
    if (r.holder) {
        EXPECT_TRUE(QTest::qWaitFor([&] { return TvWalker::matches(walker->focusedName(), QString::fromLatin1(r.holder)); },
                                    15000))
            << "the keys are on \"" << walker->focusedName().toStdString() << "\", not " << r.holder;
    } else {
        EXPECT_EQ(walker->focusedControl(), nullptr) << "the keys are on " << walker->focusedName().toStdString();
    }
    const QStringList rings = KeysWalker::shownRings(view.get());
    if (r.ring)
        EXPECT_EQ(rings.join(", ").toStdString(), walker->focusedName().toStdString()) << "the rings that show";
    else
        EXPECT_TRUE(rings.isEmpty()) << "rings show on " << rings.join(", ").toStdString();

    walker->press(r.first);
    const QString first = pressedKeyName(r.first);
    EXPECT_TRUE(TvWalker::matches(walker->focusedName(), QString::fromLatin1(r.afterFirst)))
        << "after the first " << first.toStdString() << " the keys are on \"" << walker->focusedName().toStdString()
        << "\", not " << r.afterFirst;
    if (QQuickItem *control = walker->focusedControl()) {
        QStringList faults;
        (void)QTest::qWaitFor([&] { return (faults = walker->arrivalFaults(control)).isEmpty(); }, 15000);
        EXPECT_TRUE(faults.isEmpty()) << "after the first " << first.toStdString() << ": "
                                      << faults.join("; ").toStdString();
    }

    walker->enter();
    const QString opens = QString::fromLatin1(r.enterOpens);
    const bool opened = r.opens == Row::Popup ? popupContent(opens) != nullptr
                        : r.opens == Row::Shows ? shownNow(r.enterOpens) != nullptr
                                                : page(opens) != nullptr;
    EXPECT_TRUE(opened) << "Enter on " << walker->focusedName().toStdString() << " opens no " << r.enterOpens;
}

// The ways a page appears. "Opener": the control whose Enter or click
// opened the page above.
bool byKeysToAFilm(FirstKey &t) { return t.choose(QStringLiteral("resumeCard_0")) && t.on("detailPage", "detailPlayButton"); }
bool byClickToAFilm(FirstKey &t) {
    t.serveTheMovie();
    return t.click("resumeCard_0") && t.on("detailPage", "detailPlayButton");
}

const Row kRows[] = {
    // Opened by the keys: on its start, ringed; the keys move on from there.
    {"opened_by_keys", KeysForm::Desktop,
     [](FirstKey &t) { return t.choose(QStringLiteral("resumeTitleHeading")) && t.on("resumeHistoryPage", "historyCard_1"); },
     "historyCard_0", true, Qt::Key_Right, "historyCard_1", "detailPage"},
    // Opened by a click: no control, no ring; the first arrow or Tab shows
    // the start, and Enter then presses it.
    {"opened_by_click_down", KeysForm::Desktop, byClickToAFilm, nullptr, false, Qt::Key_Down, "detailPlayButton",
     "playerUi"},
    {"opened_by_click_tab", KeysForm::Narrow, byClickToAFilm, nullptr, false, Qt::Key_Tab, "detailPlayButton",
     "playerUi"},
    // Shown again by Escape: on the opener, ringed; the arrows move from it.
    {"escape_after_keys", KeysForm::Desktop,
     [](FirstKey &t) {
         if (!byKeysToAFilm(t))
             return false;
         t.walker->escape();
         return t.on("homePage");
     },
     "resumeCard_0", true, Qt::Key_Right, "resumeCard_1", "detailPage"},
    // Shown again by the mouse's Back or the header's back arrow: on the
    // opener, no ring; the first key rings it, moving nothing.
    {"mouse_back_after_keys", KeysForm::Narrow,
     [](FirstKey &t) {
         if (!byKeysToAFilm(t))
             return false;
         t.mouseBack();
         return t.on("homePage");
     },
     "resumeCard_0", false, Qt::Key_Right, "resumeCard_0", "detailPage"},
    {"header_back_after_click", KeysForm::Desktop,
     [](FirstKey &t) { return byClickToAFilm(t) && t.click("headerBack") && t.on("homePage"); }, "resumeCard_0",
     false, Qt::Key_Down, "resumeCard_0", "detailPage"},
    // The audit's way: the drawer, Shows, the series, Play, all by clicks,
    // then the mouse's Back from the player: on Play, no ring; Down rings it.
    {"mouse_back_from_the_player", KeysForm::Desktop,
     [](FirstKey &t) {
         t.serveTheMovie();
         if (!t.click(t.menuButton().toLatin1().constData()) || !t.popupContent(QStringLiteral("appDrawer"))
             || !t.click("drawerLibrary_lib-shows") || !t.on("libraryPage", "libraryCard_series-1")
             || !t.click("libraryCard_series-1") || !t.on("detailPage", "detailPlayButton")
             || !t.click("detailPlayButton") || !t.page(QStringLiteral("playerUi")))
             return false;
         t.mouseBack();
         return t.on("detailPage");
     },
     "detailPlayButton", false, Qt::Key_Down, "detailPlayButton", "playerUi"},
    // A library opened by a click on a My Media card: the first Tab rings
    // its first card (it went on to the second), as from the drawer.
    {"my_media_by_click", KeysForm::Desktop,
     [](FirstKey &t) { return t.click("myMediaCard_lib-shows") && t.on("libraryPage", "libraryCard_series-1"); },
     "libraryCard_series-1", false, Qt::Key_Tab, "libraryCard_series-1", "detailPage"},
    // A tab chosen: by the keys its start holds them, ringed; by a click the
    // first key rings the start.
    {"tab_by_click", KeysForm::Narrow,
     [](FirstKey &t) { return t.click("bottomNav_settings") && t.shownNow("settingsCategoryRow_display"); }, nullptr,
     false, Qt::Key_Down, "settingsCategoryRow_display", "languageRow", Row::Shows},
};

INSTANTIATE_TEST_SUITE_P(Table, KeysAsAPageAppears, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<Row> &info) { return std::string(info.param.name); });

// Desktop settings open by the keys on the language box. Down moves on to
// the next box and leaves the language as it was (it switched the whole
// window to Japanese); Up comes back; Enter opens the list.
TEST_F(FirstKey, AClosedChoiceBoxKeepsItsValueOnTheArrows) {
    openWindow(KeysForm::Desktop);
    ASSERT_TRUE(fromHome("headerSettings", "settingsPage"));
    ASSERT_TRUE(startsOn(QStringLiteral("languageRow"), "the settings page"));
    QQuickItem *language = findItem(item(QStringLiteral("languageRow")), QStringLiteral("settingDropdownCombo"));
    ASSERT_TRUE(language);
    const int chosen = language->property("currentIndex").toInt();
    const QString locale = scope()->locale()->currentLocaleCode();
    walker->press(Qt::Key_Down);
    EXPECT_TRUE(TvWalker::matches(walker->focusedName(), QStringLiteral("dateTimeRow")))
        << "Down from the language led to " << walker->focusedName().toStdString();
    walker->press(Qt::Key_Up);
    EXPECT_TRUE(TvWalker::matches(walker->focusedName(), QStringLiteral("languageRow")))
        << "Up to the language led to " << walker->focusedName().toStdString();
    EXPECT_EQ(language->property("currentIndex").toInt(), chosen);
    EXPECT_EQ(scope()->locale()->currentLocaleCode().toStdString(), locale.toStdString())
        << "the arrows changed the language";
    walker->enter();
    auto *list = language->property("popup").value<QObject *>();
    EXPECT_TRUE(QTest::qWaitFor([&] { return list->property("opened").toBool(); }, 15000))
        << "Enter does not open the list";
    walker->escape();
}

// The library's 26 letters take one Tab stop: in on "A", out with the next
// Tab, back in on "A" with Shift+Tab; the arrows walk the letters.
TEST_F(FirstKey, TheLettersTakeOneTabStop) {
    openWindow(KeysForm::Desktop);
    ASSERT_TRUE(fromDrawer("drawerLibrary_lib-movies", "libraryPage"));
    ASSERT_TRUE(shownNow("libraryCard_movie-1"));
    ASSERT_TRUE(walker->tabTo(QStringLiteral("libraryLetter_A"))) << walker->focusedName().toStdString();
    walker->tab();
    EXPECT_FALSE(TvWalker::matches(walker->focusedName(), QStringLiteral("libraryLetter_")))
        << "Tab from A led to " << walker->focusedName().toStdString();
    walker->backtab();
    EXPECT_EQ(walker->focusedName().toStdString(), "libraryLetter_A");
    for (int i = 0; i < 25; ++i)
        walker->press(Qt::Key_Down);
    EXPECT_EQ(walker->focusedName().toStdString(), "libraryLetter_Z") << "Down does not walk the letters";
    walker->tab();
    EXPECT_FALSE(TvWalker::matches(walker->focusedName(), QStringLiteral("libraryLetter_")))
        << "Tab from Z led to " << walker->focusedName().toStdString();
}

// The history's "Recently Watched" chip does nothing: Tab passes it by.
TEST_F(FirstKey, TheHistorysOrderChipIsNoTabStop) {
    openWindow(KeysForm::Desktop);
    ASSERT_TRUE(fromHome("resumeTitleHeading", "resumeHistoryPage"));
    ASSERT_TRUE(shownNow("historyCard_0"));
    ASSERT_TRUE(walker->tabTo(QStringLiteral("historyRefresh"), 40, false)) << walker->focusedName().toStdString();
    walker->tab();
    EXPECT_NE(walker->focusedName().toStdString(), "historySort");
}

// The ring on a home row's title link lies clear of its glyphs: its outline
// and the dark band inside it stand outside the title's text.
TEST_F(FirstKey, TheRingOnARowTitleLeavesItsTextWhole) {
    openWindow(KeysForm::Desktop);
    ASSERT_TRUE(walker->tabTo(QStringLiteral("resumeTitleHeading"))) << walker->focusedName().toStdString();
    QQuickItem *heading = walker->focusedControl();
    ASSERT_TRUE(heading);
    QQuickItem *ring = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (ring = findShownOfType(heading, "FocusRing")) != nullptr; }, 15000));
    const double inside = 2 * ring->property("border").value<QObject *>()->property("width").toDouble();
    const QRectF clear = ring->mapRectToScene(ring->boundingRect()).adjusted(inside, inside, -inside, -inside);
    QQuickItem *title = findShownOfType(heading, "AppText");
    ASSERT_TRUE(title);
    const QRectF text = title->mapRectToScene(
        QRectF(0, 0, title->property("contentWidth").toDouble(), title->property("contentHeight").toDouble()));
    EXPECT_TRUE(clear.contains(text)) << "the ring's inside " << clear.x() << "," << clear.y() << " "
                                      << clear.width() << "x" << clear.height() << " cuts the title at " << text.x()
                                      << "," << text.y() << " " << text.width() << "x" << text.height();
}

// The sign-in by the pointer: the address clicked and typed, Connect
// clicked. The first Tab rings the first account, not the second.
TEST_F(FirstKey, TheFirstTabOnTheAccountsRingsTheFirst) {
    openWindow(KeysForm::Desktop, false);
    ASSERT_TRUE(click("addressField"));
    walker->type(server.origin());
    ASSERT_TRUE(click("primaryButton"));
    ASSERT_TRUE(shownNow("userCard1")) << "no accounts show";
    frames();
    walker->tab();
    EXPECT_EQ(walker->focusedName().toStdString(), "userCard0");
    EXPECT_TRUE(walker->arrivalFaults(walker->focusedControl()).isEmpty());
}

} // namespace
} // namespace noxa::test
