#pragma once

#include "features/player/player_page.h"

#include <QObject>
#include <QPointer>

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
};

} // namespace noxa
