#include "features/player/scroll_stage/danmaku_image.h"

#include "features/player/scroll_stage/danmaku_tracks.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QPainter>
#include <QPainterPath>
#include <QRawFont>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define NOXA_DANMAKU_AVX2 1
#include <immintrin.h>
#endif

namespace noxa::danmaku_image {

namespace {
// The shortest stretch of clear or wholly covered pixels kept as a run of its
// own: shorter ones cost more to walk than they save (measured at 42.5 px).
constexpr int kShortestRun = 8;
// A mixed run at least this long goes to the widest blend there is.
constexpr int kLongMixed = 32;
// Whether a font's glyphs are coloured pictures (emoji) rather than outlines.
bool colourFont(const QRawFont &font) {
    for (const char *table : {"CBDT", "sbix", "COLR"})
        if (!font.fontTable(table).isEmpty())
            return true;
    return false;
}

// The outlines of the text's glyphs as drawText lays them out from `origin`
// (on the baseline), leaving out the glyphs of colour fonts. Qt 6.4 asked
// for the outline of a colour emoji spoils that font for the whole process:
// from then on its glyphs measure a third of their width and draw as
// nothing. An emoji has its own dark edges and needs no outline.
QPainterPath outline(const QString &text, const QFont &font, const QPointF &origin) {
    QTextLayout layout(text, font);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    if (line.isValid())
        line.setLineWidth(1e7);
    layout.endLayout();
    QPainterPath path;
    if (!line.isValid())
        return path;
    const QPointF lineOrigin = origin - QPointF(0.0, line.ascent());
    for (const QGlyphRun &run : layout.glyphRuns()) {
        const QRawFont raw = run.rawFont();
        if (colourFont(raw))
            continue;
        const QList<quint32> glyphs = run.glyphIndexes();
        const QList<QPointF> positions = run.positions();
        for (qsizetype i = 0; i < glyphs.size() && i < positions.size(); ++i)
            path.addPath(raw.pathForGlyph(glyphs[i]).translated(lineOrigin + positions[i]));
    }
    return path;
}

} // namespace

QFont font(double fontSize, int weightIndex, const QString &family) {
    QFont f;
    if (!family.isEmpty())
        f.setFamilies({family});
    f.setPixelSize(std::max(1, int(std::lround(std::isfinite(fontSize) ? fontSize : 16.0))));
    f.setWeight(QFont::Weight(100 * (std::clamp(weightIndex, 0, 8) + 1)));
    return f;
}

QSizeF measure(const QString &text, const QFont &font, double strokeWidth) {
    const QFontMetricsF fm(font);
    return {fm.horizontalAdvance(text) + strokeWidth, fm.height() + strokeWidth};
}

QSizeF itemSize(const QString &text, const QFont &font, double strokeWidth, double pixelRatio) {
    const double ratio = pixelRatio > 0.0 && std::isfinite(pixelRatio) ? pixelRatio : 1.0;
    const double stroke = std::isfinite(strokeWidth) ? std::clamp(strokeWidth, 0.0, 8.0) : 0.0;
    QSizeF size = measure(text, font, stroke);
    const double maxLogicalWidth = danmaku_tracks::kMaxImageWidth / ratio;
    if (size.width() > maxLogicalWidth)
        size.setWidth(maxLogicalWidth);
    return size;
}

DanmakuImage render(const DanmakuContentItem &content, const QFont &font, double strokeWidth, double pixelRatio) {
    DanmakuImage out;
    const QString text = danmaku_tracks::sanitizeText(content.text);
    if (text.trimmed().isEmpty())
        return out;
    const double ratio = pixelRatio > 0.0 && std::isfinite(pixelRatio) ? pixelRatio : 1.0;
    const double stroke = std::isfinite(strokeWidth) ? std::clamp(strokeWidth, 0.0, 8.0) : 0.0;
    out.size = itemSize(text, font, stroke, ratio);
    const int w = std::max(1, int(std::ceil(out.size.width() * ratio)));
    const int h = std::max(1, int(std::ceil(out.size.height() * ratio)));
    out.image = QImage(w, h, QImage::Format_ARGB32_Premultiplied);
    out.image.fill(Qt::transparent);

    QPainter p(&out.image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.scale(ratio, ratio);
    const QFontMetricsF fm(font);
    const QPointF origin(stroke / 2.0, stroke / 2.0 + fm.ascent());
    if (stroke > 0.0) {
        const QPainterPath path = outline(text, font, origin);
        p.strokePath(path, QPen(Qt::black, stroke, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    }
    QColor color = content.color.isValid() ? content.color : QColor(Qt::white);
    p.setFont(font);
    p.setPen(color);
    p.drawText(origin, text);
    p.end();
    return out;
}

DanmakuCoverage coverage(const QString &text, const QFont &font, double strokeWidth, double pixelRatio) {
    DanmakuCoverage out;
    // Drawn in white over the black outline, a pixel's alpha is all the
    // comment covers and its red what the text covers. A colour emoji keeps
    // its brightness: it shows as a shaded glyph in the comment's colour.
    const DanmakuImage drawn = render({text, QColor(Qt::white), DanmakuItemType::Scroll}, font, strokeWidth, pixelRatio);
    out.size = drawn.size;
    const QImage &full = drawn.image;
    if (full.isNull())
        return out;
    // Cut to the pixels it covers: the line's room above and below the
    // glyphs would only be laid as nothing on every frame.
    int top = full.height(), bottom = -1, left = full.width(), right = -1;
    for (int y = 0; y < full.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(full.constScanLine(y));
        for (int x = 0; x < full.width(); ++x)
            if (qAlpha(line[x])) {
                top = std::min(top, y);
                bottom = y;
                left = std::min(left, x);
                right = std::max(right, x);
            }
    }
    if (bottom < 0)
        return out;
    out.offset = QPoint(left, top);
    out.width = right - left + 1;
    out.height = bottom - top + 1;
    out.rows.reserve(size_t(out.height) + 1);
    std::vector<uchar> pairs(size_t(out.width) * 2);
    std::vector<uchar> kinds(size_t(out.width));
    for (int y = top; y <= bottom; ++y) {
        out.rows.push_back(quint32(out.runs.size()));
        const auto *line = reinterpret_cast<const QRgb *>(full.constScanLine(y)) + left;
        for (int x = 0; x < out.width; ++x) {
            const uint all = qAlpha(line[x]);
            const uint grey = (qRed(line[x]) * 11 + qGreen(line[x]) * 16 + qBlue(line[x]) * 5) / 32;
            const uint text = std::min(grey, all);
            pairs[2 * size_t(x)] = uchar(all);
            pairs[2 * size_t(x) + 1] = uchar(text);
            kinds[size_t(x)] = all == 0                    ? DanmakuCoverage::Clear
                               : all == 255 && text == 255 ? DanmakuCoverage::Text
                               : all == 255 && text == 0   ? DanmakuCoverage::Outline
                                                           : DanmakuCoverage::Mixed;
        }
        // A short stretch of one kind stays among the mixed pixels around it:
        // a run of its own costs a header and splits the mixed run, and many
        // short runs cost more to lay than the pixels they skip. Clear pixels
        // before the first and after the last covered one are runs (or
        // nothing) whatever their length.
        int first = 0;
        while (first < out.width && kinds[size_t(first)] == DanmakuCoverage::Clear)
            ++first;
        int last = out.width;
        while (last > first && kinds[size_t(last) - 1] == DanmakuCoverage::Clear)
            --last;
        for (int x = first; x < last;) {
            int end = x + 1;
            while (end < last && kinds[size_t(end)] == kinds[size_t(x)])
                ++end;
            if (kinds[size_t(x)] != DanmakuCoverage::Mixed && end - x < kShortestRun)
                std::fill(kinds.begin() + x, kinds.begin() + end, uchar(DanmakuCoverage::Mixed));
            x = end;
        }
        for (int x = 0; x < last;) {
            const uchar kind = kinds[size_t(x)];
            int end = x + 1;
            while (end < last && end - x < DanmakuCoverage::kLongestRun && kinds[size_t(end)] == kind)
                ++end;
            out.runs.push_back(uchar(kind << 6 | (end - x - 1)));
            if (kind == DanmakuCoverage::Mixed)
                out.runs.insert(out.runs.end(), pairs.begin() + 2 * x, pairs.begin() + 2 * end);
            x = end;
        }
    }
    out.rows.push_back(quint32(out.runs.size()));
    out.runs.shrink_to_fit();
    return out;
}

namespace {

// x × a / 255 on the four bytes of x, rounded (the raster engine's own).
inline uint byteMul(uint x, uint a) {
    uint t = (x & 0xff00ff) * a;
    t = (t + ((t >> 8) & 0xff00ff) + 0x800080) >> 8;
    t &= 0xff00ff;
    x = ((x >> 8) & 0xff00ff) * a;
    x = (x + ((x >> 8) & 0xff00ff) + 0x800080);
    x &= 0xff00ff00;
    return x | t;
}

// The comment's premultiplied pixel: the colour by the text's coverage, the
// alpha all it covers (the outline adds black).
inline uint source(uint rgb, uint all, uint text) { return byteMul(rgb, text) | (all << 24); }

#if defined(__SSE2__)
// Four pixels at once in the raster engine's manner: each 32-bit lane holds a
// pixel, its blue and red (or green and alpha) in 16-bit halves. `pairs` holds
// the four pixels' coverages, all in the low half of each lane and text in the
// high one. White, most comments' colour, needs no multiply for its source.
template <bool White>
inline __m128i blendFour(__m128i dst, __m128i pairs, __m128i colourRB, __m128i colourG) {
    const __m128i low = _mm_set1_epi32(0x00ff00ff);
    const __m128i alphaHalf = _mm_set1_epi32(0x00ff0000);
    const __m128i half = _mm_set1_epi16(0x80);
    const auto div255 = [&](__m128i x) {
        x = _mm_add_epi16(x, half);
        return _mm_srli_epi16(_mm_add_epi16(x, _mm_srli_epi16(x, 8)), 8);
    };
    const __m128i all = _mm_shufflehi_epi16(_mm_shufflelo_epi16(pairs, 0xA0), 0xA0);
    const __m128i text = _mm_shufflehi_epi16(_mm_shufflelo_epi16(pairs, 0xF5), 0xF5);
    const __m128i textAll = _mm_shufflehi_epi16(_mm_shufflelo_epi16(pairs, 0xB1), 0xB1);
    const __m128i rest = _mm_sub_epi16(_mm_set1_epi16(255), all);
    const __m128i keptRB = div255(_mm_mullo_epi16(_mm_and_si128(dst, low), rest));
    const __m128i keptAG = div255(_mm_mullo_epi16(_mm_srli_epi16(dst, 8), rest));
    __m128i srcRB, srcAG;
    if constexpr (White) {
        srcRB = text;
        srcAG = textAll;
    } else {
        srcRB = div255(_mm_mullo_epi16(colourRB, text));
        srcAG = _mm_or_si128(div255(_mm_mullo_epi16(colourG, text)), _mm_and_si128(textAll, alphaHalf));
    }
    return _mm_or_si128(_mm_add_epi16(srcRB, keptRB), _mm_slli_epi16(_mm_add_epi16(srcAG, keptAG), 8));
}
#endif

#if defined(NOXA_DANMAKU_AVX2)
// The same, eight pixels at once, on processors that have AVX2.
template <bool White>
__attribute__((target("avx2"))) int blendEights(QRgb *dst, const uchar *src, int count, uint rgb) {
    const __m256i low = _mm256_set1_epi32(0x00ff00ff);
    const __m256i alphaHalf = _mm256_set1_epi32(0x00ff0000);
    const __m256i half = _mm256_set1_epi16(0x80);
    const __m256i colourRB = _mm256_set1_epi32(int(rgb & 0x00ff00ff));
    const __m256i colourG = _mm256_set1_epi32(int((rgb >> 8) & 0xff));
    const __m256i opaque = _mm256_set1_epi32(int(rgb | 0xff000000u));
    const auto div255 = [&](__m256i x) __attribute__((target("avx2"))) {
        x = _mm256_add_epi16(x, half);
        return _mm256_srli_epi16(_mm256_add_epi16(x, _mm256_srli_epi16(x, 8)), 8);
    };
    int i = 0;
    for (; i + 8 <= count; i += 8) {
        const __m128i raw = _mm_loadu_si128(reinterpret_cast<const __m128i *>(src + 2 * i));
        if (_mm_testz_si128(raw, raw))
            continue;
        if (_mm_movemask_epi8(_mm_cmpeq_epi8(raw, _mm_set1_epi8(-1))) == 0xffff) {
            _mm256_storeu_si256(reinterpret_cast<__m256i *>(dst + i), opaque);
            continue;
        }
        const __m256i pairs = _mm256_cvtepu8_epi16(raw);
        const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(dst + i));
        const __m256i all = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(pairs, 0xA0), 0xA0);
        const __m256i text = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(pairs, 0xF5), 0xF5);
        const __m256i textAll = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(pairs, 0xB1), 0xB1);
        const __m256i rest = _mm256_sub_epi16(_mm256_set1_epi16(255), all);
        const __m256i keptRB = div255(_mm256_mullo_epi16(_mm256_and_si256(d, low), rest));
        const __m256i keptAG = div255(_mm256_mullo_epi16(_mm256_srli_epi16(d, 8), rest));
        __m256i srcRB, srcAG;
        if constexpr (White) {
            srcRB = text;
            srcAG = textAll;
        } else {
            srcRB = div255(_mm256_mullo_epi16(colourRB, text));
            srcAG = _mm256_or_si256(div255(_mm256_mullo_epi16(colourG, text)), _mm256_and_si256(textAll, alphaHalf));
        }
        const __m256i out =
            _mm256_or_si256(_mm256_add_epi16(srcRB, keptRB), _mm256_slli_epi16(_mm256_add_epi16(srcAG, keptAG), 8));
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(dst + i), out);
    }
    return i;
}

