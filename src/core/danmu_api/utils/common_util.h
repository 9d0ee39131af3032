#pragma once

#include <QString>

namespace noxa {

// Fuzzy title comparison of the automatic matcher: equal or containing after
// lower-casing and trimming, or after removing season marks and white space,
// or at least 80 % of the query's characters equal position by position.
bool titleMatches(const QString &candidate, const QString &query);

// A white-space class that also takes the no-break and ideographic spaces,
// for patterns over titles in any script.
inline constexpr const char *kTitleSpace = "[\\s\\x{00A0}\\x{3000}]";

} // namespace noxa
