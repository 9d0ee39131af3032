/*
 * Turns the loaded comments into a filled curve of their density over the episode, painted in two
 * colours split at the playback position. computeCounts() sorts the comments into buckets,
 * wavePath() shapes them, and the item keeps the counts between paints. Changed inputs and helper
 * signals go through recompute() and then a repaint, while progress only moves the cut. Without a
 * helper or its controller the counts are empty and nothing is drawn.
 */
#include "features/player/danmaku_wave.h"

#include "core/l10n/app_localizations.h"
#include "features/player/danmaku_player_helper.h"

#include <QCoreApplication>

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace noxa {

namespace danmaku_wave {

// With 95 seconds and buckets of 10, n is (95 + 9) / 10 = 10. When no bucket is possible the total
// stays 0 too, even if comments are loaded but the length is not yet known.
DanmakuWaveCounts computeCounts(const DanmakuBuckets &buckets, qint64 durationSeconds, int bucketSeconds) {
    DanmakuWaveCounts out;
    if (buckets.empty() || durationSeconds < 1 || bucketSeconds < 1)
        return out;
    const qint64 n = (durationSeconds + bucketSeconds - 1) / bucketSeconds;
    out.counts = QVector<int>(int(n), 0);
    for (const auto &[second, list] : buckets) {
        // Integer division would round toward zero and put second -3 into bucket 0; floor gives
        // -1, which is left out. In a 95-second episode, second 100 gives bucket 10 and adds only
        // to the total.
        const qint64 k = qint64(std::floor(double(second) / bucketSeconds));
        const int size = int(list.size());
        if (k >= 0 && k < n)
            out.counts[int(k)] += size;
        out.total += size;
    }
    out.maximum = out.counts.isEmpty() ? 0 : *std::max_element(out.counts.cbegin(), out.counts.cend());
    return out;
}

QPainterPath wavePath(const QVector<int> &counts, int maximum, double width, double height, double from, double to) {
    QPainterPath path;
    const int n = int(counts.size());
    if (n < 2 || maximum <= 0 || !(width > 0.0) || !(height > 0.0) || from >= to)
        return path;
    // n points share n - 1 gaps, so the first sits at x = 0 and the last on the right edge: 4
    // counts over a width of 300 are 100 apart.
    const double step = width / (n - 1);
    QVector<QPointF> points(n);
    for (int i = 0; i < n; ++i) {
        // The fullest bucket takes 95% of the height, and the lower bound of 5 keeps empty buckets
        // visible. At height 40 and maximum 20, a count of 10 rises 19 and a count of 0 rises 5.
        const double rise = std::clamp(double(counts[i]) / maximum * height * 0.95, 5.0, height);
        points[i] = QPointF(step * i, height - rise);
    }
    // Widens the stretch to whole points: with a step of 100 and 4 points, 150 to 300 gives first
    // = 1 and last = 3.
    const int first = std::clamp(int(std::floor(from / step)), 0, n - 1);
    const int last = std::clamp(int(std::ceil(to / step)), 0, n - 1);
    if (first >= last)
        return path;
    auto yAt = [&](int i, double x) {
        const int j = std::min(i + 1, n - 1);
        const double t = (x - points[i].x()) / step;
        return points[i].y() + (points[j].y() - points[i].y()) * t;
    };
    path.moveTo(from, height);
    path.lineTo(from, yAt(first, from));
    // Bucket points are the control points and midpoints the ends, so neighbouring curves meet in
    // the same direction and leave no corner.
    for (int k = first; k < last && k < n - 1; ++k) {
        const QPointF mid = (points[k] + points[k + 1]) / 2.0;
        path.quadTo(points[k], mid);
    }
    path.lineTo(to, yAt(last - 1, to));
    path.lineTo(to, height);
    path.closeSubpath();
    return path;
}

QString caption(const QString &title, const QString &subtitle, int total) {
    QString out = !title.isEmpty() ? title : subtitle;
    if (!out.isEmpty())
        out += QStringLiteral(" | ");
    return out + QCoreApplication::translate("DanmakuWave", "All: %1").arg(total);
}

} // namespace danmaku_wave

DanmakuWaveItem::DanmakuWaveItem(QQuickItem *parent) : QQuickPaintedItem(parent) {
    setAntialiasing(true);
    connect(this, &QQuickItem::widthChanged, this, [this] { update(); });
    connect(this, &QQuickItem::heightChanged, this, [this] { update(); });
    connect(this, &DanmakuWaveItem::countsChanged, this, &DanmakuWaveItem::captionChanged);
    connect(&TextTables::instance(), &TextTables::swapped, this, &DanmakuWaveItem::captionChanged);
    // recompute() emits countsChanged but not inputsChanged, so this connection cannot call
    // itself.
    connect(this, &DanmakuWaveItem::inputsChanged, this, [this] {
        recompute();
        update();
    });
}

QObject *DanmakuWaveItem::helper() const { return m_helper; }

void DanmakuWaveItem::setHelper(QObject *object) {
    // An object of another type casts to null and is treated as no helper.
    auto *helper = qobject_cast<PlayerDanmakuHelper *>(object);
    if (helper == m_helper)
        return;
    if (m_helper)
        disconnect(m_helper, nullptr, this, nullptr);
    m_helper = helper;
    if (helper) {
        connect(helper, &PlayerDanmakuHelper::bucketsChanged, this, [this] {
            recompute();
            update();
        });
        // The bucket length arrives with the helper's set-up.
        connect(helper, &PlayerDanmakuHelper::changed, this, [this] {
            recompute();
            update();
        });
    }
    recompute();
    update();
    emit helperChanged();
}

void DanmakuWaveItem::setDurationMs(double ms) {
    if (ms == m_durationMs)
        return;
    m_durationMs = ms;
    emit inputsChanged();
}

void DanmakuWaveItem::setProgress(double p) {
    // NaN is replaced before the comparison, since it never equals itself and would signal a
    // change on each call.
    p = std::isfinite(p) ? std::clamp(p, 0.0, 1.0) : 0.0;
    if (p == m_progress)
        return;
    m_progress = p;
    emit progressChanged();
    update();
}

void DanmakuWaveItem::setTitle(const QString &t) {
    if (t == m_title)
        return;
    m_title = t;
    emit inputsChanged();
    // The title does not affect the counts, but countsChanged is the route to captionChanged.
    emit countsChanged();
}

void DanmakuWaveItem::setSubtitle(const QString &t) {
    if (t == m_subtitle)
        return;
    m_subtitle = t;
    emit inputsChanged();
    emit countsChanged();
}

void DanmakuWaveItem::recompute() {
    const DanmakuController *facade = m_helper ? m_helper->controller() : nullptr;
    // Whole seconds, rounded down: 95900 ms gives 95.
    const qint64 seconds = qint64(std::max(0.0, m_durationMs) / 1000.0);
    const int bucket = m_helper ? m_helper->waveBucketSeconds() : 10;
    const quint64 revision = facade ? facade->bucketsGeneration() : 0;
    // Counted again only for other comments, another length or another bucket
    // size; progress alone only repaints.
    if (revision == m_forRevision && seconds == m_forSeconds && bucket == m_forBucket && facade)
        return;
    m_forRevision = revision;
    m_forSeconds = seconds;
    m_forBucket = bucket;
    m_counts = facade ? danmaku_wave::computeCounts(facade->danmakuMap(), seconds, bucket) : DanmakuWaveCounts{};
    emit countsChanged();
}

void DanmakuWaveItem::paint(QPainter *painter) {
    if (!hasData())
        return;
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    const double w = width();
    const double h = height();
    // At progress 1 the stretch ahead has no width and wavePath() returns an empty path.
    const double cut = m_progress * w;
    // Each part is clipped to its side of the cut: the curve toward a point
    // may reach back past it, and the two colours must not overlap.
    painter->save();
    painter->setClipRect(QRectF(cut, 0, w - cut, h));
    painter->setBrush(m_ahead);
    painter->drawPath(danmaku_wave::wavePath(m_counts.counts, m_counts.maximum, w, h, cut, w));
    painter->restore();
    if (cut > 0.0) {
        painter->save();
        painter->setClipRect(QRectF(0, 0, cut, h));
        painter->setBrush(m_played);
        painter->drawPath(danmaku_wave::wavePath(m_counts.counts, m_counts.maximum, w, h, 0.0, cut));
        painter->restore();
    }
}

} // namespace noxa
