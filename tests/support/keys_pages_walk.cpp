/*
 * Drives the program's window with real key presses and checks where the focus lands. A case's
 * `open` step uses the fixture's helpers, which pair Tab and Enter with a bounded wait for the
 * page or popup that should follow; runKeysPageWalk then checks the starting control, walks the
 * page, tries the arrow moves and sends Escape. The cases come from a hand-written table, joined
 * by name with a table of starting controls, plus generated settings cases. openWindow has to come
 * first, since it makes the view and the walker that the helpers dereference. The helpers share
 * the current focus, so each key step starts from where the previous one left it.
 */
#include "support/keys_pages_walk.h"

#include "core/providers/layout_mode_provider.h"
#include "core/tv/tv_focus.h"
#include "core/utils/responsive_utils.h"

#include "support/emby_fixtures.h"
#include "support/quick_items.h"
#include "support/test_movie.h"
#include "support/tv_walk.h"

#include <QPointer>
#include <QTest>

#include <string_view>

namespace noxa::test {

void KeysPagesWalkTest::SetUp() { HomeScopeTest::SetUp(); }

// The order matters: the walker holds a raw pointer to the view, so it goes first, and the view's
// engine was attached to the scope, so the view goes before the base class tears its part down.
// Resetting an empty pointer does nothing, so this also works when openWindow stopped early.
void KeysPagesWalkTest::TearDown() {
    walker.reset();
    view.reset();
    leaveTvWindow();
    HomeScopeTest::TearDown();
}

// The ASSERT macros return from this function alone. A caller that goes on to use `walker` must
// check HasFatalFailure() first, as signInByTheKeys does, because a failed step can leave `walker`
// null.
void KeysPagesWalkTest::openWindow(KeysForm f, bool signedIn) {
    form = f;
    // Signing out comes before the QML is loaded, so the window comes up on the login page instead
    // of changing over to it later.
    if (!signedIn) {
        signOut();
        scope()->user()->setLoggedIn(false);
    }
    // Both the static setting and the scope's provider go back to "auto", so that the width chosen
    // below decides the form: 390 is under the narrow limit of 600, 1280 is well over it. A fixed
    // mode in either place could override the width.
    ResponsiveUtils::setCurrentLayoutMode(QStringLiteral("auto"));
    scope()->layoutMode()->setMode(QStringLiteral("auto"));
    view = std::make_unique<QQuickView>();
    // The engine is attached before setSource, because loading Main.qml evaluates its bindings
    // straight away and they need what the scope provides.
    scope()->attachEngine(view->engine());
    // The root item follows the view's size, so the resize below is what the layout sees.
    view->setResizeMode(QQuickView::SizeRootObjectToView);
    view->resize(form == KeysForm::Narrow ? QSize(390, 800) : QSize(1280, 800));
    view->setSource(QUrl(QStringLiteral("qrc:/qt/qml/Noxa/Main.qml")));
    // No wait is needed here: a qrc URL loads synchronously, so the status is already final and an
    // error in the QML shows at once.
    ASSERT_EQ(view->status(), QQuickView::Ready);
    view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    // The platform gives a shown window the keyboard; the offscreen one needs asking.
    view->requestActivate();
    (void)QTest::qWaitForWindowActive(view.get(), 5000);
    // These walks are about the plain keyboard. TvFocus is reached through a shared instance, so a
    // mode switched on elsewhere is caught here and not as odd focus moves later on.
    ASSERT_FALSE(TvFocus::instance().isEnabled());
    walker = std::make_unique<KeysWalker>(view.get());
    const char *first = signedIn ? "homePage" : "loginPage";
    // The window can be exposed before its first page exists, so the first page gets its own wait
    // of 30 s. The name stays a plain C string so that it can be streamed into the failure
    // message.
    ASSERT_TRUE(QTest::qWaitFor([&] { return item(QString::fromLatin1(first)) != nullptr; }, 30000)) << first;
}

// Each key goes to whatever holds the focus, so every stage of the sign-in waits for the focus to
// arrive before it types. Without that, the password could be typed into a page that is on its way
// out.
bool KeysPagesWalkTest::signInByTheKeys(KeysForm f) {
    openWindow(f, false);
    if (::testing::Test::HasFatalFailure())
        return false;
    // The focus often sits on an inner control, such as the text input within a field, so being
    // inside the named item counts as being on it. Both items are looked up again at each poll,
    // since the pages replace one another. A miss records a failure and returns false, and the
    // caller stops there.
    const auto keysIn = [&](const char *name) {
        const bool there = QTest::qWaitFor([&] {
            QQuickItem *part = item(QString::fromLatin1(name));
            QQuickItem *control = walker->focusedControl();
            return part && control && (part == control || part->isAncestorOf(control));
        }, 30000);
        EXPECT_TRUE(there) << "signing in, the keys are on " << walker->focusedName().toStdString() << ", not " << name;
        return there;
    };
    if (!keysIn("addressField"))
        return false;
    walker->type(server.origin());
    walker->enter();
    if (!keysIn("userCard0"))
        return false;
    walker->enter();
    if (!keysIn("passwordField"))
        return false;
    walker->type(QString::fromLatin1(fixtures::kPassword));
    walker->enter();
    // Both conditions are needed: while one page replaces the other the two can exist together,
    // and keys sent then could still reach the login page.
    if (!QTest::qWaitFor([&] { return item(QStringLiteral("homePage")) && !item(QStringLiteral("loginPage")); }, 30000)) {
        ADD_FAILURE() << "not signed in";
        return false;
    }
    // The narrow name ends in "_" and so matches a family of cards: the banner may have moved on
    // to another card by the time the focus is read.
    return startsOn(QString::fromLatin1(f == KeysForm::Narrow ? "bannerCard_" : "heroDetailButton"),
                    "the home page after the sign-in");
}

// Looks once, without waiting, from the window's content item down. Code that expects an item to
// appear later wraps this in qWaitFor, which runs the event loop between its checks.
QQuickItem *KeysPagesWalkTest::item(const QString &name) const { return findItem(view->contentItem(), name); }

QQuickItem *KeysPagesWalkTest::shown(const QString &name) {
    QQuickItem *target = nullptr;
    (void)QTest::qWaitFor([&] { return (target = item(name)) && target->isVisible(); }, 15000);
    return target;
}

// Half the size is taken in the item's own coordinates and then mapped, so parents that are moved
// or scaled are accounted for. An unscaled item of 100 by 40 whose corner is at (10, 20) gives
// (60, 40). toPoint() rounds to whole pixels.
QPoint KeysPagesWalkTest::centreOf(QQuickItem *target) {
    return target->mapToScene(QPointF(target->width() / 2, target->height() / 2)).toPoint();
}

// The move goes ahead of the click so that hover handling has seen the pointer at that spot. True
// means that the events were sent, not that the target reacted to them; false means a null target.
bool KeysPagesWalkTest::clickOn(QQuickItem *target, Qt::MouseButton button) {
    if (!target)
        return false;
    const QPoint at = centreOf(target);
    QTest::mouseMove(view.get(), at);
    QTest::mouseClick(view.get(), button, Qt::NoModifier, at);
    return true;
}

QQuickItem *KeysPagesWalkTest::moreButtonUnderThePointer(QQuickItem *card) {
    if (!card)
        return nullptr;
    const QPoint at = centreOf(card);
    // The layer's buttons are made between frames and placed in their row
    // before the next one is drawn: found before that, the ⋮ stands at the
    // picture's corner, where a click opens the card instead. It is where a
    // user sees it once a frame drawn since it was found left it there.
    int frames = 0;
    // Passing the view as the context object makes the lambda run in the view's thread, even where
    // frames are swapped in a render thread, so the plain int needs no lock. It captures a local
    // by reference and therefore has to be disconnected before the function returns.
    const QMetaObject::Connection counting =
        QObject::connect(view.get(), &QQuickWindow::frameSwapped, view.get(), [&frames] { ++frames; });
    // The button can be destroyed and made again between polls. A QPointer turns null in that
    // case, so the comparison below sees a new item and the result can't dangle.
    QPointer<QQuickItem> more;
    QRectF place;
    int framesThen = 0;
    int step = 0;
    const bool ready = QTest::qWaitFor([&] {
        // The x offset goes 0, 1, 0, 1, so each poll sends a position that differs from the last
        // one and counts as movement.
        QTest::mouseMove(view.get(), at + QPoint(step++ % 2, 0));
        QQuickItem *found = findShownOfType(card, "MediaMoreButton");
        if (!found || !found->isEnabled())
            return false;
        // Opacity multiplies down the item tree: a button at 1 inside a layer at 0.5 is drawn at
        // 0.5. Its own value alone would call it ready while the layer is still fading in.
        double opacity = 1;
        for (QQuickItem *p = found; p; p = p->parentItem())
            opacity *= p->opacity();
        const QRectF now = found->mapRectToScene(found->boundingRect());
        // A different item or a changed rectangle starts the check over. If the button is first
        // seen at frame count 7, it is accepted from count 8 on, provided it is still the same
        // item in the same place. The update() asks for a frame, because a scene that stands still
        // draws none and the count would stay at 7.
        if (found != more || now != place) {
            more = found;
            place = now;
            framesThen = frames;
            view->update();
            return false;
        }
        return opacity > 0.99 && frames > framesThen;
    }, 15000);
    QObject::disconnect(counting);
    return ready ? more.data() : nullptr;
}

// Read from the QML root as a property at each call, so nothing here depends on the navigator's
// C++ type. Its `busy` and `currentItem` are read in the same way.
QObject *KeysPagesWalkTest::navigator() const { return view->rootObject()->property("navigator").value<QObject *>(); }

// While the navigator is busy its current item may still be changing, so a name found then could
// belong to a page that is about to leave. The search starts at the top page, which keeps a page
// of the same name lower in the stack from matching.
QQuickItem *KeysPagesWalkTest::page(const QString &name) {
    QQuickItem *found = nullptr;
    (void)QTest::qWaitFor([&] {
        if (navigator()->property("busy").toBool())
            return false;
        auto *top = navigator()->property("currentItem").value<QQuickItem *>();
        // The name may be the top page's own object name or that of an item inside it, so callers
        // can ask for either.
        found = top && top->objectName() == name ? top : findItem(top, name);
        return found != nullptr;
    }, 15000);
    return found;
}

QString KeysPagesWalkTest::menuButton() const {
    return form == KeysForm::Narrow ? QStringLiteral("headerMenuNarrow") : QStringLiteral("headerMenu");
}

// Tabs on from wherever the focus is now, so a popup or page has to be open before one of its
// controls is chosen. It returns as soon as Enter is sent, and waiting for the effect is left to
// the caller.
bool KeysPagesWalkTest::choose(const QString &name) {
    if (!walker->tabTo(name)) {
        ADD_FAILURE() << name.toStdString() << " not reached by Tab; focus on " << walker->focusedName().toStdString();
        return false;
    }
    walker->enter();
    return true;
}

// Nothing here is tied to the home page: fromDrawer uses it for the entries of an open drawer.
// Null means either that Tab missed the target, which is already recorded as a failure, or that
// the page did not come in time, which is left to the caller to report.
QQuickItem *KeysPagesWalkTest::fromHome(const char *target, const char *pageName) {
    if (!choose(QString::fromLatin1(target)))
        return nullptr;
    return page(QString::fromLatin1(pageName));
}

QQuickItem *KeysPagesWalkTest::fromDrawer(const char *entry, const char *pageName) {
    if (!choose(menuButton()))
        return nullptr;
    // The drawer has to be open before the next Tab, or the focus would wander over the page
    // beneath it.
    if (!popupContent(QStringLiteral("appDrawer")))
        return nullptr;
    return fromHome(entry, pageName);
}

QQuickItem *KeysPagesWalkTest::detailFrom(const char *card, const char *waitFor) {
    if (!choose(QString::fromLatin1(card)))
        return nullptr;
    // The detail page arrives before its lower rows. The wait for `waitFor` gives them time, but
    // its result is dropped on purpose: the page is returned anyway, and a row that stays away
    // shows up as a control the walk did not reach.
    QQuickItem *p = page(QStringLiteral("detailPage"));
    (void)QTest::qWaitFor([&] { return item(QString::fromLatin1(waitFor)) != nullptr; }, 15000);
    return p;
}

void KeysPagesWalkTest::serveTheMovie() {
    // Kept in a member so that it outlives this function and still stands while the player runs.
    comments = std::make_unique<ScopedDanmakuStore>();
    DanmakuSettings::setEnabled(false);
    const QString movie = makeTestMovie(120);
    ASSERT_FALSE(movie.isEmpty()) << "ffmpeg makes the stream the player shows";
    server.serveFile(QStringLiteral("/Videos/*/stream"), movie, "video/mp4");
}

QQuickItem *KeysPagesWalkTest::playerFromAFilm() {
    serveTheMovie();
    // The stream is set up before Play is chosen, because the player asks for it as it opens.
    // serveTheMovie reports through ASSERT, which does not stop this function, hence the check for
    // a fatal failure before any key is sent.
    if (::testing::Test::HasFatalFailure() || !detailFrom("resumeCard_0", "similarCard_0")
        || !choose(QStringLiteral("detailPlayButton")))
        return nullptr;
    QQuickItem *ui = page(QStringLiteral("playerUi"));
    // Two waits follow each other: page() gives the item 15 s to exist, then it gets up to two
    // minutes to become visible, far longer than an ordinary page.
    if (!ui || !QTest::qWaitFor([&] { return ui->isVisible(); }, 120000)) {
        ADD_FAILURE() << "the player shows no controls";
        return nullptr;
    }
    return ui;
}

QQuickItem *KeysPagesWalkTest::popupContent(const QString &name) {
    // Pop-ups stand on the window's overlay, whoever made them.
    QQuickItem *content = nullptr;
    (void)QTest::qWaitFor([&] {
        for (QQuickItem *layer : view->contentItem()->childItems()) {
            // The overlay is a private Qt class, so it is recognised by its class name instead of
            // a cast.
            if (!layer->inherits("QQuickOverlay"))
                continue;
            for (QQuickItem *popupItem : layer->childItems()) {
                // What lies on the overlay is the popup's visual item. The popup itself is that
                // item's QObject parent, not its parentItem(), and carries the name and the state.
                QObject *popup = popupItem->parent();
                // `opened` turns true once the enter transition has ended, unlike `visible`, so
                // keys sent after this wait don't meet a popup that is still sliding in.
                if (popup && popup->objectName() == name && popup->property("opened").toBool())
                    content = popup->property("contentItem").value<QQuickItem *>();
            }
        }
        return content != nullptr;
    }, 30000);
    return content;
}

// Checks in two stages: first that the focus has come to the right name, then that the control has
// properly arrived. The focus can be right while the page is still moving, so each stage has its
// own 30 s. The first stage must pass before the second is tried.
bool KeysPagesWalkTest::startsOn(const QString &start, const char *what) {
    const bool there = QTest::qWaitFor([&] { return TvWalker::matches(walker->focusedName(), start); }, 30000);
    EXPECT_TRUE(there) << what << " opens with the keys on \"" << walker->focusedName().toStdString() << "\", not "
                       << start.toStdString();
    if (!there)
        return false;
    // The page may still be coming in (the hero rising into view).
    QStringList faults;
    (void)QTest::qWaitFor([&] {
        QQuickItem *control = walker->focusedControl();
        // A focus that goes missing counts as a fault like the others, so the wait goes on and
        // gets past a moment without focus. `faults` keeps the result of the last poll, which is
        // what the failure message prints.
        faults = control ? walker->arrivalFaults(control) : QStringList{QStringLiteral("the keys left it")};
        return faults.isEmpty();
    }, 30000);
    EXPECT_TRUE(faults.isEmpty()) << what << ": " << faults.join(QStringLiteral("; ")).toStdString();
    return faults.isEmpty();
}

namespace {

// The library of films from the drawer, its first cards in.
QQuickItem *filmsFromTheDrawer(KeysPagesWalkTest &t) {
    // The wait is for the first film's card, because the page exists before its contents are
    // loaded and the cases built on this one start from a loaded library.
    QQuickItem *p = t.fromDrawer("drawerLibrary_lib-movies", "libraryPage");
    (void)QTest::qWaitFor([&] { return t.item(QStringLiteral("libraryCard_movie-1")) != nullptr; }, 15000);
    return p;
}

QQuickItem *seriesFromMyMedia(KeysPagesWalkTest &t) {
    QQuickItem *p = t.fromHome("myMediaCard_lib-shows", "libraryPage");
    (void)QTest::qWaitFor([&] { return t.item(QStringLiteral("libraryCard_series-1")) != nullptr; }, 15000);
    return p;
}

// Rows are filled in by position: name, open, mustReach, narrowReach, moves, backTo, desktop,
// narrow, maxKeys. A new field in the struct therefore belongs at its end, or the rows shift. An
// empty narrowReach means the same list for both forms, and fields left out take the struct's
// defaults. `"homePage", true, true, 400` reads: Escape leads home, both forms, at most 400 keys.
// Names must stay unique, since starting controls are matched by them.
const std::vector<KeysWalkCase> kCases = {
    {"home", [](KeysPagesWalkTest &t) { return t.page(QStringLiteral("homePage")); },
     {"headerTab0", "headerTab1", "resumeCard_0", "myMediaCard_", "resumeTitleHeading", "headerMenu", "headerSearch",
      "heroIndicator_0", "heroIndicator_1"},
     {"headerTab0", "headerTab1", "bannerCard_0", "resumeCard_0", "myMediaCard_", "resumeTitleHeading",
      "headerMenuNarrow", "bottomNav_search"},
     {{"resumeCard_0", Qt::Key_Right, "resumeCard_1"}, {"resumeCard_1", Qt::Key_Left, "resumeCard_0"},
      {"headerTab0", Qt::Key_Right, "headerTab1"}},
     nullptr},
    {"drawer",
     [](KeysPagesWalkTest &t) -> QQuickItem * {
         return t.choose(t.menuButton()) ? t.popupContent(QStringLiteral("appDrawer")) : nullptr;
     },
     {"drawerLogo", "drawerHome", "drawerSearch", "drawerLibrary_lib-movies", "drawerSettings", "drawerSignOut"}, {},
     {{"drawerHome", Qt::Key_Down, "drawerSearch"}, {"drawerLibrary_lib-shows", Qt::Key_Down, "drawerSettings"}},
     "homePage"},
    {"user_menu",
     [](KeysPagesWalkTest &t) -> QQuickItem * {
         return t.choose(QStringLiteral("userAvatarButton")) ? t.popupContent(QStringLiteral("userMenu")) : nullptr;
     },
     {"menuSwitchUser", "menuSwitchServer", "menuSignOut"}, {}, {}, "homePage"},
    {"library_from_the_drawer", filmsFromTheDrawer,
     {"libraryPlayAll", "libraryShuffle", "librarySort", "libraryFilter", "libraryViewSwitch", "libraryTab_favorites",
      "libraryCard_movie-1", "libraryCard_movie-30", "libraryLetter_A"},
     {"libraryPlayAllNarrow", "librarySortNarrow", "libraryFilterNarrow", "libraryTab_favorites", "libraryCard_movie-1",
      "libraryCard_movie-30", "libraryLetter_A"},
     {{"libraryCard_movie-1", Qt::Key_Right, "libraryCard_movie-2"},
      {"libraryCard_movie-2", Qt::Key_Left, "libraryCard_movie-1"},
      {"libraryLetter_A", Qt::Key_Down, "libraryLetter_B"},
      {"libraryTab_programs", Qt::Key_Right, "libraryTab_suggestions"}},
     "homePage", true, true, 400},
    {"library_from_my_media", seriesFromMyMedia, {"libraryCard_series-1", "libraryPlayAll"},
     {"libraryCard_series-1", "libraryPlayAllNarrow"}},
    {"library_sort_menu",
     [](KeysPagesWalkTest &t) -> QQuickItem * {
         // The two forms name this button differently, so the name has to follow the form; Tab
         // would look in vain for the other one.
         if (!filmsFromTheDrawer(t) || !t.choose(t.form == KeysForm::Narrow ? QStringLiteral("librarySortNarrow")
                                                                            : QStringLiteral("librarySort")))
             return nullptr;
         return t.popupContent(QStringLiteral("librarySortMenu"));
     },
     {"sortOption_SortName", "sortOption_DateCreated"}, {}, {}, "libraryPage"},
    {"library_filter_dialog",
     [](KeysPagesWalkTest &t) -> QQuickItem * {
         if (!filmsFromTheDrawer(t) || !t.choose(t.form == KeysForm::Narrow ? QStringLiteral("libraryFilterNarrow")
                                                                            : QStringLiteral("libraryFilter")))
             return nullptr;
         return t.popupContent(QStringLiteral("libraryFilterDialog"));
     },
     {"filterClose", "playStatusDropdown", "favoritesToggle", "yearDropdown", "filterReset", "filterApply"}, {}, {},
     "libraryPage", true, true, 400},
    {"detail_of_a_film", [](KeysPagesWalkTest &t) { return t.detailFrom("resumeCard_0", "similarCard_0"); },
     {"detailPlayButton", "detailFavoriteButton", "detailPlayedButton", "detailMoreButton", "castCard_0",
      "similarCard_0", "similarCard_1"},
     {},
     {{"detailPlayButton", Qt::Key_Right, "detailFavoriteButton"}, {"similarCard_0", Qt::Key_Right, "similarCard_1"}}},
    {"detail_of_a_series",
     [](KeysPagesWalkTest &t) -> QQuickItem * {
         if (!seriesFromMyMedia(t))
             return nullptr;
         // Waiting for the second season's chip means there are two to move between, which the
         // case's arrow move needs. The page was opened from the library, so Escape is expected to
         // lead there and not home.
         return t.detailFrom("libraryCard_series-1", "seasonChip_1");
     },
     {"detailPlayButton", "seasonChip_0", "seasonChip_1", "episodeSearchField", "episodeCard_0", "similarCard_0"}, {},
     {{"seasonChip_0", Qt::Key_Right, "seasonChip_1"}},
     "libraryPage"},
    {"detail_more_menu",
     [](KeysPagesWalkTest &t) -> QQuickItem * {
         if (!t.detailFrom("resumeCard_0", "similarCard_0") || !t.choose(QStringLiteral("detailMoreButton")))
             return nullptr;
         return t.popupContent(QStringLiteral("mediaContextMenu"));
     },
     {"menuPlay", "menuFavorite", "menuEditMetadata"}, {}, {{"menuPlay", Qt::Key_Down, "menuFavorite"}}, "detailPage"},
    {"card_menu_by_the_menu_key",
     [](KeysPagesWalkTest &t) -> QQuickItem * {
         // Uses tabTo and not choose, because the Enter in choose would open the card instead of
         // leaving the focus on it for the menu key.
         if (!t.walker->tabTo(QStringLiteral("resumeCard_0")))
             return nullptr;
         t.walker->press(Qt::Key_Menu);
         return t.popupContent(QStringLiteral("mediaContextMenu"));
     },
     {"menuPlay", "menuFavorite"}, {}, {}, "homePage"},
    {"metadata_edit",
     [](KeysPagesWalkTest &t) -> QQuickItem * {
         // The || chain stops at the first step that fails, so no key meant for the menu is sent
         // to the page below it. The popupContent call in the middle is there for its wait: the
         // menu must be open before Tab looks for an entry.
         if (!t.detailFrom("resumeCard_0", "similarCard_0") || !t.choose(QStringLiteral("detailMoreButton"))
             || !t.popupContent(QStringLiteral("mediaContextMenu")) || !t.choose(QStringLiteral("menuEditMetadata")))
             return nullptr;
         QQuickItem *content = t.popupContent(QStringLiteral("metadataEditDialog"));
         (void)QTest::qWaitFor([&] { return t.item(QStringLiteral("metadataNameField")) != nullptr; }, 15000);
         return content;
     },
     // Save takes the keys once something changed.
     {"metadataEditCancel"}, {}, {}, "detailPage"},
    {"user_switch",
     [](KeysPagesWalkTest &t) -> QQuickItem * {
         // Two popups in a row: the dialog opens from an entry of the menu, so the menu has to be
         // fully open before the entry is chosen. The second wait is for the dialog's rows, which
         // come in after the dialog.
         if (!t.choose(QStringLiteral("userAvatarButton")) || !t.popupContent(QStringLiteral("userMenu"))
             || !t.choose(QStringLiteral("menuSwitchUser")))
             return nullptr;
         QQuickItem *content = t.popupContent(QStringLiteral("userSwitchDialog"));
         (void)QTest::qWaitFor([&] { return t.item(QStringLiteral("userRow1")) != nullptr; }, 15000);
         return content;
     },
     {"userSwitchClose", "userRow1"}, {}, {}, "homePage"},
    {"server_switch",
     [](KeysPagesWalkTest &t) -> QQuickItem * {
         if (!t.choose(QStringLiteral("userAvatarButton")) || !t.popupContent(QStringLiteral("userMenu"))
             || !t.choose(QStringLiteral("menuSwitchServer")))
             return nullptr;
         return t.popupContent(QStringLiteral("serverSwitchDialog"));
     },
     {"pickerClose", "addNewServer"}, {}, {}, "homePage"},
    {"person",
     [](KeysPagesWalkTest &t) -> QQuickItem * {
         // Waits for the cast card instead of a similar title, since that is the control this case
         // presses next.
         if (!t.detailFrom("resumeCard_0", "castCard_0") || !t.choose(QStringLiteral("castCard_0")))
             return nullptr;
         QQuickItem *p = t.page(QStringLiteral("personPage"));
         (void)QTest::qWaitFor([&] { return t.item(QStringLiteral("filmCard_0")) != nullptr; }, 15000);
         return p;
     },
     {"filmCard_0"}, {}, {}, "detailPage"},
    {"search_results",
     [](KeysPagesWalkTest &t) -> QQuickItem * {
         QQuickItem *p = t.fromHome("headerSearch", "searchPage");
         if (!p)
             return nullptr;
         t.walker->type(QStringLiteral("number 1"));
         t.walker->enter();
         // Unlike the waits whose result is dropped, this one ends the case: without a result
         // card, neither the walk nor its arrow moves would have anything to land on.
         if (!QTest::qWaitFor([&] { return t.item(QStringLiteral("searchResult_0Card")) != nullptr; }, 15000))
             return nullptr;
         return p;
     },
     {"searchField", "searchClearButton", "searchResult_0Card", "search_category_0", "search_category_1"}, {},
     {{"searchField", Qt::Key_Down, "searchResult_0Card"},
      {"searchResult_0Card", Qt::Key_Right, "searchResult_1Card"},
      {"search_category_0", Qt::Key_Right, "search_category_1"}},
     "homePage", true, false},
    // The narrow home's search tab: the cursor is in the field as the tab
    // shows, so the query is typed at once; Back returns to the home tab.
    {"search_tab_results",
     [](KeysPagesWalkTest &t) -> QQuickItem * {
         if (!t.choose(QStringLiteral("bottomNav_search")))
             return nullptr;
         QQuickItem *field = nullptr;
         // Existing is not enough here. The field must hold the active focus before the query is
         // typed, or its first letters would go to the navigation button that was just pressed.
         if (!QTest::qWaitFor([&] {
                 field = t.item(QStringLiteral("searchField"));
                 return field && field->hasActiveFocus();
             }, 10000))
             return nullptr;
         t.walker->type(QStringLiteral("number 1"));
         t.walker->enter();
         if (!QTest::qWaitFor([&] { return t.item(QStringLiteral("searchResult_0Card")) != nullptr; }, 15000))
             return nullptr;
         // The tab stands in the home page's frame.
         return t.page(QStringLiteral("homePage"));
     },
     {"searchField", "searchClearButton", "searchResult_0Card", "search_category_0", "search_category_1",
      "headerMenuNarrow", "bottomNav_home"},
     {},
     {{"searchField", Qt::Key_Down, "searchResult_0Card"},
      {"searchResult_0Card", Qt::Key_Right, "searchResult_1Card"}},
     "homePage", false, true},
    {"search_history",
     [](KeysPagesWalkTest &t) -> QQuickItem * { return t.fromHome("headerSearch", "searchPage"); },
     {"searchField", "suggestion_0Card"}, {}, {{"suggestion_0Card", Qt::Key_Right, "suggestion_1Card"}}, "homePage",
     true, false},
    // The home page's second tab: its cards by Tab and arrows; Enter on a
    // favourite opens its page.
    {"favorites_tab",
     [](KeysPagesWalkTest &t) -> QQuickItem * {
         if (!t.choose(QStringLiteral("headerTab1")))
             return nullptr;
         // Waits for the second card because the arrow move goes from card 0 to card 1.
         if (!QTest::qWaitFor([&] { return t.item(QStringLiteral("favorites_movies_card_1")) != nullptr; }, 15000))
             return nullptr;
         return t.page(QStringLiteral("homePage"));
     },
     {"headerTab0", "headerTab1", "favorites_movies_card_0", "favorites_movies_card_1", "favorites_series_card_0",
      "favorites_episodes_card_0"},
     {},
     {{"favorites_movies_card_0", Qt::Key_Right, "favorites_movies_card_1"},
      {"headerTab1", Qt::Key_Left, "headerTab0"}},
     nullptr},
    {"detail_of_a_favorite",
     [](KeysPagesWalkTest &t) -> QQuickItem * {
         if (!t.choose(QStringLiteral("headerTab1"))
             || !QTest::qWaitFor([&] { return t.item(QStringLiteral("favorites_series_card_0")) != nullptr; }, 15000))
             return nullptr;
         return t.detailFrom("favorites_series_card_0", "seasonChip_1");
     },
     {"detailPlayButton", "seasonChip_0", "episodeCard_0"}},
    // The player from a film's Play: its bars, then a panel and a pop-up
    // opened by the keys (the rest: tests/features/player/keys/). The
    // offscreen window plays nothing, so the seek bar, without a length, is
    // no stop here.
    {"player", [](KeysPagesWalkTest &t) { return t.playerFromAFilm(); },
     {"playPause", "volumeButton", "subtitleButton", "audioButton", "speedButton", "topBack", "topScreenshot",
      "topInfo", "topSettings"},
     {"playPause", "overflowMenu", "topBack", "topSettings"}, {{"topBack", Qt::Key_Right, "topScreenshot"}},
     "detailPage"},
    {"player_subtitle_panel",
     [](KeysPagesWalkTest &t) -> QQuickItem * {
         if (!t.playerFromAFilm())
             return nullptr;
         // The narrow player keeps subtitles behind its overflow menu, so the same panel takes two
         // choices there and one on the desktop.
         if (t.form == KeysForm::Narrow) {
             if (!t.choose(QStringLiteral("overflowMenu")) || !t.choose(QStringLiteral("playerMenuSubtitle")))
                 return nullptr;
         } else if (!t.choose(QStringLiteral("subtitleButton"))) {
             return nullptr;
         }
         QQuickItem *panel = t.item(QStringLiteral("playerSidePanel"));
         // The panel can be found while it is still moving. `settled` is awaited so that the walk
         // starts on controls that stand still.
         if (!panel || !QTest::qWaitFor([&] { return panel->property("settled").toBool(); }, 15000))
             return nullptr;
         return panel;
     },
     {"sidePanelClose", "subtitleTab0", "subtitleTab1"}, {}, {{"subtitleTab0", Qt::Key_Right, "subtitleTab1"}},
     nullptr},
    {"player_speed_menu",
     [](KeysPagesWalkTest &t) -> QQuickItem * {
         if (!t.playerFromAFilm() || !t.choose(QStringLiteral("speedButton")))
             return nullptr;
         // Found by its item name straight away, without the wait for an open popup that the menus
         // above get. The case runs on the desktop form alone: the player's narrow list has the
         // overflow menu where this button would be.
         return t.item(QStringLiteral("speedPopup"));
     },
     {"speed_"}, {}, {}, nullptr, true, false},
    {"history", [](KeysPagesWalkTest &t) { return t.fromHome("resumeTitleHeading", "resumeHistoryPage"); },
     {"historyRefresh", "historyCard_0"}, {},
     {{"historyCard_0", Qt::Key_Right, "historyCard_1"}}},
};

// A settings category: on the desktop the page from the header's button, the
// category from its sidebar; in the narrow form the settings tab, the
// category from its list. Each opens with the keys on its first control
// (`start`), and so does the settings page (on the first category's).
KeysWalkCase settingsCase(const char *name, const char *id, const char *start, QStringList mustReach,
                          bool narrow = true) {
    // Made into a QString here and captured by value, so the stored lambda owns its copy and can
    // run long after this function has returned.
    const QString category = QString::fromLatin1(id);
    KeysWalkCase c{name,
                   [category](KeysPagesWalkTest &t) -> QQuickItem * {
                       if (t.form == KeysForm::Narrow) {
                           if (!t.choose(QStringLiteral("bottomNav_settings"))
                               || !t.startsOn(QStringLiteral("settingsCategoryRow_display"), "the settings tab")
                               || !t.choose(QStringLiteral("settingsCategoryRow_") + category))
                               return nullptr;
                           // The tab stands in the home page's frame.
                           return t.page(QStringLiteral("homePage"));
                       }
                       QQuickItem *p = t.fromHome("headerSettings", "settingsPage");
                       // The page opens on the display category, whose first control is the
                       // language row. That is checked before the sidebar is used, and the null
                       // test comes first so that no keys are sent when the page did not open.
                       if (!p || !t.startsOn(QStringLiteral("languageRow"), "the settings page")
                           || !t.choose(QStringLiteral("settingsSidebarRow_") + category))
                           return nullptr;
                       return p;
                   },
                   mustReach, {}, {}, "homePage", true, narrow, 400};
    // startsOn is the last field, after those filled in by position above, and is therefore set by
    // name.
    c.startsOn = start;
    return c;
}

// Where the keys are once each page or menu has opened by them: the page's
// first control (a film's Play, a library's first card), a menu's first entry,
// a dialog's first control past its close button.
const std::pair<const char *, const char *> kStarts[] = {
    {"drawer", "drawerHome"},
    {"library_from_the_drawer", "libraryCard_movie-1"},
    {"library_from_my_media", "libraryCard_series-1"},
    {"library_sort_menu", "sortOption_"},
    {"library_filter_dialog", "playStatusDropdown"},
    {"detail_of_a_film", "detailPlayButton"},
    {"detail_of_a_series", "detailPlayButton"},
    {"detail_of_a_favorite", "detailPlayButton"},
    {"detail_more_menu", "menuPlay"},
    {"card_menu_by_the_menu_key", "menuPlay"},
    {"user_menu", "menuSwitchUser"},
    {"history", "historyCard_0"},
};

std::vector<KeysWalkCase> allCases() {
    // Works on a copy, since kCases is const and the starting controls have to be written into it.
    std::vector<KeysWalkCase> all = kCases;
    // The names are compared as text through string_view; comparing the two char pointers would
    // compare addresses. A case without a row in kStarts, such as "home", keeps a null startsOn
    // and its start is not checked. A row that matches no case has no effect, so a renamed case
    // needs its row renamed too.
    for (KeysWalkCase &c : all)
        for (const auto &[name, start] : kStarts)
            if (std::string_view(c.name) == name)
                c.startsOn = start;
    // Settings cases are added after the loop because they bring their own start. With the default
    // `narrow` they run in both forms; those passed false run on the desktop only.
    all.push_back(settingsCase("settings_display", "display", "languageRow",
                               {"languageRow", "dateTimeRow", "layoutModeRow", "themeRow", "accentRow", "logoTitleRow",
                                "posterRow", "backdropsRow", "homeHeroRow"}));
    all.push_back(settingsCase("settings_homescreen", "homescreen", "homeSectionRow0", {"homeSectionRow0", "hidePlayedRow"}));
    all.push_back(settingsCase("settings_playback", "playback", "audioLanguageRow",
                               {"audioLanguageRow", "playDefaultAudioRow", "videoQualityRow", "seekForwardRow",
                                "cinemaModeRow", "stillWatchingRow"}));
    // The narrow settings tab leaves these two out.
    all.push_back(settingsCase("settings_external_player", "external_player", "playerTile_",
                               {"playerTile_potplayer/pickExecutable", "addCustomPlayer"}, false));
    all.push_back(settingsCase("settings_shortcuts", "shortcuts", "shortcutResetAll",
                               {"shortcutResetAll", "seekDurationRow", "volumeStepRow", "shortcutRow_playPause"}, false));
    all.push_back(settingsCase("settings_subtitles", "subtitles", "subtitleLanguageRow",
                               {"subtitleLanguageRow", "subtitleModeRow", "textSizeRow", "textColorRow",
                                "subtitleResetButton"}));
    all.push_back(settingsCase("settings_danmaku", "danmaku", "danmakuEnabledRow",
                               {"danmakuEnabledRow", "danmakuSourceRow", "apiUrlRow"}));
    all.push_back(settingsCase("settings_user", "user", "userAvatarButton",
                               {"displayNameField", "displayNameButton", "changePasswordRow", "signOutButton"}));
    all.push_back(settingsCase("settings_about", "about", "clearAllCacheButton",
                               {"clearAllCacheButton", "clearImageCacheButton", "logsButton", "checkUpdatesButton"}));
    return all;
}

} // namespace

// Built on the first call and kept until the program ends, so references to the cases stay valid
// between tests.
const std::vector<KeysWalkCase> &keysPageWalks() {
    static const std::vector<KeysWalkCase> all = allCases();
    return all;
}

// ASSERT is used where the later steps would make no sense, such as a page that did not open, and
// EXPECT where they still tell something. A control missed in the walk therefore doesn't keep the
// arrow moves and Escape from being tried.
void runKeysPageWalk(KeysPagesWalkTest &t, const KeysWalkCase &c) {
    QQuickItem *scope = c.open(t);
    ASSERT_TRUE(scope) << "could not open " << c.name << "; focus on " << t.walker->focusedName().toStdString();
    // Opened by the keys, the page or menu puts them on its first control,
    // not back on the window's frame ten Tabs away.
    if (c.startsOn)
        t.startsOn(QString::fromLatin1(c.startsOn), c.name);
    // Whatever the page loads in first (rows, cards) stands before the walk.
    QTest::qWait(500);
    KeysWalkPlan plan;
    // The narrow list replaces the common one and is not added to it: the "player" case asks for
    // nine controls on the desktop and four in the narrow form. With an empty narrow list, as for
    // "drawer", both forms use mustReach.
    plan.mustReach = t.form == KeysForm::Narrow && !c.narrowReach.isEmpty() ? c.narrowReach : c.mustReach;
    plan.scope = scope;
    plan.maxKeys = c.maxKeys;
    const KeysWalkResult result = t.walker->walk(plan);
    EXPECT_TRUE(result.ok()) << result.report();

    for (const KeysMove &m : c.moves) {
        // Every move tabs to its own starting control, so the moves don't depend on where the one
        // before ended. For {"libraryLetter_A", Down, "libraryLetter_B"} the focus is brought to
        // A, Down is pressed, and the focus must then be on B.
        ASSERT_TRUE(t.walker->tabTo(QString::fromLatin1(m.from))) << m.from << " not reached again";
        t.walker->press(m.key);
        EXPECT_TRUE(TvWalker::matches(t.walker->focusedName(), QString::fromLatin1(m.to)))
            << "from " << m.from << " " << pressedKeyName(m.key).toStdString() << " led to "
            << t.walker->focusedName().toStdString() << ", not " << m.to;
        if (QQuickItem *control = t.walker->focusedControl()) {
            // Having the right name is not enough: the control must also pass the arrival check,
            // the same one that startsOn uses.
            const QStringList faults = t.walker->arrivalFaults(control);
            EXPECT_TRUE(faults.isEmpty()) << faults.join(QStringLiteral("; ")).toStdString();
        }
    }

    if (!c.backTo)
        return;
    // Escape leads back, and the keys work on the page below.
    t.walker->escape();
    // For a popup case the page below was on top all along, so finding it does not prove that the
    // popup has closed. The Tab further down does, because a popup's controls stand on the overlay
    // and not inside the page.
    QQuickItem *below = t.page(QString::fromLatin1(c.backTo));
    ASSERT_TRUE(below) << "Escape from " << c.name << " does not lead to " << c.backTo;
    ASSERT_TRUE(QTest::qWaitFor([&] { return !t.navigator()->property("busy").toBool(); }, 15000));
    t.walker->tab();
    QQuickItem *control = t.walker->focusedControl();
    // One Tab has to land inside the page that Escape led back to. A focus that is lost, or left
    // in something that should have closed, fails here.
    ASSERT_TRUE(control && below->isAncestorOf(control))
        << "back on " << c.backTo << " Tab stops at " << t.walker->focusedName().toStdString();
    // What the Tab brings in may still be on its way (a pager's card).
    QStringList faults;
    (void)QTest::qWaitFor([&] { return (faults = t.walker->arrivalFaults(control)).isEmpty(); }, 15000);
    EXPECT_TRUE(faults.isEmpty()) << "back on " << c.backTo << ": " << faults.join(QStringLiteral("; ")).toStdString();
}

} // namespace noxa::test
