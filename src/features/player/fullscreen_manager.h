#pragma once

class QWindow;

namespace noxa {

class AppScope;

// Puts the window into or out of full screen and keeps the program-wide flag
// (`AppScope::fullscreen`) in step. The flag changes only after the window did.
class FullscreenManager {
public:
    FullscreenManager() = delete;

    static void enterFullscreen(QWindow *window, AppScope *scope);
    static void exitFullscreen(QWindow *window, AppScope *scope);
    static void toggleFullscreen(QWindow *window, AppScope *scope, bool isFullscreen);
    // Leaves full screen without touching the flag (the page being disposed).
    static void exitFullscreenSync(QWindow *window);
};

} // namespace noxa
