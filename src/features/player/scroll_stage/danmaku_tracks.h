#pragma once

#include <QString>
#include <QVector>

namespace noxa::danmaku_tracks {

// Track tops for a view: floor(height × area ÷ line height) tracks, one fewer
// with the whole height in use (the lowest line stays free), never below 0.
QVector<double> calcTracks(double viewHeight, double area, double lineHeight);

// Whether a scrolling comment of width `newWidth` may enter behind one of width
// `width` whose left edge is at `x`: every comment crosses view width + its own
// width in the same time, so a wider newcomer is faster and must not catch up
// before the one ahead has left.
bool scrollFits(double viewWidth, double x, double width, double newWidth);

// Height of one comment line: the font's size times the line-height factor; a
// factor of 0 (the settings allow it) falls back to the font's own line height.
double trackHeight(double fontSize, double lineHeightFactor, double fontLineHeight);

// The text a comment is drawn with: control characters become spaces and an
// overlong text is cut, so no input makes a giant or garbled image.
QString sanitizeText(const QString &text);

inline constexpr int kMaxTextLength = 200;
// Widest image a comment may get, in physical pixels.
inline constexpr int kMaxImageWidth = 4096;

} // namespace noxa::danmaku_tracks
