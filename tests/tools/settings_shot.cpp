// Shows the settings page on the stand-in server and saves a picture of every
// category, for looking at the pages by eye: the desktop form (one picture per
// category, scrolled to the top and once more half-way), the narrow form (the
// list and each page), the TV form (the list and each page), the shortcut
// capture dialog after real key events, and the switch of layout and language
// through the display page's own model.
//
//   xvfb-run -a -s "-screen 0 1920x1200x24" build/tests/noxa_settings_shot <out-dir> [lang]

#include "core/api/emby_api.h"
#include "shared/scope/app_scope.h"
#include "core/providers/layout_mode_provider.h"
#include "core/providers/locale_provider.h"
#include "core/settings/danmaku_settings.h"
#include "core/settings/playback_settings.h"
#include "core/settings/subtitle_settings.h"
#include "core/tv/tv_focus.h"
#include "core/utils/responsive_utils.h"
#include "modules/server/models/server_config.h"
#include "modules/server/providers/server_providers.h"
#include "modules/server/providers/user_provider.h"

#include "support/app_fixture.h"
#include "support/coro_wait.h"
#include "support/emby_fixtures.h"
#include "support/fake_emby_server.h"
#include "support/quick_items.h"

#include <QDir>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>

#include <iostream>

using namespace noxa;
using namespace noxa::test;

namespace {

void settle(int ms = 900) { QTest::qWait(ms); }

void shoot(QQuickView &view, const QString &dir, const QString &name) {
    settle();
    view.grabWindow().save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
    std::cout << "saved " << name.toStdString() << std::endl;
}

void setLayout(AppScope *scope, const QString &mode) {
    ResponsiveUtils::setCurrentLayoutMode(mode);
    scope->layoutMode()->setMode(mode);
    // The window's root binds this to the layout mode; here it is set by hand.
    TvFocus::instance().setEnabled(scope->tvMode());
}

void scrollHalf(QQuickView &view) {
    // The visible scroll area of the page.
    std::function<QQuickItem *(QQuickItem *)> area = [&](QQuickItem *from) -> QQuickItem * {
        if (!from)
            return nullptr;
        if (from->objectName() == QLatin1String("settingsScrollArea") && from->isVisible())
            return from;
        for (QQuickItem *c : from->childItems())
            if (auto *hit = area(c))
                return hit;
        return nullptr;
    };
    if (QQuickItem *a = area(view.contentItem())) {
        const double max = a->property("contentHeight").toDouble() - a->height();
        a->setProperty("contentY", std::max(0.0, max / 2));
    }
}

} // namespace

int main(int argc, char **argv) {
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::cerr << "usage: noxa_settings_shot <out-dir> [lang]" << std::endl;
        return 2;
    }
    const QString dir = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(dir);
    const QString lang = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("en");

    FakeEmbyServer server;
    server.installFixtures();
    ScopeFixture fixture;
    fixture.makeScope();
    PlaybackSettingsStore::init(fixture.settings);
    SubtitleSettingsStore::init(fixture.settings);
    DanmakuSettings::setStore(fixture.settings);
    AppScope *scope = fixture.scope.get();
    const ServerConfig added = awaitTask(scope->serverConfigs()->addServer(ServerConfig::initial(server.baseUrl(), 7)));
    awaitTask(scope->activeServer()->setActiveServer(added.id));
    awaitTask(scope->server()->connectToServer(server.baseUrl()));
    awaitTask(scope->user()->login(QString::fromLatin1(fixtures::kUserName), QString::fromLatin1(fixtures::kPassword)));
    scope->locale()->setLocaleByCode(lang);

    QQuickView view;
    scope->attachEngine(view.engine());
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.resize(1280, 860);
    view.setSource(QUrl(QStringLiteral("qrc:/qt/qml/Noxa/SettingsPage.qml")));
    view.show();
    QQuickItem *page = view.rootObject();
    if (!page) {
        std::cerr << "the settings page did not load" << std::endl;
        return 1;
    }
    settle(2500);
    const QStringList ids = {"display", "homescreen", "playback", "external_player", "shortcuts",
                             "subtitles", "danmaku", "user", "about"};

    // Desktop form.
    for (int i = 0; i < ids.size(); ++i) {
        page->setProperty("selectedIndex", i);
        settle(1500);
        shoot(view, dir, QStringLiteral("desktop_%1_%2").arg(lang, ids[i]));
        scrollHalf(view);
        shoot(view, dir, QStringLiteral("desktop_%1_%2_more").arg(lang, ids[i]));
    }
    page->setProperty("filterText", QStringLiteral("  PLAY "));
    shoot(view, dir, QStringLiteral("desktop_%1_filter").arg(lang));
    page->setProperty("filterText", QString());

    // The shortcut capture dialog with real key events.
    page->setProperty("selectedIndex", 4);
    settle(1200);
    if (QQuickItem *shortcuts = findItem(view.contentItem(), QStringLiteral("shortcutSettingsPage"))) {
        QMetaObject::invokeMethod(shortcuts, "startCapture", Q_ARG(QVariant, 6));
        settle(600);
        QKeyEvent press(QEvent::KeyPress, Qt::Key_K, Qt::ControlModifier);
        QCoreApplication::sendEvent(&view, &press);
        shoot(view, dir, QStringLiteral("desktop_%1_shortcut_capture").arg(lang));
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(&view, &esc);
        settle(400);
    }

    // TV form, switched as the display page switches it.
    view.resize(1280, 860);
    setLayout(scope, QStringLiteral("tv"));
    shoot(view, dir, QStringLiteral("tv_%1_list").arg(lang));
    for (const QString &id : ids) {
        page->setProperty("tvSelection", id);
        settle(1500);
        shoot(view, dir, QStringLiteral("tv_%1_%2").arg(lang, id));
    }
    page->setProperty("tvSelection", QString());
    setLayout(scope, QStringLiteral("desktop"));
    page->setProperty("selectedIndex", 0);
    shoot(view, dir, QStringLiteral("desktop_%1_back_from_tv").arg(lang));
    // Narrow form: the list, then each page as the narrow home's tab shows it
    // (in the same window and engine).
    view.resize(420, 860);
    shoot(view, dir, QStringLiteral("narrow_%1_list").arg(lang));
    view.setSource(QUrl(QStringLiteral("qrc:/qt/qml/Noxa/SettingsContent.qml")));
    settle(1200);
    shoot(view, dir, QStringLiteral("narrow_%1_content_list").arg(lang));
    for (const QString &id : QStringList{"display", "homescreen", "playback", "subtitles", "danmaku", "user", "about"}) {
        view.rootObject()->setProperty("chosen", id);
        settle(1500);
        shoot(view, dir, QStringLiteral("narrow_%1_%2").arg(lang, id));
    }
    return 0;
}
