#pragma once

#include <QString>

namespace noxa {

// libmpv refuses to run unless numbers are formatted the C way. Call on the
// main thread before any engine handle is made (setlocale is process-wide).
void prepareMediaEngineLocale();

// Proves at start-up that the media engine loads and initialises: creates a
// libmpv handle, initialises it and destroys it again. Safe on any thread once
// the locale is prepared. Throws std::runtime_error when the engine cannot
// start; returns the engine's name for the start-up log.
QString probeMediaEngine();

// The engine's own version text ("mpv 0.35.1"), read once from a short-lived
// handle; "libmpv" with its client API version when the engine will not say.
QString mediaEngineVersion();

} // namespace noxa
