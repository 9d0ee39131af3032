#include "features/home/home_provider.h"
#include "features/home/home_page_controller.h"
#include "core/cache/emby_image_cache_manager.h"
#include "core/logging/app_logger.h"
#include "shared/widgets/app_navigation.h"

#include "features/home/home_test_support.h"
#include "support/navigator_window.h"
#include "support/qml_scene.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QMap>
#include <QQuickView>
#include <QTest>

#include <algorithm>

#include <malloc.h>

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer's runtime keeps this count; GCC ships no header declaring it.
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

using namespace noxa;
using namespace noxa::test;

namespace {

// The home page in the desktop form, as the window shows it: where its body
// stands under the frame, and the way back from a library.
class HomeFrameTest : public HomeScopeTest {
protected:
    void TearDown() override {
        scene.reset();
        AppNavigation::instance()->setNavigator(nullptr);
    }
    void open(const QByteArray &qml) {
        scene = std::make_unique<QmlScene>(qml, 1280, 800);
        ASSERT_TRUE(scene->ok());
    }
    // Top edge of a named element in the window, or -1 when it is not shown.
    qreal sceneTop(const char *name) const {
        QQuickItem *it = scene->item(name);
        return it && it->isVisible() ? it->mapToScene(QPointF(0, 0)).y() : -1;
    }
    // With NOXA_SCREENSHOT_DIR set, a picture of the window for looking at it.
    void shot(const QString &name) const {
        const QString dir = qEnvironmentVariable("NOXA_SCREENSHOT_DIR");
        if (dir.isEmpty())
            return;
        QTest::qWait(400);
        QDir().mkpath(dir);
        scene->window->grabWindow().save(dir + "/home-" + name + ".png");
    }
    qreal headerBottom() const {
        QQuickItem *header = scene->item("appHeader");
        return header ? header->mapToScene(QPointF(0, header->height())).y() : -1;
    }
    std::unique_ptr<QmlScene> scene;
};

const char *kHomeScene = "import QtQuick\nimport Noxa\n"
                         "Item { HomePage { objectName: \"page\"; anchors.fill: parent; focus: true } }";

// The home page as the first page of the window's stack, with the library page registered.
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
    Component { id: library; LibraryPage {} }
    Component.onCompleted: {
        AppNavigation.navigator = nav
        AppNavigation.registerPage("library", library, PageTransitions.SharedAxis)
    }
}
)";

// A hero list the server answers with `hero`; every other item list is two films.
void serveHero(FakeEmbyServer &server, FakeResponse hero) {
    server.on("GET", "/Users/*/Items", [hero](const RecordedRequest &r) {
        if (r.queryValue(QStringLiteral("SortBy")).value_or(QString()).startsWith(QLatin1String("ProductionYear")))
            return hero;
        return FakeResponse::json(Json{{"Items", Json::array({fixtures::movie(1, false), fixtures::movie(2, false)})},
                                       {"TotalRecordCount", 2}});
    });
}

} // namespace

