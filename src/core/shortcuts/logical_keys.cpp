/*
 * Translates between Qt's key codes and the layout-independent ids that stored bindings hold. Both
 * directions try kSpecial first and then matching numeric ranges, so a range changed in fromQtKey
 * has to change in toQtKey as well. isKnown and layerLabel rest on toQtKey's answer, where 0 means
 * no key.
 */
#include "core/shortcuts/logical_keys.h"

#include <QKeySequence>

#include <array>
#include <utility>

namespace noxa::LogicalKey {
namespace {
// Several Qt codes may share one id, and toQtKey takes the first row that fits, so the order
// matters: Enter turns back into Key_Return, not Key_Enter.
constexpr std::array<std::pair<int, quint64>, 22> kSpecial = {{
    {Qt::Key_Backspace, Backspace},
    {Qt::Key_Tab, Tab},
    {Qt::Key_Return, Enter},
    {Qt::Key_Enter, Enter},
    {Qt::Key_Escape, Escape},
    {Qt::Key_Delete, Delete},
    {Qt::Key_Down, ArrowDown},
    {Qt::Key_Left, ArrowLeft},
    {Qt::Key_Right, ArrowRight},
    {Qt::Key_Up, ArrowUp},
    {Qt::Key_End, End},
    {Qt::Key_Home, Home},
    {Qt::Key_PageDown, PageDown},
    {Qt::Key_PageUp, PageUp},
    // The desktop reports the one play/pause key under any of these names.
    {Qt::Key_MediaTogglePlayPause, MediaPlayPause},
    {Qt::Key_MediaPlay, MediaPlayPause},
    {Qt::Key_MediaPause, MediaPlayPause},
    {Qt::Key_MediaStop, MediaStop},
    {Qt::Key_MediaNext, MediaTrackNext},
    {Qt::Key_MediaPrevious, MediaTrackPrevious},
    {Qt::Key_Space, Space},
    {Qt::Key_Backtab, Tab},
}};
} // namespace

quint64 fromQtKey(int qtKey) {
    if (qtKey <= 0 || qtKey == Qt::Key_unknown)
        return 0;
    for (const auto &[qt, id] : kSpecial)
        if (qt == qtKey)
            return id;
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24)
        return F1 + quint64(qtKey - Qt::Key_F1);
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z)
        return quint64(qtKey - Qt::Key_A + 'a');
    if (qtKey > 0x20 && qtKey < 0x7F)
        return quint64(qtKey);
    // Insert, 0x01000006 in Qt, becomes 0x1101000006.
    return QtKeyPlane + quint64(quint32(qtKey));
}

int toQtKey(quint64 id) {
    for (const auto &[qt, known] : kSpecial)
        if (known == id)
            return qt;
    if (id >= F1 && id <= F24)
        return Qt::Key_F1 + int(id - F1);
    if (id >= 'a' && id <= 'z')
        return Qt::Key_A + int(id - 'a');
    // Upper-case codes are refused because letter ids are lower case: 0x73 ('s') names a key, 0x53
    // ('S') does not.
    if (id > 0x20 && id < 0x7F && !(id >= 'A' && id <= 'Z'))
        return int(id);
    if (id > QtKeyPlane && id <= QtKeyPlane + 0xFFFFFFFFull) {
        const int qt = int(id - QtKeyPlane);
        // A number in the plane counts as a key only if Qt has a name for it.
        if (!QKeySequence(qt).toString(QKeySequence::PortableText).isEmpty())
            return qt;
    }
    return 0;
}

bool isKnown(quint64 id) { return toQtKey(id) != 0; }

QString layerLabel(quint64 id) {
    const int qt = toQtKey(id);
    if (!qt)
        return {};
    const QString label = QKeySequence(qt).toString(QKeySequence::PortableText);
    return label.size() == 1 ? label.toUpper() : label;
}

} // namespace noxa::LogicalKey
