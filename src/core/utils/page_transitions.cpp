/*
 * Gives each route its timing: all share one default except the player, which is non-opaque and
 * enters slower.
 */
#include "core/utils/page_transitions.h"

namespace noxa {

PageTransitions::Timing PageTransitions::timing(Route route) {
    switch (route) {
    case Player: return {false, kPlayerEnterMs, kDefaultMs};
    case Standard:
    case FadeThrough:
    case SharedAxis: break;
    }
    return {true, kDefaultMs, kDefaultMs};
}

} // namespace noxa