// With the hero switched on (the stored default) but no hero to show, the
// plain rows stand below the header, not under the title bar and the tabs.
TEST_F(HomeFrameTest, OnlyAShownHeroRunsUnderTheHeader) {
    const struct {
        const char *name;
        std::optional<FakeResponse> hero;
    } cases[] = {
        {"empty hero list", FakeResponse::json(Json{{"Items", Json::array()}, {"TotalRecordCount", 0}})},
        {"failed hero list", FakeResponse::text(QStringLiteral("boom"), 500)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        serveHero(server, *c.hero);
        open(kHomeScene);
        ASSERT_TRUE(QTest::qWaitFor([&] { return sceneTop("homeStandardContent") >= 0 && sceneTop("homeMyMediaRow") >= 0; },
                                    30000));
        EXPECT_GT(headerBottom(), 32) << "title bar and header above";
        EXPECT_GE(sceneTop("layoutBody"), headerBottom());
        EXPECT_GE(sceneTop("homeMyMediaRow"), headerBottom());
        shot(QString::fromLatin1(c.name).replace(' ', '-'));
        scene.reset();
    }
}

TEST_F(HomeFrameTest, AShownHeroRunsUnderTheFloatingHeader) {
    open(kHomeScene);
    ASSERT_TRUE(QTest::qWaitFor([&] { return scene->item("heroDetailButton") != nullptr; }, 30000));
    EXPECT_EQ(sceneTop("layoutBody"), 0);
}

// While the window settles into its size, each hero backdrop is asked for
// once: not again by the pager of the other layout, nor at each width the
// window passes.
TEST_F(HomeFrameTest, EachHeroBackdropIsAskedForOnce) {
    // Pictures through the program's artwork cache, as in the running program.
    QTemporaryDir cacheRoot;
    EmbyImageCacheManager::setCacheRootForTesting(cacheRoot.path());
    const auto restore = qScopeGuard([] { EmbyImageCacheManager::setCacheRootForTesting({}); });
    EmbyImageNetworkAccessManagerFactory artwork;
    QImage picture(64, 36, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    server.on("GET", "/Items/*/Images/*", FakeResponse::bytes(png, "image/png"));
    scene = std::make_unique<QmlScene>(kHomeScene, 1280, 800,
                                       [&](QQmlEngine &engine) { engine.setNetworkAccessManagerFactory(&artwork); });
    ASSERT_TRUE(scene->ok());
    ASSERT_TRUE(QTest::qWaitFor([&] { return scene->item("heroDetailButton") != nullptr; }, 20000));
    for (const int width : {1000, 1200, 1440, 1280}) {
        scene->window->resize(width, 800);
        scene->root()->setSize(QSizeF(width, 800));
        QTest::qWait(150);
    }
    QMap<QString, int> asked;
    const auto count = [&] {
        asked.clear();
        for (const RecordedRequest &r : server.requests())
            if (r.path.contains(QLatin1String("/Images/Backdrop")))
                ++asked[r.path];
        return !asked.isEmpty();
    };
    ASSERT_TRUE(QTest::qWaitFor(count, 10000));
    QTest::qWait(500); // what a late resize would ask has arrived
    count();
    for (auto it = asked.cbegin(); it != asked.cend(); ++it)
        EXPECT_EQ(it.value(), 1) << it.key().toStdString();
    scene.reset(); // before the factory its engine uses
}

// The whole window at a phone's width, signed in: each picture of the home
// is asked for once. Laid out before it had a width, the banner held every
// hero item in view at once, and each card asked for its picture; the cards
// it dropped once it had its width left their requests behind, and the ones
// it kept asked again. The wide layout's hidden band asked for the library
// pictures the narrow My Media row shows at another size. The rotating
// background behind shows the first of the same films here (the server keeps
// its order), at its own size: one download serves both.
TEST_F(HomeFrameTest, ANarrowWindowAsksForEachPictureOnce) {
    QTemporaryDir cacheRoot;
    EmbyImageCacheManager::setCacheRootForTesting(cacheRoot.path());
    const auto restore = qScopeGuard([] { EmbyImageCacheManager::setCacheRootForTesting({}); });
    EmbyImageNetworkAccessManagerFactory artwork;
    // The window opens on the sign-in page; the home is made at sign-in.
    scope()->user()->setLoggedIn(false);
    std::unique_ptr<QQuickView> view = openProgramWindow(
        scope(), QSize(390, 800), [&](QQmlEngine &engine) { engine.setNetworkAccessManagerFactory(&artwork); });
    ASSERT_TRUE(view);
    const auto closeFirst = qScopeGuard([&] { view.reset(); }); // before the factory its engine uses
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->rootObject()->findChild<QQuickItem *>("loginPage"); }, 30000));
    signIn();
    // A picture the banner shows (its cards are items of its list, not children).
    const std::function<bool(QQuickItem *)> showsPicture = [&](QQuickItem *item) {
        if (item->inherits("QQuickImage") && item->isVisible() && item->width() > 0 &&
            item->property("status").toInt() == 1 /* Ready */)
            return true;
        const QList<QQuickItem *> children = item->childItems();
        return std::any_of(children.cbegin(), children.cend(), showsPicture);
    };
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            auto *banner = view->rootObject()->findChild<QQuickItem *>(QStringLiteral("homeMobileBanner"));
            return banner && banner->isVisible() && showsPicture(banner);
        },
        30000));
    QTest::qWait(1000); // what a card dropped on the way asked has arrived
    QMap<QString, int> asked;
    for (const RecordedRequest &r : server.requests())
        if (r.path.startsWith(QLatin1String("/emby/Items/")) && r.path.contains(QLatin1String("/Images/")))
            ++asked[r.path];
    EXPECT_TRUE(asked.contains(QStringLiteral("/emby/Items/movie-1/Images/Backdrop")));
    // The banner opens on the first of the ten hero films and keeps the next
    // one ready; the others lie out of its view (film 5 is also a card of
    // Continue Watching).
    for (const int far : {3, 4, 6, 7, 8, 9, 10})
        EXPECT_FALSE(asked.contains(QStringLiteral("/emby/Items/movie-%1/Images/Backdrop").arg(far))) << far;
    for (auto it = asked.cbegin(); it != asked.cend(); ++it)
        EXPECT_EQ(it.value(), 1) << it.key().toStdString();
}

