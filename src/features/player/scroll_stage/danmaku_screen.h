#pragma once

#include "features/player/scroll_stage/danmaku_composer.h"
#include "features/player/scroll_stage/danmaku_image.h"
#include "features/player/scroll_stage/danmaku_option.h"

#include <QElapsedTimer>
#include <QHash>
#include <QPointer>
#include <QQuickPaintedItem>
#include <QRandomGenerator>
#include <QSizeF>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace noxa {

// The comment canvas over the video. Each text is measured when its first
// comment is placed and drawn once, whole (its text over its outline), at the
// window's pixel ratio on the composer's threads, kept as two 8-bit coverages
// shared by the comments that carry it; from then on the composer lays those,
// in each comment's colour and at whole pixels, into a picture off the GUI
// and render threads. Whatever changes what the canvas shows hands the new
// state to the composer, and a frame writes the newest picture it finished,
// the rows that changed, into the canvas's one texture (on OpenGL a texture
// of its own, elsewhere the painted item's picture): when no newer picture
// came, the frame keeps the one it showed. The clock
// follows the window's frames, and frames are asked for only while a comment
// moves and the canvas runs (and once when a picture comes); comments that
// stand still are taken down by a timer when their time is up, so a still
// canvas costs no frames.
class DanmakuScreen : public QQuickPaintedItem {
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

    // What is on screen, for tests and diagnostics: text, kind, rectangle,
    // colour, in the order drawn (later ones over earlier ones).
    struct Snapshot {
        QString text;
        DanmakuItemType type;
        QRectF rect;
        bool hasImage;
        QColor color;
        // The comment's pixels as laid (null until a frame drew its text),
        // and where their cut's top-left lands in the picture (physical
        // pixels).
        std::shared_ptr<const DanmakuCoverage> coverage;
        QPoint cutAt;
    };
    std::vector<Snapshot> snapshot() const;
    Q_INVOKABLE QStringList texts() const;

    // One clock step as the window's frame gives it (tests call it directly).
    void tick(qint64 elapsedMs);

    // Comment images made over all canvases of the process (for tests and
    // the benchmark): each text on screen is drawn once, whatever its colour
    // and however many comments carry it, and again only when the style or
    // the pixel ratio changes. Counted when the text is measured; the
    // composer draws it for the first frame that shows it.
    static quint64 imagesRendered();
    // Bytes the comments on screen keep for their pixels (each shared image
    // once).
    size_t imageBytes() const;

    // What the frames show: the comments of the newest picture a frame
    // copied (their texts, places in physical pixels and colours, in the
    // order laid), how many states were handed to the composer since that
    // picture's, and whether it shows the canvas as it stands now. Read
    // between frames; for tests and the benchmark.
    DanmakuComposer::Pieces shownPieces() const { return m_shownPieces; }
    quint64 shownStatesBehind() const { return m_submittedGeneration - m_shownGeneration; }
    bool showsCurrentPicture() const;
    // For tests: while held, the composer lays nothing (a machine too busy
    // to give it any time).
    void setComposerHeldForTesting(bool held);

    void paint(QPainter *painter) override;

signals:
    void itemCountChanged();
    void runningChanged();

protected:
    QSGNode *updatePaintNode(QSGNode *old, UpdatePaintNodeData *data) override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;
    void itemChange(ItemChange change, const ItemChangeData &value) override;

private:
    struct Item {
        DanmakuContentItem content;
        QSizeF size;
        double x = 0.0;
        double y = 0.0;
        std::optional<qint64> drawTick;
        bool expired = false;
        // The comment's text as drawn (once the composer drew it), shared
        // with every comment on screen with the same text.
        std::shared_ptr<DanmakuTextImage> image;
    };
    using ItemList = std::vector<Item>;

    void onFrame();
    void startTicker();
    void stopTicker();
    void recomputeTrackHeight();
    void recomputeTracks();
    QFont currentFont() const;
    double currentStroke() const;
    // Takes the option's font and outline and the pixel ratio; when they
    // changed, every comment on screen is drawn again.
    void restyle();
    void renderItem(Item &item);
    bool scrollCanAddToTrack(double y, double width) const;
    bool staticCanAddToTrack(double y, DanmakuItemType type) const;
    void lazyTick();
    void scheduleStaticExpiry();
    void onStaticExpiry();
    void attachToWindow(QQuickWindow *window);
    QPointF staticPlace(const Item &item) const;
    QPoint pixelAt(const QPointF &at) const;
    QPoint cutAt(const Item &item, const QPointF &at) const;
    // What the canvas shows changed: the next frame hands the new state to
    // the composer.
    void changed();
    void submit();
    std::vector<DanmakuComposer::Piece> pieces();
    QSize pictureSize() const;
    DanmakuComposer &composer();
    // What the frame shows, handed to `write` as the rows firstRow..endRow - 1
    // of a picture (the rest of it clear): the newest picture the composer
    // finished, or the comments laid here when none of the pixel ratio is.
    void showFrame(const std::function<void(const QImage &, int firstRow, int endRow)> &write);
    QSGNode *updateTextureNode(QSGNode *old, QSize size);

    class Controller;

    DanmakuOption m_option;
    double m_pixelRatio = 1.0;
    // What the images on screen were drawn with.
    QFont m_drawnFont;
    double m_drawnStroke = -1.0;
    double m_drawnRatio = 0.0;
    // The images of the texts on screen, by text; an image goes with the
    // last comment that shows it.
    QHash<QString, std::weak_ptr<DanmakuTextImage>> m_images;
    double m_trackHeight = 0.0;
    QVector<double> m_tracks;
    ItemList m_scroll;
    ItemList m_static;
    QTimer m_staticTimer;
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
    // Made when there is first something to lay; its threads lay each state
    // handed over, the newest first.
    std::unique_ptr<DanmakuComposer> m_composer;
    bool m_composerHeld = false;
    // Counts the changes of what the canvas shows; the last one handed over,
    // as which generation of the composer's.
    quint64 m_state = 1;
    quint64 m_submittedState = 0;
    quint64 m_submittedGeneration = 0;
    // Written in the scene graph's sync (the GUI thread blocked): the
    // picture the frames show, and the size of the item's picture.
    quint64 m_shownGeneration = 0;
    quint64 m_shownPicture = 0;
    bool m_shownWhole = true;
    DanmakuComposer::Pieces m_shownPieces;
    QSize m_paintedSize;
    // The node is the canvas's own texture, written in place (OpenGL), not
    // the painted item's.
    bool m_ownTexture = false;
    // Kept between frames: the comments laid in the sync, and a frame put
    // together while the composer's picture has another size.
    QImage m_laidHere;
    QImage m_whole;
    // The last sync handed nothing over (a costly picture, laid for every other
    // frame only).
    bool m_frameSkipped = false;
};

} // namespace noxa
