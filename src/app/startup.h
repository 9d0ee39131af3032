#pragma once

namespace noxa {

// Brings the program up in its fixed order and runs the event loop.
int runApplication(int argc, char *argv[]);

} // namespace noxa