// bob has no picture. The avatars of the window (the wide and the narrow
// header's, then the user menu's) ask for it once, and the server's 404 is
// no warning in the log (the program's log prints warnings and above).
TEST_F(HomeFrameTest, AUserWithoutAPictureIsAskedForItOnce) {
    signIn(QStringLiteral("user-2"));
    QStringList lines;
    AppLogger::setOutputForTesting([&](const QString &line) { lines << line; });
    const QtMessageHandler previous = qInstallMessageHandler(nullptr);
    AppLogger::installQtMessageHandler();
    QTemporaryDir cacheRoot;
    EmbyImageCacheManager::setCacheRootForTesting(cacheRoot.path());
    const auto restore = qScopeGuard([previous] {
        qInstallMessageHandler(previous);
        AppLogger::setOutputForTesting({});
        EmbyImageCacheManager::setCacheRootForTesting({});
    });
    EmbyImageNetworkAccessManagerFactory artwork; // the program's artwork access
    scene = std::make_unique<QmlScene>(kHomeScene, 1280, 800,
                                       [&](QQmlEngine &engine) { engine.setNetworkAccessManagerFactory(&artwork); });
    ASSERT_TRUE(scene->ok());
    const auto asked = [&] { return server.requestsTo("GET", "/Users/user-2/Images/Primary").size(); };
    ASSERT_TRUE(QTest::qWaitFor([&] { return asked() > 0 && scene->item("userAvatarButton"); }, 30000));
    QQuickItem *avatar = scene->item("userAvatarButton");
    QTest::qWait(300);
    QTest::mouseClick(scene->window, Qt::LeftButton, {},
                      avatar->mapToScene(QPointF(avatar->width() / 2, avatar->height() / 2)).toPoint());
    ASSERT_TRUE(QTest::qWaitFor([&] { return scene->item("userMenuName") != nullptr; }, 30000)) << "the menu opens";
    QTest::qWait(500); // what the menu's avatar would ask has arrived
    EXPECT_EQ(asked(), 1);
    for (const QString &line : std::as_const(lines))
        EXPECT_FALSE(line.contains(QLatin1String("Images/Primary"))) << "logged as a warning: " << line.toStdString();
    scene.reset(); // before the factory its engine uses
}

// A library chosen in the home's drawer refreshes the home lists when the
// user comes back, as one opened from the rows does.
TEST_F(HomeFrameTest, ALibraryFromTheDrawerRefreshesTheHomeOnReturn) {
    open(kStackScene);
    QObject *nav = scene->item("nav");
    auto *home = scene->root()->findChild<HomePageController *>();
    ASSERT_TRUE(nav && home);
    home->setRefreshDelay(std::chrono::seconds(60));
    QQuickItem *menu = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (menu = scene->item("headerMenu")) && menu->isVisible(); }, 30000));
    QTest::qWait(200);
    QTest::mouseClick(scene->window, Qt::LeftButton, {}, menu->mapToScene(QPointF(menu->width() / 2, menu->height() / 2)).toPoint());
    QQuickItem *entry = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        entry = scene->item("drawerLibrary_lib-movies");
        return entry && entry->isVisible() && entry->mapToScene(QPointF(0, 0)).x() >= 0;
    }, 30000));
    QTest::qWait(400); // the drawer has slid in
    QTest::mouseClick(scene->window, Qt::LeftButton, {},
                      entry->mapToScene(QPointF(entry->width() / 2, entry->height() / 2)).toPoint());
    ASSERT_TRUE(QTest::qWaitFor([&] { return nav->property("depth").toInt() == 2 && scene->item("libraryPage"); }, 30000));
    EXPECT_FALSE(home->refreshPending());
    QMetaObject::invokeMethod(nav, "popPage");
    ASSERT_TRUE(QTest::qWaitFor([&] { return nav->property("depth").toInt() == 1; }, 30000));
    EXPECT_TRUE(home->refreshPending()) << "the home lists refresh after the return";
}

