#pragma once

#include <QFont>
#include <QHash>
#include <QImage>
#include <QRawFont>
#include <QRect>
#include <QString>

#include <vector>

namespace noxa {

// One glyph of a comment as drawn: its cell in the atlas and where the cell's
// top-left corner lies from the comment's top-left corner, in physical pixels.
// `refill`: a later glyph's outline reaches into this glyph's fill, so the
// fill is drawn once more over it (text lies over every outline, as when the
// whole text is painted over its outline).
struct DanmakuGlyph {
    quint32 cell = 0;
    qint32 x = 0;
    qint32 y = 0;
    bool refill = false;
};

// The glyphs every comment on a canvas is drawn from: each glyph is rendered
// once (its fill and its outline) into a cell of one shared image, so all
// comments are quads of one texture and the scene graph draws them together,
// and a comment costs memory only for its list of glyphs.
//
// A cell holds the fill's coverage in red and the outline's in green; the
// canvas's material turns them into the comment's colour over a black
// outline. Cells are cut to the pixels the glyph covers, so the quads blend
// nothing that is wholly transparent.
//
// GUI thread: `setStyle`, `layout`, `reset`. Scene-graph sync (GUI thread
// blocked): `commit`, `page`.
class DanmakuGlyphAtlas {
public:
    struct Cell {
        QRect rect;     // in the page, physical pixels; empty for a glyph with no pixels
        QPoint offset;  // of its top-left corner from the glyph's pixel origin
        QRect fill;     // the pixels the fill covers, within the cell
    };

    // Font, outline width (logical pixels) and pixel ratio of every glyph. A
    // change drops every cell; comments must be laid out again.
    // Answers whether anything changed.
    bool setStyle(const QFont &font, double strokeWidth, double pixelRatio);
    double pixelRatio() const { return m_ratio; }

    // Shapes `text` as one left-to-right line drawn at its top-left corner
    // (outline offset included) and appends its glyphs to `out`; glyphs that
    // start at or beyond `maxWidthPx` physical pixels are left out. Glyphs seen
    // for the first time are rendered. Answers false when the atlas is full
    // (some glyphs got no cell); `reset` and laying everything out again makes
    // room for what is on screen.
    bool layout(const QString &text, int maxWidthPx, std::vector<DanmakuGlyph> &out);

    // Drops every cell (keeps the style); glyph lists made before are void.
    void reset();
    quint32 generation() const { return m_generation; }

    const Cell &cell(quint32 index) const { return m_cells[index]; }
    QSize pageSize() const { return m_pageSize; }
    int cellCount() const { return int(m_cells.size()); }

    // Copies the cells rendered since the last commit into the page. Answers
    // whether the page changed (it must be uploaded again).
    bool commit();
    const QImage &page() const { return m_page; }

    // Largest page side, in physical pixels.
    static constexpr int kMaxPageSide = 4096;

    // Glyphs rendered over all atlases of the process (for the benchmark).
    static quint64 glyphsRendered();

private:
    struct Pending {
        QPoint at;
        QImage image;
    };
    struct Shelf {
        int y = 0;
        int height = 0;
        int x = 0;
    };

    int fontIndex(const QRawFont &font);
    void markRefills(std::vector<DanmakuGlyph> &glyphs, size_t first) const;
    // The cell of a glyph, rendering it when new; -1 when the atlas is full.
    qint64 cellFor(int font, quint32 glyph, int step);
    bool allocate(QSize size, QPoint &at);

    QFont m_font;
    double m_stroke = 0.0;
    double m_ratio = 1.0;
    double m_baseline = 0.0; // physical pixels from the comment's top to the baseline
    std::vector<QRawFont> m_fonts;
    QHash<quint64, quint32> m_index;
    std::vector<Cell> m_cells;
    std::vector<Shelf> m_shelves;
    std::vector<Pending> m_pending;
    QSize m_pageSize;
    QImage m_page;
    bool m_pageReset = true;
    quint32 m_generation = 0;
};

} // namespace noxa
