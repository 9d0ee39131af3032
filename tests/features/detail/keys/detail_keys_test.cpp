#include "core/providers/layout_mode_provider.h"
#include "core/services/playback_info_prefetch_service.h"
#include "core/services/emby_toast.h"
#include "core/settings/external_player.h"
#include "core/theme/app_theme.h"
#include "core/tv/tv_focus.h"
#include "core/tv/tv_sound_effect.h"
#include "core/utils/responsive_utils.h"
#include "features/detail/detail_page_controller.h"
#include "features/detail/person_page_controller.h"
#include "features/player/player_page.h"

#include "../../home/home_test_support.h"
#include "support/quick_items.h"
#include "support/tv_walk.h"

#include <QFile>
#include <QFont>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QSet>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <functional>
#include <set>

namespace noxa::test {
namespace {

// Film 1 in two versions, with an overview too long for three lines.
Json longFilm() {
    Json film = fixtures::movie(1);
    Json second = fixtures::mediaSource("movie-1-4k", 2);
    second["Name"] = "2160p";
    film["MediaSources"].push_back(std::move(second));
    std::string overview;
    for (int i = 0; i < 60; ++i)
        overview += "A long overview goes on. ";
    film["Overview"] = overview;
    return film;
}

// A program standing in for an external player: it writes the arguments it
// was started with into `argsFile`, one a line. Empty when it cannot be made.
QString argumentRecorder(const QString &program, const QString &argsFile) {
    QFile f(program);
    if (!f.open(QIODevice::WriteOnly))
        return {};
    f.write(QStringLiteral("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '%1'\n").arg(argsFile).toUtf8());
    f.close();
    return f.setPermissions(f.permissions() | QFileDevice::ExeOwner) ? program : QString();
}

// The detail and person pages in a real window against the stand-in server,
// driven with key and mouse events as a user would.
class DetailKeysTest : public HomeScopeTest {
protected:
    void TearDown() override {
        view.reset();
        ResponsiveUtils::setCurrentLayoutMode(QStringLiteral("auto"));
        scope()->layoutMode()->setMode(QStringLiteral("auto"));
        AppTheme::instance()->setTvMode(false);
        TvFocus::instance().setEnabled(false);
        HomeScopeTest::TearDown();
    }

    void open(const QString &qml, const QVariantMap &props, QSize size, bool tv) {
        silenceTvSounds();
        if (tv) {
            ResponsiveUtils::setCurrentLayoutMode(QStringLiteral("tv"));
            scope()->layoutMode()->setMode(QStringLiteral("tv"));
            TvFocus::instance().setEnabled(true);
        }
        view = std::make_unique<QQuickView>();
        scope()->attachEngine(view->engine());
        view->setResizeMode(QQuickView::SizeRootObjectToView);
        view->resize(size);
        view->setInitialProperties(props);
        view->setSource(QUrl(QStringLiteral("qrc:/qt/qml/Noxa/") + qml));
        ASSERT_EQ(view->status(), QQuickView::Ready);
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        view->requestActivate();
        (void)QTest::qWaitForWindowActive(view.get(), 30000);
    }
    QQuickItem *item(const QString &name) const { return findItem(view->contentItem(), name); }
    DetailPageController *detail() const {
        QQuickItem *page = item(QStringLiteral("detailPage"));
        return page ? page->property("controller").value<DetailPageController *>() : nullptr;
    }

    // The named focus target that holds the keyboard focus now.
    QString focused() const {
        for (QQuickItem *f = view->activeFocusItem(); f; f = f->parentItem())
            if (f->property("tvFocusTarget").toBool())
                return f->objectName().isEmpty() ? QStringLiteral("<unnamed>") : f->objectName();
        return {};
    }
    void typeText(const char *text) {
        for (const char *c = text; *c; ++c)
            QTest::keyClick(view.get(), *c);
        QTest::qWait(60);
    }
    void key(Qt::Key k) {
        QTest::keyClick(view.get(), k);
        QTest::qWait(60);
    }
    // Every control the remote's arrows reach from where the page put the
    // focus: from each control found, each of the four arrows.
    std::set<QString> walk() {
        std::set<QString> seen;
        (void)QTest::qWaitFor([&] { return !focused().isEmpty(); }, 30000);
        if (focused().isEmpty())
            return seen;
        QStringList queue{focused()};
        seen.insert(focused());
        while (!queue.isEmpty() && seen.size() < 80) {
            const QString from = queue.takeFirst();
            for (Qt::Key k : {Qt::Key_Right, Qt::Key_Down, Qt::Key_Left, Qt::Key_Up}) {
                QQuickItem *start = item(from);
                if (!start)
                    break;
                start->forceActiveFocus();
                QTest::qWait(30);
                key(k);
                const QString to = focused();
                if (!to.isEmpty() && !seen.count(to)) {
                    seen.insert(to);
                    queue << to;
                }
            }
        }
        return seen;
    }
    void clickOn(const QString &name) {
        QQuickItem *it = nullptr;
        ASSERT_TRUE(QTest::qWaitFor([&] {
            it = item(name);
            return it && it->isVisible() && it->width() > 0;
        }, 30000)) << name.toStdString();
        QTest::qWait(100);
        const QPointF c = it->mapToScene(QPointF(it->width() / 2, it->height() / 2));
        QTest::mouseClick(view.get(), Qt::LeftButton, {}, c.toPoint());
    }
    // Clicks into the input of the labelled field `name`, selects what it
    // holds and types `text` over it, key by key.
    void retype(const QString &name, const char *text) {
        QQuickItem *input = nullptr;
        ASSERT_TRUE(QTest::qWaitFor([&] {
            QQuickItem *f = item(name);
            input = f ? f->property("field").value<QQuickItem *>() : nullptr;
            return input && input->isVisible() && input->width() > 0;
        }, 30000)) << name.toStdString();
        QTest::qWait(300); // past the dialog's entrance
        QTest::mouseClick(view.get(), Qt::LeftButton, {},
                          input->mapToScene(QPointF(input->width() / 2, input->height() / 2)).toPoint());
        ASSERT_TRUE(QTest::qWaitFor([&] { return input->hasActiveFocus(); }, 30000)) << name.toStdString();
        QTest::keyClick(view.get(), Qt::Key_A, Qt::ControlModifier);
        typeText(text);
    }

    // Scrolls the page, as a user does, until `target` stands in the middle of
    // the window (or as near as the page's end lets it).
    void bringToMiddle(QQuickItem *target) {
        ASSERT_TRUE(target);
        const auto middle = [&] {
            const qreal y = target->mapToScene(QPointF(0, target->height() / 2)).y();
            return y > view->height() * 0.15 && y < view->height() * 0.9;
        };
        // The page's list, which scrolls down, around any row's own; the page
        // fills in below as it loads, so it is asked again until it moves.
        ASSERT_TRUE(QTest::qWaitFor([&] {
            for (QQuickItem *it = target->parentItem(); it; it = it->parentItem()) {
                if (!it->inherits("QQuickFlickable") || it->property("contentHeight").toReal() <= it->height() + 1)
                    continue;
                auto *content = it->property("contentItem").value<QQuickItem *>();
                const qreal top = target->mapToItem(content, QPointF(0, 0)).y();
                const qreal most = std::max(0.0, it->property("contentHeight").toReal() - it->height());
                it->setProperty("contentY", std::clamp(top + target->height() / 2 - it->height() / 2, 0.0, most));
                break;
            }
            return middle();
        }, 30000)) << "at " << target->mapToScene(QPointF(0, 0)).y();
        QTest::qWait(200);
    }