bool hasAvx2() {
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}
#endif

// What a mixed run is blended with, worked out once for a comment.
struct MixedBlend {
    explicit MixedBlend(uint colour) : rgb(colour), opaque(colour | 0xff000000u) {}
    uint rgb;
    uint opaque;
#if defined(__SSE2__)
    __m128i zero = _mm_setzero_si128();
    __m128i colourRB = _mm_set1_epi32(int(rgb & 0x00ff00ff));
    __m128i colourG = _mm_set1_epi32(int((rgb >> 8) & 0xff));
    __m128i opaque4 = _mm_set1_epi32(int(opaque));
#endif
};

// Pixels `i` to `count` of a mixed run, four at a time, then one by one.
// Most runs of four are wholly clear or wholly inside a glyph, and cost a
// test or a store. Always inlined: most mixed runs are short, and a call
// would cost more than they do.
template <bool White>
[[gnu::always_inline]] inline void blendMixed(QRgb *dst, const uchar *src, int i, int count, const MixedBlend &k) {
#if defined(__SSE2__)
    for (; i + 4 <= count; i += 4) {
        quint64 pairs;
        std::memcpy(&pairs, src + 2 * i, 8);
        if (pairs == 0)
            continue;
        if (pairs == ~quint64(0)) {
            _mm_storeu_si128(reinterpret_cast<__m128i *>(dst + i), k.opaque4);
            continue;
        }
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i *>(dst + i));
        const __m128i p = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i *>(src + 2 * i)), k.zero);
        _mm_storeu_si128(reinterpret_cast<__m128i *>(dst + i), blendFour<White>(d, p, k.colourRB, k.colourG));
    }
