#include "support/pages_walk.h"

#include "core/providers/layout_mode_provider.h"
#include "core/tv/tv_focus.h"
#include "core/utils/responsive_utils.h"
#include "modules/server/models/server_config.h"
#include "modules/server/providers/server_providers.h"

#include "support/coro_wait.h"
#include "support/quick_items.h"
#include "support/test_movie.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QTest>

#include <algorithm>

namespace noxa::test {

namespace {

Json names(const char *prefix, int count) {
    Json items = Json::array();
    for (int i = 1; i <= count; ++i)
        items.push_back(Json{{"Name", std::string(prefix) + " " + std::to_string(i)}, {"Id", std::to_string(i)}});
    return Json{{"Items", items}, {"TotalRecordCount", count}};
}

// Films being watched, enough for a history of several rows whose last row
// holds one card at 1280 wide (five to a row); the first is the film the
// server holds in progress. Asked for other kinds (audio), there are none.
FakeResponse resumeItems(const RecordedRequest &r) {
    const QString types = r.queryValue(QStringLiteral("IncludeItemTypes")).value_or(QString());
    Json items = Json::array();
    if (types.isEmpty() || types.split(QLatin1Char(',')).contains(QLatin1String("Movie"))) {
        for (int i : {5, 1, 2, 3, 4, 6, 7, 8, 9, 10, 12}) {
            Json m = fixtures::movie(i, false);
            m["UserData"]["PlaybackPositionTicks"] = 600000000LL * i;
            m["UserData"]["PlayedPercentage"] = 5.0 * i;
            items.push_back(std::move(m));
        }
    }
    const auto count = items.size();
    return FakeResponse::json(Json{{"Items", std::move(items)}, {"TotalRecordCount", count}});
}

} // namespace

void PagesWalkTest::SetUp() {
    HomeScopeTest::SetUp();
    onTheXServer = QGuiApplication::platformName() != QLatin1String("offscreen");
    // A filter dialog taller than the window: many genres and studios.
    server.on("GET", "/Genres", FakeResponse::json(names("Genre", 9)));
    server.on("GET", "/Studios", FakeResponse::json(names("Studio", 38)));
    server.on("GET", "/Users/*/Items/Resume", resumeItems);
    if (onTheXServer) {
        comments = std::make_unique<ScopedDanmakuStore>();
        DanmakuSettings::setEnabled(false);
        const QString movie = makeTestMovie(120);
        ASSERT_FALSE(movie.isEmpty()) << "ffmpeg makes the stream the player shows";
        server.serveFile(QStringLiteral("/Videos/*/stream"), movie, "video/mp4");
    }
    enterTvWindow();
    view = std::make_unique<QQuickView>();
    if (onTheXServer) {
        // As the program makes its window: frameless, shown, then activated.
        view->setFlags(Qt::Window | Qt::FramelessWindowHint);
        scope()->followWindow(view.get());
    }
    scope()->attachEngine(view->engine());
    view->setResizeMode(QQuickView::SizeRootObjectToView);
    view->resize(1280, 800);
    view->setSource(QUrl(QStringLiteral("qrc:/qt/qml/Noxa/Main.qml")));
    ASSERT_EQ(view->status(), QQuickView::Ready);
    view->show();
    if (onTheXServer) {
        view->requestActivate();
        // Qt's default of 5 s is missed by a sanitized build on a loaded machine.
        ASSERT_TRUE(QTest::qWaitForWindowActive(view.get(), 30000));
    } else {
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get(), 30000));
        view->contentItem()->setFocus(true);
    }
    walker = std::make_unique<TvWalker>(view.get());
    ASSERT_TRUE(TvFocus::instance().isEnabled());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !walker->focusedName().isEmpty(); }, 20000))
        << "the home page takes the remote";
}

void PagesWalkTest::TearDown() {
    walker.reset();
    view.reset();
    leaveTvWindow();
    comments.reset();
    HomeScopeTest::TearDown();
}

QQuickItem *PagesWalkTest::item(const QString &name) const { return findItem(view->contentItem(), name); }

QObject *PagesWalkTest::navigator() const {
    return view->rootObject()->property("navigator").value<QObject *>();
}

bool PagesWalkTest::standsAt(int depth) const {
    return navigator()->property("depth").toInt() == depth && !navigator()->property("busy").toBool();
}

QQuickItem *PagesWalkTest::page(const QString &name) {
    QQuickItem *found = nullptr;
    (void)QTest::qWaitFor([&] {
        if (navigator()->property("busy").toBool())
            return false;
        auto *top = navigator()->property("currentItem").value<QQuickItem *>();
        found = top && top->objectName() == name ? top : findItem(top, name);
        return found != nullptr;
    }, 15000);
    return found;
}