    static std::string names(const std::set<QString> &seen) {
        QStringList all;
        for (const QString &n : seen)
            all << n;
        return all.join(", ").toStdString();
    }

    std::unique_ptr<QQuickView> view;
};

TEST_F(DetailKeysTest, TvRemoteReachesEveryControlOfAFilm) {
    Json film = longFilm();
    film["Chapters"] = Json::array({Json{{"StartPositionTicks", 0}, {"Name", "Start"}},
                                    Json{{"StartPositionTicks", 6000000000LL}, {"Name", "Harbour"}}});
    server.on("GET", "/Users/*/Items/movie-1", FakeResponse::json(film));
    open("DetailPage.qml", {{"itemId", "movie-1"}, {"item", QVariantMap{{"itemId", "movie-1"}, {"type", "Movie"}}}},
         {1920, 1080}, true);
    ASSERT_TRUE(QTest::qWaitFor([&] {
        auto *c = detail();
        return c && !c->loading() && c->similar() && c->similar()->count() > 0 && item("detailLink_0");
    }, 30000));
    ASSERT_TRUE(item("detailDesktopLayout")) << "TV always draws the wide layout";
    const auto seen = walk();
    for (const char *name : {"detailPlayButton", "detailFavoriteButton", "detailPlayedButton", "detailMoreButton",
                             "detailOverviewToggle", "chapterChip_0", "chapterChip_1", "castCard_0", "similarCard_0",
                             "detailLink_0"})
        EXPECT_TRUE(seen.count(QString::fromLatin1(name))) << name << " not among " << names(seen);
    EXPECT_FALSE(seen.count(QStringLiteral("<unnamed>"))) << names(seen);
}

// Layout mode "Desktop" in a window too narrow for the poster beside the
// facts: the poster gives way, so the title reads whole, the facts share their
// lines and the play button stands inside the window. A wide window keeps the
// poster. The run time is worded in the user's language.
TEST_F(DetailKeysTest, InANarrowDesktopWindowThePosterGivesWayToTheTitleAndPlay) {
    EnglishTexts english(scope());
    Json film = fixtures::movie(1);
    film["Name"] = "The Lighthouse Keeper";
    film["RunTimeTicks"] = 112LL * 600000000LL;
    film["ProductionYear"] = 2019;
    film["OfficialRating"] = "PG-13";
    server.on("GET", "/Users/*/Items/movie-1", FakeResponse::json(film));
    // Desktop chosen in an earlier run: start-up hands the stored mode to the page's rules, while
    // the scope's notifier starts at "auto" until the settings page changes it.
    ResponsiveUtils::setCurrentLayoutMode(QStringLiteral("desktop"));
    // The texts drawn under an element, in order.
    const auto texts = [&](QQuickItem *from) {
        QStringList out;
        const std::function<void(QQuickItem *)> walk = [&](QQuickItem *it) {
            if (!it->isVisible())
                return;
            if (it->inherits("QQuickText"))
                out << it->property("text").toString();
            for (QQuickItem *child : it->childItems())
                walk(child);
        };
        if (from)
            walk(from);
        return out;
    };
    for (const int width : {480, 1280}) {
        view.reset();
        open("DetailPage.qml", {{"itemId", "movie-1"}, {"item", QVariantMap{{"itemId", "movie-1"}, {"type", "Movie"}}}},
             {width, 900}, false);
        QQuickItem *title = nullptr;
        ASSERT_TRUE(QTest::qWaitFor([&] {
            title = item("detailTitle");
            return detail() && !detail()->loading() && title && title->property("text") == "The Lighthouse Keeper"
                   && item("detailDesktopLayout");
        }, 30000)) << width;
        QTest::qWait(100);
        QQuickItem *poster = item("detailPoster");
        ASSERT_TRUE(poster);
        EXPECT_EQ(poster->isVisible(), width > 600) << width;
        EXPECT_FALSE(title->property("truncated").toBool()) << width << ": " << title->width();
        EXPECT_GE(title->width(), 300) << width;
        QQuickItem *play = item("detailPlayButton");
        ASSERT_TRUE(play);
        const QRectF playRect = play->mapRectToScene(QRectF(0, 0, play->width(), play->height()));
        EXPECT_GE(playRect.left(), 0) << width;
        EXPECT_LE(playRect.right(), width) << width;
        EXPECT_TRUE(texts(play).contains("Play")) << texts(play).join(", ").toStdString();
        QQuickItem *facts = item("detailMetaRow");
        ASSERT_TRUE(facts);
        EXPECT_TRUE(texts(facts).contains("1h 52m")) << texts(facts).join(", ").toStdString();
        // Year, run time and age rating share the first line.
        const QList<QQuickItem *> chips = facts->childItems();
        ASSERT_GE(chips.size(), 3);
        EXPECT_EQ(chips[1]->y(), chips[0]->y()) << width;
        EXPECT_EQ(chips[2]->y(), chips[0]->y()) << width;
    }
    scope()->locale()->setLocaleByCode(QStringLiteral("zh"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return texts(item("detailMetaRow")).contains(QStringLiteral("1小时 52分钟")); },
                                30000))
        << texts(item("detailMetaRow")).join(", ").toStdString();
}

TEST_F(DetailKeysTest, TvRemoteReachesSeasonsSearchAndEpisodesAndPlaysThePickedEpisode) {
    open("DetailPage.qml",
         {{"itemId", fixtures::kSeriesId}, {"item", QVariantMap{{"itemId", fixtures::kSeriesId}, {"type", "Series"}}}},
         {1920, 1080}, true);
    ASSERT_TRUE(QTest::qWaitFor([&] {
        auto *c = detail();
        return c && !c->loading() && c->episodes()->rowCount() == 3 && c->similar() && c->similar()->count() > 0;
    }, 30000));
    const auto seen = walk();
    for (const char *name : {"detailPlayButton", "seasonChip_0", "seasonChip_1", "episodeSearchBox", "episodeCard_0",
                             "episodeCard_2", "similarCard_0"})
        EXPECT_TRUE(seen.count(QString::fromLatin1(name))) << name << " not among " << names(seen);

    // Choosing a card with the remote shows that episode in the page.
    QQuickItem *card = item("episodeCard_1");
    ASSERT_TRUE(card);
    card->forceActiveFocus();
    key(Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return detail()->item().value("itemId") == "ep-1-2"; }, 30000));
    // The search box takes text only once chosen; Escape gives the focus back.
    item("episodeSearchBox")->forceActiveFocus();
    key(Qt::Key_Return);
    typeText("3");
    ASSERT_TRUE(QTest::qWaitFor([&] { return detail()->episodes()->rowCount() == 1; }, 30000));
    EXPECT_TRUE(item("episodeSearchCount")->isVisible());
    // One is one: no "Found 1 episodes".
    EXPECT_EQ(item("episodeSearchCount")->property("text").toString(), "Found 1 episode");
    key(Qt::Key_Escape);
    EXPECT_EQ(focused(), "episodeSearchBox");
}

TEST_F(DetailKeysTest, TvRemoteReachesThePersonsFilms) {
    open("PersonPage.qml", {{"personId", "person-1"}}, {1920, 1080}, true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return item("filmCard_0") != nullptr; }, 30000));
    const auto seen = walk();
    EXPECT_TRUE(seen.count(QStringLiteral("filmCard_0"))) << names(seen);
    EXPECT_FALSE(seen.count(QStringLiteral("<unnamed>"))) << names(seen);
}

