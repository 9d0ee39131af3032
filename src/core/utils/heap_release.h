#pragma once

namespace noxa {

// Fixes the allocator's thresholds for a program that plays for hours (call
// once, first thing). glibc raises its threshold for mapping big blocks to
// the largest block freed so far (up to 32 MiB) and its trim threshold to
// twice that: after the first play, decoder and comment buffers of several
// megabytes came from the thread arenas, each of which then kept up to
// 64 MiB free and resident, and the program grew by about 12 MiB a play (up
// to 37) while the heap in use stood still. Fixed,
// blocks of 256 KiB and more are mapped and given back when freed, and an
// arena gives back its free top above 1 MiB.
void tuneHeapForLongSessions();

// Hands the allocator's free pages back to the system a moment after the
// call, off the user-interface thread. For the end of something big whose
// memory was spread over threads of its own (the player's engine, its
// decoders and comment threads): glibc keeps the free pages among what
// those threads freed in their arenas, resident, until it is trimmed (with
// the thresholds above only a little is left there; without them trimming
// alone did not stop the growth). Calls close together make one release.
// Callable from any thread; does nothing without glibc.
void releaseFreedHeapSoon();

// Releases done since the start (for tests).
int heapReleasesDone();

} // namespace noxa