// Libraries that fail to load: the desktop home page says "Load Failed: "
// with the error, the narrow home tab its own "Error: ".
TEST_F(HomeFrameTest, FailedLibrariesAreToldInTheFormsOwnWords) {
    server.on("GET", "/Users/*/Views", FakeResponse::text(QStringLiteral("boom"), 500));
    emit scope()->librariesInvalidated();
    const struct {
        const char *form;
        int width;
        const char *prefix;
    } cases[] = {{"desktop", 1280, "Load Failed: "}, {"narrow", 390, "Error: "}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.form);
        scene = std::make_unique<QmlScene>(kHomeScene, c.width, 800);
        ASSERT_TRUE(scene->ok());
        QQuickItem *text = nullptr;
        ASSERT_TRUE(QTest::qWaitFor([&] { return (text = scene->item("homeErrorText")) && text->isVisible(); }, 10000));
        const QString shown = text->property("text").toString();
        EXPECT_TRUE(shown.startsWith(QLatin1String(c.prefix)) && shown.size() > int(strlen(c.prefix)))
            << shown.toStdString();
        EXPECT_TRUE(scene->item("homeRetryButton")->isVisible());
        scene.reset();
    }
}

// On the Favorites tab each row's cards start under its title, as on the home
// rows (they stood 26 pixels to the left of it).
TEST_F(HomeFrameTest, FavouriteCardsStartUnderTheirRowTitle) {
    open(kHomeScene);
    const auto left = [&](const QString &name) {
        QQuickItem *it = scene->item(name.toLatin1().constData());
        return it ? it->mapToScene(QPointF(0, 0)).x() : -1000.0;
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return scene->item("latestCard_0") && scene->item("latestTitleHeading"); }, 30000));
    const qreal home = left("latestCard_0") - left("latestTitleHeading");

    QQuickItem *tab = scene->item("headerTab1");
    ASSERT_TRUE(tab);
    QTest::mouseClick(scene->window, Qt::LeftButton, {}, tab->mapToScene(QPointF(tab->width() / 2, tab->height() / 2)).toPoint());
    // The stand-in has favourite films, series and episodes.
    for (const char *row : {"movies", "series", "episodes"}) {
        const QString card = QStringLiteral("favorites_%1_card_0").arg(QLatin1String(row));
        const QString title = QStringLiteral("favorites_%1_titleHeading").arg(QLatin1String(row));
        ASSERT_TRUE(QTest::qWaitFor([&] { return scene->item(card.toLatin1().constData()) && scene->item(title.toLatin1().constData()); },
                                    30000)) << row;
        QTest::qWait(100);
        EXPECT_NEAR(left(card) - left(title), home, 0.5) << row << ": card at " << left(card) << ", title at " << left(title);
    }
}

// The hero's facts (the kind of item) are worded in C++: a home page left
// open while the language changes says them in the new one, in the wide
// hero and in the narrow banner.
TEST_F(HomeFrameTest, HeroFactsFollowALanguageChange) {
    const struct {
        const char *form;
        int width;
        const char *facts;
        const char *holder; // whose carousel shows the item
    } cases[] = {{"desktop", 1280, "homeHeroFacts", "homeHeroSection"}, {"narrow", 390, "homeBannerType", "homeMobileBanner"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.form);
        EnglishTexts english(scope());
        scene = std::make_unique<QmlScene>(kHomeScene, c.width, 800,
                                           [&](QQmlEngine &engine) { scope()->attachEngine(&engine); });
        ASSERT_TRUE(scene->ok());
        const auto facts = [&] {
            QQuickItem *it = scene->item(c.facts);
            return it ? it->property("text").toString() : QString();
        };
        ASSERT_TRUE(QTest::qWaitFor([&] { return facts().contains(QLatin1String("Movie")); }, 30000))
            << facts().toStdString();
        // The same item must say it: the carousel moving on would word the next one afresh.
        QObject *carousel = scene->item(c.holder)->property("carousel").value<QObject *>();
        ASSERT_TRUE(carousel);
        const int shown = carousel->property("currentIndex").toInt();
        scope()->locale()->setLocaleByCode(QStringLiteral("zh"));
        EXPECT_TRUE(QTest::qWaitFor([&] {
            return carousel->property("currentIndex").toInt() == shown && facts().contains(QStringLiteral("电影"));
        }, 30000)) << facts().toStdString();
        scene.reset();
    }
}