TEST_F(DetailKeysTest, NarrowWindowPicksAVersionThatTheNextVisitKeeps) {
    server.on("GET", "/Users/*/Items/movie-1", FakeResponse::json(longFilm()));
    open("DetailPage.qml", {{"itemId", "movie-1"}, {"item", QVariantMap{{"itemId", "movie-1"}, {"type", "Movie"}}}},
         {390, 800}, false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return detail() && detail()->versionChoice(); }, 30000));
    ASSERT_TRUE(item("detailMobileLayout")) << "a narrow window draws the narrow layout";
    ASSERT_TRUE(item("detailBackdropHeader"));
    EXPECT_FALSE(scope()->settings()->contains("media_source_movie-1")) << "nothing stored before a pick";
    clickOn("detailVersionSelector");
    clickOn("detailVersion_1");
    ASSERT_TRUE(QTest::qWaitFor([&] { return scope()->settings()->contains("media_source_movie-1"); }, 30000));
    EXPECT_EQ(scope()->settings()->value("media_source_movie-1").toString(), "ms-movie-1-4k");
    EXPECT_EQ(item("detailVersionName")->property("text").toString(), detail()->mediaSources().at(1).toMap().value("name"));

    // "Show more" opens the whole overview and turns into "Show less".
    QQuickItem *toggle = item("detailOverviewToggle");
    ASSERT_TRUE(toggle && toggle->isVisible()) << "a long overview is cut to three lines";
    clickOn("detailOverviewToggle");
    ASSERT_TRUE(QTest::qWaitFor([&] { return toggle->property("text").toString() == "Show less"; }, 30000));

    // The desktop mode draws the wide layout also in a narrow window, keeping the choice.
    // Choosing it in the settings sets the stored mode and the notifier both.
    ResponsiveUtils::setCurrentLayoutMode(QStringLiteral("desktop"));
    scope()->layoutMode()->setMode(QStringLiteral("desktop"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return item("detailDesktopLayout") != nullptr; }, 30000));
    EXPECT_EQ(item("detailOverviewToggle")->property("text").toString(), "Show less") << "the page's state stays";
}

// The external players are small chips beside the play button, each with its
// player's own glyph, smaller in a narrow window; and no label of the media
// information runs under its value ("External Links" is wider than its column).
TEST_F(DetailKeysTest, PlayerChipsAndMediaInfoLabelsKeepTheirSize) {
    auto *players = scope()->externalPlayers();
    for (const ExternalPlayer &p : QList(players->players())) // a removal replaces the list
        players->removePlayer(p.id);
    for (const char *id : {"potplayer", "kikoplay", "danplay", "mine"}) {
        ExternalPlayer p;
        p.id = QString::fromLatin1(id);
        p.name = p.id.toUpper();
        p.executablePath = QStringLiteral("/usr/bin/true");
        players->addPlayer(p);
    }
    struct Case {
        QSize window;
        qreal chipHeight;
        qreal iconSize;
        bool tv = false;
    };
    // TV, read from across the room, enlarges them like the rest of the page
    // (48 high, in the remote's highlight 2 wider on each side).
    for (const Case c : {Case{{1280, 900}, 32, 16}, Case{{390, 800}, 30, 14}, Case{{1280, 800}, 52, 24, true}}) {
        view.reset();
        open("DetailPage.qml", {{"itemId", "movie-1"}, {"item", QVariantMap{{"itemId", "movie-1"}, {"type", "Movie"}}}},
             c.window, c.tv);
        ASSERT_TRUE(QTest::qWaitFor([&] {
            QQuickItem *link = item(QStringLiteral("detailLink_0"));
            return detail() && !detail()->loading() && link && link->width() > 0 && item("detailExternal_mine");
        }, 10000));
        QStringList glyphs;
        for (const char *id : {"potplayer", "kikoplay", "danplay", "mine"}) {
            QQuickItem *chip = item(QStringLiteral("detailExternal_") + QLatin1String(id));
            ASSERT_TRUE(chip) << id;
            EXPECT_EQ(chip->height(), c.chipHeight) << id << " in " << c.window.width();
            QQuickItem *icon = findItem(chip, QStringLiteral("chipIcon"));
            ASSERT_TRUE(icon) << id;
            EXPECT_EQ(icon->width(), c.iconSize) << id;
            glyphs << icon->property("name").toString();
        }
        EXPECT_EQ(QSet<QString>(glyphs.begin(), glyphs.end()).size(), 4) << glyphs.join(", ").toStdString();
        EXPECT_EQ(glyphs.last(), QStringLiteral("play_circle_outline")) << "a player of no known kind";

        // Every label stays inside its column, left of its value.
        QList<QQuickItem *> labels;
        std::function<void(QQuickItem *)> collect = [&](QQuickItem *from) {
            if (from->objectName() == QLatin1String("detailInfoLabel"))
                labels << from;
            for (QQuickItem *child : from->childItems())
                collect(child);
        };
        collect(view->contentItem());
        ASSERT_GE(labels.size(), 3);
        for (QQuickItem *label : labels) {
            QQuickItem *value = findItem(label->parentItem(), QStringLiteral("detailInfoValue"));
            ASSERT_TRUE(value);
            const qreal textRight = label->mapToScene(QPointF(label->property("contentWidth").toReal(), 0)).x();
            EXPECT_LE(textRight, value->mapToScene(QPointF(0, 0)).x())
                << label->property("text").toString().toStdString() << " in " << c.window.width();
        }
    }
}

// With players configured, their chips stand beside the play button on screen
// in every layout, and a click or Enter on one (reached with Tab on the
// desktop, with the arrows on TV) hands the item to that player's program.
TEST_F(DetailKeysTest, APlayerChipIsOnScreenAndLaunchesItsPlayerWithTheItem) {
    QTemporaryDir dir;
    const QString argsFile = dir.filePath(QStringLiteral("args.txt"));
    const QString program = argumentRecorder(dir.filePath(QStringLiteral("player stub")), argsFile);
    ASSERT_FALSE(program.isEmpty());
    auto *players = scope()->externalPlayers();
    for (const ExternalPlayer &p : QList(players->players())) // a removal replaces the list
        players->removePlayer(p.id);
    players->addPlayer(ExternalPlayer{"other", "Other", "/usr/bin/true", ExternalPlayer::kDefaultArguments, false, std::nullopt});
    players->addPlayer(ExternalPlayer{"mine", "Mine", program, ExternalPlayer::kDefaultArguments, false, std::nullopt});
    // What the program was handed: the item's stream, once it ran.
    const auto launchedWithTheItem = [&] {
        return QTest::qWaitFor([&] {
            QFile f(argsFile);
            return f.open(QIODevice::ReadOnly) && f.readAll().contains("/Videos/movie-1/stream");
        }, 30000);
    };
    const auto chipIsFocused = [&] {
        for (QQuickItem *f = view->activeFocusItem(); f; f = f->parentItem())
            if (f->objectName() == QLatin1String("detailExternal_mine"))
                return true;
        return false;
    };

    struct Case {
        const char *name;
        QSize window;
        bool tv;
    };
    for (const Case c : {Case{"desktop", {1280, 900}, false}, Case{"narrow", {390, 800}, false},
                         Case{"tv", {1280, 720}, true}}) {
        SCOPED_TRACE(c.name);
        view.reset();
        open("DetailPage.qml", {{"itemId", "movie-1"}, {"item", QVariantMap{{"itemId", "movie-1"}, {"type", "Movie"}}}},
             c.window, c.tv);
        QQuickItem *chip = nullptr;
        ASSERT_TRUE(QTest::qWaitFor([&] {
            chip = item(QStringLiteral("detailExternal_mine"));
            return detail() && !detail()->loading() && chip && chip->isVisible() && chip->width() > 0 &&
                   chip->height() > 0;
        }, 30000)) << "no chip shows";
        const QRectF onScreen = chip->mapRectToScene(QRectF(0, 0, chip->width(), chip->height()));
        EXPECT_TRUE(QRectF(QPointF(0, 0), view->size()).contains(onScreen)) << "the chip lies outside the window";
        EXPECT_TRUE(item(QStringLiteral("detailExternal_other"))->isVisible());

        clickOn(QStringLiteral("detailExternal_mine"));
        ASSERT_TRUE(launchedWithTheItem()) << "a click launches the player";
        QFile::remove(argsFile);

        if (c.tv) {
            TvWalker walker(view.get());
            ASSERT_TRUE(walker.reach(QStringLiteral("detailExternal_mine"))) << "the remote never reaches the chip";
            const QStringList faults = walker.arrivalFaults(walker.focusedTarget());
            EXPECT_TRUE(faults.isEmpty()) << faults.join(QStringLiteral("; ")).toStdString();
            walker.enter();
        } else {
            for (int i = 0; i < 12 && !chipIsFocused(); ++i)
                key(Qt::Key_Tab);
            ASSERT_TRUE(chipIsFocused()) << "Tab never reaches the chip";
            key(Qt::Key_Return);
        }
        ASSERT_TRUE(launchedWithTheItem()) << "Enter launches the player";
        QFile::remove(argsFile);
    }
}

