#include "features/player/scroll_stage/danmaku_image.h"

#include "features/player/scroll_stage/danmaku_tracks.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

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

DanmakuImage render(const DanmakuContentItem &content, const QFont &font, double strokeWidth, double pixelRatio) {
    DanmakuImage out;
    const QString text = danmaku_tracks::sanitizeText(content.text);
    if (text.trimmed().isEmpty())
        return out;
    const double ratio = pixelRatio > 0.0 && std::isfinite(pixelRatio) ? pixelRatio : 1.0;
    const double stroke = std::isfinite(strokeWidth) ? std::clamp(strokeWidth, 0.0, 8.0) : 0.0;
    out.size = measure(text, font, stroke);
    const double maxLogicalWidth = danmaku_tracks::kMaxImageWidth / ratio;
    if (out.size.width() > maxLogicalWidth)
        out.size.setWidth(maxLogicalWidth);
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
        QPainterPath path;
        path.addText(origin, font, text);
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
    // comment covers and its red what the text covers.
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
    out.pixels.resize(size_t(out.width) * size_t(out.height) * 2);
    uchar *to = out.pixels.data();
    for (int y = top; y <= bottom; ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(full.constScanLine(y));
        for (int x = left; x <= right; ++x) {
            *to++ = uchar(qAlpha(line[x]));
            *to++ = uchar(std::min(qRed(line[x]), qAlpha(line[x])));
        }
    }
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

template <bool White>
void blendRun(QRgb *dst, const uchar *src, int count, uint rgb) {
    const uint opaque = rgb | 0xff000000u;
    int i = 0;
#if defined(NOXA_DANMAKU_AVX2)
    if (hasAvx2())
        i = blendEights<White>(dst, src, count, rgb);
#endif
#if defined(__SSE2__)
    // Most runs of four are wholly clear or wholly inside a glyph, and cost a
    // test or a store.
    const __m128i zero = _mm_setzero_si128();
    const __m128i colourRB = _mm_set1_epi32(int(rgb & 0x00ff00ff));
    const __m128i colourG = _mm_set1_epi32(int((rgb >> 8) & 0xff));
    const __m128i opaque4 = _mm_set1_epi32(int(opaque));
    for (; i + 4 <= count; i += 4) {
        quint64 pairs;
        std::memcpy(&pairs, src + 2 * i, 8);
        if (pairs == 0)
            continue;
        if (pairs == ~quint64(0)) {
            _mm_storeu_si128(reinterpret_cast<__m128i *>(dst + i), opaque4);
            continue;
        }
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i *>(dst + i));
        const __m128i p = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i *>(src + 2 * i)), zero);
        _mm_storeu_si128(reinterpret_cast<__m128i *>(dst + i), blendFour<White>(d, p, colourRB, colourG));
    }
#endif
    for (; i < count; ++i) {
        const uint all = src[2 * i];
        if (all == 0)
            continue;
        const uint text = src[2 * i + 1];
        dst[i] = all == 255 && text == 255 ? opaque : source(rgb, all, text) + byteMul(dst[i], 255 - all);
    }
}

} // namespace

void blend(QImage &picture, QPoint at, const DanmakuCoverage &coverage, QRgb colour) {
    if (coverage.isNull() || picture.format() != QImage::Format_ARGB32_Premultiplied)
        return;
    const QRect cut = QRect(at, QSize(coverage.width, coverage.height)).intersected(picture.rect());
    if (cut.isEmpty())
        return;
    const uint rgb = colour & 0xffffffu;
    for (int y = cut.top(); y <= cut.bottom(); ++y) {
        auto *dst = reinterpret_cast<QRgb *>(picture.scanLine(y)) + cut.left();
        const uchar *src =
            coverage.pixels.data() + (size_t(y - at.y()) * size_t(coverage.width) + size_t(cut.left() - at.x())) * 2;
        if (rgb == 0xffffffu)
            blendRun<true>(dst, src, cut.width(), rgb);
        else
            blendRun<false>(dst, src, cut.width(), rgb);
    }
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