#endif
    for (; i < count; ++i) {
        const uint all = src[2 * i];
        if (all == 0)
            continue;
        const uint text = src[2 * i + 1];
        dst[i] = all == 255 && text == 255 ? k.opaque : source(k.rgb, all, text) + byteMul(dst[i], 255 - all);
    }
}

template <bool White>
void blendRun(QRgb *dst, const uchar *src, int count, uint rgb) {
    int i = 0;
#if defined(NOXA_DANMAKU_AVX2)
    if (hasAvx2())
        i = blendEights<White>(dst, src, count, rgb);
#endif
    blendMixed<White>(dst, src, i, count, MixedBlend(rgb));
}

} // namespace

void blend(QImage &picture, QPoint at, const DanmakuCoverage &coverage, QRgb colour) {
    if (coverage.isNull() || picture.format() != QImage::Format_ARGB32_Premultiplied)
        return;
    blendRows({picture.bits(), picture.width(), picture.height(), picture.bytesPerLine()}, at, coverage, colour, 0,
              picture.height());
}

namespace {

// One comment's rows laid into the picture: the runs walked once, clear ones
// skipped, wholly covered ones filled, mixed ones blended four pixels at a
// time in place (blendMixed, inlined); a long mixed run goes to the widest
// blend there is.
template <bool White>
void layRows(const Pixels &picture, QPoint at, const DanmakuCoverage &coverage, uint rgb, const QRect &cut) {
    const MixedBlend mixed(rgb);
    // Columns of the comment's cut that the picture holds.
    const int from = cut.left() - at.x();
    const int to = cut.right() + 1 - at.x();
    for (int y = cut.top(); y <= cut.bottom(); ++y) {
        QRgb *dst = reinterpret_cast<QRgb *>(picture.bits + picture.stride * y) + at.x();
        const uchar *p = coverage.runs.data() + coverage.rows[size_t(y - at.y())];
        const uchar *end = coverage.runs.data() + coverage.rows[size_t(y - at.y()) + 1];
        for (int x = 0; p < end && x < to;) {
            const int kind = *p >> 6;
            const int n = (*p & 63) + 1;
            ++p;
            const int lo = std::max(x, from);
            const int hi = std::min(x + n, to);
            if (lo < hi) {
                if (kind == DanmakuCoverage::Mixed) {
                    QRgb *d = dst + lo;
                    const uchar *src = p + 2 * (lo - x);
                    const int count = hi - lo;
                    if (count >= kLongMixed)
                        blendRun<White>(d, src, count, rgb);
                    else
                        blendMixed<White>(d, src, 0, count, mixed);
                } else if (kind != DanmakuCoverage::Clear) {
                    const uint fill = kind == DanmakuCoverage::Text ? mixed.opaque : 0xff000000u;
                    for (int i = lo; i < hi; ++i)
                        dst[i] = fill;
                }
            }
            if (kind == DanmakuCoverage::Mixed)
                p += 2 * n;
            x += n;
        }
    }
}

} // namespace