QQuickItem *PagesWalkTest::settledIn(QQuickItem *scope, int ms) {
    if (!scope)
        return nullptr;
    (void)QTest::qWaitFor([&] {
        QQuickItem *t = walker->focusedTarget();
        return t && scope->isAncestorOf(t);
    }, ms);
    QTest::qWait(300);
    return scope;
}

bool PagesWalkTest::choose(const QString &name) {
    walker = std::make_unique<TvWalker>(view.get());
    if (!walker->reach(name)) {
        ADD_FAILURE() << name.toStdString() << " not reached; focus on " << walker->focusedName().toStdString();
        return false;
    }
    walker->enter();
    return true;
}

QQuickItem *PagesWalkTest::fromHome(const char *target, const char *pageName) {
    if (!choose(QString::fromLatin1(target)))
        return nullptr;
    return settledIn(page(QString::fromLatin1(pageName)));
}

QQuickItem *PagesWalkTest::fromDrawer(const char *entry, const char *pageName) {
    if (!choose(QStringLiteral("headerMenu")))
        return nullptr;
    if (!QTest::qWaitFor([&] { return walker->focusedName().startsWith(QLatin1String("drawer")); }, 30000))
        return nullptr;
    return fromHome(entry, pageName);
}

QQuickItem *PagesWalkTest::detailFrom(const char *card, const char *waitFor) {
    if (!choose(QString::fromLatin1(card)))
        return nullptr;
    QQuickItem *p = page(QStringLiteral("detailPage"));
    (void)QTest::qWaitFor([&] { return item(QString::fromLatin1(waitFor)) != nullptr; }, 15000);
    return settledIn(p);
}

QQuickItem *PagesWalkTest::settingsCategory(const char *id) {
    QQuickItem *p = fromDrawer("drawerSettings", "settingsPage");
    if (!p || !choose(QStringLiteral("settingsCategoryRow_") + QString::fromLatin1(id)))
        return nullptr;
    (void)QTest::qWaitFor([&] { return item(QStringLiteral("settingsTvDetail")) != nullptr; }, 30000);
    return settledIn(p);
}

QQuickItem *PagesWalkTest::popupContent(const QString &name) {
    QQuickItem *content = nullptr;
    (void)QTest::qWaitFor([&] {
        QObject *popup = view->rootObject()->findChild<QObject *>(name);
        if (!popup) {
            // Popups made inside pages are children of their page.
            QQuickItem *top = navigator()->property("currentItem").value<QQuickItem *>();
            popup = top ? top->findChild<QObject *>(name) : nullptr;
        }
        if (!popup) // made on the window's overlay (the user menu)
            popup = view->findChild<QObject *>(name);
        content = popup && popup->property("opened").toBool() ? popup->property("contentItem").value<QQuickItem *>()
                                                             : nullptr;
        return content != nullptr;
    }, 30000);
    return settledIn(content);
}