// A chip on a series page hands its program what the page's Play plays: the
// episode in progress, never the series, which has no stream. A refusal of
// the server is told without the body it came with.
TEST_F(DetailKeysTest, ASeriesChipLaunchesThePlayersEpisode) {
    QTemporaryDir dir;
    const QString argsFile = dir.filePath(QStringLiteral("args.txt"));
    const QString program = argumentRecorder(dir.filePath(QStringLiteral("player")), argsFile);
    ASSERT_FALSE(program.isEmpty());
    auto *players = scope()->externalPlayers();
    for (const ExternalPlayer &p : QList(players->players())) // a removal replaces the list
        players->removePlayer(p.id);
    players->addPlayer(ExternalPlayer{"mine", "Mine", program, ExternalPlayer::kDefaultArguments, false, std::nullopt});
    QObject sink;
    QStringList toasts;
    QObject::connect(&EmbyToast::instance(), &EmbyToast::requested, &sink,
                     [&](const QString &message, const QString &, const QString &secondary) {
                         toasts << message + QStringLiteral(" | ") + secondary;
                     });

    open("DetailPage.qml",
         {{"itemId", fixtures::kSeriesId}, {"item", QVariantMap{{"itemId", fixtures::kSeriesId}, {"type", "Series"}}}},
         {1280, 900}, false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return detail() && !detail()->loading() && item("detailExternal_mine"); }, 30000));
    server.clearRequests();
    clickOn(QStringLiteral("detailExternal_mine"));
    ASSERT_TRUE(QTest::qWaitFor([&] {
        QFile f(argsFile);
        return f.open(QIODevice::ReadOnly) && f.readAll().contains("/Videos/ep-1-3/stream");
    }, 30000)) << "the program gets the episode in progress; " << toasts.join("; ").toStdString();
    EXPECT_TRUE(server.requestsTo("POST", QStringLiteral("/Items/%1/PlaybackInfo").arg(fixtures::kSeriesId)).isEmpty())
        << "the series itself is never asked for a stream";
    EXPECT_TRUE(toasts.isEmpty()) << toasts.join("; ").toStdString();

    server.on("POST", "/Items/ep-1-3/PlaybackInfo",
              FakeResponse::rawJson(R"({"type":"https://tools.ietf.org/html/rfc9110#section-15.5.5","status":404})", 404));
    clickOn(QStringLiteral("detailExternal_mine"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !toasts.isEmpty(); }, 30000));
    EXPECT_TRUE(toasts.first().startsWith(QStringLiteral("Unable to launch the external player"))) << toasts.first().toStdString();
    EXPECT_TRUE(toasts.first().contains(QStringLiteral("404"))) << toasts.first().toStdString();
    EXPECT_FALSE(toasts.first().contains(QLatin1Char('{')) || toasts.first().contains(QLatin1String("rfc9110")))
        << "the server's body shows: " << toasts.first().toStdString();
}

TEST_F(DetailKeysTest, ContinueBarIsFilledToThePlayedShareAndHiddenWithoutProgress) {
    // movie-5 stops at 22.5 %, movie-1 was never started.
    open("DetailPage.qml", {{"itemId", "movie-5"}, {"item", QVariantMap{{"itemId", "movie-5"}, {"type", "Movie"}}}},
         {1280, 900}, false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return detail() && !detail()->loading(); }, 30000));
    QQuickItem *line = item("detailContinue");
    ASSERT_TRUE(line);
    ASSERT_TRUE(QTest::qWaitFor([&] { return line->isVisible(); }, 30000));
    QQuickItem *bar = item("continueBar");
    QQuickItem *fill = item("continueBarFill");
    ASSERT_TRUE(bar && fill);
    EXPECT_DOUBLE_EQ(bar->width(), 200);
    EXPECT_NEAR(fill->width() / bar->width(), 0.225, 1e-6);
    EXPECT_TRUE(item("continueRemaining")->isVisible()) << "a film with a run time tells what is left";

    open("DetailPage.qml", {{"itemId", "movie-1"}, {"item", QVariantMap{{"itemId", "movie-1"}, {"type", "Movie"}}}},
         {1280, 900}, false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return detail() && !detail()->loading(); }, 30000));
    ASSERT_TRUE(item("detailContinue"));
    EXPECT_FALSE(item("detailContinue")->isVisible());

    // TV, read from across the room, enlarges the caption like the rest of the page.
    open("DetailPage.qml", {{"itemId", "movie-5"}, {"item", QVariantMap{{"itemId", "movie-5"}, {"type", "Movie"}}}},
         {1280, 800}, true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return detail() && !detail()->loading() && item("continueLabel"); }, 30000));
    EXPECT_EQ(item("continueLabel")->property("font").value<QFont>().pixelSize(), 21);
    EXPECT_GE(item("continueRemaining")->property("font").value<QFont>().pixelSize(), 19);
    EXPECT_DOUBLE_EQ(item("continueBar")->width(), 300);
}

TEST_F(DetailKeysTest, TvRemoteReachesTheContinueLineAndEnterPlaysFromThePosition) {
    // movie-5 stopped at 20 minutes (22.5 %).
    open("DetailPage.qml", {{"itemId", "movie-5"}, {"item", QVariantMap{{"itemId", "movie-5"}, {"type", "Movie"}}}},
         {1920, 1080}, true);
    ASSERT_TRUE(QTest::qWaitFor([&] {
        auto *c = detail();
        return c && !c->loading() && item("detailContinue") && item("detailContinue")->isVisible();
    }, 30000));
    struct Opened {
        QString itemId;
        std::optional<qint64> start;
    };
    QList<Opened> opened;
    detail()->setPlayerOpener([&](const MediaItem &media, std::optional<qint64> start, std::optional<QString>) {
        opened.push_back({media.id, start});
        return nullptr; // no player: the page stays usable
    });

    const auto seen = walk();
    EXPECT_TRUE(seen.count(QStringLiteral("detailContinue"))) << names(seen);
    EXPECT_FALSE(seen.count(QStringLiteral("<unnamed>"))) << names(seen);

    // Down from the play button lands on the line; Enter plays from the position.
    item("detailPlayButton")->forceActiveFocus();
    QTest::qWait(30);
    key(Qt::Key_Down);
    ASSERT_EQ(focused(), "detailContinue");
    EXPECT_TRUE(item("detailContinueRing")->isVisible()) << "the focused line is marked";
    key(Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !opened.isEmpty(); }, 30000));
    EXPECT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0].itemId, "movie-5");
    EXPECT_EQ(opened[0].start, std::optional<qint64>(12000000000LL));
    key(Qt::Key_Up);
    EXPECT_NE(focused(), "detailContinue") << "Up leaves the line again";

    // Without progress there is no line, and nothing to reach.
    open("DetailPage.qml", {{"itemId", "movie-1"}, {"item", QVariantMap{{"itemId", "movie-1"}, {"type", "Movie"}}}},
         {1920, 1080}, true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return detail() && !detail()->loading() && item("detailPlayButton"); }, 30000));
    EXPECT_FALSE(walk().count(QStringLiteral("detailContinue")));
}