void blendRows(const Pixels &picture, QPoint at, const DanmakuCoverage &coverage, QRgb colour, int firstRow,
               int endRow) {
    if (coverage.isNull() || !picture.bits)
        return;
    const QRect rows(0, std::max(0, firstRow), picture.width, std::min(endRow, picture.height) - std::max(0, firstRow));
    const QRect cut = QRect(at, QSize(coverage.width, coverage.height)).intersected(rows);
    if (cut.isEmpty())
        return;
    const uint rgb = colour & 0xffffffu;
    if (rgb == 0xffffffu)
        layRows<true>(picture, at, coverage, rgb, cut);
    else
        layRows<false>(picture, at, coverage, rgb, cut);
}

void Opacity::resize(QSize size) {
    words = (std::max(0, size.width()) + 63) / 64;
    bits.assign(size_t(words) * size_t(std::max(0, size.height())), 0);
}

void Opacity::clearRows(int firstRow, int endRow) {
    if (endRow > firstRow)
        std::fill(bits.begin() + qsizetype(firstRow) * words, bits.begin() + qsizetype(endRow) * words, 0);
}

namespace {

// The bits lo..hi - 1 of a row, word by word: `use` gets the word and the
// mask of the bits in it.
template <typename Use>
inline void eachWord(quint64 *row, int lo, int hi, Use use) {
    while (lo < hi) {
        const int shift = lo & 63;
        const int n = std::min(64 - shift, hi - lo);
        const quint64 mask = (n == 64 ? ~quint64(0) : (quint64(1) << n) - 1) << shift;
        if (!use(row[lo >> 6], mask))
            return;
        lo += n;
    }
}

inline bool allOpaque(quint64 *row, int lo, int hi) {
    bool all = true;
    eachWord(row, lo, hi, [&](quint64 &word, quint64 mask) { return all = (word & mask) == mask; });
    return all;
}

inline void markOpaque(quint64 *row, int lo, int hi) {
    eachWord(row, lo, hi, [](quint64 &word, quint64 mask) {
        word |= mask;
        return true;
    });
}

// The first bit of lo..hi - 1 not set, and one past the last: an empty
// stretch when all are set.
inline std::pair<int, int> openStretch(const quint64 *row, int lo, int hi) {
    int open = hi;
    for (int at = lo; at < hi;) {
        const int shift = at & 63;
        const int n = std::min(64 - shift, hi - at);
        const quint64 mask = (n == 64 ? ~quint64(0) : (quint64(1) << n) - 1) << shift;
        const quint64 clear = ~row[at >> 6] & mask;
        if (clear) {
            open = (at & ~63) + __builtin_ctzll(clear);
            break;
        }
        at += n;
    }
    if (open == hi)
        return {hi, hi};
    int close = open + 1;
    for (int at = hi; at > open;) {
        const int shift = (at - 1) & 63;
        const int n = std::min(shift + 1, at - open);
        const int lowBit = shift + 1 - n;
        const quint64 mask = (n == 64 ? ~quint64(0) : (quint64(1) << n) - 1) << lowBit;
        const quint64 clear = ~row[(at - 1) >> 6] & mask;
        if (clear) {
            close = ((at - 1) & ~63) + 64 - __builtin_clzll(clear);
            break;
        }
        at -= n;
    }
    return {open, close};
}

// Four bits from bit i on (i + 4 within the row's pixels).
inline uint fourBits(const quint64 *row, int i) {
    const int shift = i & 63;
    quint64 v = row[i >> 6] >> shift;
    if (shift > 60)
        v |= row[(i >> 6) + 1] << (64 - shift);
    return uint(v & 15);
}

inline void setFourBits(quint64 *row, int i, uint bits) {
    const int shift = i & 63;
    row[i >> 6] |= quint64(bits) << shift;
    if (shift > 60)
        row[(i >> 6) + 1] |= quint64(bits) >> (64 - shift);
}

// A premultiplied pixel laid under another: what shows of it is what the
// one over it leaves uncovered.
inline uint under(uint over, uint pixel) { return over + byteMul(pixel, 255 - (over >> 24)); }

#if defined(__SSE2__)
// Four pixels laid under four: each 16-bit half of the source (blue and red,
// green and alpha) by what the pixel over it leaves uncovered.
inline __m128i underFour(__m128i over, __m128i srcRB, __m128i srcAG) {
    const __m128i half = _mm_set1_epi16(0x80);
    const auto div255 = [&](__m128i x) {
        x = _mm_add_epi16(x, half);
        return _mm_srli_epi16(_mm_add_epi16(x, _mm_srli_epi16(x, 8)), 8);
    };
    __m128i alpha = _mm_srli_epi32(over, 24);
    alpha = _mm_or_si128(alpha, _mm_slli_epi32(alpha, 16));
    const __m128i left = _mm_sub_epi16(_mm_set1_epi16(255), alpha);
    const __m128i rb = div255(_mm_mullo_epi16(srcRB, left));
    const __m128i ag = div255(_mm_mullo_epi16(srcAG, left));
    return _mm_add_epi8(over, _mm_or_si128(rb, _mm_slli_epi16(ag, 8)));
}

inline uint opaqueLanes(__m128i pixels) {
    const __m128i alpha = _mm_set1_epi32(int(0xff000000u));
    return uint(_mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(_mm_and_si128(pixels, alpha), alpha))));
}
#endif

