/*
 * Stateless arithmetic and text cleaning for the comment canvas: which lines a view holds, whether
 * one scrolling comment may follow another, and what text is drawn.
 */
#include "features/player/scroll_stage/danmaku_tracks.h"

#include <cmath>

namespace noxa::danmaku_tracks {

QVector<double> calcTracks(double viewHeight, double area, double lineHeight) {
    QVector<double> tops;
    // Written as negated comparisons so that NaN is turned away too; the finite check keeps
    // infinity out of the int conversion below.
    if (!(lineHeight > 0.0) || !(viewHeight > 0.0) || !(area > 0.0) || !std::isfinite(viewHeight * area / lineHeight))
        return tops;
    int count = int(std::floor(viewHeight * area / lineHeight));
    if (area == 1.0)
        --count;
    for (int i = 0; i < count; ++i)
        tops.append(i * lineHeight);
    return tops;
}

bool scrollFits(double viewWidth, double x, double width, double newWidth) {
    if (viewWidth - (x + width) < 0.0)
        return false;
    if (width >= newWidth)
        return true;
    // Both values are shares of a crossing. With a view of 1000, x 400, width 100 and newWidth
    // 300, the newcomer reaches the left edge after 0.77 of its crossing while the one ahead has
    // 0.45 left, so it fits.
    const double reachesLeft = viewWidth / (viewWidth + newWidth);
    const double aheadRemaining = 1.0 - (viewWidth - x) / (width + viewWidth);
    return !(aheadRemaining > reachesLeft);
}

double trackHeight(double fontSize, double lineHeightFactor, double fontLineHeight) {
    if (lineHeightFactor > 0.0 && std::isfinite(lineHeightFactor))
        return fontSize * lineHeightFactor;
    return fontLineHeight;
}

QString sanitizeText(const QString &text) {
    QString out = text.left(kMaxTextLength);
    for (QChar &c : out) {
        const auto cat = c.category();
        if (cat == QChar::Other_Control || cat == QChar::Separator_Line || cat == QChar::Separator_Paragraph)
            c = QLatin1Char(' ');
    }
    // Surrogate halves cut by `left` would draw as boxes.
    if (!out.isEmpty() && out.back().isHighSurrogate())
        out.chop(1);
    return out;
}

} // namespace noxa::danmaku_tracks
