#include "support/drawn_artwork.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QFont>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>

namespace noxa::test {

QByteArray drawnArtwork(const QString &itemId, const QString &type) {
    const bool wide = type.startsWith(QLatin1String("Backdrop")) || type == QLatin1String("Thumb")
                      || type == QLatin1String("Banner");
    const bool logo = type == QLatin1String("Logo");
    QImage image(wide ? QSize(1280, 720) : logo ? QSize(600, 200) : QSize(400, 600), QImage::Format_ARGB32);
    const QByteArray digest = QCryptographicHash::hash(itemId.toUtf8(), QCryptographicHash::Md5);
    // The first digest byte becomes a hue from 0 to 358: 128 gives 180. The cast to quint8 matters
    // because a plain char can be negative.
    const int hue = quint8(digest[0]) * 360 / 256;
    if (logo) {
        // A new QImage holds undefined pixels, so a logo has to be cleared too.
        image.fill(Qt::transparent);
    } else {
        // This painter must end with the block, since an image takes one active painter at a time.
        QPainter p(&image);
        QLinearGradient g(0, 0, image.width(), image.height());
        g.setColorAt(0, QColor::fromHsv(hue, 160, 200));
        g.setColorAt(1, QColor::fromHsv((hue + 60) % 360, 200, 70));
        p.fillRect(image.rect(), g);
    }
    QPainter p(&image);
    p.setPen(Qt::white);
    QFont f = p.font();
    f.setPixelSize(image.height() / 8);
    f.setBold(true);
    p.setFont(f);
    p.drawText(image.rect(), Qt::AlignCenter | Qt::TextWordWrap, logo ? itemId.toUpper() : itemId);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace noxa::test
