#pragma once

#include "core/utils/cancel_token.h"

#include <chrono>

namespace noxa {

// Leaving the program ends the work it still has under way. Once the event
// loop stops, a coroutine suspended on a reply, on a retry's wait or on a
// secure-store job is never resumed: its frame and all it holds outlive the
// teardown, and the owners it would report to are gone. Every such wait also
// ends on `token()`: leaving cancels it once, each wait then ends as
// cancelled (a request fails with a cancellation, a delay is over), and work
// asked for afterwards is refused the same way at once. `settle` runs the
// event loop until the counted work has ended, before the state that work
// reports to is torn down.
class ProgramExit {
public:
    // Cancelled once the program begins to leave.
    static CancelToken token();
    static bool begun();
    // Cancels the token; later calls do nothing.
    static void begin();

    // Work that ends on the token and reports back through the event loop
    // (a request, a delay, a secure-store job): held while it lasts, so
    // `settle` knows what it waits for.
    class Work {
    public:
        Work();
        ~Work();
        Work(const Work &) = delete;
        Work &operator=(const Work &) = delete;
    };
    static int workUnderWay();

    // Begins leaving and runs the event loop until no Work is left (their
    // coroutines have resumed and gone on) or `limit` passed, then deletes
    // what was handed to deleteLater meanwhile. False when work remained,
    // which is logged.
    static bool settle(std::chrono::milliseconds limit = kSettleLimit);
    static constexpr std::chrono::milliseconds kSettleLimit{5000};

    // A test that leaves starts the next one afresh: a new, uncancelled token.
    static void resetForTesting();
};

} // namespace noxa
