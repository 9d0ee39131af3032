#pragma once

#include <QString>

namespace noxa {

// libmpv refuses to run unless numbers are formatted the C way. Call on the
// main thread before any engine handle is made (setlocale is process-wide).
void prepareMediaEngineLocale();

// The check that the media engine works is made by the first engine the
// process starts (the first play), not at start-up: loading libmpv maps two
// hundred libraries that the login and home pages never use. The first call
// logs on "General" that the engine is initialised, or, with a `failure`
// text, that it could not start; later calls do nothing.
void noteMediaEngineStart(const QString &failure = {});

// Why no engine handle could be made: the library is missing or refused.
QString mediaEngineCreateFailure();

// The engine's own version text ("mpv 0.35.1"), read once from a short-lived
// handle; "libmpv" with its client API version when the engine will not say.
QString mediaEngineVersion();

} // namespace noxa
