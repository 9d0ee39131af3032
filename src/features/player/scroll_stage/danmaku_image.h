#pragma once

#include "features/player/scroll_stage/danmaku_option.h"

#include <QFont>
#include <QImage>
#include <QSizeF>

namespace noxa {

// One comment rendered: its image at the display's pixel ratio and its size in
// logical pixels (text width and height, each plus the outline width).
struct DanmakuImage {
    QImage image;
    QSizeF size;
};

namespace danmaku_image {

// The comment font: weight index 0..8 stands for the weights 100..900; an
// empty or missing family falls back to the platform's default font.
QFont font(double fontSize, int weightIndex, const QString &family);

// Measures only (no pixels): what `render` would give as the item size.
QSizeF measure(const QString &text, const QFont &font, double strokeWidth);

// Draws the text in its colour over a black outline of `strokeWidth`, offset
// by half the outline, into one image of ceil(size × ratio) pixels (width
// capped). An empty text gives a null image.
DanmakuImage render(const DanmakuContentItem &content, const QFont &font, double strokeWidth, double pixelRatio);

} // namespace danmaku_image
} // namespace noxa
