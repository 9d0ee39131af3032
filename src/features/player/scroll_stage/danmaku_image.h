#pragma once

#include "features/player/scroll_stage/danmaku_option.h"

#include <QFont>
#include <QImage>
#include <QPoint>
#include <QSizeF>

#include <cstddef>
#include <vector>

namespace noxa {

// One comment rendered: its image at the display's pixel ratio and its size in
// logical pixels (text width and height, each plus the outline width).
struct DanmakuImage {
    QImage image;
    QSizeF size;
};

// One comment as the canvas keeps it: two 8-bit coverages per pixel, cut to
// the pixels the comment covers. The first is how much of the pixel the
// comment covers at all (text or outline), the second how much the text
// covers; the outline is black, so the colour comes in only when the
// comment is laid over the picture. Without its colour, one coverage serves
// every comment with the same text.
struct DanmakuCoverage {
    QSizeF size;          // logical, as DanmakuImage::size
    QPoint offset;        // of the cut from the comment's top-left corner, in physical pixels
    int width = 0;        // of the cut, in physical pixels
    int height = 0;
    std::vector<uchar> pixels; // row after row, per pixel: all, then text

    bool isNull() const { return pixels.empty(); }
    size_t bytes() const { return sizeof(*this) + pixels.capacity(); }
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

// The comment as `render` draws it, kept as its two coverages. A text that
// covers no pixel gives a null coverage with its size.
DanmakuCoverage coverage(const QString &text, const QFont &font, double strokeWidth, double pixelRatio);

// Lays the comment in `colour` over a premultiplied 32-bit picture with its
// cut's top-left at `at` (physical pixels), clipped to the picture: what
// drawing `render`'s image there would give.
void blend(QImage &picture, QPoint at, const DanmakuCoverage &coverage, QRgb colour);

// The comment in `colour` as a premultiplied 32-bit image of its cut.
QImage toImage(const DanmakuCoverage &coverage, QRgb colour);

} // namespace danmaku_image
} // namespace noxa