TEST_F(DetailKeysTest, AFailedLoadOverTheOpenersItemShowsTheErrorViewAndRetryLoads) {
    server.on("GET", "/Users/*/Items/movie-2", FakeResponse::text("gone", 404));
    open("DetailPage.qml",
         {{"itemId", "movie-2"}, {"item", QVariantMap{{"itemId", "movie-2"}, {"name", "From the list"}, {"type", "Movie"}}}},
         {1280, 800}, false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return item("detailError") && item("detailError")->isVisible(); }, 30000))
        << "not a bare title that never fills in";
    EXPECT_FALSE(item("detailDesktopLayout"));
    QQuickItem *retry = item("detailRetry");
    ASSERT_TRUE(retry && retry->isVisible());
    server.on("GET", "/Users/*/Items/movie-2", FakeResponse::json(fixtures::movie(2)));
    QMetaObject::invokeMethod(retry, "clicked");
    ASSERT_TRUE(QTest::qWaitFor([&] { return item("detailDesktopLayout") != nullptr; }, 30000));
    EXPECT_FALSE(item("detailError")->isVisible());
}

// The server client's failure reaches the page in the user's language: its
// own wording in English, Japanese and Korean, the Chinese as it always read.
TEST_F(DetailKeysTest, AServerFailureIsToldInTheUsersLanguage) {
    EnglishTexts english(scope());
    server.on("GET", "/Users/*/Items/movie-2", FakeResponse::text("busy", 500));
    const std::pair<const char *, const char *> cases[] = {
        {"en", "Request failed: The server returned status code 500"},
        {"zh", "请求失败：服务器返回状态码 500"},
        {"ja", "リクエストに失敗しました: サーバーがステータスコード 500 を返しました"},
        {"ko", "요청 실패: 서버가 상태 코드 500을(를) 반환했습니다"},
    };
    for (const auto &[language, message] : cases) {
        scope()->locale()->setLocaleByCode(QString::fromLatin1(language));
        view.reset();
        open("DetailPage.qml", {{"itemId", "movie-2"}, {"item", QVariantMap{{"itemId", "movie-2"}, {"type", "Movie"}}}},
             {1280, 800}, false);
        QString shown;
        EXPECT_TRUE(QTest::qWaitFor([&] {
            QQuickItem *error = item("detailError");
            shown.clear();
            if (error && error->isVisible())
                for (QQuickItem *child : error->childItems())
                    if (child->inherits("QQuickText"))
                        shown += child->property("text").toString();
            return shown.contains(QString::fromUtf8(message));
        }, 30000)) << language << ": " << shown.toStdString();
    }
}

TEST_F(DetailKeysTest, PersonInfoRowsShowOnlyWhatIsKnown) {
    Json person = fixtures::person();
    person.erase("ProductionLocations");
    server.on("GET", "/Users/*/Items/person-1", FakeResponse::json(person));
    open("PersonPage.qml", {{"personId", "person-1"}}, {1280, 900}, false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return item("personInfo_cake") && item("personInfo_cake")->isVisible(); },
                                30000));
    EXPECT_TRUE(item("personInfo_schedule")->isVisible()) << "a birth date gives an age";
    EXPECT_FALSE(item("personInfo_place")->isVisible()) << "no birth place, no row";
}

// On the desktop the person page scrolls below the title bar and header:
// whatever it scrolls to, the title bar band looks the same.
TEST_F(DetailKeysTest, DesktopPersonPageNeverScrollsUnderTheTitleBar) {
    open("PersonPage.qml", {{"personId", "person-1"}}, {1280, 600}, false);
    QQuickItem *scroll = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        scroll = item(QStringLiteral("personScroll"));
        return scroll && scroll->isVisible() && scroll->property("contentHeight").toReal() > scroll->height() + 200;
    }, 30000));
    QQuickItem *bar = item(QStringLiteral("titleBar"));
    ASSERT_TRUE(bar && bar->isVisible());
    const QRect band = bar->mapRectToScene(QRectF(0, 0, bar->width(), bar->height())).toRect();
    QTest::qWait(300);
    const QImage before = view->grabWindow().copy(band);
    scroll->setProperty("contentY", 200);
    QTest::qWait(300);
    const QImage after = view->grabWindow().copy(band);
    ASSERT_FALSE(before.isNull());
    EXPECT_TRUE(before == after) << "the page shows through the title bar";
}

TEST_F(DetailKeysTest, EpisodeCardsInViewFetchTheirPlaybackInformation) {
    open("DetailPage.qml",
         {{"itemId", fixtures::kSeriesId}, {"item", QVariantMap{{"itemId", fixtures::kSeriesId}, {"type", "Series"}}}},
         {1280, 3000}, false);
    // A tall window: the row is on screen, so its cards ask ahead.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        auto *p = scope()->playbackInfoPrefetch();
        return p->isReady("ep-1-1") || p->isInFlight("ep-1-1");
    }, 30000));
}

// The page as the program stacks it: the first page of the real navigator,
// which the real player launcher pushes the player onto.
const char *kDetailOnTheNavigator = R"(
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
            DetailPage { itemId: "movie-1"; item: ({ itemId: "movie-1", type: "Movie" }) }
        }
    }
    Component.onCompleted: AppNavigation.navigator = nav
}
)";

