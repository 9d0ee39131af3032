#pragma once

#include <QString>

#include <cstddef>
#include <string_view>

namespace noxa {

// Strict UTF-8 check: no overlong forms, no surrogates, nothing above U+10FFFF,
// no truncated sequences.
bool isValidUtf8(const unsigned char *data, std::size_t size);

// Text already known to be strict UTF-8 (see isValidUtf8), decoded without
// checking it again; the result is allocated once, at its exact size. A
// leading byte order mark is dropped, as QString::fromUtf8 does.
QString fromCheckedUtf8(std::string_view text);
// The same, appended to `out`.
void appendCheckedUtf8(QString &out, std::string_view text);

} // namespace noxa
