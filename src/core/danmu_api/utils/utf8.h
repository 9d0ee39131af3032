#pragma once

#include <cstddef>

namespace noxa {

// Strict UTF-8 check: no overlong forms, no surrogates, nothing above U+10FFFF,
// no truncated sequences.
bool isValidUtf8(const unsigned char *data, std::size_t size);

} // namespace noxa
