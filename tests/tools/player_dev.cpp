// Developer entry, not part of the product: opens the player on an item of a
// stand-in Emby server that serves a real movie made with ffmpeg, so the player
// can be seen (and screenshotted) before the detail pages exist.
//
//   noxa_player_dev [start-seconds] [quit-after-seconds] [subtitles]
//
// With "subtitles" it plays a short file with an English subtitle track.

#include "core/logging/app_logger.h"
#include "features/player/player_page.h"
#include "support/player_harness.h"
#include "support/test_media.h"

#include <QGuiApplication>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QTimer>

#include <QtQml/qqmlextensionplugin.h>

#include <iostream>

Q_IMPORT_QML_PLUGIN(NoxaPlugin)

int main(int argc, char **argv) {
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    QGuiApplication app(argc, argv);
    noxa::AppLogger::init();
    const QStringList args = app.arguments();
    const int startSeconds = args.value(1, QStringLiteral("12")).toInt();
    const int quitAfter = args.value(2, QStringLiteral("0")).toInt();

    noxa::test::PlayerHarness harness(60);
    if (!harness.ready()) {
        std::cerr << "ffmpeg could not make the movie\n";
        return 1;
    }
    if (args.value(3) == QLatin1String("subtitles")) {
        const QString media = noxa::testing::testMediaFile();
        harness.server->serveFile(QStringLiteral("/Videos/item1/stream"), media, "video/x-matroska");
        harness.playbackInfo["MediaSources"][0]["Container"] = "mkv";
        harness.playbackInfo["MediaSources"][0]["MediaStreams"].push_back(
            {{"Index", 3}, {"Type", "Subtitle"}, {"Codec", "subrip"}, {"Language", "eng"}, {"IsDefault", true}});
    }
    harness.view->setTitle(QStringLiteral("Noxa player (developer entry)"));
    auto *page = harness.open(qint64(startSeconds) * 10000000);
    if (!page)
        return 1;
    QObject::connect(page, &QObject::destroyed, &app, [] { std::cout << "player closed\n"; });
    if (quitAfter > 0)
        QTimer::singleShot(quitAfter * 1000, &app, &QGuiApplication::quit);
    std::cout << "stand-in server at " << harness.server->baseUrl().toStdString() << "\n";
    return app.exec();
}