void PagesWalkTest::type(const QString &text) {
    for (const QChar c : text) {
        QKeyEvent down(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(view.get(), &down);
        QKeyEvent up(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(view.get(), &up);
    }
}

QString PagesWalkTest::signedInUser() {
    return scope()->user()->isLoggedIn() ? scope()->user()->userId() : QString();
}

void PagesWalkTest::storeTheServer() { awaitTask(scope()->serverConfigs()->addServer(ServerConfig::initial(server.origin()))); }

namespace {

QString keyText(Qt::Key key) {
    switch (key) {
    case Qt::Key_Down: return QStringLiteral("Down");
    case Qt::Key_Up: return QStringLiteral("Up");
    case Qt::Key_Left: return QStringLiteral("Left");
    case Qt::Key_Right: return QStringLiteral("Right");
    default: return QString::number(key);
    }
}

// The library of films from the drawer, its first cards in.
QQuickItem *filmsFromTheDrawer(PagesWalkTest &t) {
    QQuickItem *p = t.fromDrawer("drawerLibrary_lib-movies", "libraryPage");
    (void)QTest::qWaitFor([&] { return t.item(QStringLiteral("libraryCard_movie-1")) != nullptr; }, 15000);
    return t.settledIn(p);
}

// The player opened from the library, left by Back once its video plays and
// its controls have settled: shown with the remote on one of them, or hidden
// after their wait (the player's own key tests hold what the keys do then).
QQuickItem *libraryAfterThePlayer(PagesWalkTest &t) {
    QQuickItem *library = filmsFromTheDrawer(t);
    if (!library || !t.choose(QStringLiteral("libraryPlayAll")))
        return nullptr;
    if (!QTest::qWaitFor([&] { return t.standsAt(3); }, 15000)) {
        ADD_FAILURE() << "the player does not open";
        return nullptr;
    }
    QQuickItem *ui = t.item(QStringLiteral("playerUi"));
    QObject *player = ui && ui->parentItem() ? ui->parentItem()->property("controller").value<QObject *>() : nullptr;
    if (!player || !QTest::qWaitFor([&] { return player->property("isPlaying").toBool(); }, 60000)) {
        ADD_FAILURE() << "the video does not play";
        return nullptr;
    }
    QQuickItem *controls = t.item(QStringLiteral("controlsLayer"));
    if (!controls || !QTest::qWaitFor([&] {
            return controls->isVisible() ? controls->isAncestorOf(t.walker->focusedTarget()) : true;
        }, 30000)) {
        ADD_FAILURE() << "the controls show without the remote; it is on " << t.walker->focusedName().toStdString();
        return nullptr;
    }
    t.walker->back();
    if (!QTest::qWaitFor([&] { return t.standsAt(2); }, 15000)) {
        ADD_FAILURE() << "Back does not close the player";
        return nullptr;
    }
    return t.settledIn(library);
}

// The search page from the drawer; a query typed as soon as the page holds
// the remote, then Enter, and Down into the results.
QQuickItem *searchResults(PagesWalkTest &t) {
    QQuickItem *p = t.fromDrawer("drawerSearch", "searchPage");
    if (!p)
        return nullptr;
    t.type(QStringLiteral("number 1"));
    t.walker->enter();
    if (!QTest::qWaitFor([&] { return t.item(QStringLiteral("searchResult_0")) != nullptr; }, 15000)) {
        QQuickItem *field = t.item(QStringLiteral("searchField"));
        ADD_FAILURE() << "no results; the field holds \"" << (field ? field->property("text").toString().toStdString() : "")
                      << "\"";
        return nullptr;
    }
    t.walker = std::make_unique<TvWalker>(t.view.get());
    if (!t.walker->reach(QStringLiteral("searchResult_0Card")))
        return nullptr;
    return p;
}

} // namespace

QQuickItem *metadataEditor(PagesWalkTest &t) {
    if (!t.detailFrom("resumeCard_0", "similarCard_0") || !t.choose(QStringLiteral("detailMoreButton"))
        || !t.popupContent(QStringLiteral("mediaContextMenu")) || !t.choose(QStringLiteral("menuEditMetadata")))
        return nullptr;
    QQuickItem *content = t.popupContent(QStringLiteral("metadataEditDialog"));
    QQuickItem *name = nullptr;
    if (!content || !QTest::qWaitFor([&] {
            name = t.item(QStringLiteral("metadataNameField"));
            QQuickItem *target = t.walker->focusedTarget();
            return name && target && (target == name || name->isAncestorOf(target));
        }, 15000)) {
        ADD_FAILURE() << "the title does not take the remote; it is on " << t.walker->focusedName().toStdString();
        return nullptr;
    }
    t.type(QStringLiteral(" (cut)"));
    QQuickItem *save = t.item(QStringLiteral("metadataEditSave"));
    if (!save || !QTest::qWaitFor([&] { return save->isEnabled(); }, 15000)) {
        ADD_FAILURE() << "Save stays off after the title changed";
        return nullptr;
    }
    return t.settledIn(content);
}

namespace {

// The server picker from the user menu, the stand-in in its list.
QQuickItem *serverPicker(PagesWalkTest &t) {
    t.storeTheServer();
    if (!t.choose(QStringLiteral("userAvatarButton")) || !t.popupContent(QStringLiteral("userMenu"))
        || !t.choose(QStringLiteral("menuSwitchServer")))
        return nullptr;
    return t.popupContent(QStringLiteral("serverSwitchDialog"));
}

const std::vector<WalkCase> kCases = {
    {"home", [](PagesWalkTest &t) { return t.settledIn(t.page(QStringLiteral("homePage"))); },
     {"heroDetailButton", "headerMenu", "headerSearch", "headerTab0", "headerTab1", "myMediaCard_"},
     // Cards of one row share their top, not their height: the one under goes
     // first, and from it on to what stands under it in the next row.
     {{"resumeTitleHeading", Qt::Key_Down, "resumeCard_0"}, {"resumeCard_0", Qt::Key_Down, "latestTitleHeading"}},
     // Up from the row's last card comes to its heading too.
     {{"resumeCard_0", Qt::Key_Left, Qt::Key_Left, true}, {"resumeCard_0", Qt::Key_Right, Qt::Key_Right, true},
      {"resumeCard_0", Qt::Key_Right, Qt::Key_Up, false, "resumeTitleHeading"}},
     "homePage", 3, false, nullptr, {"resumeCard_0"}},
    {"library_from_the_drawer", filmsFromTheDrawer,
     {"libraryPlayAll", "libraryShuffle", "librarySort", "libraryFilter", "libraryViewSwitch", "libraryTab_programs",
      "libraryTab_favorites", "libraryCard_", "libraryLetter_", "headerBack", "headerMenu"},
     {},
     // The grid's first column, its last row (not into the letters beside
     // it), and Right at a row's end (to the letters).
     {{"libraryCard_movie-1", Qt::Key_Down, Qt::Key_Left, true},
      {"libraryCard_movie-1", Qt::Key_Down, Qt::Key_Down, true},
      {"libraryCard_movie-1", Qt::Key_Right, Qt::Key_Right, false}},
     "homePage", 8},
    {"library_from_my_media",
     [](PagesWalkTest &t) -> QQuickItem * {
         QQuickItem *p = t.fromHome("myMediaCard_lib-shows", "libraryPage");
         (void)QTest::qWaitFor([&] { return t.item(QStringLiteral("libraryCard_series-1")) != nullptr; }, 15000);
         return t.settledIn(p);
     },
     {"libraryCard_series-1", "libraryPlayAll", "headerBack"},
     // Down from the toolbar comes to the lone card, not to the letter that
     // stands nearer under the Filter button.
     {{"libraryFilter", Qt::Key_Down, "libraryCard_series-1"}},
     // A lone card: nothing beside it, nothing under it; outlined as in a row.
     // Left from the last letter, far below its row, comes back to it.
     {{"libraryCard_series-1", Qt::Key_Right, Qt::Key_Left, true},
      {"libraryCard_series-1", Qt::Key_Right, Qt::Key_Right, false},
      {"libraryCard_series-1", Qt::Key_Down, Qt::Key_Down, false},
      {"libraryLetter_A", Qt::Key_Down, Qt::Key_Left, false, "libraryCard_series-1"}},
     "homePage", 3, false, nullptr, {"libraryCard_series-1"}},
    {"library_after_the_player", libraryAfterThePlayer, {"libraryPlayAll", "libraryCard_", "librarySort"},
     {}, {}, "homePage", 3, true},
    {"library_sort_menu",
     [](PagesWalkTest &t) -> QQuickItem * {
         if (!filmsFromTheDrawer(t) || !t.choose(QStringLiteral("librarySort")))
             return nullptr;
         return t.popupContent(QStringLiteral("librarySortMenu"));
     },
     {"sortOption_SortName", "sortOption_DateCreated"}, {}, {}, "libraryPage"},
    {"library_filter_dialog",
     [](PagesWalkTest &t) -> QQuickItem * {
         if (!filmsFromTheDrawer(t) || !t.choose(QStringLiteral("libraryFilter")))
             return nullptr;
         return t.popupContent(QStringLiteral("libraryFilterDialog"));
     },
     {"filterClose", "playStatusDropdown", "favoritesToggle", "genreOption_Genre 1", "genreOption_Genre 9",
      "yearDropdown", "studioOption_Studio 1", "studioOption_Studio 20", "filterReset", "filterApply"},
     {}, {}, "libraryPage"},
    {"detail_of_a_film", [](PagesWalkTest &t) { return t.detailFrom("resumeCard_0", "similarCard_0"); },
     {"detailPlayButton", "detailFavoriteButton", "detailPlayedButton", "detailMoreButton", "detailContinue",
      "chapterChip_0", "castCard_0", "similarCard_0", "headerBack"},
     // Up from the cast goes back into the page, not over it to the header.
     {{"castCard_0", Qt::Key_Up, "chapterChip_0"}},
     {{"similarCard_0", Qt::Key_Right, Qt::Key_Right, true}, {"detailLink_0", Qt::Key_Down, Qt::Key_Down, true}},
     "homePage", 3, false, nullptr, {"castCard_0", "similarCard_0"}},
    {"detail_of_a_series",
     [](PagesWalkTest &t) -> QQuickItem * {
         if (!t.fromHome("myMediaCard_lib-shows", "libraryPage"))
             return nullptr;
         return t.detailFrom("libraryCard_series-1", "seasonChip_1");
     },
     {"detailPlayButton", "seasonChip_0", "seasonChip_1", "episodeSearchBox", "episodeCard_0", "similarCard_0",
      "headerBack"},
     // Down from Play visits the sections Up walks back through.
     {{"detailPlayButton", Qt::Key_Down, "detailContinue"}, {"detailContinue", Qt::Key_Down, "episodeSearchBox"},
      {"episodeSearchBox", Qt::Key_Down, "seasonChip_"}, {"seasonChip_0", Qt::Key_Down, "episodeCard_"},
      {"episodeCard_0", Qt::Key_Up, "seasonChip_"}, {"seasonChip_0", Qt::Key_Up, "episodeSearchBox"},
      {"episodeSearchBox", Qt::Key_Up, "detailContinue"}, {"detailContinue", Qt::Key_Up, "detailPlayButton"}},
     {}, "libraryPage", 3, false, nullptr, {"episodeCard_0"}},
    {"person",
     [](PagesWalkTest &t) -> QQuickItem * {
         if (!t.detailFrom("resumeCard_0", "castCard_0") || !t.choose(QStringLiteral("castCard_0")))
             return nullptr;
         QQuickItem *p = t.page(QStringLiteral("personPage"));
         (void)QTest::qWaitFor([&] { return t.item(QStringLiteral("filmCard_0")) != nullptr; }, 15000);
         return t.settledIn(p);
     },
     {"filmCard_0", "headerBack"}, {},
     // Each year's row holds one film: Right and Left stay on it.
     {{"filmCard_0", Qt::Key_Right, Qt::Key_Right, true}, {"filmCard_0", Qt::Key_Left, Qt::Key_Left, true},
      {"filmCard_0", Qt::Key_Down, Qt::Key_Down, true}},
     "detailPage", 3, false, "castCard_0"},
    {"detail_from_the_history",
     [](PagesWalkTest &t) -> QQuickItem * {
         // A card of the second row, not the first one.
         if (!t.fromHome("resumeTitleHeading", "resumeHistoryPage"))
             return nullptr;
         return t.detailFrom("historyCard_6", "detailPlayButton");
     },
     {"detailPlayButton", "headerBack"}, {}, {}, "resumeHistoryPage", 1, false, "historyCard_6"},
    // Down leaves the overview from its last line, for the buttons under it:
    // Save is reached by the remote.
    {"metadata_edit", metadataEditor,
     {"metadataOverviewFieldInput", "metadataEditCancel", "metadataEditSave"}, {},
     {{"metadataOverviewFieldInput", Qt::Key_Down, Qt::Key_Down, false, "metadataEditCancel"}}, "detailPage", 3,
     false, "detailMoreButton"},
    {"search_from_the_drawer", [](PagesWalkTest &t) { return t.fromDrawer("drawerSearch", "searchPage"); },
     {"searchFieldHighlight", "suggestion_", "headerBack"}},
    {"search_results", searchResults, {"searchResult_", "search_category_0", "searchFieldHighlight"},
     // Up from a result at the row's start comes back through the categories to the field.
     {{"searchResult_0Card", Qt::Key_Up, "search_category_"}, {"search_category_0", Qt::Key_Up, "searchFieldHighlight"}},
     // Right at the first row's end, the last row's Down, the first column's Left.
     {{"searchResult_0Card", Qt::Key_Right, Qt::Key_Right, true},
      {"searchResult_0Card", Qt::Key_Down, Qt::Key_Down, true},
      {"searchResult_0Card", Qt::Key_Down, Qt::Key_Left, true}},
     "homePage", 8, false, nullptr, {"searchResult_0Card", "searchResult_1Card"}},
    {"history", [](PagesWalkTest &t) { return t.fromHome("resumeTitleHeading", "resumeHistoryPage"); },
     {"historyRefresh", "historySort", "historyCard_", "headerBack"}, {},
     {{"historyCard_0", Qt::Key_Down, Qt::Key_Down, true}, {"historyCard_0", Qt::Key_Down, Qt::Key_Right, true},
      {"historyCard_0", Qt::Key_Left, Qt::Key_Left, true}, {"historyCard_0", Qt::Key_Right, Qt::Key_Right, true}},
     "homePage", 12, false, nullptr, {"historyCard_0"}},
    // Switch User from a page above the home page: the switch signs out (back
    // to the first page, the page above closing), then the picked user in; the
    // new user's home page holds the remote and every key works again.
    {"home_after_switching_user_from_a_detail_page",
     [](PagesWalkTest &t) -> QQuickItem * {
         if (!t.detailFrom("resumeCard_0", "similarCard_0") || !t.choose(QStringLiteral("userAvatarButton"))
             || !t.popupContent(QStringLiteral("userMenu")) || !t.choose(QStringLiteral("menuSwitchUser")))
             return nullptr;
         // The home page below has a dialog of that name too: the open one is the detail page's.
         if (!QTest::qWaitFor([&] { return t.item(QStringLiteral("userRow1")) != nullptr; }, 30000)
             || !t.settledIn(t.item(QStringLiteral("userSwitchContent"))))
             return nullptr;
         // bob has no password: picking him signs alice out and him in. The
         // sign-in is answered once the sign-out has taken the detail page
         // away, as a server that takes its time answers.
         t.standIn().hold("POST", QStringLiteral("/Users/authenticatebyname"));
         if (!t.choose(QStringLiteral("userRow1")))
             return nullptr;
         const bool signedOut = QTest::qWaitFor([&] { return t.signedInUser().isEmpty() && t.standsAt(1); }, 30000);
         t.standIn().release();
         if (!signedOut) {
             ADD_FAILURE() << "picking bob does not sign alice out and go back to the first page";
             return nullptr;
         }
         if (!QTest::qWaitFor([&] { return t.signedInUser() == QLatin1String("user-2") && t.standsAt(1); }, 30000)) {
             ADD_FAILURE() << "bob is not signed in on the first page; signed in: " << t.signedInUser().toStdString();
             return nullptr;
         }
         return t.settledIn(t.page(QStringLiteral("homePage")));
     },
     {"heroDetailButton", "headerMenu", "userAvatarButton", "myMediaCard_"}},
    {"user_menu",
     [](PagesWalkTest &t) -> QQuickItem * {
         if (!t.choose(QStringLiteral("userAvatarButton")))
             return nullptr;
         return t.popupContent(QStringLiteral("userMenu"));
     },
     {"menuSwitchUser", "menuSwitchServer", "menuSignOut"}, {}, {}, "homePage", 3, false, "userAvatarButton"},
    // Every pop-up closes on the remote's Back, and the remote goes back to
    // what opened it: the drawer, the ⋮ menu, the server picker and the
    // dialog opened from it (the menus and dialogs above).
    {"drawer",
     [](PagesWalkTest &t) -> QQuickItem * {
         if (!t.choose(QStringLiteral("headerMenu")))
             return nullptr;
         return t.popupContent(QStringLiteral("appDrawer"));
     },
     {"drawerClose", "drawerLogo", "drawerHome", "drawerSearch", "drawerLibrary_", "drawerSettings", "drawerSignOut",
      "drawerExitApp"},
     {}, {}, "homePage", 3, false, "headerMenu"},
    {"context_menu",
     [](PagesWalkTest &t) -> QQuickItem * {
         if (!t.detailFrom("resumeCard_0", "similarCard_0") || !t.choose(QStringLiteral("detailMoreButton")))
             return nullptr;
         return t.popupContent(QStringLiteral("mediaContextMenu"));
     },
     {"menuPlay", "menuFavorite", "menuRefreshMetadata", "menuEditMetadata", "menuEditImages", "menuIdentify"}, {}, {},
     "detailPage", 3, false, "detailMoreButton"},
    {"server_picker", serverPicker, {"serverRow0", "editServer0", "deleteServer0", "pickerClose", "addNewServer"}, {},
     {}, "homePage", 3, false, "userAvatarButton"},
    {"server_edit",
     [](PagesWalkTest &t) -> QQuickItem * {
         if (!serverPicker(t) || !t.choose(QStringLiteral("editServer0")))
             return nullptr;
         return t.popupContent(QStringLiteral("editDialog"));
     },
     {"editCancel", "editSave"}, {}, {}, "homePage", 3, false, "editServer0", {}, "serverSwitchDialog"},
    {"settings_from_the_drawer", [](PagesWalkTest &t) { return t.fromDrawer("drawerSettings", "settingsPage"); },
     {"settingsTvBack", "settingsCategoryRow_display", "settingsCategoryRow_homescreen", "settingsCategoryRow_playback",
      "settingsCategoryRow_external_player", "settingsCategoryRow_shortcuts", "settingsCategoryRow_subtitles",
      "settingsCategoryRow_danmaku", "settingsCategoryRow_user", "settingsCategoryRow_about"},
     {}, {{"settingsCategoryRow_display", Qt::Key_Down, Qt::Key_Down, true}}},
    {"settings_display", [](PagesWalkTest &t) { return t.settingsCategory("display"); },
     {"settingsDetailBack", "languageRow", "dateTimeRow", "layoutModeRow", "themeRow", "accentRow", "logoTitleRow",
      "posterRow", "backdropsRow", "homeHeroRow"},
     {}, {}, "settingsTvList", 3, false, "settingsCategoryRow_display"},
    {"settings_homescreen", [](PagesWalkTest &t) { return t.settingsCategory("homescreen"); },
     {"settingsDetailBack", "homeSectionRow0", "libraryOrderRow_", "hidePlayedRow"},
     {}, {}, "settingsTvList", 3, false, "settingsCategoryRow_homescreen"},
    {"settings_playback", [](PagesWalkTest &t) { return t.settingsCategory("playback"); },
     {"settingsDetailBack", "audioLanguageRow", "playDefaultAudioRow", "rememberAudioRow", "videoQualityRow",
      "bufferModeRow", "seekForwardRow", "seekBackRow", "cinemaModeRow", "nextEpisodePromptRow", "stillWatchingRow"},
     {}, {}, "settingsTvList", 3, false, "settingsCategoryRow_playback"},
    {"settings_external_player", [](PagesWalkTest &t) { return t.settingsCategory("external_player"); },
     {"settingsDetailBack", "playerTile_potplayer/playerPath", "playerTile_potplayer/pickExecutable",
      "playerTile_danplay/pickExecutable", "addCustomPlayer"},
     {}, {}, "settingsTvList", 3, false, "settingsCategoryRow_external_player"},
    {"settings_shortcuts", [](PagesWalkTest &t) { return t.settingsCategory("shortcuts"); },
     {"settingsDetailBack", "shortcutResetAll", "seekDurationRow", "volumeStepRow", "shortcutRow_playPause",
      "shortcutRow_showInfo"},
     {}, {}, "settingsTvList", 3, false, "settingsCategoryRow_shortcuts"},
    {"settings_subtitles", [](PagesWalkTest &t) { return t.settingsCategory("subtitles"); },
     {"settingsDetailBack", "subtitleLanguageRow", "subtitleModeRow", "burnRow", "previewRow", "textSizeRow",
      "textColorRow", "positionRow", "subtitleResetButton"},
     {}, {}, "settingsTvList", 3, false, "settingsCategoryRow_subtitles"},
    {"settings_danmaku", [](PagesWalkTest &t) { return t.settingsCategory("danmaku"); },
     {"settingsDetailBack", "danmakuEnabledRow", "danmakuSourceRow", "offsetRow", "apiUrlRow"},
     {}, {}, "settingsTvList", 3, false, "settingsCategoryRow_danmaku"},
    {"settings_user", [](PagesWalkTest &t) { return t.settingsCategory("user"); },
     {"settingsDetailBack", "displayNameField", "displayNameButton", "changePasswordRow", "changeAvatarRow",
      "signOutButton"},
     {}, {}, "settingsTvList", 3, false, "settingsCategoryRow_user"},
    {"settings_about", [](PagesWalkTest &t) { return t.settingsCategory("about"); },
     {"settingsDetailBack", "clearAllCacheButton", "clearImageCacheButton", "logsButton", "checkUpdatesButton"},
     {}, {}, "settingsTvList", 3, false, "settingsCategoryRow_about"},
};

} // namespace

const std::vector<WalkCase> &pageWalks() { return kCases; }

std::vector<int> pageWalkRows(bool crossingThePlayer) {
    std::vector<int> rows;
    for (int i = 0; i < int(kCases.size()); ++i)
        if (kCases[size_t(i)].crossesThePlayer == crossingThePlayer)
            rows.push_back(i);
    return rows;
}

void runPageWalk(PagesWalkTest &t, const WalkCase &c) {
    QQuickItem *scope = c.open(t);
    ASSERT_TRUE(scope) << "could not open " << c.name << "; focus on " << t.walker->focusedName().toStdString();
    // The walk starts where the page put the remote.
    t.walker = std::make_unique<TvWalker>(t.view.get());
    TvWalkPlan plan;
    plan.mustReach = c.mustReach;
    plan.scope = scope;
    plan.perFamily = c.perFamily;
    const TvWalkResult result = t.walker->walk(plan);
    EXPECT_TRUE(result.ok()) << result.report();
    if (!result.faults.isEmpty() && result.first.isEmpty())
        return;

    for (const Move &m : c.moves) {
        ASSERT_TRUE(t.walker->reach(QString::fromLatin1(m.from))) << m.from << " not reached again";
        t.walker->press(m.key);
        EXPECT_TRUE(TvWalker::matches(t.walker->focusedName(), QString::fromLatin1(m.to)))
            << "from " << m.from << " " << keyText(m.key).toStdString() << " led to "
            << t.walker->focusedName().toStdString() << ", not " << m.to;
    }

    for (const Edge &e : c.edges) {
        ASSERT_TRUE(t.walker->reach(QString::fromLatin1(e.start))) << e.start << " not reached again";
        const QString family = TvWalker::familyOf(QString::fromLatin1(e.start));
        QString at = t.walker->focusedName();
        for (int i = 0; i < 80; ++i) {
            t.walker->press(e.run);
            const QString now = t.walker->focusedName();
            ASSERT_FALSE(now.isEmpty()) << "nothing holds the remote after " << keyText(e.run).toStdString()
                                        << " from " << at.toStdString();
            if (now == at)
                break;
            if (!TvWalker::matches(now, family)) {
                // Gone past the family's end: back to its last member.
                ASSERT_TRUE(t.walker->reach(at)) << at.toStdString() << " not reached again";
                break;
            }
            at = now;
        }
        t.walker->press(e.key);
        const std::string where = QStringLiteral("%1 at the end of %2 from %3 (%4)")
                                      .arg(keyText(e.key), keyText(e.run), QString::fromLatin1(e.start), at)
                                      .toStdString();
        QQuickItem *target = t.walker->focusedTarget();
        ASSERT_TRUE(target) << "nothing holds the remote after " << where;
        const QStringList faults = t.walker->arrivalFaults(target);
        EXPECT_TRUE(faults.isEmpty()) << where << ": " << faults.join(QStringLiteral("; ")).toStdString();
        if (e.stays) {
            EXPECT_EQ(t.walker->focusedName().toStdString(), at.toStdString()) << where << " must stay";
        }
        if (e.to) {
            EXPECT_TRUE(TvWalker::matches(t.walker->focusedName(), QString::fromLatin1(e.to)))
                << where << " led to " << t.walker->focusedName().toStdString() << ", not " << e.to;
        }
    }

    for (const QString &card : c.outlined) {
        ASSERT_TRUE(t.walker->reach(card)) << card.toStdString() << " not reached again";
        QQuickItem *target = t.walker->focusedTarget();
        QQuickItem *ring = findItem(target, QStringLiteral("cardFocusRing"));
        ASSERT_TRUE(ring) << card.toStdString() << " has no outline";
        EXPECT_TRUE(ring->isVisible() && ring->opacity() > 0.5) << card.toStdString() << " focused without its outline";
        // The card has grown to its focused size.
        const double grown = target->property("focusScale").toDouble();
        EXPECT_TRUE(QTest::qWaitFor([&] {
            const auto children = target->childItems();
            return grown <= 1 || std::any_of(children.begin(), children.end(),
                                             [&](QQuickItem *c) { return qFuzzyCompare(c->scale(), grown); });
        }, 5000)) << card.toStdString() << " does not grow";
        const QRectF drawn = ring->mapRectToScene(QRectF(0, 0, ring->width(), ring->height()));
        QQuickItem *picture = ring->parentItem();
        EXPECT_TRUE(drawn.contains(picture->mapRectToScene(QRectF(0, 0, picture->width(), picture->height())))
                    && target->isAncestorOf(picture))
            << card.toStdString() << ": the outline is not around the picture";
        // Whole: no clip around it (a grid's, a page's) cuts the grown card's outline.
        QRectF whole = drawn & QRectF(0, 0, t.view->width(), t.view->height());
        for (QQuickItem *p = ring->parentItem(); p; p = p->parentItem())
            if (p->clip())
                whole &= p->mapRectToScene(QRectF(0, 0, p->width(), p->height()));
        EXPECT_GE(whole.width() * whole.height(), 0.995 * drawn.width() * drawn.height())
            << card.toStdString() << ": the outline is cut";
        // The texts that go with the card (its name under it) stay clear of it.
        for (QQuickItem *beside : target->parentItem()->childItems()) {
            if (beside == target || !beside->isVisible())
                continue;
            const QRectF clear = beside->mapRectToScene(QRectF(0, 0, beside->width(), beside->height()));
            if (!beside->inherits("QQuickText") || beside->property("text").toString().isEmpty())
                continue;
            EXPECT_FALSE(clear.intersects(drawn))
                << card.toStdString() << ": the outline covers \"" << beside->property("text").toString().toStdString()
                << "\"";
        }
    }

    // The remote's Back leaves as it should: the page below (or the pop-up
    // under a nested one) holds the remote on a shown control.
    t.walker->back();
    const char *backTo = c.backInto ? c.backInto : c.backTo;
    QQuickItem *below = c.backInto ? t.popupContent(QString::fromLatin1(c.backInto)) : t.page(QString::fromLatin1(c.backTo));
    ASSERT_TRUE(below) << "Back from " << c.name << " does not lead to " << backTo;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        QQuickItem *f = t.walker->focusedTarget();
        return f && below->isAncestorOf(f);
    }, 10000)) << "back on " << backTo << " the remote is on " << t.walker->focusedName().toStdString();
    if (c.backOn) {
        // The page may read its list again first: its first control stands
        // in until the one it was opened from is made again.
        const QString wanted = QString::fromLatin1(c.backOn);
        EXPECT_TRUE(QTest::qWaitFor([&] { return TvWalker::matches(t.walker->focusedName(), wanted); }, 15000))
            << "back on " << backTo << " the remote is on " << t.walker->focusedName().toStdString() << ", not "
            << c.backOn;
    }
    const QStringList faults = t.walker->arrivalFaults(t.walker->focusedTarget());
    EXPECT_TRUE(faults.isEmpty()) << "back on " << backTo << ": " << faults.join(QStringLiteral("; ")).toStdString();
}

} // namespace noxa::test
