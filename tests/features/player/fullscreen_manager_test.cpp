#include "features/player/fullscreen_manager.h"
#include "core/shortcuts/app_shortcut_manager.h"
#include "features/player/player_app_services.h"

#include "support/app_fixture.h"

#include <QQuickWindow>
#include <QWindow>

#include <gtest/gtest.h>

using namespace noxa;

TEST(FullscreenManager, TogglesTheWindowAndTheFlagTogether) {
    test::ScopeFixture fixture;
    fixture.makeScope();
    AppScope *scope = fixture.scope.get();
    QWindow window;
    window.resize(200, 100);
    window.show();
    FullscreenManager::toggleFullscreen(&window, scope, false);
    EXPECT_EQ(window.windowState() & Qt::WindowFullScreen, Qt::WindowFullScreen);
    EXPECT_TRUE(scope->fullscreen());
    FullscreenManager::toggleFullscreen(&window, scope, true);
    EXPECT_FALSE(window.windowState() & Qt::WindowFullScreen);
    EXPECT_FALSE(scope->fullscreen());

    // Leaving on disposal does not touch the flag (the header corrects it later).
    FullscreenManager::enterFullscreen(&window, scope);
    FullscreenManager::exitFullscreenSync(&window);
    EXPECT_FALSE(window.windowState() & Qt::WindowFullScreen);
    EXPECT_TRUE(scope->fullscreen());
}

// F11 in the player goes through the window handler, which keeps its own
// record; the program-wide flag still follows the window, so the player's own
// full-screen key flips what the user sees on its first press.
TEST(FullscreenManager, FlagFollowsTheWindowSoThePlayersKeyTogglesAtOnce) {
    WindowFullscreenHandler::resetForTesting();
    test::ScopeFixture fixture;
    fixture.makeScope();
    AppScope *scope = fixture.scope.get();
    QQuickWindow window;
    window.resize(200, 100);
    window.show();
    scope->followWindow(&window);
    const PlayerPage::Services services = playerAppServices(scope, nullptr, &window);

    services.toggleWindowFullscreen();
    ASSERT_EQ(window.windowState() & Qt::WindowFullScreen, Qt::WindowFullScreen);
    EXPECT_TRUE(services.isFullscreen());
    services.setFullscreen(!services.isFullscreen()); // what the player's key does
    EXPECT_FALSE(window.windowState() & Qt::WindowFullScreen);
    EXPECT_FALSE(scope->fullscreen());

    // Changed by something else entirely (the window manager).
    window.showFullScreen();
    EXPECT_TRUE(scope->fullscreen());
    window.showNormal();
    EXPECT_FALSE(scope->fullscreen());
}
