#include "support/keys_pages_walk.h"

#include "support/pointer_scroll.h"
#include "support/quick_items.h"
#include "support/tv_walk.h"

#include "core/services/emby_toast.h"

#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <ostream>

namespace noxa::test {
namespace {

// Back gives the keys back to the control that opened the page: a keyboard
// user who went from home to a film and back goes on from the same card,
// its ring showing, the page scrolled where it was; Enter opens it again and
// the arrows move from it. They were nowhere: no ring, Enter and the arrows
// did nothing, and the next Tab started again at the top of the page.
class BackGivesKeys : public KeysPagesWalkTest {
protected:
    bool stillRuns() const { return view->isVisible() && !(view->windowStates() & Qt::WindowMinimized); }
    int depth() const { return navigator()->property("depth").toInt(); }
    void mouseBack() {
        const QPoint at(view->width() / 2, view->height() / 2);
        QTest::mousePress(view.get(), Qt::BackButton, Qt::NoModifier, at);
        QTest::mouseRelease(view.get(), Qt::BackButton, Qt::NoModifier, at);
    }
    // Home again on top, at rest.
    QQuickItem *homeAgain() {
        QQuickItem *home = nullptr;
        (void)QTest::qWaitFor([&] {
            return depth() == 1 && !navigator()->property("busy").toBool()
                   && (home = page(QStringLiteral("homePage"))) != nullptr;
        }, 15000);
        return home;
    }
    // The keys are on `name` (a family when it ends in "_") with its ring;
    // without a ring when the pointer acted last (the mouse's Back button).
    bool keysBackOn(const QString &name, const char *what, bool ring = true) {
        const bool there = QTest::qWaitFor([&] { return TvWalker::matches(walker->focusedName(), name); }, 15000);
        EXPECT_TRUE(there) << what << ": the keys are on \"" << walker->focusedName().toStdString() << "\", not "
                           << name.toStdString();
        if (!there)
            return false;
        if (!ring) {
            const QStringList rings = KeysWalker::shownRings(view.get());
            EXPECT_TRUE(rings.isEmpty()) << what << ": rings show after the mouse's Back on "
                                         << rings.join(QStringLiteral(", ")).toStdString();
            return rings.isEmpty();
        }
        QStringList faults;
        (void)QTest::qWaitFor([&] { return (faults = walker->arrivalFaults(walker->focusedControl())).isEmpty(); },
                              15000);
        EXPECT_TRUE(faults.isEmpty()) << what << ": " << faults.join(QStringLiteral("; ")).toStdString();
        return faults.isEmpty();
    }
};

struct Opener {
    const char *name;
    KeysForm form;
    // Where the keys are taken to (Tab), or none: where the home opens them.
    const char *opener;
    const char *pageName;
    // What shows once the page is in.
    const char *waitFor;
    // How the user goes back: Escape, else the mouse's Back button.
    bool escape;
    // An arrow from the opener, and where it leads (none: not tried).
    Qt::Key arrow = Qt::Key_unknown;
    const char *arrowTo = nullptr;
};

void PrintTo(const Opener &o, std::ostream *os) { *os << o.name; }

class BackToTheOpener : public BackGivesKeys, public ::testing::WithParamInterface<Opener> {};

TEST_P(BackToTheOpener, TheKeysComeBackOnItWithItsRing) {
    const Opener &c = GetParam();
    ASSERT_TRUE(signInByTheKeys(c.form));
    const QString opener = QString::fromLatin1(c.opener);
    if (!TvWalker::matches(walker->focusedName(), opener))
        ASSERT_TRUE(walker->tabTo(opener)) << c.opener << " not reached; focus on " << walker->focusedName().toStdString();
    // The exact control (a card of a row), and where its page stands.
    const QString exact = walker->focusedName();
    QQuickItem *scroller = pageScrollerOf(walker->focusedControl());
    const double scrolledTo = scroller ? scroller->property("contentY").toDouble() : 0;

    for (int round = 0; round < 2; ++round) {
        walker->enter();
        ASSERT_TRUE(page(QString::fromLatin1(c.pageName))) << "Enter on " << exact.toStdString() << " opens no "
                                                           << c.pageName;
        ASSERT_TRUE(QTest::qWaitFor([&] { return item(QString::fromLatin1(c.waitFor)) != nullptr; }, 15000))
            << c.waitFor;
        if (c.escape)
            walker->escape();
        else
            mouseBack();
        ASSERT_TRUE(homeAgain()) << "Back does not lead home";
        EXPECT_TRUE(stillRuns());
        ASSERT_TRUE(keysBackOn(exact, "back on home", c.escape));
        if (scroller)
            EXPECT_NEAR(scroller->property("contentY").toDouble(), scrolledTo, 1.0)
                << "the page moved as the keys came back";
        // The second round: Enter opens the same page again from there.
    }

    if (c.arrowTo) {
        // After the mouse's Back no ring shows: the first arrow only shows it
        // on the opener, the next one moves.
        if (!c.escape) {
            walker->press(c.arrow);
            EXPECT_EQ(walker->focusedName().toStdString(), exact.toStdString())
                << "the first " << pressedKeyName(c.arrow).toStdString() << " after the mouse's Back moved the keys";
            EXPECT_TRUE(walker->arrivalFaults(walker->focusedControl()).isEmpty())
                << "the first key after the mouse's Back shows no ring";
        }
        walker->press(c.arrow);
        EXPECT_TRUE(TvWalker::matches(walker->focusedName(), QString::fromLatin1(c.arrowTo)))
            << pressedKeyName(c.arrow).toStdString() << " from " << exact.toStdString() << " led to "
            << walker->focusedName().toStdString() << ", not " << c.arrowTo;
        // The key shows the ring where the keys now are.
        if (QQuickItem *control = walker->focusedControl())
            EXPECT_TRUE(walker->arrivalFaults(control).isEmpty())
                << walker->arrivalFaults(control).join(QStringLiteral("; ")).toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Home, BackToTheOpener,
    ::testing::Values(
        Opener{"desktop_view_details", KeysForm::Desktop, "heroDetailButton", "detailPage", "detailMoreButton", true},
        Opener{"desktop_row_title", KeysForm::Desktop, "resumeTitleHeading", "resumeHistoryPage", "historyCard_0",
               true},
        Opener{"desktop_card", KeysForm::Desktop, "resumeCard_0", "detailPage", "detailMoreButton", true,
               Qt::Key_Right, "resumeCard_1"},
        Opener{"desktop_card_mouse_back", KeysForm::Desktop, "resumeCard_1", "detailPage", "detailMoreButton", false,
               Qt::Key_Left, "resumeCard_0"},
        Opener{"narrow_card_mouse_back", KeysForm::Narrow, "resumeCard_0", "detailPage", "detailMoreButton", false,
               Qt::Key_Right, "resumeCard_1"},
        Opener{"narrow_card", KeysForm::Narrow, "resumeCard_1", "detailPage", "detailMoreButton", true,
               Qt::Key_Left, "resumeCard_0"}),
    [](const ::testing::TestParamInfo<Opener> &info) { return std::string(info.param.name); });

// Narrow form: a library chosen in the drawer by the pointer, then Escape.
// The keys stayed in home's frame under the library, and its back rule ran
// there: "Press again to exit" over the library, and a second Escape closed
// the program. Escape goes back home; the keys act there again.
TEST_F(BackGivesKeys, NarrowEscapeLeavesALibraryOpenedFromTheDrawer) {
    ASSERT_TRUE(signInByTheKeys(KeysForm::Narrow));
    const QString before = walker->focusedName();
    QSignalSpy toasts(&EmbyToast::instance(), &EmbyToast::requested);
    const auto hints = [&] {
        return std::count_if(toasts.begin(), toasts.end(), [](const QList<QVariant> &args) {
            return args.value(0).toString() == QLatin1String("Press again to exit");
        });
    };

    ASSERT_TRUE(clickOn(shown(menuButton())));
    ASSERT_TRUE(popupContent(QStringLiteral("appDrawer"))) << "the drawer does not open";
    ASSERT_TRUE(clickOn(shown(QStringLiteral("drawerLibrary_lib-movies"))));
    ASSERT_TRUE(page(QStringLiteral("libraryPage"))) << "the drawer's Movies opens no library";
    ASSERT_TRUE(QTest::qWaitFor([&] { return item(QStringLiteral("libraryCard_movie-1")) != nullptr; }, 15000));

    walker->escape();
    ASSERT_TRUE(homeAgain()) << "Escape leaves the library open";
    EXPECT_EQ(hints(), 0) << "Escape on the library said \"Press again to exit\"";
    ASSERT_TRUE(stillRuns());
    // A second Escape is home's own: the hint, never the end of the program.
    walker->escape();
    EXPECT_TRUE(stillRuns()) << "a second Escape closed the program";
    EXPECT_EQ(depth(), 1);

    // The keys are back in home, where they were before the drawer: an arrow
    // moves from there and Enter opens what it reaches.
    ASSERT_TRUE(keysBackOn(before, "home after the library"));
    QQuickItem *home = page(QStringLiteral("homePage"));
    ASSERT_TRUE(walker->tabTo(QStringLiteral("resumeCard_0")));
    walker->press(Qt::Key_Right);
    ASSERT_TRUE(TvWalker::matches(walker->focusedName(), QStringLiteral("resumeCard_1")))
        << "Right from the first card led to " << walker->focusedName().toStdString();
    ASSERT_TRUE(home->isAncestorOf(walker->focusedControl()));
    walker->enter();
    EXPECT_TRUE(page(QStringLiteral("detailPage"))) << "Enter on a card opens nothing";
}

// The same library by the keys: the drawer, Movies, Escape, in both forms.
// The keys start on its first card, and Escape goes home, never the hint.
class DrawerLibraryBack : public BackGivesKeys, public ::testing::WithParamInterface<KeysForm> {};

TEST_P(DrawerLibraryBack, EscapeGoesHomeWithTheKeys) {
    ASSERT_TRUE(signInByTheKeys(GetParam()));
    QSignalSpy toasts(&EmbyToast::instance(), &EmbyToast::requested);
    ASSERT_TRUE(fromDrawer("drawerLibrary_lib-movies", "libraryPage"));
    ASSERT_TRUE(startsOn(QStringLiteral("libraryCard_movie-1"), "the library from the drawer"));
    walker->escape();
    ASSERT_TRUE(homeAgain()) << "Escape leaves the library open";
    EXPECT_TRUE(toasts.isEmpty()) << "Escape on the library said "
                                  << (toasts.isEmpty() ? "" : toasts[0][0].toString().toStdString());
    // Back on the menu button that opened the drawer; Enter opens it again.
    ASSERT_TRUE(keysBackOn(menuButton(), "home after the library"));
    walker->enter();
    EXPECT_TRUE(popupContent(QStringLiteral("appDrawer"))) << "Enter on the menu button opens no drawer";
}

INSTANTIATE_TEST_SUITE_P(Forms, DrawerLibraryBack, ::testing::Values(KeysForm::Desktop, KeysForm::Narrow),
                         [](const auto &info) { return info.param == KeysForm::Narrow ? "Narrow" : "Desktop"; });

} // namespace
} // namespace noxa::test