// In a small desktop window the hero's title takes the width up to the page
// bars: it was cut after a few letters with half the window empty beside it.
TEST_F(HomeFrameTest, TheHeroTitleIsWholeInASmallDesktopWindow) {
    Json film = fixtures::movie(1, false);
    film["Name"] = "The Lantern Keeper";
    serveHero(server, FakeResponse::json(Json{{"Items", Json::array({film})}, {"TotalRecordCount", 1}}));
    for (const int width : {610, 640, 720, 800, 1280}) {
        SCOPED_TRACE(width);
        scene = std::make_unique<QmlScene>(kHomeScene, width, 800);
        ASSERT_TRUE(scene->ok());
        QQuickItem *title = nullptr;
        ASSERT_TRUE(QTest::qWaitFor([&] {
            title = scene->item("homeHeroTitle");
            return title && title->isVisible() && title->property("text").toString() == QLatin1String("The Lantern Keeper");
        }, 30000));
        EXPECT_FALSE(title->property("truncated").toBool()) << "title " << title->width() << " wide";
        QQuickItem *bars = scene->item("homeHeroIndicators");
        ASSERT_TRUE(bars);
        EXPECT_LT(title->mapToScene(QPointF(title->width(), 0)).x(), bars->mapToScene(QPointF(0, 0)).x())
            << "the title stays clear of the page bars";
        shot(QStringLiteral("hero-title-%1").arg(width));
        scene.reset();
    }
}

// Identify opened from a home card's menu starts with the item's year, as it
// does from the detail page: the card is pointed at and clicked with the
// secondary button, as a user does.
TEST_F(HomeFrameTest, IdentifyFromAHomeCardsMenuKnowsTheYear) {
    open(kHomeScene);
    ASSERT_TRUE(QTest::qWaitFor([&] { return scene->item("latestCard_0") && scene->item("latestCard_0")->isVisible(); },
                                30000));
    QQuickItem *card = scene->item("latestCard_0");
    const QString year = card->property("subtitle").toString(); // the year under its title
    ASSERT_FALSE(year.isEmpty());
    // Scrolled until the row shows, as the wheel does.
    QQuickItem *scroller = scene->item("homeHeroScroller") ? scene->item("homeHeroScroller") : scene->item("homeStandardContent");
    ASSERT_TRUE(scroller);
    const qreal below = card->mapToScene(QPointF(0, card->height())).y() - (scene->window->height() - 80);
    if (below > 0)
        scroller->setProperty("contentY", scroller->property("contentY").toReal() + below);
    ASSERT_TRUE(QTest::qWaitFor([&] { return card->mapToScene(QPointF(0, card->height())).y() < scene->window->height(); }, 30000));
    const QPoint at = card->mapToScene(QPointF(card->width() / 2, card->height() / 3)).toPoint();
    // The card's layer comes with the pointer; the menu with the click on it.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            if (scene->item("menuPlay"))
                return true;
            QTest::mouseMove(scene->window, at);
            QTest::mouseClick(scene->window, Qt::RightButton, {}, at);
            return false;
        },
        30000));
    // alice administers the stand-in; the row shows once the server said so.
    QQuickItem *identify = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (identify = scene->item("menuIdentify")) && identify->isVisible(); }, 30000));
    QTest::mouseClick(scene->window, Qt::LeftButton, {},
                      identify->mapToScene(QPointF(identify->width() / 2, identify->height() / 2)).toPoint());
    QQuickItem *field = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (field = scene->item("identifyYearField")) != nullptr; }, 30000));
    EXPECT_EQ(field->property("text").toString(), year);
    shot("identify-from-a-card");
}

namespace {
// The memory the process's allocations hold, in MB: what is in use in every
// arena and in the blocks mapped on their own. Its resident size would count
// freed memory the allocator keeps: the top of a thread's arena is never
// handed back by malloc_trim, and which threads read the answers, and how
// much their arenas keep, changes from run to run on a busy machine.
double heldMb() {
#if defined(__SANITIZE_ADDRESS__)
    // The sanitizer's allocator serves every allocation; glibc's arenas stay empty.
    return double(__sanitizer_get_current_allocated_bytes()) / (1 << 20);
#else
    const struct mallinfo2 info = mallinfo2();
    return double(info.uordblks + info.hblkhd) / (1 << 20);
#endif
}

// `body` (a page of items, or a list of them) with megabytes in every
// item's name, series name and overview.
QByteArray withHugeTexts(const std::string &body, const std::string &huge) {
    Json j = json::parseGuarded(body);
    Json *items = j.is_array() ? &j : (j.is_object() && j.contains("Items") ? &j["Items"] : nullptr);
    if (items)
        for (Json &item : *items) {
            item["Name"] = huge;
            item["SeriesName"] = huge;
            item["Overview"] = huge;
        }
    return QByteArray::fromStdString(j.dump());
}

// Every shown text item of the scene.
void collectTexts(QQuickItem *item, QList<QQuickItem *> &out) {
    if (item->inherits("QQuickText"))
        out << item;
    for (QQuickItem *child : item->childItems())
        collectTexts(child, out);
}

// Pictures of the scene still being fetched or decoded.
int picturesLoading(QQuickItem *item) {
    int n = item->inherits("QQuickImageBase") && item->property("status").toInt() == 2 /* Loading */ ? 1 : 0;
    for (QQuickItem *child : item->childItems())
        n += picturesLoading(child);
    return n;
}
} // namespace