// Back from the player (whose page hides the detail page while it stands, so
// the page's controls are rebuilt unseen when the film is read again), the
// remote is on the page again and Enter plays again.
TEST_F(DetailKeysTest, TvRemoteComesBackToThePageWhenThePlayerCloses) {
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("scene.qml")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(kDetailOnTheNavigator);
    file.close();
    silenceTvSounds();
    ResponsiveUtils::setCurrentLayoutMode(QStringLiteral("tv"));
    scope()->layoutMode()->setMode(QStringLiteral("tv"));
    TvFocus::instance().setEnabled(true);
    view = std::make_unique<QQuickView>();
    scope()->attachEngine(view->engine());
    view->engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
    view->setResizeMode(QQuickView::SizeRootObjectToView);
    view->resize(1280, 800);
    view->setSource(QUrl::fromLocalFile(file.fileName()));
    ASSERT_EQ(view->status(), QQuickView::Ready) << (view->errors().isEmpty() ? "" : view->errors().first().toString().toStdString());
    view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    view->requestActivate();
    (void)QTest::qWaitForWindowActive(view.get(), 30000);
    QObject *nav = item(QStringLiteral("nav"));
    ASSERT_TRUE(nav);
    auto playerOnTop = [&]() -> PlayerPage * {
        auto *top = nav->property("currentItem").value<QObject *>();
        return top ? qobject_cast<PlayerPage *>(top->property("controller").value<QObject *>()) : nullptr;
    };

    for (int round = 1; round <= 2; ++round) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return detail() && !detail()->loading() && !detail()->busy()
                                                 && focused() == QLatin1String("detailPlayButton"); }, 30000))
            << "round " << round << ": the remote is on " << focused().toStdString();
        const int infos = server.requestsTo("POST", "/Items/movie-1/PlaybackInfo").size();
        key(Qt::Key_Return);
        ASSERT_TRUE(QTest::qWaitFor([&] { return playerOnTop() != nullptr; }, 30000))
            << "round " << round << ": the real player opens";
        PlayerPage *player = playerOnTop();
        // The comment dialog shows and holds the remote; once closed, the
        // remote is on the player again (not on the page below it).
        const auto dialog = [&] { return view->rootObject()->findChild<QObject *>(QStringLiteral("danmakuPanelDialog")); };
        const auto dialogOpened = [&] { return dialog() && dialog()->property("opened").toBool(); };
        const auto remoteInThePlayer = [&] {
            QQuickItem *top = nav->property("currentItem").value<QQuickItem *>();
            QQuickItem *f = view->activeFocusItem();
            return top && f && top->isAncestorOf(f);
        };
        const auto backInThePlayer = [&] {
            return player->panels()->openPanel().isEmpty() && dialog() && !dialog()->property("visible").toBool() &&
                   remoteInThePlayer();
        };
        // What was watched changes the film the page reads again afterwards:
        // it now stands in progress, so its controls are rebuilt unseen.
        Json watched = fixtures::movie(1);
        watched["UserData"] = fixtures::userData(1200000000LL * round, false, 1.5 * round, false);
        server.on("GET", "/Users/*/Items/movie-1", FakeResponse::json(watched));
        if (round == 1) {
            // A failed comment match opens the comment panel while the player
            // still moves in; Back closes it, then the player.
            player->panels()->showDanmakuPanel();
            ASSERT_TRUE(QTest::qWaitFor([&] { return !nav->property("busy").toBool() && dialogOpened(); }, 30000));
            key(Qt::Key_Escape);
            ASSERT_TRUE(QTest::qWaitFor(backInThePlayer, 30000)) << "the remote is on " << focused().toStdString();
            key(Qt::Key_Escape);
        } else {
            // Once the player stands, the panel opens (the match failed late);
            // Back closes it, then the player.
            ASSERT_TRUE(QTest::qWaitFor([&] { return !nav->property("busy").toBool(); }, 30000));
            ASSERT_TRUE(QTest::qWaitFor([&] {
                return server.requestsTo("POST", "/Items/movie-1/PlaybackInfo").size() > infos; }, 30000));
            // The stand-in's stream is no video: the remote is on the player's
            // controls or on its error overlay's Retry.
            ASSERT_TRUE(QTest::qWaitFor(remoteInThePlayer, 30000))
                << "layer " << player->mainLayer() << ", the remote is on " << focused().toStdString();
            player->panels()->showDanmakuPanel();
            ASSERT_TRUE(QTest::qWaitFor(dialogOpened, 30000));
            key(Qt::Key_Escape);
            ASSERT_TRUE(QTest::qWaitFor(backInThePlayer, 30000)) << "the remote is on " << focused().toStdString();
            key(Qt::Key_Escape);
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return nav->property("depth").toInt() == 1
                                                 && !nav->property("busy").toBool(); }, 30000));
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return focused() == QLatin1String("detailPlayButton"); }, 30000))
        << "the remote is on " << focused().toStdString();
    key(Qt::Key_Right);
    EXPECT_EQ(focused(), "detailFavoriteButton") << "the arrows move on the page again";
}


// The series' own played share says nothing about its episodes: the button
// says "Resume" only when an episode is in progress, and never while the
// episodes could not be read.
TEST_F(DetailKeysTest, ASeriesSaysResumeOnlyForAnEpisodeInProgress) {
    Json series = fixtures::series();
    series["UserData"]["PlayedPercentage"] = 40.0;
    const auto noneInProgress = [](const RecordedRequest &) {
        Json items = Json::array();
        for (int number = 1; number <= 3; ++number) {
            Json e = fixtures::episode(1, number);
            e["UserData"] = fixtures::userData(0, number == 1, 0.0, false);
            items.push_back(e);
        }
        return FakeResponse::json(Json{{"Items", items}, {"TotalRecordCount", 3}});
    };
    const struct {
        const char *what;
        std::optional<FakeEmbyServer::Handler> episodes; // none: the stand-in's, one in progress
        const char *label;
    } cases[] = {
        {"no episode in progress", noneInProgress, "Play"},
        {"an episode in progress", std::nullopt, "Resume"},
        {"episodes failed", [](const RecordedRequest &) { return FakeResponse::text("boom", 500); }, "Play"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        server.installFixtures();
        server.on("GET", "/Users/*/Items/series-1", FakeResponse::json(series));
        if (c.episodes)
            server.on("GET", "/Shows/*/Episodes", *c.episodes);
        open("DetailPage.qml",
             {{"itemId", fixtures::kSeriesId},
              {"item", QVariantMap{{"itemId", fixtures::kSeriesId}, {"type", "Series"}, {"playedPercentage", 40.0}}}},
             {1280, 900}, false);
        ASSERT_TRUE(QTest::qWaitFor([&] {
            auto *d = detail();
            return d && !d->loading() && !d->episodesLoading() && item("detailPlayButton");
        }, 10000));
        EXPECT_EQ(item("detailPlayButton")->property("text").toString(), QString::fromLatin1(c.label));
    }
}

// A failed episode list reads as a failure where the row stands, not as a
// series without episodes; the chips and the search stay usable.
TEST_F(DetailKeysTest, EpisodesThatFailToLoadSayWhyInPlaceOfTheRow) {
    server.on("GET", "/Shows/*/Episodes", FakeResponse::text("boom", 500));
    open("DetailPage.qml",
         {{"itemId", fixtures::kSeriesId}, {"item", QVariantMap{{"itemId", fixtures::kSeriesId}, {"type", "Series"}}}},
         {1280, 900}, false);
    QQuickItem *error = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        error = item("episodesError");
        return error && error->isVisible();
    }, 10000));
    EXPECT_TRUE(error->property("text").toString().startsWith("Failed to load episodes: "))
        << error->property("text").toString().toStdString();
    EXPECT_FALSE(item("episodesEmpty")->isVisible()) << "not \"No episodes\"";
    EXPECT_FALSE(item("episodeRow")->isVisible());
    clickOn("seasonChip_1");
    ASSERT_TRUE(QTest::qWaitFor([&] { return detail()->selectedSeason() == 1; }, 30000));
    EXPECT_TRUE(item("episodeSearchField")->isEnabled());
    EXPECT_TRUE(error->isVisible()) << "the failure stays told for every season";

    // A search over the failed list counts nothing: no "Found 0 episodes" above the failure.
    clickOn("episodeSearchField");
    typeText("1");
    ASSERT_TRUE(QTest::qWaitFor([&] { return detail()->episodes()->property("searching").toBool(); }, 30000));
    QTest::qWait(100);
    EXPECT_FALSE(item("episodeSearchCount")->isVisible()) << "a count shows over the failure";
    EXPECT_TRUE(error->isVisible());
}

