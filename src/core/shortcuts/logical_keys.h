#pragma once

#include <QString>
#include <QtGlobal>

namespace noxa {

// A logical key id names a key whatever the keyboard layout: printable keys
// use the code point of their unshifted character (Space 0x20, letters
// 0x61..0x7A); other keys 0x100000000 plus a key code. These ids are what the
// stored shortcut bindings hold, so they must never change.
namespace LogicalKey {
inline constexpr quint64 Space = 0x20;
inline constexpr quint64 Backspace = 0x100000008;
inline constexpr quint64 Tab = 0x100000009;
inline constexpr quint64 Enter = 0x10000000D;
inline constexpr quint64 Escape = 0x10000001B;
inline constexpr quint64 Delete = 0x10000007F;
inline constexpr quint64 ArrowDown = 0x100000301;
inline constexpr quint64 ArrowLeft = 0x100000302;
inline constexpr quint64 ArrowRight = 0x100000303;
inline constexpr quint64 ArrowUp = 0x100000304;
inline constexpr quint64 End = 0x100000305;
inline constexpr quint64 Home = 0x100000306;
inline constexpr quint64 PageDown = 0x100000307;
inline constexpr quint64 PageUp = 0x100000308;
inline constexpr quint64 F1 = 0x100000801;
inline constexpr quint64 F11 = 0x10000080B;
inline constexpr quint64 F12 = 0x10000080C;
inline constexpr quint64 F24 = 0x100000818;
inline constexpr quint64 MediaPlayPause = 0x100000A05;
inline constexpr quint64 MediaStop = 0x100000A07;
inline constexpr quint64 MediaTrackNext = 0x100000A08;
inline constexpr quint64 MediaTrackPrevious = 0x100000A09;
// Keys with no id of their own above keep Qt's key code in this plane, so a
// binding to them still survives a restart.
inline constexpr quint64 QtKeyPlane = 0x1100000000;

constexpr quint64 letter(char c) { return quint64(c); }

// Logical id of a Qt key code (Qt::Key); 0 for no key.
quint64 fromQtKey(int qtKey);
// The Qt key code of a logical id; 0 when the id names no key.
int toQtKey(quint64 id);
bool isKnown(quint64 id);
// The key's own label: single characters in upper case ("S"), else Qt's name.
QString layerLabel(quint64 id);
} // namespace LogicalKey

} // namespace noxa