// A server that puts 1 MB into every name and overview: the home page shows
// its lists holding little more memory than with plain names, lays no text
// longer than the page shows, and keeps drawing.
TEST_F(HomeFrameTest, MegabyteTextsCostNoMoreThanThePageShows) {
    // Six films: enough to fill the rows, and answers of 18 MB the stand-in,
    // on the page's own thread, sends within the client's receive timeout on
    // a busy machine (at twelve, 36 MB each, it did not at load 65).
    const Json films = json::parseGuarded(fixtures::libraryPage(6));
    const auto serve = [&](const QByteArray &page, const QByteArray &list) {
        for (const char *path : {"/Users/*/Items", "/Users/*/Items/Resume", "/Shows/NextUp"})
            server.on("GET", QString::fromLatin1(path), FakeResponse::rawJson(page));
        server.on("GET", "/Users/*/Items/Latest", FakeResponse::rawJson(list));
    };
    // The page shown with its lists, drawn and drawing on; its memory then.
    const auto showPage = [&](const QString &names) {
        scene.reset();
        open(kHomeScene);
        QList<QQuickItem *> shown;
        EXPECT_TRUE(QTest::qWaitFor([&] {
            shown.clear();
            collectTexts(scene->window->contentItem(), shown);
            return std::count_if(shown.begin(), shown.end(), [&](QQuickItem *t) {
                       return t->isVisible() && t->property("text").toString().startsWith(names);
                   }) >= 5;
        }, 60000)) << "the lists show";
        // Measured once the page has settled, each time in the same state: an
        // answer still arriving or being read holds its body and its parse
        // (tens of MB for a page of megabyte texts), and a slow machine shows
        // the first rows long before the last answer is in.
        EXPECT_TRUE(QTest::qWaitFor([&] {
            return EmbyApi::requestsInFlight() == 0 && picturesLoading(scene->window->contentItem()) == 0;
        }, 60000)) << EmbyApi::requestsInFlight() << " request(s) in flight, "
                   << picturesLoading(scene->window->contentItem()) << " picture(s) loading";
        QSignalSpy frames(scene->window, &QQuickWindow::frameSwapped);
        for (int i = 0; i < 5; ++i) {
            const qsizetype seen = frames.count();
            scene->window->update();
            EXPECT_TRUE(QTest::qWaitFor([&] { return frames.count() > seen; }, 30000)) << "the window stopped drawing";
        }
        shown.clear();
        collectTexts(scene->window->contentItem(), shown);
        for (QQuickItem *text : std::as_const(shown))
            EXPECT_LE(text->property("text").toString().size(), 2 * json::kShownProseChars + 1)
                << text->objectName().toStdString();
        return heldMb();
    };
    // Made first, so both measures count what the stand-in holds.
    std::string huge;
    while (huge.size() < (1 << 20))
        huge += "Megabyte name \xe4\xb8\xad "; // with characters of three bytes
    const QByteArray hugePage = withHugeTexts(films.dump(), huge);
    const QByteArray hugeList = withHugeTexts(films["Items"].dump(), huge);
    serve(QByteArray::fromStdString(films.dump()), QByteArray::fromStdString(films["Items"].dump()));
    const double plain = showPage(QStringLiteral("Film number"));
    serve(hugePage, hugeList);
    const double megabytes = showPage(QStringLiteral("Megabyte name"));
    // Cut where they are read, the texts add a few MB (3 to 4, at rest and at
    // load 65); one megabyte text kept whole in every film of the rows is
    // 2 MB a film, about 60 MB, and their layout took gigabytes.
    EXPECT_LT(megabytes - plain, 16) << plain << " MB held with plain names, " << megabytes
                                     << " MB with megabyte ones";
}
