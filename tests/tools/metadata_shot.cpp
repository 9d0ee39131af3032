// Shows one metadata dialog over the detail page on the stand-in server in a
// window of the given size and saves a picture of it, for looking at the
// dialogs by eye.
//
//   xvfb-run -a build/tests/noxa_metadata_shot <edit|identify|refresh|images|remote|card-menu> <item-id>
//       <width> <height> <out.png> [lang] [tv]
// "identify" runs a search first; "remote" opens the poster search.

#include "core/api/emby_api.h"
#include "shared/scope/app_scope.h"
#include "core/providers/layout_mode_provider.h"
#include "core/providers/locale_provider.h"
#include "modules/server/providers/user_provider.h"

#include "support/app_fixture.h"
#include "support/emby_fixtures.h"
#include "support/drawn_artwork.h"
#include "support/fake_emby_server.h"

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTimer>

#include <iostream>

using namespace noxa;
using namespace noxa::test;

// Starts a fake Emby server and an app scope signed in to it, loads the detail page for one item,
// then brings up the dialog or menu named by the first argument and saves the window as a picture.
// No step waits for a signal from the page. Single-shot timers space them out instead: opening at
// 1.5 s, the identify search at 3 s and the picture at 8 s unless the environment gives another
// delay. The timer callbacks refer to locals of main, which stay alive because main sits in exec()
// while they run.
int main(int argc, char **argv) {
    QGuiApplication app(argc, argv);
    // QGuiApplication has already taken Qt's own options, such as -platform, out of argc and argv,
    // so this counts just the tool's arguments. Six means the program name plus five, the last
    // being the picture path in argv[5].
    if (argc < 6) {
        std::cerr << "usage: noxa_metadata_shot <edit|identify|refresh|images|remote|card-menu> <item-id> <width> "
                     "<height> <out.png> [lang] [tv]"
                  << std::endl;
        return 2;
    }
    const QString which = QString::fromLocal8Bit(argv[1]);
    const QString itemId = QString::fromLocal8Bit(argv[2]);
    const QString out = QString::fromLocal8Bit(argv[5]);

    FakeEmbyServer server;
    server.installFixtures();
    // Draws a picture from the path itself, so each item and image type can look different.
    // "/Items/m1/Images/Primary" splits into Items, m1, Images, Primary, so part 1 is the item id
    // and part 3 the type. value() gives an empty string for a part that isn't there.
    const auto image = [](const RecordedRequest &r) {
        const QStringList parts = r.apiPath().split(QLatin1Char('/'), Qt::SkipEmptyParts);
        return FakeResponse::bytes(drawnArtwork(parts.value(1), parts.value(3)), "image/png");
    };
    server.on("GET", QStringLiteral("/Items/*/Images/*"), image);
    // The longer pattern takes paths with one more segment after the type, which the handler
    // ignores.
    server.on("GET", QStringLiteral("/Items/*/Images/*/*"), image);
    server.on("GET", QStringLiteral("/RemoteArt/*"), [](const RecordedRequest &r) {
        // For "/RemoteArt/Poster-3.png" the last segment is cut at the first dot to "Poster-3",
        // and the text before the first dash, "Poster", goes in as the second argument.
        const QString name = r.apiPath().section(QLatin1Char('/'), -1).section(QLatin1Char('.'), 0, 0);
        return FakeResponse::bytes(drawnArtwork(name, name.section(QLatin1Char('-'), 0, 0)), "image/png");
    });
    ScopeFixture fixture;
    fixture.makeScope();
    EmbyApi *api = fixture.scope->embyApi();
    api->updateServerUrl(server.baseUrl());
    // No login request is made here. Token and user id are in place before setLoggedIn(true), so
    // whatever reacts to that flag can already use them.
    api->accessToken = QString::fromLatin1(fixtures::kToken);
    api->userId = QString::fromLatin1(fixtures::kUserId);
    fixture.scope->user()->setLoggedIn(true);
    if (argc > 6)
        fixture.scope->locale()->setLocaleByCode(QString::fromLocal8Bit(argv[6]));
    // Arguments count by position, so the TV layout can only be asked for after a language, and
    // any text in that place turns it on.
    if (argc > 7)
        fixture.scope->layoutMode()->setMode(QStringLiteral("tv"));

    // Declared after the fixture and the server, so it is destroyed before both: the page and its
    // engine go away while the scope they use still exists.
    QQuickView view;
    fixture.scope->attachEngine(view.engine());
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.resize(atoi(argv[3]), atoi(argv[4]));
    // Initial properties and the scope's hold on the engine have to come before setSource(), which
    // creates the root object and evaluates its first bindings.
    view.setInitialProperties(QVariantMap{{"itemId", itemId}});
    view.setSource(QUrl(QStringLiteral("qrc:/qt/qml/Noxa/DetailPage.qml")));
    view.show();

    const QHash<QString, QString> files{{"edit", "MetadataEditDialog"},       {"identify", "MetadataIdentifyDialog"},
                                        {"refresh", "MetadataRefreshDialog"}, {"images", "MetadataImageEditDialog"},
                                        {"remote", "MetadataRemoteImageDialog"}};
    // Shared by the timers below. It stays null in the save flow, which works through the page's
    // own buttons, and the 3 s step tests for that.
    QObject *dialog = nullptr;
    QTimer::singleShot(1500, &app, [&] {
        if (which == QLatin1String("save-flow")) {
            // As a user: the page's more button, "Edit Metadata", a new title, Save; the page
            // behind must show the new title.
            const auto find = [&view](const char *name) {
                // Searches from the window's content item rather than the page root, so items
                // outside the page can be found too. A name that isn't there gives null, which the
                // callers test.
                return view.contentItem()->findChild<QObject *>(QString::fromLatin1(name));
            };
            if (QObject *more = find("detailMoreButton"))
                QMetaObject::invokeMethod(more, "clicked");
            // These delays start when the 1.5 s callback runs, so the menu entry is clicked at
            // about 2.5 s and the form filled in at about 4.5 s, well before the default picture
            // at 8 s.
            QTimer::singleShot(1000, &app, [find] {
                if (QObject *entry = find("menuEditMetadata"))
                    QMetaObject::invokeMethod(entry, "clicked");
            });
            QTimer::singleShot(3000, &app, [find] {
                QObject *name = find("metadataNameField");
                QObject *content = find("metadataEditContent");
                QObject *save = find("metadataEditSave");
                std::cerr << "dialog " << (name && content && save ? "found" : "missing") << std::endl;
                if (!name || !content || !save)
                    return;
                name->setProperty("text", QStringLiteral("A renamed film"));
                // The text is set as a property, not typed, so the flag that marks the form as
                // changed is set by hand before Save.
                content->setProperty("edited", true);
                // "clicked" is a signal. Invoking it by name emits it, so the QML handlers run
                // without a mouse event.
                QMetaObject::invokeMethod(save, "clicked");
            });
            return;
        }
        if (which == QLatin1String("menu-edit") || which == QLatin1String("menu-images")) {
            // The item menu as a card opens it; its entry opens the dialog the way a user does.
            QQmlComponent c(view.engine(), QUrl(QStringLiteral("qrc:/qt/qml/Noxa/MediaContextMenu.qml")));
            dialog = c.createWithInitialProperties({{"parent", QVariant::fromValue(view.rootObject())},
                                                    {"itemId", itemId},
                                                    {"itemName", "Film number 3"},
                                                    {"itemType", "Movie"}});
            // Arguments of an untyped QML function are passed as QVariant, so plain int arguments
            // would not match the method.
            QMetaObject::invokeMethod(dialog, "openAt", Q_ARG(QVariant, 400), Q_ARG(QVariant, 200));
            QTimer::singleShot(1000, &app, [&, which] {
                const QString row = which == QLatin1String("menu-edit") ? "menuEditMetadata" : "menuEditImages";
                QObject *entry = dialog ? dialog->findChild<QObject *>(row) : nullptr;
                std::cerr << "entry " << row.toStdString() << (entry && entry->property("visible").toBool() ? " shown" : " hidden")
                          << std::endl;
                if (entry)
                    QMetaObject::invokeMethod(entry, "clicked");
            });
            return;
        }
        if (which == QLatin1String("card-menu")) {
            QQmlComponent c(view.engine(), QUrl(QStringLiteral("qrc:/qt/qml/Noxa/MetadataImageCardMenu.qml")));
            dialog = c.createWithInitialProperties({{"parent", QVariant::fromValue(view.rootObject())},
                                                    {"label", "Poster"},
                                                    {"icon", "photo_size_select_large"},
                                                    {"hasImage", true}});
            QMetaObject::invokeMethod(dialog, "openAt", Q_ARG(QVariant, 120), Q_ARG(QVariant, 80));
            return;
        }
        // A name that isn't in the table gives an empty file name. The component then fails to
        // load, creation returns null, and the check below prints the error and ends the program
        // with 1.
        QQmlComponent c(view.engine(), QUrl(QStringLiteral("qrc:/qt/qml/Noxa/%1.qml").arg(files.value(which))));
        QVariantMap props{{"parent", QVariant::fromValue(view.rootObject())}, {"itemId", itemId}};
        // The item type is read off the id: "ep-1-2" is an episode, and an id without the "ep-"
        // prefix counts as a movie.
        if (which == QLatin1String("images"))
            props.insert("itemType", itemId.startsWith("ep-") ? "Episode" : "Movie");
        else if (which == QLatin1String("remote"))
            props.insert({{"imageType", "Primary"}, {"typeLabel", "Poster"},
                          {"providers", QStringList{"TheMovieDb", "FanArt"}}});
        else
            props.insert({{"itemName", "Film number 3 — 第3部"}, {"productionYear", "1983"}});
        dialog = c.createWithInitialProperties(props);
        if (!dialog) {
            std::cerr << c.errorString().toStdString() << std::endl;
            app.exit(1);
            return;
        }
        QMetaObject::invokeMethod(dialog, "open");
    });
    QTimer::singleShot(3000, &app, [&] {
        // Comes 1.5 s after the dialog was opened, which gives it time to build its search button.
        if (which == QLatin1String("identify") && dialog) {
            if (QObject *button = dialog->findChild<QObject *>(QStringLiteral("identifySearchButton")))
                QMetaObject::invokeMethod(button, "clicked");
        }
    });
    // An unset or non-numeric variable reads as 0 and falls back to 8000 ms. A delay under 3000
    // takes the picture before the identify search has been started.
    QTimer::singleShot(qEnvironmentVariableIntValue("NOXA_SHOT_DELAY_MS") > 0 ? qEnvironmentVariableIntValue("NOXA_SHOT_DELAY_MS") : 8000, &app, [&] {
        view.grabWindow().save(out);
        app.quit();
    });
    return app.exec();
}
