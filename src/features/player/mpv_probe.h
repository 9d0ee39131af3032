#pragma once

#include <QString>

namespace noxa {

// Proves at start-up that the media engine loads and initialises: creates a
// libmpv handle with the C numeric locale it requires, initialises it and
// destroys it again. Throws std::runtime_error when the engine cannot start.
// Returns the engine's name for the start-up log.
QString probeMediaEngine();

} // namespace noxa
