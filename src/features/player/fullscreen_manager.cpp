/*
 * Switches a window between full screen and normal and mirrors the result into the scope's flag
 * when a scope is given; a null window leaves the flag alone too.
 */
#include "features/player/fullscreen_manager.h"

#include "shared/scope/app_scope.h"

#include <QWindow>

namespace noxa {

void FullscreenManager::enterFullscreen(QWindow *window, AppScope *scope) {
    if (!window)
        return;
    window->showFullScreen();
    if (scope)
        scope->setFullscreen(true);
}

void FullscreenManager::exitFullscreen(QWindow *window, AppScope *scope) {
    if (!window)
        return;
    window->showNormal();
    if (scope)
        scope->setFullscreen(false);
}

// isFullscreen is the caller's view of the current state; the window itself is not asked.
void FullscreenManager::toggleFullscreen(QWindow *window, AppScope *scope, bool isFullscreen) {
    if (isFullscreen)
        exitFullscreen(window, scope);
    else
        enterFullscreen(window, scope);
}

void FullscreenManager::exitFullscreenSync(QWindow *window) {
    if (window)
        window->showNormal();
}

} // namespace noxa