// Texts the page's controller words (the time left, the media information's
// labels) change with the language while the page is open.
TEST_F(DetailKeysTest, TextsMadeInTheControllerFollowALanguageChange) {
    EnglishTexts english(scope());
    // movie-5 stopped at 22.5 %.
    open("DetailPage.qml", {{"itemId", "movie-5"}, {"item", QVariantMap{{"itemId", "movie-5"}, {"type", "Movie"}}}},
         {1280, 900}, false);
    const auto remaining = [&] {
        QQuickItem *text = item("continueRemaining");
        return text ? text->property("text").toString() : QString();
    };
    const auto labels = [&] {
        QStringList out;
        QQuickItem *info = item("detailMediaInfo");
        for (const QVariant &row : info ? info->property("rows").toList() : QVariantList())
            out << row.toMap().value("label").toString();
        return out;
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return remaining().endsWith("remaining") && labels().contains("Video"); },
                                10000));
    scope()->locale()->setLocaleByCode("zh");
    EXPECT_TRUE(QTest::qWaitFor([&] { return remaining().startsWith(QStringLiteral("剩余")); }, 30000))
        << remaining().toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !labels().isEmpty() && !labels().contains("Video"); }, 30000))
        << labels().join(", ").toStdString();
}

// A year typed between spaces, as a user may, reaches the server as the whole
// year: the edit dialog saves it and Identify searches with it. Both are
// opened from the page's more button and typed into key by key.
TEST_F(DetailKeysTest, AYearTypedBetweenSpacesIsSentWhole) {
    open("DetailPage.qml", {{"itemId", "movie-1"}, {"item", QVariantMap{{"itemId", "movie-1"}, {"type", "Movie"}}}},
         {1280, 900}, false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return detail() && !detail()->loading(); }, 30000));

    clickOn("detailMoreButton");
    clickOn("menuEditMetadata"); // alice administers the stand-in
    // Film 1 is from 1981: the field shows the year once the dialog read the item.
    ASSERT_TRUE(QTest::qWaitFor([&] { return item("metadataYearField") && item("metadataYearField")->property("text") == "1981"; },
                                30000));
    retype("metadataYearField", " 2021 ");
    EXPECT_EQ(item("metadataYearField")->property("text").toString(), " 2021 ") << "the field keeps what was typed";
    clickOn("metadataEditSave");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !server.requestsTo("POST", "/Items/movie-1").isEmpty(); }, 30000));
    EXPECT_EQ(server.requestsTo("POST", "/Items/movie-1").last().json()["ProductionYear"], 2021);
    ASSERT_TRUE(QTest::qWaitFor([&] { return item("metadataEditContent") == nullptr; }, 30000)) << "saved and closed";

    clickOn("detailMoreButton");
    clickOn("menuIdentify");
    retype("identifyYearField", " 2021 ");
    EXPECT_EQ(item("identifyYearField")->property("text").toString(), " 2021 ");
    key(Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !server.requestsTo("POST", "/Items/RemoteSearch/*").isEmpty(); }, 30000));
    EXPECT_EQ(server.requestsTo("POST", "/Items/RemoteSearch/*").last().json()["SearchInfo"]["Year"], 2021);
}

// An answer that holds an id and nothing that makes it an item is a failed
// load, told as one with Retry; it was drawn as a blank page with a Play button.
TEST_F(DetailKeysTest, AnAnswerWithOnlyAnIdIsAFailedLoad) {
    server.on("GET", "/Users/*/Items/212", FakeResponse::json(Json{{"Id", "212"}}));
    open("DetailPage.qml", {{"itemId", "212"}, {"item", QVariantMap{{"itemId", "212"}, {"name", "From the list"}, {"type", "Movie"}}}},
         {1280, 800}, false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return item("detailError") && item("detailError")->isVisible(); }, 30000))
        << "not a blank item";
    EXPECT_FALSE(item("detailDesktopLayout"));
    EXPECT_TRUE(item("detailRetry") && item("detailRetry")->isVisible());
}


// The link dialog stands on a panel of its own in every layout: outside TV
// mode its texts and buttons floated over the dimmed page.
TEST_F(DetailKeysTest, TheExternalLinkDialogStandsOnItsPanel) {
    for (const bool tv : {false, true}) {
        SCOPED_TRACE(tv ? "tv" : "desktop");
        view.reset();
        open("DetailPage.qml", {{"itemId", "movie-1"}, {"item", QVariantMap{{"itemId", "movie-1"}, {"type", "Movie"}}}},
             {1280, 800}, tv);
        QQuickItem *link = nullptr;
        ASSERT_TRUE(QTest::qWaitFor([&] {
            link = item(QStringLiteral("detailLink_0"));
            return detail() && !detail()->loading() && link && link->width() > 0;
        }, 30000));
        // Scrolled to as the user would, then chosen.
        ASSERT_NO_FATAL_FAILURE(bringToMiddle(link));
        if (tv) {
            link->forceActiveFocus();
            key(Qt::Key_Return);
        } else {
            clickOn(QStringLiteral("detailLink_0"));
        }
        QQuickItem *close = nullptr;
        ASSERT_TRUE(QTest::qWaitFor([&] {
            close = item(QStringLiteral("detailLinkClose"));
            return close && close->isVisible() && close->width() > 0;
        }, 30000));
        QTest::qWait(400); // past the entrance's fade
        // Left of the texts, level with the buttons: the panel, not the page.
        QQuickItem *column = close->parentItem()->parentItem();
        const QPointF at = column->mapToScene(QPointF(-12, close->mapToItem(column, QPointF(0, close->height() / 2)).y()));
        const QColor shown = view->grabWindow().pixelColor(at.toPoint());
        const QColor panel = AppTheme::instance()->dialogColor();
        EXPECT_LE(std::abs(shown.red() - panel.red()) + std::abs(shown.green() - panel.green())
                      + std::abs(shown.blue() - panel.blue()), 12)
            << "at " << at.x() << "," << at.y() << ": " << shown.name().toStdString() << ", the panel is "
            << panel.name().toStdString();
        clickOn(QStringLiteral("detailLinkClose"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return item(QStringLiteral("detailLinkClose")) == nullptr; }, 30000));
    }
}

// An episode card's menu button shows while the pointer is anywhere over the
// card, its picture included, and goes when the pointer leaves, whichever
// way it went: it stood over the played mark after the pointer had left.
TEST_F(DetailKeysTest, AnEpisodeCardsMenuButtonFollowsThePointerOverTheWholeCard) {
    open("DetailPage.qml",
         {{"itemId", fixtures::kSeriesId}, {"item", QVariantMap{{"itemId", fixtures::kSeriesId}, {"type", "Series"}}}},
         {1280, 900}, false);
    QQuickItem *card = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        card = item(QStringLiteral("episodeCard_0"));
        return detail() && !detail()->loading() && detail()->episodes()->rowCount() == 3 && card && card->isVisible()
               && card->width() > 0;
    }, 30000));
    ASSERT_NO_FATAL_FAILURE(bringToMiddle(card));
    QQuickItem *more = item(QStringLiteral("episodeMore_0"));
    QQuickItem *mark = findItem(card, QStringLiteral("playedMark"));
    ASSERT_TRUE(more && mark);
    ASSERT_TRUE(mark->isVisible()) << "the first episode is played";
    // Places are read at each step: the page above the card still settles
    // (cast names wrap once they load), which moves the card down.
    const auto point = [&](qreal fx, qreal fy) {
        return [&, fx, fy] { return card->mapToScene(QPointF(card->width() * fx, card->height() * fy)).toPoint(); };
    };
    const std::function<QPoint()> picture = point(0.3, 0.3);
    const std::function<QPoint()> caption = point(0.3, 0.7);
    const std::function<QPoint()> outside = [&] { return card->mapToScene(QPointF(card->width() / 2, -60)).toPoint(); };
    const std::function<QPoint()> button = [&] {
        return more->mapToScene(QPointF(more->width() / 2, more->height() / 2)).toPoint();
    };
    const auto moveTo = [&](QPoint to) {
        QTest::mouseMove(view.get(), to - QPoint(2, 0));
        QTest::mouseMove(view.get(), to);
    };
    const auto shows = [&](bool shown) { return QTest::qWaitFor([&] { return more->isVisible() == shown; }, 30000); };
    moveTo(outside());
    ASSERT_TRUE(shows(false));
    struct Step {
        const char *where;
        std::function<QPoint()> at;
        bool shown;
    };
    for (const Step &s : {Step{"onto the picture", picture, true}, Step{"out", outside, false},
                          Step{"onto the caption", caption, true}, Step{"over to the picture", picture, true},
                          Step{"out from the picture", outside, false}, Step{"onto the picture", picture, true},
                          Step{"over to the caption", caption, true}, Step{"out from the caption", outside, false},
                          Step{"onto the picture", picture, true}, Step{"onto the menu button", button, true},
                          Step{"out from the menu button", outside, false}}) {
        ASSERT_NO_FATAL_FAILURE(bringToMiddle(card));
        moveTo(s.at());
        EXPECT_TRUE(shows(s.shown)) << s.where;
        if (s.shown) {
            QTest::qWait(100); // a button that flickers away under the pointer would be gone by now
            EXPECT_TRUE(more->isVisible()) << s.where;
        }
        if (!s.shown) {
            QTest::qWait(100); // a button that came back late would show by now
            EXPECT_FALSE(more->isVisible()) << s.where;
            EXPECT_TRUE(mark->isVisible()) << "the played mark shows again " << s.where;
        }
    }
}

