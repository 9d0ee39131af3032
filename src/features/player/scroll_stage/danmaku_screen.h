#pragma once

#include "features/player/scroll_stage/danmaku_option.h"

#include <QElapsedTimer>
#include <QImage>
#include <QPointer>
#include <QQuickItem>
#include <QRandomGenerator>
#include <QSizeF>

#include <atomic>
#include <memory>
#include <optional>
#include <vector>

class QSGSimpleTextureNode;

namespace noxa {

// The comment canvas over the video. Each comment is rendered once into an
// image (at the window's pixel ratio), uploaded once as a texture (into the
// scene graph's atlas where it fits) and from then on only moved: a frame
// costs one rectangle per comment, however the text looks. The clock follows
// the window's frames and frames are asked for only while comments are on
// screen and the canvas runs, so an idle canvas costs nothing.
class DanmakuScreen : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int itemCount READ itemCount NOTIFY itemCountChanged)
    Q_PROPERTY(bool running READ running NOTIFY runningChanged)
    Q_PROPERTY(bool ticking READ ticking NOTIFY runningChanged)

public:
    explicit DanmakuScreen(QQuickItem *parent = nullptr);
    ~DanmakuScreen() override;

    // The controller bound to this canvas; it outlives the canvas harmlessly.
    std::shared_ptr<DanmakuScreenController> controller();

    void addDanmaku(const DanmakuContentItem &content);
    void updateOption(const DanmakuOption &option);
    // Takes the starting option of a new canvas (before any comment).
    void setInitialOption(const DanmakuOption &option);
    void pause();
    void resume();
    void clear();
    const DanmakuOption &option() const { return m_option; }

    int itemCount() const { return int(m_scroll.size() + m_static.size()); }
    bool running() const { return m_running; }
    bool ticking() const { return m_ticking; }
    qint64 clock() const { return m_clock; }
    int trackCount() const { return int(m_tracks.size()); }
    double trackHeight() const { return m_trackHeight; }
    const QVector<double> &trackTops() const { return m_tracks; }

    // What is on screen, for tests and diagnostics: text, kind, rectangle.
    struct Snapshot {
        QString text;
        DanmakuItemType type;
        QRectF rect;
        bool hasImage;
    };
    std::vector<Snapshot> snapshot() const;
    Q_INVOKABLE QStringList texts() const;

    // One clock step as the window's frame gives it (tests call it directly).
    void tick(qint64 elapsedMs);

    // Counters over all canvases of the process, for the benchmark.
    static quint64 texturesCreated() { return s_texturesCreated.load(); }
    static quint64 imagesRendered() { return s_imagesRendered.load(); }

signals:
    void itemCountChanged();
    void runningChanged();

protected:
    QSGNode *updatePaintNode(QSGNode *oldNode, UpdatePaintNodeData *) override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;
    void itemChange(ItemChange change, const ItemChangeData &value) override;
    void releaseResources() override;

private:
    struct Item {
        DanmakuContentItem content;
        QSizeF size;
        double x = 0.0;
        double y = 0.0;
        std::optional<qint64> drawTick;
        QImage image;
        bool expired = false;
        bool textureDirty = true;
        QSGSimpleTextureNode *node = nullptr;
    };
    using ItemList = std::vector<std::unique_ptr<Item>>;

    void onFrame();
    void startTicker();
    void stopTicker();
    void recomputeTrackHeight();
    void recomputeTracks();
    bool renderItem(Item &item) const;
    void dropItem(std::unique_ptr<Item> &item);
    void dropAll(ItemList &list);
    bool scrollCanAddToTrack(double y, double width) const;
    bool staticCanAddToTrack(double y, DanmakuItemType type) const;
    void lazyTick();
    void attachToWindow(QQuickWindow *window);

    class Controller;

    DanmakuOption m_option;
    double m_pixelRatio = 1.0;
    double m_trackHeight = 0.0;
    QVector<double> m_tracks;
    ItemList m_scroll;
    ItemList m_static;
    std::vector<QSGNode *> m_deadNodes;
    bool m_running = true;
    bool m_ticking = false;
    qint64 m_clock = 0;
    qint64 m_lastTick = 0;
    int m_tickCounter = 0;
    QElapsedTimer m_elapsed;
    QRandomGenerator m_random{QRandomGenerator::securelySeeded()};
    QPointer<QQuickWindow> m_window;
    QMetaObject::Connection m_frameConnection;
    std::shared_ptr<Controller> m_controller;

    static std::atomic<quint64> s_texturesCreated;
    static std::atomic<quint64> s_imagesRendered;
};

} // namespace noxa
