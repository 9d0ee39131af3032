#include "features/player/fullscreen_manager.h"

#include "support/app_fixture.h"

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
