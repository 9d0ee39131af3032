/*
 * Creates the shared player state on first use and resets its parts together.
 */
#include "features/player/player_state.h"

namespace noxa {

PlayerStateScope &PlayerStateScope::instance() {
    // Never deleted, so its destructor does not run at exit.
    static auto *scope = new PlayerStateScope;
    return *scope;
}

void PlayerStateScope::resetAll() {
    m_playback.reset();
    m_track.reset();
    m_session.reset();
    m_error.reset();
    m_controls.reset();
    m_ui.reset();
}

} // namespace noxa
