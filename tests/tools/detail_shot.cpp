// Shows the detail or person page on the stand-in server in a window of the
// given size and saves a picture of it, for looking at the page by eye.
//
//   xvfb-run -a build/tests/noxa_detail_shot <item-id|person:ID> <width> <height> <out.png> [lang] [tv]

#include "core/api/emby_api.h"
#include "core/providers/app_scope.h"
#include "core/providers/layout_mode_provider.h"
#include "core/providers/locale_provider.h"
#include "modules/server/providers/user_provider.h"

#include "support/app_fixture.h"
#include "support/emby_fixtures.h"
#include "support/fake_emby_server.h"

#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTimer>

#include <iostream>

using namespace noxa;
using namespace noxa::test;

int main(int argc, char **argv) {
    QGuiApplication app(argc, argv);
    if (argc < 5) {
        std::cerr << "usage: noxa_detail_shot <item-id|person:ID> <width> <height> <out.png> [lang] [tv]" << std::endl;
        return 2;
    }
    const QString target = QString::fromLocal8Bit(argv[1]);
    const QString out = QString::fromLocal8Bit(argv[4]);

    FakeEmbyServer server;
    server.installFixtures();
    ScopeFixture fixture;
    fixture.makeScope();
    EmbyApi *api = fixture.scope->embyApi();
    api->updateServerUrl(server.baseUrl());
    api->accessToken = QString::fromLatin1(fixtures::kToken);
    api->userId = QString::fromLatin1(fixtures::kUserId);
    fixture.scope->user()->setLoggedIn(true);
    if (argc > 5)
        fixture.scope->locale()->setLocaleByCode(QString::fromLocal8Bit(argv[5]));
    if (argc > 6)
        fixture.scope->layoutMode()->setMode(QStringLiteral("tv"));

    QQuickView view;
    fixture.scope->attachEngine(view.engine());
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.resize(atoi(argv[2]), atoi(argv[3]));
    const bool person = target.startsWith(QLatin1String("person:"));
    view.setInitialProperties(person ? QVariantMap{{"personId", target.mid(7)}} : QVariantMap{{"itemId", target}});
    view.setSource(QUrl(person ? QStringLiteral("qrc:/qt/qml/Noxa/PersonPage.qml")
                               : QStringLiteral("qrc:/qt/qml/Noxa/DetailPage.qml")));
    view.show();
    QTimer::singleShot(3000, &app, [&] {
        view.grabWindow().save(out);
        app.quit();
    });
    return app.exec();
}