// One comment's rows laid under what the picture holds.
template <bool White>
void layRowsUnder(const Pixels &picture, Opacity &opaque, QPoint at, const DanmakuCoverage &coverage, uint rgb,
                  const QRect &cut) {
    const uint opaqueColour = rgb | 0xff000000u;
#if defined(__SSE2__)
    const __m128i low = _mm_set1_epi32(0x00ff00ff);
    const __m128i zero = _mm_setzero_si128();
    const __m128i colourRB = _mm_set1_epi32(int(rgb & 0x00ff00ff));
    const __m128i colourG = _mm_set1_epi32(int((rgb >> 8) & 0xff));
    const __m128i alphaHalf = _mm_set1_epi32(0x00ff0000);
    const __m128i halfWord = _mm_set1_epi16(0x80);
    const auto div255 = [&](__m128i x) {
        x = _mm_add_epi16(x, halfWord);
        return _mm_srli_epi16(_mm_add_epi16(x, _mm_srli_epi16(x, 8)), 8);
    };
#endif
    const int from = cut.left() - at.x();
    const int to = cut.right() + 1 - at.x();
    for (int y = cut.top(); y <= cut.bottom(); ++y) {
        QRgb *dst = reinterpret_cast<QRgb *>(picture.bits + picture.stride * y) + at.x();
        quint64 *bits = opaque.row(y);
        const int base = at.x(); // bit of dst[0]
        // Only the stretch of the row from its first pixel not yet opaque to
        // its last is laid; a row whose place is opaque already costs one
        // look at its bits.
        const auto [open, close] = openStretch(bits, base + from, base + to);
        if (open >= close)
            continue;
        const int rowFrom = open - base;
        const int rowTo = close - base;
        const uchar *p = coverage.runs.data() + coverage.rows[size_t(y - at.y())];
        const uchar *end = coverage.runs.data() + coverage.rows[size_t(y - at.y()) + 1];
        for (int x = 0; p < end && x < rowTo;) {
            const int kind = *p >> 6;
            const int n = (*p & 63) + 1;
            ++p;
            const int lo = std::max(x, rowFrom);
            const int hi = std::min(x + n, rowTo);
            if (lo < hi && kind != DanmakuCoverage::Clear && !allOpaque(bits, base + lo, base + hi)) {
                if (kind == DanmakuCoverage::Mixed) {
                    const uchar *src = p + 2 * (lo - x);
                    int i = lo;
#if defined(__SSE2__)
                    for (; i + 4 <= hi; i += 4, src += 8) {
                        if (fourBits(bits, base + i) == 15)
                            continue;
                        quint64 raw;
                        std::memcpy(&raw, src, 8);
                        if (raw == 0)
                            continue;
                        const __m128i pairs = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i *>(src)), zero);
                        const __m128i text = _mm_shufflehi_epi16(_mm_shufflelo_epi16(pairs, 0xF5), 0xF5);
                        const __m128i textAll = _mm_shufflehi_epi16(_mm_shufflelo_epi16(pairs, 0xB1), 0xB1);
                        __m128i srcRB, srcAG;
                        if constexpr (White) {
                            srcRB = text;
                            srcAG = textAll;
                        } else {
                            srcRB = div255(_mm_mullo_epi16(colourRB, text));
                            srcAG = _mm_or_si128(div255(_mm_mullo_epi16(colourG, text)), _mm_and_si128(textAll, alphaHalf));
                        }
                        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i *>(dst + i));
                        const __m128i out = underFour(d, srcRB, srcAG);
                        _mm_storeu_si128(reinterpret_cast<__m128i *>(dst + i), out);
                        setFourBits(bits, base + i, opaqueLanes(out));
                    }
                    (void)low;
#endif
                    for (; i < hi; ++i, src += 2) {
                        const uint all = src[0];
                        if (all == 0)
                            continue;
                        const uint out = under(dst[i], source(rgb, all, src[1]));
                        dst[i] = out;
                        if (out >> 24 == 255)
                            markOpaque(bits, base + i, base + i + 1);
                    }
                } else {
                    const uint fill = kind == DanmakuCoverage::Text ? opaqueColour : 0xff000000u;
                    int i = lo;
#if defined(__SSE2__)
                    const __m128i fill4 = _mm_set1_epi32(int(fill));
                    const __m128i fillRB = _mm_and_si128(fill4, low);
                    const __m128i fillAG = _mm_and_si128(_mm_srli_epi16(fill4, 8), low);
                    for (; i + 4 <= hi; i += 4) {
                        const uint four = fourBits(bits, base + i);
                        if (four == 15)
                            continue;
                        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i *>(dst + i));
                        const __m128i out =
                            _mm_movemask_epi8(_mm_cmpeq_epi32(d, zero)) == 0xffff ? fill4 : underFour(d, fillRB, fillAG);
                        _mm_storeu_si128(reinterpret_cast<__m128i *>(dst + i), out);
                    }
#endif
                    for (; i < hi; ++i) {
                        const uint d = dst[i];
                        dst[i] = d == 0 ? fill : under(d, fill);
                    }
                    markOpaque(bits, base + lo, base + hi);
                }
            }
            if (kind == DanmakuCoverage::Mixed)
                p += 2 * n;
            x += n;
        }
    }
}

} // namespace

