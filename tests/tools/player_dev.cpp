// Developer entry, not part of the product: opens the player on an episode of
// a stand-in Emby server that serves a real movie made with ffmpeg, so the
// player can be seen (and screenshotted) by eye.
//
//   noxa_player_dev [start-seconds] [quit-after-seconds] [subtitles] [options]
//
// With "subtitles" it plays a short file with an English subtitle track.
// Options: --size=WxH (window size), --tv (TV layout), --lang=zh|ja|ko,
// --panel=playlist|audio|subtitle|style|info|settings|speed|volume|menu|danmaku
// (opened once playing), --grab=FILE.png (window picture, then quit).
// --comments serves comments from stand-ins of the comment service and of
// bilibili; with --panel=danmaku, --tab=0|1|2 picks the comment panel's tab and
// --search=TEXT runs a manual search in it. --grab-after=MS waits that long
// after opening the panel before the picture (default 1500).

#include "core/l10n/app_localizations.h"
#include "core/logging/app_logger.h"
#include "core/theme/app_theme.h"
#include "core/tv/tv_focus.h"
#include "features/player/emby_player_server.h"
#include "features/player/player_launcher.h"
#include "features/player/player_page.h"
#include "support/emby_fixtures.h"
#include "support/player_harness.h"
#include "support/test_media.h"
#include "support/test_movie.h"

#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QTimer>

#include <QtQml/qqmlextensionplugin.h>

#include <iostream>

// Plays a generated movie in the real player page against a fake Emby server, then, on request,
// opens one panel and saves a picture. Arguments are read first, and language and TV mode are set
// before PlayerHarness builds the view. The server's answers for one episode are put in place
// before PlayerLauncher opens the page, since the page asks for them. Everything after that runs
// on timers: panel at 6 s, picture 1.5 s later by default, and an optional quit. The import below
// links the statically built QML module into the program.
Q_IMPORT_QML_PLUGIN(NoxaPlugin)

namespace noxa::test {
// Defined in another source file. main only has to hold the result: a shared_ptr<void> hides the
// type but still runs the deleter it was created with.
std::shared_ptr<void> startDevCommentStandIns();
}

namespace {

// Returns the text after "--name=" from the first argument that matches. The 3 is the two dashes
// plus the equals sign: "--size=1280x720" with the name "size" is cut at 4 + 3 = 7, leaving
// "1280x720". As the equals sign is part of the test, "grab" does not pick up "--grab-after=500".
// A missing option and one with no text both give an empty string.
QString option(const QStringList &args, const QString &name) {
    for (const QString &a : args)
        if (a.startsWith(QStringLiteral("--") + name + QLatin1Char('=')))
            return a.mid(name.size() + 3);
    return {};
}

// Looks through the descendants of root, not root itself, and gives null for a null root or when
// no QQuickItem has that name.
QQuickItem *findItem(QQuickItem *root, const QString &name) {
    return root ? root->findChild<QQuickItem *>(name) : nullptr;
}

} // namespace