// Usual names and roles stand whole in the cast row, and the episode search's
// hint, in every language.
TEST_F(DetailKeysTest, CastNamesAndTheEpisodeSearchHintAreNotCut) {
    EnglishTexts english(scope());
    Json series = fixtures::series();
    series["People"] = Json::array(
        {Json{{"Name", "Jonah Whitfield"}, {"Id", "person-1"}, {"Role", "Commander Vasquez"}, {"Type", "Actor"}},
         Json{{"Name", "Marguerite Castellanos"}, {"Id", "person-2"}, {"Role", "Detective Nora Blake"}, {"Type", "Actor"}},
         Json{{"Name", "渡辺 健太郎"}, {"Id", "person-3"}, {"Role", "Sam Okafor (voice)"}, {"Type", "Actor"}},
         Json{{"Name", "이서연"}, {"Id", "person-4"}, {"Role", "검사 한지민"}, {"Type", "Actor"}}});
    server.on("GET", QStringLiteral("/Users/*/Items/") + fixtures::kSeriesId, FakeResponse::json(series));
    open("DetailPage.qml",
         {{"itemId", fixtures::kSeriesId}, {"item", QVariantMap{{"itemId", fixtures::kSeriesId}, {"type", "Series"}}}},
         {1280, 900}, false);
    ASSERT_TRUE(QTest::qWaitFor([&] {
        QQuickItem *last = item(QStringLiteral("castCard_2"));
        return detail() && !detail()->loading() && last && last->width() > 0 && item("episodeSearchBox");
    }, 30000));
    for (const char *language : {"en", "zh", "ja", "ko"}) {
        scope()->locale()->setLocaleByCode(QString::fromLatin1(language));
        QTest::qWait(100);
        for (int i = 0; i < 4; ++i) {
            QQuickItem *card = item(QStringLiteral("castCard_%1").arg(i));
            ASSERT_TRUE(card) << i;
            EXPECT_TRUE(cutTexts(card).isEmpty()) << language << ": " << cutTexts(card).join(", ").toStdString();
            // Whole, and within the row's height: the row clips.
            for (const char *text : {"castName", "castRole"}) {
                QQuickItem *line = findItem(card, QString::fromLatin1(text));
                ASSERT_TRUE(line) << text;
                const QQuickItem *row = card->parentItem()->parentItem();
                EXPECT_LE(line->mapToItem(row, QPointF(0, line->height())).y(), row->height() + 0.5)
                    << language << " " << line->property("text").toString().toStdString() << " runs under the row";
            }
            if (i < 3) {
                EXPECT_EQ(findItem(card, QStringLiteral("castRole"))->property("lineCount").toInt(), 2)
                    << "a role longer than the card is wide";
            }
        }
        QQuickItem *box = item(QStringLiteral("episodeSearchBox"));
        EXPECT_TRUE(cutTexts(box).isEmpty()) << language << ": " << cutTexts(box).join(", ").toStdString();
        EXPECT_LE(box->mapToScene(QPointF(box->width(), 0)).x(), 1280 - 48) << language;
        // The one-pixel caret on a whole pixel, whatever the badge beside the box says.
        QQuickItem *field = item(QStringLiteral("episodeSearchField"));
        const double caretX = field->mapToScene(field->property("cursorRectangle").toRectF().topLeft()).x();
        EXPECT_DOUBLE_EQ(caretX, std::round(caretX)) << language << ": the caret stands across a pixel's edge";
        if (const QString dir = qEnvironmentVariable("NOXA_SCREENSHOT_DIR"); !dir.isEmpty()) {
            TvFocusScrollHelper::scrollToVisible(item(QStringLiteral("castCard_0")), false);
            QTest::qWait(400);
            view->grabWindow().save(dir + QStringLiteral("/cast-%1.png").arg(QLatin1String(language)));
        }
    }
}

// In a window the Auto layout gives the narrow page, the page scrolls under
// the see-through header: once it has moved, the title bar and the header
// look the same wherever it stands, with nothing of the page through them.
TEST_F(DetailKeysTest, TheNarrowPageNeverShowsThroughTheHeader) {
    open("DetailPage.qml",
         {{"itemId", fixtures::kSeriesId}, {"item", QVariantMap{{"itemId", fixtures::kSeriesId}, {"type", "Series"}}}},
         {800, 700}, false);
    QQuickItem *scroll = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        scroll = item(QStringLiteral("detailMobileLayout"));
        return detail() && !detail()->loading() && scroll && detail()->episodes()->rowCount() == 3
               && scroll->property("contentHeight").toReal() > scroll->height() + 400;
    }, 30000));
    QQuickItem *header = item(QStringLiteral("appHeader"));
    ASSERT_TRUE(header && header->isVisible());
    const QRect band(0, 0, 800, qRound(header->mapToScene(QPointF(0, header->height())).y()));
    ASSERT_GT(band.height(), 32);
    const auto bandAt = [&](qreal y) {
        scroll->setProperty("contentY", y);
        // Past the header's fade: its fill has come all the way in, however
        // slowly the machine draws the frames between.
        QQuickItem *fill = item(QStringLiteral("floatingHeaderFill"));
        EXPECT_TRUE(fill);
        EXPECT_TRUE(QTest::qWaitFor([&] { return fill && fill->opacity() >= 0.97 - 1e-4; }, 30000))
            << "the header's fill never came in: " << (fill ? fill->opacity() : -1.0);
        return view->grabWindow().copy(band);
    };
    // The rows under the band differ at each place: the cast, the episodes, what follows.
    const QImage first = bandAt(300);
    for (const qreal y : {420.0, 560.0}) {
        const QImage other = bandAt(y);
        int worst = 0;
        for (int py = 0; py < first.height(); ++py)
            for (int px = 0; px < first.width(); ++px) {
                const QColor a = first.pixelColor(px, py), b = other.pixelColor(px, py);
                worst = std::max({worst, std::abs(a.red() - b.red()), std::abs(a.green() - b.green()),
                                  std::abs(a.blue() - b.blue())});
            }
        EXPECT_LE(worst, 12) << "the page shows through the header at " << y;
    }
}

} // namespace
} // namespace noxa::test
