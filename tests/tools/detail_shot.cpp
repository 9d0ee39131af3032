// Shows the detail or person page on the stand-in server in a window of the
// given size and saves a picture of it, for looking at the page by eye.
//
//   xvfb-run -a build/tests/noxa_detail_shot <item-id|person:ID> <width> <height> <out.png> [lang] [tv]
//
// NOXA_SHOT_SCROLL=<px> scrolls the page down that far before the picture.
// NOXA_SHOT_WAIT_MS=<ms> waits that long before it (3500 by default).
// NOXA_SHOT_FOCUS=<objectName> gives that item the focus first (in TV mode it
// shows its focus mark).

#include "core/api/emby_api.h"
#include "shared/scope/app_scope.h"
#include "core/providers/layout_mode_provider.h"
#include "core/providers/locale_provider.h"
#include "core/tv/tv_focus.h"
#include "core/utils/responsive_utils.h"
#include "modules/server/providers/user_provider.h"

#include "support/app_fixture.h"
#include "support/emby_fixtures.h"
#include "support/fake_emby_server.h"

#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTimer>

#include <functional>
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
    if (argc > 6) {
        ResponsiveUtils::setCurrentLayoutMode(QStringLiteral("tv"));
        fixture.scope->layoutMode()->setMode(QStringLiteral("tv"));
        TvFocus::instance().setEnabled(true);
    }

    QQuickView view;
    fixture.scope->attachEngine(view.engine());
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.resize(atoi(argv[2]), atoi(argv[3]));
    const bool person = target.startsWith(QLatin1String("person:"));
    view.setInitialProperties(person ? QVariantMap{{"personId", target.mid(7)}} : QVariantMap{{"itemId", target}});
    view.setSource(QUrl(person ? QStringLiteral("qrc:/qt/qml/Noxa/PersonPage.qml")
                               : QStringLiteral("qrc:/qt/qml/Noxa/DetailPage.qml")));
    view.show();
    const int scroll = qEnvironmentVariableIntValue("NOXA_SHOT_SCROLL");
    // A loaded machine needs longer: NOXA_SHOT_WAIT_MS (default 3500).
    const int wait = qEnvironmentVariableIsSet("NOXA_SHOT_WAIT_MS") ? qEnvironmentVariableIntValue("NOXA_SHOT_WAIT_MS") : 3500;
    QTimer::singleShot(std::max(0, wait - 1000), &app, [&] {
        if (scroll <= 0)
            return;
        // The page's scrolling list: the largest Flickable in the window.
        QQuickItem *best = nullptr;
        std::function<void(QQuickItem *)> walk = [&](QQuickItem *it) {
            if (it->inherits("QQuickFlickable") && it->isVisible() &&
                (!best || it->height() * it->width() > best->height() * best->width()))
                best = it;
            for (QQuickItem *c : it->childItems())
                walk(c);
        };
        walk(view.contentItem());
        if (best)
            best->setProperty("contentY", scroll);
    });
    const QString focusName = qEnvironmentVariable("NOXA_SHOT_FOCUS");
    QTimer::singleShot(std::max(0, wait - 800), &app, [&] {
        if (focusName.isEmpty())
            return;
        std::function<QQuickItem *(QQuickItem *)> find = [&](QQuickItem *it) -> QQuickItem * {
            if (it->objectName() == focusName)
                return it;
            for (QQuickItem *c : it->childItems())
                if (QQuickItem *hit = find(c))
                    return hit;
            return nullptr;
        };
        if (QQuickItem *target = find(view.contentItem()))
            target->forceActiveFocus();
        else
            std::cerr << "no item named " << focusName.toStdString() << std::endl;
    });
    QTimer::singleShot(wait, &app, [&] {
        view.grabWindow().save(out);
        app.quit();
    });
    return app.exec();
}
