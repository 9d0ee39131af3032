#pragma once

#include <QByteArray>
#include <QColor>
#include <QString>

#include <nlohmann/json.hpp>

#include <stdexcept>
#include <vector>

namespace noxa {

// Raised when a comment-service answer has a value of the wrong type.
class DanmakuFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One timed comment as the overlay draws it.
struct Danmaku {
    QString cid;
    QString message;
    double time = 0.0; // seconds from the start of the episode
    int type = 1;      // 4 bottom, 5 top, anything else scrolls
    QColor color = QColor(255, 255, 255);
    QString source;

    // Reads one comment object of the comment service ("p", "m", "cid").
    // Throws DanmakuFormatError when "p" or "m" is present but not a text.
    static Danmaku fromJson(const nlohmann::ordered_json &json);

    // Opaque colour from bits 0..23 (0xRRGGBB); higher bits are ignored.
    static QColor intToColor(qint64 value);

    QString toString() const;
    bool operator==(const Danmaku &) const = default;
};

// Reads the "comments" list of a comment-service answer (an empty list when
// absent). A comment that cannot be read (see fromJson; also a text that is
// not UTF-8) is left out and counted in `dropped`; a lone surrogate escape
// reads as U+FFFD. Throws DanmakuFormatError on an answer that is not JSON or
// whose "comments" is not a list.
std::vector<Danmaku> parseDanmakuComments(const QByteArray &body, std::size_t *dropped = nullptr);

} // namespace noxa