void layUnder(const Pixels &picture, Opacity &opaque, QPoint at, const DanmakuCoverage &coverage, QRgb colour,
              int firstRow, int endRow) {
    if (coverage.isNull() || !picture.bits ||
        opaque.bits.size() < size_t(opaque.words) * size_t(picture.height) || opaque.words * 64 < picture.width)
        return;
    const QRect rows(0, std::max(0, firstRow), picture.width, std::min(endRow, picture.height) - std::max(0, firstRow));
    const QRect cut = QRect(at, QSize(coverage.width, coverage.height)).intersected(rows);
    if (cut.isEmpty())
        return;
    const uint rgb = colour & 0xffffffu;
    if (rgb == 0xffffffu)
        layRowsUnder<true>(picture, opaque, at, coverage, rgb, cut);
    else
        layRowsUnder<false>(picture, opaque, at, coverage, rgb, cut);
}

QImage toImage(const DanmakuCoverage &coverage, QRgb colour) {
    if (coverage.isNull())
        return {};
    QImage out(coverage.width, coverage.height, QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    blend(out, QPoint(0, 0), coverage, colour);
    return out;
}

} // namespace noxa::danmaku_image

namespace noxa {

std::pair<int, int> DanmakuCoverage::at(int x, int y) const {
    if (y < 0 || y >= height || x < 0 || x >= width)
        return {0, 0};
    const uchar *p = runs.data() + rows[size_t(y)];
    const uchar *end = runs.data() + rows[size_t(y) + 1];
    for (int from = 0; p < end;) {
        const int kind = *p >> 6;
        const int n = (*p & 63) + 1;
        ++p;
        if (x < from + n) {
            switch (kind) {
            case Clear:
                return {0, 0};
            case Text:
                return {255, 255};
            case Outline:
                return {255, 0};
            default:
                return {p[2 * (x - from)], p[2 * (x - from) + 1]};
            }
        }
        if (kind == Mixed)
            p += 2 * n;
        from += n;
    }
    return {0, 0};
}

DanmakuTextImage::DanmakuTextImage(QString text, QFont font, double strokeWidth, double pixelRatio)
    : m_text(std::move(text)), m_font(std::move(font)), m_stroke(strokeWidth), m_ratio(pixelRatio) {}

const DanmakuCoverage *DanmakuTextImage::drawn() const {
    return m_ready.load(std::memory_order_acquire) ? &m_coverage : nullptr;
}

const DanmakuCoverage &DanmakuTextImage::draw() {
    std::call_once(m_once, [this] {
        m_coverage = danmaku_image::coverage(m_text, m_font, m_stroke, m_ratio);
        m_ready.store(true, std::memory_order_release);
    });
    return m_coverage;
}

} // namespace noxa
