#include "features/player/scroll_stage/danmaku_image.h"

#include "features/player/scroll_stage/danmaku_tracks.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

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

} // namespace noxa::danmaku_image
