#pragma once

#include <QString>

namespace noxa {

// The address trimmed, with an "http://" or "https://" typed in any case
// written in lower case: libmpv and the event socket know the schemes in
// lower case only. Anything else is left as it is.
QString withLowerCaseScheme(const QString &address);

} // namespace noxa
