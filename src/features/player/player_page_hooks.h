#pragma once

#include <functional>

namespace noxa {

// What every player controller gets from its page instead of the page itself:
// whether the page is being left (its disposal has begun) and whether it is
// still in the view tree. Events, timers and late results re-test both and
// are dropped once the page is on its way out.
struct PageHooks {
    std::function<bool()> isLeaving = [] { return false; };
    std::function<bool()> isMounted = [] { return true; };

    bool gone() const { return isLeaving() || !isMounted(); }
};

} // namespace noxa