int main(int argc, char **argv) {
    // The graphics API has to be chosen before the first QQuickWindow exists. On platforms where
    // Qt Quick defaults to another API, this makes it use OpenGL.
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    QGuiApplication app(argc, argv);
    noxa::AppLogger::init();
    QStringList args = app.arguments();
    QStringList positional;
    // Options may stand anywhere among the positional arguments, as whatever starts with "--" is
    // skipped. The positional ones keep their order, so "subtitles" counts only after both
    // numbers, as in "12 0 subtitles".
    for (int i = 1; i < args.size(); ++i)
        if (!args[i].startsWith(QLatin1String("--")))
            positional << args[i];
    const int startSeconds = positional.value(0, QStringLiteral("12")).toInt();
    const int quitAfter = positional.value(1, QStringLiteral("0")).toInt();
    const bool tv = args.contains(QStringLiteral("--tv"));
    const QString lang = option(args, QStringLiteral("lang"));
    const QString panel = option(args, QStringLiteral("panel"));
    const QString tab = option(args, QStringLiteral("tab"));
    const QString search = option(args, QStringLiteral("search"));
    std::shared_ptr<void> comments;
    if (args.contains(QStringLiteral("--comments")))
        comments = noxa::test::startDevCommentStandIns();
    const QString grab = option(args, QStringLiteral("grab"));
    const QString grabAfter = option(args, QStringLiteral("grab-after"));
    // Splitting an empty string gives one empty part, so without --size the two-part test further
    // down fails and the harness keeps its own window size.
    const QStringList size = option(args, QStringLiteral("size")).split(QLatin1Char('x'));

    noxa::Translations translations;
    if (!lang.isEmpty())
        translations.apply(lang);
    // Set before the harness creates its view, so the page is laid out for TV from the start. The
    // same flag also goes to the player through services.isTvMode, and the three have to agree.
    noxa::TvFocus::instance().setEnabled(tv);
    // The program's TV mode is the TV focus and the TV theme (larger texts).
    noxa::AppTheme::instance()->setTvMode(tv);

    noxa::test::PlayerHarness harness(60);
    if (!harness.ready()) {
        std::cerr << "ffmpeg could not make the movie\n";
        return 1;
    }
    // The engine exists only once the harness has made its view, so the language is applied a
    // second time now that translations know the engine.
    translations.setEngine(harness.view->engine());
    if (!lang.isEmpty())
        translations.apply(lang);
    if (size.size() == 2)
        harness.view->resize(size[0].toInt(), size[1].toInt());
    harness.view->setTitle(QStringLiteral("Noxa player (developer entry)"));

    harness.api->accessToken = QString::fromLatin1(noxa::test::fixtures::kToken);
    // A series around the movie: the stand-in's episodes, the second of which plays.
    harness.server->installFixtures();
    const QString itemId = QStringLiteral("ep-1-2");
    const bool subtitles = positional.value(2) == QLatin1String("subtitles");
    harness.server->on("POST", QStringLiteral("/Items/%1/PlaybackInfo").arg(itemId),
                       [&harness, subtitles](const noxa::test::RecordedRequest &) {
                           // A copy for each request. Adding the tracks to harness.playbackInfo
                           // itself would pile up another set every time the player asks.
                           noxa::Json info = harness.playbackInfo;
                           if (subtitles)
                               info["MediaSources"][0]["Container"] = "mkv";
                           // A reference into info, so the tracks added through it land in the
                           // first media source. They change only what the server reports, not the
                           // movie file it serves.
                           auto &streams = info["MediaSources"][0]["MediaStreams"];
                           streams.push_back({{"Index", 2}, {"Type", "Audio"}, {"Codec", "ac3"},
                                              {"DisplayTitle", "English 5.1 (AC3)"}, {"Channels", 6}});
                           streams.push_back({{"Index", 3}, {"Type", "Subtitle"}, {"Codec", "srt"},
                                              {"Language", "chi"}, {"DisplayTitle", "中文 (SRT)"}});
                           // Has no DisplayTitle, unlike the tracks before it, so the panel also
                           // has to show a track known only by language and codec.
                           streams.push_back({{"Index", 4}, {"Type", "Subtitle"}, {"Codec", "ass"},
                                              {"Language", "eng"}});
                           // Copied after the tracks were added and before the first source gets
                           // its name and size. The second version therefore lists the same tracks
                           // but keeps the size it had.
                           auto second = info["MediaSources"][0];
                           second["Id"] = "src2";
                           second["Name"] = "720p";
                           info["MediaSources"][0]["Name"] = "1080p";
                           // 2147483648 bytes is 2 GiB, one more than a signed 32-bit integer can
                           // hold.
                           info["MediaSources"][0]["Size"] = 2147483648LL;
                           // Appended last, because growing the array may move its elements while
                           // streams still refers into the first one.
                           info["MediaSources"].push_back(second);
                           return noxa::test::FakeResponse::json(info);
                       });
    // The Matroska file goes with the "mkv" container reported above. Both choices have to follow
    // the same flag, or the reported container would not fit the file.
    if (subtitles)
        harness.server->serveFile(QStringLiteral("/Videos/%1/stream").arg(itemId), noxa::testing::testMediaFile(),
                                  "video/x-matroska");
    else
        harness.server->serveFile(QStringLiteral("/Videos/%1/stream").arg(itemId), noxa::test::makeTestMovie(60));

    // Positions are in ticks of 100 ns, 10,000,000 to the second, so 12 s becomes 120,000,000. The
    // cast comes before the multiplication because a 32-bit int would overflow from 215 s on.
    noxa::PlayerPage::Params params = harness.params(qint64(startSeconds) * 10000000);
    // The id is held both in the params and in the item, as is the series id below. Both places
    // need the same value, and it must match the routes registered above.
    params.itemId = itemId;
    params.item.id = itemId;
    params.item.name = QStringLiteral("The Long Way Home");
    params.item.seriesName = QStringLiteral("Stand-in Show");
    params.item.parentIndexNumber = 1;
    params.item.indexNumber = 2;
    params.seriesId = QStringLiteral("series-1");
    params.item.seriesId = params.seriesId;
    noxa::PlayerPage::Services services = harness.services();
    services.isTvMode = [tv] { return tv; };
    auto *page = noxa::PlayerLauncher::open(harness.navigator, params, std::move(services));
    if (!page)
        return 1;
    QObject::connect(page, &QObject::destroyed, &app, [] { std::cout << "player closed\n"; });
    std::cout << "stand-in server at " << harness.server->baseUrl().toStdString() << "\n";

    if (!panel.isEmpty() || !grab.isEmpty()) {
        // With the page as context object, the callback is dropped if the player is closed within
        // the 6 s. The timers started inside it are tied to the page in the same way.
        QTimer::singleShot(6000, page, [&, page] {
            auto *root = harness.view->rootObject();
            // The pointer at the bottom edge brings the controls up.
            page->mouseHover(harness.view->height() - 5, harness.view->height());
            auto *panels = page->panels();
            if (panel == QLatin1String("playlist"))
                panels->showPlaylistPanel();
            else if (panel == QLatin1String("audio"))
                panels->showAudioTrackPanel();
            else if (panel == QLatin1String("subtitle") || panel == QLatin1String("style")) {
                // "style" is the second tab of the subtitle panel, so the panel is opened first
                // and then switched.
                panels->showSubtitlePanel();
                if (panel == QLatin1String("style"))
                    panels->setSubtitleTab(1);
            } else if (panel == QLatin1String("info"))
                page->showInfo();
            else if (panel == QLatin1String("settings"))
                page->showSettings();
            else if (panel == QLatin1String("speed") || panel == QLatin1String("volume")) {
                auto *button = findItem(root, panel == QLatin1String("speed") ? QStringLiteral("speedButton")
                                                                               : QStringLiteral("volumeButton"));
                // The panel is placed at the button's top left corner in the scene. If the button
                // is missing or hidden, a point near the lower right corner is used: in a 1280x720
                // window that is (1200, 620).
                const QPointF p = button && button->isVisible() ? button->mapToScene({0, 0})
                                                                : QPointF(harness.view->width() - 80,
                                                                          harness.view->height() - 100);
                if (panel == QLatin1String("speed"))
                    panels->showPlaybackSpeedPanel(p.x(), p.y());
                else
                    panels->showVolumePanel(p.x(), p.y());
            } else if (panel == QLatin1String("menu")) {
                // Looked up as a plain QObject because a Qt Quick Controls popup is not a
                // QQuickItem, so findItem() would not return it.
                if (auto *menu = root->findChild<QObject *>(QStringLiteral("overflowMenuPopup")))
                    QMetaObject::invokeMethod(menu, "open");
            } else if (panel == QLatin1String("danmaku")) {
                page->showDanmakuPanel();
                // Gives the panel 300 ms to be created. Its state object is then read from the
                // "panel" property, and without it the tab and search options have no effect.
                QTimer::singleShot(300, page, [&] {
                    auto *settings = harness.view->contentItem()->findChild<QQuickItem *>(QStringLiteral("danmakuPlayerSettings"));
                    QObject *state = settings ? settings->property("panel").value<QObject *>() : nullptr;
                    if (!state)
                        return;
                    if (!tab.isEmpty())
                        state->setProperty("selectedTab", tab.toInt());
                    if (!search.isEmpty()) {
                        // The query is stored first because the search call takes no arguments.
                        state->setProperty("query", search);
                        QMetaObject::invokeMethod(state, "search");
                    }
                });
            } else if (panel == QLatin1String("prompt")) {
                page->state()->playback()->setHoverPosition(std::chrono::seconds(30));
            }
            if (panel == QLatin1String("hover")) {
                page->hoverAt(25000);
            }
            // Counted from the opening of the panel, so the default picture comes about 7.5 s
            // after launch. With the danmaku panel, a value under 300 would take it before the tab
            // and search are applied.
            if (!grab.isEmpty())
                QTimer::singleShot(grabAfter.isEmpty() ? 1500 : grabAfter.toInt(), page, [&, page] {
                    // Brings the controls up again for a picture without a panel, since time has
                    // passed since the first hover.
                    if (panel.isEmpty() || panel == QLatin1String("hover"))
                        page->mouseHover(harness.view->height() - 5, harness.view->height());
                    harness.view->grabWindow().save(grab);
                    std::cout << "saved " << grab.toStdString() << "\n";
                    app.quit();
                });
        });
    }
    // 0 keeps the player running until it is closed. The seconds count from here, not from the
    // panel, so with --grab a value of 7 or less quits before the default picture is taken.
    if (quitAfter > 0)
        QTimer::singleShot(quitAfter * 1000, &app, &QGuiApplication::quit);
    return app.exec();
}
