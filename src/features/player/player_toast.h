#pragma once

#include <QString>

#include <functional>

namespace noxa {

// The kinds of toast the player raises; the shell's toast queue decides how
// each looks. The player hands its controllers a sink instead of the queue so
// they stay testable and never reach past the page that owns them. `Plain`
// carries the server's own words (its messages, its status): text and
// header, no icon.
enum class PlayerToastKind { Info, Success, Warning, Error, Plain };

using PlayerToastSink =
    std::function<void(PlayerToastKind kind, const QString &text, const QString &secondaryText)>;

} // namespace noxa
