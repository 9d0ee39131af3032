#pragma once

#include "features/player/player_page.h"

#include <QObject>
#include <QPointer>

#include <functional>

namespace noxa {

// The one call every play button uses: builds a player page for the item and
// pushes it on the navigator's own player route (the page below stays drawn).
// The page asks to close through the navigator; when its view goes, the page
// is disposed and its engine released.
class PlayerLauncher {
public:
    static constexpr const char *kPageUrl = "qrc:/qt/qml/Noxa/PlayerPage.qml";

    // `navigator` is the app's Navigator (a StackView with pushPage/popPage).
    static PlayerPage *open(QObject *navigator, PlayerPage::Params params, PlayerPage::Services services);

    // Runs `done` once, in `context`, when the player that `player` began is
    // over: the page closed, or the page of each episode that followed it did.
    // What is not a player page (a test's stand-in) is over when destroyed.
    static void whenClosed(QObject *player, QObject *context, std::function<void()> done);
};

} // namespace noxa
