#pragma once

#include "features/player/player_page.h"

#include <QQuickView>

#include <functional>
#include <memory>

class QQmlEngine;

namespace noxa {
class AppScope;
}

namespace noxa::test {

// The whole program's root (Main.qml) over `scope`, shown in a window of
// `size`; none (the test has failed) when it does not load or show.
// `prepare` sees the engine before the root loads (e.g. to give it the
// program's artwork cache).
std::unique_ptr<QQuickView> openProgramWindow(AppScope *scope, QSize size,
                                              const std::function<void(QQmlEngine &)> &prepare = {});

// The program's navigator shown in a window of `size`, over one plain page.
std::unique_ptr<QQuickView> openNavigator(QSize size, QObject *&navigator);

// The program's navigator in a window of its own, over one plain page: what a
// page needs to open the real player through the real launcher.
struct NavigatorWindow {
    NavigatorWindow();
    ~NavigatorWindow();

    // The player page on top of the navigator, if the top page is a player.
    PlayerPage *player() const;
    int depth() const;

    std::unique_ptr<QQuickView> view;
    QObject *navigator = nullptr;
};

} // namespace noxa::test
