/*
 * Turns a comment's text into a list of placed glyphs whose pixels live in cells of one shared
 * page. layout shapes the text and asks cellFor for a cell per glyph; a new glyph is rasterised,
 * cut to what it covers, given a place by allocate and queued in m_pending. Only commit brings the
 * page image up to date, so cells and page size can run ahead of the picture until it is called.
 * Cells are only ever appended between resets, which keeps the indexes in glyph lists valid; a
 * reset voids them and raises the generation.
 */
#include "features/player/scroll_stage/danmaku_glyph_atlas.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

namespace noxa {

namespace {

std::atomic<quint64> g_glyphsRendered{0};

// Both sides are 4096 divided by a power of two, so doubling them lands exactly on kMaxPageSide
// and never passes it.
constexpr int kFirstWidth = 1024;
constexpr int kFirstHeight = 256;
// Sub-pixel places a glyph may start at, per physical pixel: fine enough that
// a glyph lands where the text engine puts it (the font engine renders at
// finer places than whole pixels), coarse enough to share cells.
constexpr int kSubPixelSteps = 16;

} // namespace

quint64 DanmakuGlyphAtlas::glyphsRendered() { return g_glyphsRendered.load(); }

bool DanmakuGlyphAtlas::setStyle(const QFont &font, double strokeWidth, double pixelRatio) {
    // A zero, negative, infinite or NaN ratio falls back to 1, since every position is multiplied
    // by it.
    const double ratio = pixelRatio > 0.0 && std::isfinite(pixelRatio) ? pixelRatio : 1.0;
    const double stroke = std::isfinite(strokeWidth) ? std::clamp(strokeWidth, 0.0, 8.0) : 0.0;
    // The page size is empty until the first reset, so the first call goes through even when the
    // style equals the defaults.
    if (!m_pageSize.isEmpty() && font == m_font && stroke == m_stroke && ratio == m_ratio)
        return false;
    m_font = font;
    m_stroke = stroke;
    m_ratio = ratio;
    // Half the outline lies above the ascent, so the baseline moves down by it. With stroke 3,
    // ascent 20 and ratio 1.5 it is (1.5 + 20) * 1.5 = 32.25: layout places cells from the whole
    // 32, and cellFor renders the 0.25 into them.
    m_baseline = (stroke / 2.0 + QFontMetricsF(font).ascent()) * ratio;
    reset();
    return true;
}

void DanmakuGlyphAtlas::reset() {
    m_fonts.clear();
    m_index.clear();
    m_cells.clear();
    m_shelves.clear();
    m_pending.clear();
    m_pageSize = QSize(kFirstWidth, kFirstHeight);
    // m_page keeps its old pixels until commit sees this flag and starts a blank page.
    m_pageReset = true;
    ++m_generation;
}

// The index becomes part of a cell's key, so fonts are only appended and keep their number until
// the next reset.
int DanmakuGlyphAtlas::fontIndex(const QRawFont &font) {
    for (size_t i = 0; i < m_fonts.size(); ++i)
        if (m_fonts[i] == font)
            return int(i);
    m_fonts.push_back(font);
    return int(m_fonts.size() - 1);
}

bool DanmakuGlyphAtlas::layout(const QString &text, int maxWidthPx, std::vector<DanmakuGlyph> &out) {
    if (m_pageSize.isEmpty())
        setStyle(m_font, m_stroke, m_ratio);
    QTextLayout shaped(text, m_font);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    option.setTextDirection(Qt::LeftToRight);
    shaped.setTextOption(option);
    shaped.beginLayout();
    QTextLine line = shaped.createLine();
    if (line.isValid())
        line.setLineWidth(1.0e6);
    shaped.endLayout();
    if (!line.isValid())
        return true;

    const double baselineFloor = std::floor(m_baseline);
    const double origin = m_stroke / 2.0;
    const size_t first = out.size();
    bool complete = true;
    for (const QGlyphRun &run : shaped.glyphRuns()) {
        const int font = fontIndex(run.rawFont());
        const QList<quint32> glyphs = run.glyphIndexes();
        const QList<QPointF> positions = run.positions();
        for (qsizetype i = 0; i < glyphs.size() && i < positions.size(); ++i) {
            const double x = (origin + positions[i].x()) * m_ratio;
            // Written as a negation so that a NaN position is skipped too. Later glyphs are still
            // looked at, because positions need not rise along the runs.
            if (!(x < double(maxWidthPx)))
                continue;
            double anchor = std::floor(x);
            // The nearest sixteenth is taken, which may round up to a whole pixel: x = 10.3 gives
            // anchor 10, step 5, while 10.98 gives step 16 and so becomes anchor 11, step 0.
            int step = int(std::lround((x - anchor) * kSubPixelSteps));
            if (step == kSubPixelSteps) {
                anchor += 1.0;
                step = 0;
            }
            const qint64 index = cellFor(font, glyphs[i], step);
            // A full atlas does not end the loop: glyphs that already have cells are still placed,
            // and the caller learns from the result that the list has gaps.
            if (index < 0) {
                complete = false;
                continue;
            }
            // This reference holds only until the next cellFor, which may grow m_cells and move
            // its elements.
            const Cell &c = m_cells[size_t(index)];
            if (c.rect.isEmpty())
                continue;
            // Height above or below the baseline is rounded to whole pixels, as cells are told
            // apart by their horizontal step alone.
            const int rise = int(std::lround((positions[i].y() - line.ascent()) * m_ratio));
            out.push_back({quint32(index), int(anchor) + c.offset.x(), int(baselineFloor) + rise + c.offset.y()});
        }
    }
    markRefills(out, first);
    return complete;
}

// Compares whole rectangles, so a glyph may be marked though no outline pixel really touches its
// fill; that costs one more draw. A fill over columns 10 to 19 is marked when a later cell starts
// at column 18 on shared rows. Starting at `first` leaves alone the glyphs that were in the list
// before.
void DanmakuGlyphAtlas::markRefills(std::vector<DanmakuGlyph> &glyphs, size_t first) const {
    for (size_t i = first; i < glyphs.size(); ++i) {
        const Cell &c = m_cells[glyphs[i].cell];
        if (c.fill.isEmpty())
            continue;
        const QRect fill = c.fill.translated(glyphs[i].x, glyphs[i].y);
        for (size_t j = i + 1; j < glyphs.size() && !glyphs[i].refill; ++j) {
            const Cell &later = m_cells[glyphs[j].cell];
            glyphs[i].refill = QRect(QPoint(glyphs[j].x, glyphs[j].y), later.rect.size()).intersects(fill);
        }
    }
}

qint64 DanmakuGlyphAtlas::cellFor(int font, quint32 glyph, int step) {
    // The step (0 to 15) takes the low 8 bits, the 32-bit glyph number bits 8 to 39, and the font
    // the bits above, so no two combinations share a key.
    const quint64 key = (quint64(font) << 40) | (quint64(glyph) << 8) | quint64(step);
    if (auto it = m_index.constFind(key); it != m_index.constEnd())
        return *it;

    const QRawFont &raw = m_fonts[size_t(font)];
    const QRectF ink = raw.boundingRect(glyph);
    Cell cell;
    if (!ink.isEmpty()) {
        // The box the glyph and its outline may reach, with a pixel to spare
        // for antialiasing, around the glyph's origin at (qx, qy).
        const double qx = double(step) / kSubPixelSteps;
        const double qy = m_baseline - std::floor(m_baseline);
        // In logical units: the outline is centred on the contour, so half of it reaches outside.
        const double pad = m_stroke / 2.0 + 1.0;
        const QRect box = QRectF((ink.left() - pad) * m_ratio + qx, (ink.top() - pad) * m_ratio + qy,
                                 (ink.width() + 2.0 * pad) * m_ratio, (ink.height() + 2.0 * pad) * m_ratio)
                              .toAlignedRect();
        QGlyphRun run;
        run.setRawFont(raw);
        run.setGlyphIndexes({glyph});
        run.setPositions({QPointF(0.0, 0.0)});
        // Fill and outline are drawn into images of the same box, so equal coordinates mean the
        // same pixel below. The shift comes before the scale and is therefore in physical pixels;
        // with white paint, alpha is the coverage.
        auto draw = [&](bool outline) {
            QImage image(box.size(), QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            QPainter p(&image);
            p.setRenderHint(QPainter::Antialiasing);
            p.setRenderHint(QPainter::TextAntialiasing);
            p.translate(-box.left() + qx, -box.top() + qy);
            p.scale(m_ratio, m_ratio);
            if (outline) {
                p.strokePath(raw.pathForGlyph(glyph),
                             QPen(Qt::white, m_stroke, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            } else {
                p.setPen(Qt::white);
                p.drawGlyphRun(QPointF(0.0, 0.0), run);
            }
            p.end();
            return image;
        };
        const QImage fill = draw(false);
        const QImage stroke = m_stroke > 0.0 ? draw(true) : QImage();
        ++g_glyphsRendered;

        // Cut to the pixels anything covers.
        int left = box.width(), top = box.height(), right = -1, bottom = -1;
        // The fill's own bounds are kept apart from the common ones, because markRefills must not
        // count the outline as fill.
        int fillLeft = box.width(), fillTop = box.height(), fillRight = -1, fillBottom = -1;
        for (int y = 0; y < box.height(); ++y) {
            const auto *f = reinterpret_cast<const QRgb *>(fill.constScanLine(y));
            const auto *s = stroke.isNull() ? nullptr : reinterpret_cast<const QRgb *>(stroke.constScanLine(y));
            for (int x = 0; x < box.width(); ++x) {
                if (qAlpha(f[x])) {
                    fillLeft = std::min(fillLeft, x);
                    fillRight = std::max(fillRight, x);
                    fillTop = std::min(fillTop, y);
                    fillBottom = std::max(fillBottom, y);
                }
                if (qAlpha(f[x]) || (s && qAlpha(s[x]))) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
            }
        }
        // When nothing was covered, `right` is still -1 and the cell is stored with an empty
        // rectangle: layout skips it, and it is not rendered again.
        if (right >= 0) {
            const QSize size(right - left + 1, bottom - top + 1);
            QPoint at;
            // Nothing has been stored yet, so a glyph refused here is tried afresh when next asked
            // for.
            if (!allocate(size, at))
                return -1;
            QImage packed(size, QImage::Format_RGBA8888_Premultiplied);
            for (int y = 0; y < size.height(); ++y) {
                const auto *f = reinterpret_cast<const QRgb *>(fill.constScanLine(top + y)) + left;
                const auto *s =
                    stroke.isNull() ? nullptr : reinterpret_cast<const QRgb *>(stroke.constScanLine(top + y)) + left;
                uchar *d = packed.scanLine(y);
                for (int x = 0; x < size.width(); ++x) {
                    const uchar a = uchar(qAlpha(f[x]));
                    const uchar b = s ? uchar(qAlpha(s[x])) : 0;
                    d[4 * x] = a;
                    d[4 * x + 1] = b;
                    d[4 * x + 2] = 0;
                    // Premultiplied colours may not exceed their alpha, so it takes the larger:
                    // fill 200 and outline 90 give 200, 90, 0, 200.
                    d[4 * x + 3] = std::max(a, b);
                }
            }
            cell.rect = QRect(at, size);
            cell.offset = box.topLeft() + QPoint(left, top);
            if (fillRight >= 0)
                cell.fill = QRect(QPoint(fillLeft - left, fillTop - top), QPoint(fillRight - left, fillBottom - top));
            m_pending.push_back({at, std::move(packed)});
        }
    }
    const quint32 index = quint32(m_cells.size());
    m_cells.push_back(cell);
    m_index.insert(key, index);
    return index;
}

bool DanmakuGlyphAtlas::allocate(QSize size, QPoint &at) {
    // One pixel between cells, so that filtering never reads a neighbour.
    const int w = size.width() + 1;
    const int h = size.height() + 1;
    if (w > kMaxPageSide || h > kMaxPageSide)
        return false;
    for (Shelf &shelf : m_shelves) {
        // A shelf much taller than the cell is passed over to save space: h = 21 accepts shelves
        // 21 to 28 high.
        if (shelf.height >= h && shelf.height <= h + h / 4 + 2 && shelf.x + w <= m_pageSize.width()) {
            at = QPoint(shelf.x, shelf.y);
            shelf.x += w;
            return true;
        }
    }
    const int top = m_shelves.empty() ? 0 : m_shelves.back().y + m_shelves.back().height;
    // Rounded up to a multiple of 4, so that slightly taller cells can share the shelf: 21 makes
    // 24.
    const int height = (h + 3) & ~3;
    if (w > m_pageSize.width() || top + height > m_pageSize.height()) {
        if (m_pageSize.height() < kMaxPageSide && top + height <= kMaxPageSide) {
            // Growing moves no cell already placed; commit enlarges the image to match.
            while (top + height > m_pageSize.height())
                m_pageSize.setHeight(m_pageSize.height() * 2);
        } else if (m_pageSize.width() < kMaxPageSide) {
            // A wider page gives every shelf room again.
            m_pageSize.setWidth(m_pageSize.width() * 2);
            // The retry ends, as the width can double only until it reaches kMaxPageSide.
            return allocate(size, at);
        } else {
            return false;
        }
    }
    m_shelves.push_back({top, height, w});
    at = QPoint(0, top);
    return true;
}

bool DanmakuGlyphAtlas::commit() {
    bool changed = false;
    if (m_pageReset || m_page.isNull()) {
        m_page = QImage(m_pageSize, QImage::Format_RGBA8888_Premultiplied);
        m_page.fill(Qt::transparent);
        m_pageReset = false;
        changed = true;
    } else if (m_page.size() != m_pageSize) {
        // Row by row, because a wider page has longer rows; old pixels keep their coordinates.
        // This must precede the copying of pending cells, which may lie in the new area.
        QImage grown(m_pageSize, QImage::Format_RGBA8888_Premultiplied);
        grown.fill(Qt::transparent);
        for (int y = 0; y < m_page.height(); ++y)
            std::memcpy(grown.scanLine(y), m_page.constScanLine(y), size_t(m_page.bytesPerLine()));
        m_page = std::move(grown);
        changed = true;
    }
    for (const Pending &p : m_pending) {
        const int bytes = p.image.width() * 4;
        for (int y = 0; y < p.image.height(); ++y)
            std::memcpy(m_page.scanLine(p.at.y() + y) + p.at.x() * 4, p.image.constScanLine(y), size_t(bytes));
        changed = true;
    }
    m_pending.clear();
    return changed;
}

} // namespace noxa
