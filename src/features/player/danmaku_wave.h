#pragma once

#include "features/player/danmaku_loader.h"

#include <QColor>
#include <QPainterPath>
#include <QPointer>
#include <QQuickPaintedItem>
#include <QVector>

namespace noxa {

class PlayerDanmakuHelper;

// How many comments fall into each stretch of the episode.
struct DanmakuWaveCounts {
    QVector<int> counts;
    int maximum = 0;
    int total = 0; // every comment, also those outside the episode's buckets
};

namespace danmaku_wave {

// n = ceil(whole seconds ÷ bucket seconds) buckets; second s counts towards
// bucket floor(s ÷ bucket seconds) when that is one of them.
DanmakuWaveCounts computeCounts(const DanmakuBuckets &buckets, qint64 durationSeconds, int bucketSeconds);

// The filled wave between x = from and x = to: through the midpoints of the
// bucket points, pulled towards the points, standing on the bottom edge.
QPainterPath wavePath(const QVector<int> &counts, int maximum, double width, double height, double from, double to);

// "title | All: total" in the user's language, the title falling back to the
// subtitle.
QString caption(const QString &title, const QString &subtitle, int total);

} // namespace danmaku_wave

// The density wave above the seek bar, drawn from the loaded comments of the
// helper's facade; the played part in the darker colour.
class DanmakuWaveItem : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject *helper READ helper WRITE setHelper NOTIFY helperChanged)
    Q_PROPERTY(double durationMs READ durationMs WRITE setDurationMs NOTIFY inputsChanged)
    Q_PROPERTY(double progress READ progress WRITE setProgress NOTIFY progressChanged)
    Q_PROPERTY(QColor aheadColor MEMBER m_ahead NOTIFY inputsChanged)
    Q_PROPERTY(QColor playedColor MEMBER m_played NOTIFY inputsChanged)
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY inputsChanged)
    Q_PROPERTY(QString subtitle READ subtitle WRITE setSubtitle NOTIFY inputsChanged)
    Q_PROPERTY(int total READ total NOTIFY countsChanged)
    Q_PROPERTY(int maximum READ maximum NOTIFY countsChanged)
    Q_PROPERTY(int bucketCount READ bucketCount NOTIFY countsChanged)
    Q_PROPERTY(bool hasData READ hasData NOTIFY countsChanged)
    Q_PROPERTY(QString caption READ caption NOTIFY captionChanged)

public:
    explicit DanmakuWaveItem(QQuickItem *parent = nullptr);

    QObject *helper() const;
    void setHelper(QObject *helper);
    double durationMs() const { return m_durationMs; }
    void setDurationMs(double ms);
    double progress() const { return m_progress; }
    void setProgress(double progress);
    const QString &title() const { return m_title; }
    void setTitle(const QString &t);
    const QString &subtitle() const { return m_subtitle; }
    void setSubtitle(const QString &t);
    int total() const { return m_counts.total; }
    int maximum() const { return m_counts.maximum; }
    int bucketCount() const { return int(m_counts.counts.size()); }
    bool hasData() const { return m_counts.maximum > 0 && m_counts.counts.size() > 1; }
    QString caption() const { return danmaku_wave::caption(m_title, m_subtitle, m_counts.total); }

    void paint(QPainter *painter) override;

signals:
    void helperChanged();
    void inputsChanged();
    void progressChanged();
    // The counts, or the language of the words around them, changed.
    void captionChanged();
    void countsChanged();

private:
    void recompute();

    QPointer<PlayerDanmakuHelper> m_helper;
    double m_durationMs = 0.0;
    double m_progress = 0.0;
    QColor m_ahead{0x4A, 0x90, 0xD9};
    QColor m_played{0x2E, 0x5A, 0x8C};
    QString m_title;
    QString m_subtitle;
    DanmakuWaveCounts m_counts;
    // What the counts were computed for.
    quint64 m_forRevision = ~0ull;
    qint64 m_forSeconds = -1;
    int m_forBucket = -1;
};

} // namespace noxa
