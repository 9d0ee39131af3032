#pragma once

#include "features/player/scroll_stage/danmaku_option.h"

#include <QFont>
#include <QImage>
#include <QPoint>
#include <QSizeF>

#include <atomic>
#include <cstddef>
#include <mutex>
#include <utility>
#include <vector>

namespace noxa {

// One comment rendered: its image at the display's pixel ratio and its size in
// logical pixels (text width and height, each plus the outline width).
struct DanmakuImage {
    QImage image;
    QSizeF size;
};

// One comment as the canvas keeps it: per pixel, how much of it the comment
// covers at all (text or outline) and how much its text covers; the outline
// is black, so the colour comes in only when the comment is laid over the
// picture, and one coverage serves every comment with the same text. Cut to
// the pixels the comment covers and kept row by row as runs: pixels wholly
// clear, wholly text, wholly outline, or mixed (two bytes a pixel: all, then
// text). Most of a comment's pixels are clear or wholly inside a stroke, so a
// comment keeps a fraction of two bytes a pixel, and laying it skips or fills
// whole runs at once.
struct DanmakuCoverage {
    enum Run : uchar { Clear = 0, Text = 1, Outline = 2, Mixed = 3 };
    // A run's header: its kind in the two high bits, its length - 1 in the
    // rest; a mixed run's pixels follow it.
    static constexpr int kLongestRun = 64;

    QSizeF size;          // logical, as DanmakuImage::size
    QPoint offset;        // of the cut from the comment's top-left corner, in physical pixels
    int width = 0;        // of the cut, in physical pixels
    int height = 0;
    std::vector<quint32> rows; // where each row's runs start in `runs`; one more for the end
    std::vector<uchar> runs;

    bool isNull() const { return runs.empty(); }
    size_t bytes() const { return sizeof(*this) + rows.capacity() * sizeof(quint32) + runs.capacity(); }
    // The pixel's two coverages (all, text), for tests and checks.
    std::pair<int, int> at(int x, int y) const;
};

// A comment text as the canvas draws it, shared by the comments that carry
// it: measured when the first of them is placed, drawn (as its coverage) on
// the composer's text thread the first time a frame shows it (by the frame
// itself only when the pixel ratio just changed). Any thread may ask; it is
// drawn once.
class DanmakuTextImage {
public:
    DanmakuTextImage(QString text, QFont font, double strokeWidth, double pixelRatio);
    // The coverage once drawn, else null.
    const DanmakuCoverage *drawn() const;
    // Draws it unless drawn (concurrent callers wait for the one drawing).
    const DanmakuCoverage &draw();
    const QString &text() const { return m_text; }

private:
    const QString m_text;
    const QFont m_font;
    const double m_stroke;
    const double m_ratio;
    std::once_flag m_once;
    std::atomic<bool> m_ready{false};
    DanmakuCoverage m_coverage;
};

namespace danmaku_image {

// The comment font: weight index 0..8 stands for the weights 100..900; an
// empty or missing family falls back to the platform's default font.
QFont font(double fontSize, int weightIndex, const QString &family);

// Measures only (no pixels): the text's width and height, each plus the
// outline.
QSizeF measure(const QString &text, const QFont &font, double strokeWidth);
// What `render` gives as the item size: the measure, its width capped.
QSizeF itemSize(const QString &text, const QFont &font, double strokeWidth, double pixelRatio);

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
// A premultiplied 32-bit picture's pixels, as threads that share it lay into
// it (a QImage would detach on each thread's first write).
struct Pixels {
    uchar *bits = nullptr;
    int width = 0;
    int height = 0;
    qsizetype stride = 0;
};
// The same as `blend`, only for the picture's rows firstRow..endRow - 1: the
// bands of one picture are laid on several threads at once.
void blendRows(const Pixels &picture, QPoint at, const DanmakuCoverage &coverage, QRgb colour, int firstRow,
               int endRow);

// Which pixels of a picture are opaque already, one bit a pixel, row by row:
// comments laid from the topmost down pass over what those above them hide.
struct Opacity {
    int words = 0; // a row's
    std::vector<quint64> bits;
    void resize(QSize size);
    // Marks the rows firstRow..endRow - 1 clear.
    void clearRows(int firstRow, int endRow);
    quint64 *row(int y) { return bits.data() + size_t(y) * size_t(words); }
};
// Lays the comment in `colour` under what the picture's rows firstRow..endRow
// - 1 hold (laid by the comments over it), into a picture that was clear
// before the topmost: comments laid this way from the last to the first give
// what `blendRows` gives laid from the first to the last (within 3 levels
// where they overlap), and a pixel already opaque costs nothing.
void layUnder(const Pixels &picture, Opacity &opaque, QPoint at, const DanmakuCoverage &coverage, QRgb colour,
              int firstRow, int endRow);

// The comment in `colour` as a premultiplied 32-bit image of its cut.
QImage toImage(const DanmakuCoverage &coverage, QRgb colour);

} // namespace danmaku_image
} // namespace noxa
