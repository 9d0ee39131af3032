#pragma once

#include "core/api/emby_api.h"
#include "core/providers/layout_mode_provider.h"
#include "core/theme/app_theme.h"
#include "core/tv/active_input.h"
#include "core/tv/tv_focus.h"
#include "core/utils/responsive_utils.h"
#include "features/home/hero_carousel.h"
#include "core/providers/locale_provider.h"
#include "shared/scope/app_scope.h"
#include "modules/server/providers/user_provider.h"
#include "shared/widgets/app_navigation.h"

#include "support/app_fixture.h"
#include "support/quick_items.h"
#include "support/emby_fixtures.h"
#include "support/fake_emby_server.h"
#include "support/wait_until.h"

#include <gtest/gtest.h>

#include <QQuickWindow>
#include <QSignalSpy>

namespace noxa::test {

// A root scope whose client is signed in to the stand-in server as alice.
class HomeScopeTest : public ::testing::Test {
protected:
    void SetUp() override {
        server.installFixtures();
        fixture.makeScope();
        // The new scope's check for a saved sign-in ends first (it finds none).
        settles([&] { return !fixture.scope->user()->isLoading(); });
        signIn();
    }
    void signIn(const QString &userId = QString::fromLatin1(fixtures::kUserId)) {
        EmbyApi *api = fixture.scope->embyApi();
        api->updateServerUrl(server.baseUrl());
        api->accessToken = QString::fromLatin1(fixtures::kToken);
        api->userId = userId;
        fixture.scope->user()->setLoggedIn(true);
    }
    void signOut() {
        fixture.scope->embyApi()->accessToken.reset();
        fixture.scope->embyApi()->userId.reset();
    }
    // The TV form, silent, before a test's window opens; leaveTvWindow ends it.
    void enterTvWindow() {
        silenceTvSounds();
        // The remote in hand: what a test before did with the mouse is past.
        ActiveInput::instance().setLast(ActiveInput::Input::Keys);
        ResponsiveUtils::setCurrentLayoutMode(QStringLiteral("tv"));
        scope()->layoutMode()->setMode(QStringLiteral("tv"));
    }
    // Back to the desktop form after a test in a window of its own: the
    // navigator, the layout, the theme and the remote are process-wide.
    void leaveTvWindow() {
        AppNavigation::instance()->setNavigator(nullptr);
        ResponsiveUtils::setCurrentLayoutMode(QStringLiteral("auto"));
        scope()->layoutMode()->setMode(QStringLiteral("auto"));
        AppTheme::instance()->setTvMode(false);
        TvFocus::instance().setEnabled(false);
    }
    EmbyApi *api() { return fixture.scope->embyApi(); }
    AppScope *scope() { return fixture.scope.get(); }
    static bool settles(const std::function<bool()> &done, int ms = 30000) { return noxa::testing::waitUntil(done, ms); }

    FakeEmbyServer server;
    ScopeFixture fixture;
};

// English while it lives and again when it goes: the text tables are the
// process's, so a test that changes the language must not leave it changed.
class EnglishTexts {
public:
    explicit EnglishTexts(AppScope *scope) : m_scope(scope) { m_scope->locale()->setLocaleByCode(QStringLiteral("en")); }
    ~EnglishTexts() { m_scope->locale()->setLocaleByCode(QStringLiteral("en")); }
    EnglishTexts(const EnglishTexts &) = delete;
    EnglishTexts &operator=(const EnglishTexts &) = delete;

private:
    AppScope *m_scope;
};

// An item record with the fields the home rules read.
inline MediaItem item(QString id, QString type = QStringLiteral("Movie")) {
    MediaItem m;
    m.id = std::move(id);
    m.name = m.id;
    m.type = std::move(type);
    return m;
}

// The keys (or the remote) on the hero's "View Details" in `window`: the
// carousel moves on by its own timer, and what `faultsOf` finds wrong with the
// button at any frame until the next item's title has risen into place.
inline QString heroButtonFaultThroughTheNextItem(QQuickWindow *window,
                                                 const std::function<QStringList(QQuickItem *)> &faultsOf) {
    QQuickItem *section = findItem(window->contentItem(), QStringLiteral("homeHeroSection"));
    QQuickItem *button = findItem(section, QStringLiteral("heroDetailButton"));
    QQuickItem *title = findItem(section, QStringLiteral("homeHeroTitle"));
    auto *carousel = section ? section->property("carousel").value<HeroCarouselNotifier *>() : nullptr;
    if (!button || !title || !carousel)
        return QStringLiteral("no hero");
    QSignalSpy moved(carousel, &HeroCarouselNotifier::currentIndexChanged);
    if (!moved.wait(30000))
        return QStringLiteral("the carousel does not move on");
    bool titleHid = false;
    return firstFaultUntil(
        window, [&] { return faultsOf(button); },
        [&] {
            titleHid = titleHid || title->opacity() < 0.05;
            return titleHid && title->opacity() > 0.99;
        },
        15000);
}

} // namespace noxa::test
