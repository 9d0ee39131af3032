#include "features/player/scroll_stage/danmaku_screen.h"

#include "features/player/scroll_stage/danmaku_image.h"
#include "features/player/scroll_stage/danmaku_tracks.h"

#include <QFontMetricsF>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QPainter>
#include <QQuickWindow>
#include <QSGSimpleTextureNode>
#include <QSGTexture>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <unordered_set>

namespace noxa {

namespace {
// The clean-up of finished comments runs on every 12th frame, not every frame.
constexpr int kCleanupEvery = 11;
// Processor time of a picture above which moving comments are laid for every
// other frame only: at 50 frames a second, 8 ms a picture is 40 % of a core.
constexpr double kEveryOtherFrameAboveMs = 8.0;

std::atomic<quint64> g_imagesRendered{0};
} // namespace

quint64 DanmakuScreen::imagesRendered() { return g_imagesRendered.load(); }

class DanmakuScreen::Controller : public DanmakuScreenController {
public:
    explicit Controller(DanmakuScreen *screen) : m_screen(screen), m_last(screen->option()) {}
    void addDanmaku(const DanmakuContentItem &content) override {
        if (m_screen)
            m_screen->addDanmaku(content);
    }
    void updateOption(const DanmakuOption &option) override {
        m_last = option;
        if (m_screen)
            m_screen->updateOption(option);
    }
    void pause() override {
        if (m_screen)
            m_screen->pause();
    }
    void resume() override {
        if (m_screen)
            m_screen->resume();
    }
    void clear() override {
        if (m_screen)
            m_screen->clear();
    }
    DanmakuOption option() const override { return m_screen ? m_screen->option() : m_last; }

private:
    QPointer<DanmakuScreen> m_screen;
    DanmakuOption m_last;
};

DanmakuScreen::DanmakuScreen(QQuickItem *parent) : QQuickPaintedItem(parent) {
    // The picture has the canvas's size at the window's pixel ratio and is
    // shown texel for texel: nothing to filter.
    setSmooth(false);
    setAntialiasing(false);
    setMipmap(false);
    setOpaquePainting(false);
    // The scene graph fills the item's picture with this colour before each
    // paint, whatever it is: an invalid colour fills it opaque black. Every
    // paint lays the whole of what the canvas shows over it.
    setFillColor(Qt::transparent);
    setClip(true);
    setAcceptedMouseButtons(Qt::NoButton);
    setAcceptHoverEvents(false);
    m_staticTimer.setSingleShot(true);
    m_staticTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_staticTimer, &QTimer::timeout, this, &DanmakuScreen::onStaticExpiry);
    recomputeTrackHeight();
    restyle();
}

DanmakuScreen::~DanmakuScreen() {
    m_running = false;
    QObject::disconnect(m_frameConnection);
}

std::shared_ptr<DanmakuScreenController> DanmakuScreen::controller() {
    if (!m_controller)
        m_controller = std::make_shared<Controller>(this);
    return m_controller;
}

void DanmakuScreen::setInitialOption(const DanmakuOption &option) {
    m_option = option;
    setOpacity(std::clamp(option.opacity, 0.0, 1.0));
    recomputeTrackHeight();
    recomputeTracks();
    restyle();
    changed();
}

QFont DanmakuScreen::currentFont() const {
    return danmaku_image::font(m_option.fontSize, m_option.fontWeight, m_option.fontFamily);
}

void DanmakuScreen::recomputeTrackHeight() {
    const double natural = QFontMetricsF(currentFont()).height();
    m_trackHeight = danmaku_tracks::trackHeight(m_option.fontSize, m_option.lineHeight, natural);
}

void DanmakuScreen::recomputeTracks() { m_tracks = danmaku_tracks::calcTracks(height(), m_option.area, m_trackHeight); }

double DanmakuScreen::currentStroke() const {
    return std::isfinite(m_option.strokeWidth) ? std::clamp(m_option.strokeWidth, 0.0, 8.0) : 0.0;
}

void DanmakuScreen::restyle() {
    const QFont font = currentFont();
    const double stroke = currentStroke();
    if (font == m_drawnFont && stroke == m_drawnStroke && m_pixelRatio == m_drawnRatio)
        return;
    m_drawnFont = font;
    m_drawnStroke = stroke;
    m_drawnRatio = m_pixelRatio;
    m_images.clear();
    for (ItemList *list : {&m_scroll, &m_static})
        for (Item &item : *list)
            renderItem(item);
}

void DanmakuScreen::renderItem(Item &item) {
    std::weak_ptr<DanmakuTextImage> &known = m_images[item.content.text];
    item.image = known.lock();
    if (!item.image) {
        // Measured here; drawn on the composer's threads for the first frame
        // that shows it.
        item.image = std::make_shared<DanmakuTextImage>(item.content.text, m_drawnFont, m_drawnStroke, m_drawnRatio);
        known = item.image;
        ++g_imagesRendered;
    }
    item.size = danmaku_image::itemSize(item.content.text, m_drawnFont, m_drawnStroke, m_drawnRatio);
}

size_t DanmakuScreen::imageBytes() const {
    std::unordered_set<const DanmakuTextImage *> seen;
    size_t bytes = 0;
    for (const ItemList *list : {&m_scroll, &m_static})
        for (const Item &item : *list)
            if (item.image && seen.insert(item.image.get()).second)
                if (const DanmakuCoverage *drawn = item.image->drawn())
                    bytes += drawn->bytes();
    return bytes;
}

bool DanmakuScreen::scrollCanAddToTrack(double y, double width) const {
    const double viewWidth = this->width();
    for (const Item &item : m_scroll) {
        if (item.y != y || item.expired)
            continue;
        if (!danmaku_tracks::scrollFits(viewWidth, item.x, item.size.width(), width))
            return false;
    }
    return true;
}

bool DanmakuScreen::staticCanAddToTrack(double y, DanmakuItemType type) const {
    if (type == DanmakuItemType::Bottom && !(y > m_trackHeight))
        return false;
    for (const Item &item : m_static) {
        if (item.content.type == type && item.y == y)
            return false;
    }
    return true;
}

void DanmakuScreen::addDanmaku(const DanmakuContentItem &content) {
    switch (content.type) {
    case DanmakuItemType::Scroll:
        if (m_option.hideScroll)
            return;
        break;
    case DanmakuItemType::Top:
        if (m_option.hideTop)
            return;
        break;
    case DanmakuItemType::Bottom:
        if (m_option.hideBottom)
            return;
        break;
    case DanmakuItemType::Special:
        return;
    }
    if (m_tracks.isEmpty())
        return;

    const QFont f = currentFont();
    const QString text = danmaku_tracks::sanitizeText(content.text);
    if (text.trimmed().isEmpty())
        return;
    const double width = danmaku_image::measure(text, f, currentStroke()).width();

    std::optional<double> track;
    for (double y : std::as_const(m_tracks)) {
        const bool fits = content.type == DanmakuItemType::Scroll ? scrollCanAddToTrack(y, width)
                                                                  : staticCanAddToTrack(y, content.type);
        if (fits) {
            track = y;
            break;
        }
    }
    if (!track && content.type == DanmakuItemType::Scroll && m_option.massiveMode)
        track = m_tracks.at(int(m_random.bounded(quint32(m_tracks.size()))));
    if (!track)
        return;

    Item item;
    item.content = content;
    item.content.text = text;
    renderItem(item);
    item.x = this->width();
    item.y = *track;
    if (content.type == DanmakuItemType::Scroll)
        m_scroll.push_back(std::move(item));
    else
        m_static.push_back(std::move(item));
    emit itemCountChanged();
    // A paused canvas shows it once it runs again.
    if (m_running) {
        if (!m_ticking)
            startTicker();
        changed();
    }
}

void DanmakuScreen::updateOption(const DanmakuOption &next) {
    const DanmakuOption old = m_option;
    setOpacity(std::clamp(next.opacity, 0.0, 1.0));
    if (next.lineHeight != old.lineHeight) {
        m_option = next;
        recomputeTrackHeight();
        recomputeTracks();
        changed();
        return;
    }
    const bool fontChanged = next.fontSize != old.fontSize || next.fontFamily != old.fontFamily ||
                             next.fontWeight != old.fontWeight;
    const bool scrollNewlyHidden = next.hideScroll && !old.hideScroll;
    const bool topNewlyHidden = next.hideTop && !old.hideTop;
    const bool bottomNewlyHidden = next.hideBottom && !old.hideBottom;
    const int before = itemCount();

    if (scrollNewlyHidden)
        m_scroll.clear();
    if (topNewlyHidden || bottomNewlyHidden) {
        std::erase_if(m_static, [&](const Item &item) {
            return (topNewlyHidden && item.content.type == DanmakuItemType::Top) ||
                   (bottomNewlyHidden && item.content.type == DanmakuItemType::Bottom);
        });
    }
    m_option = next;
    // A new font or outline lays the comments on screen out again where they
    // stand; they are measured again, their images drawn anew.
    restyle();
    if (fontChanged)
        recomputeTrackHeight();
    if (fontChanged || next.area != old.area)
        recomputeTracks();
    if (itemCount() != before)
        emit itemCountChanged();
    changed();
}

void DanmakuScreen::pause() {
    if (!m_running)
        return;
    m_running = false;
    m_staticTimer.stop();
    if (m_ticking)
        stopTicker();
    // The state last handed over is where the comments stand: the frames
    // show it once it is laid.
    emit runningChanged();
}

void DanmakuScreen::resume() {
    const bool was = m_running;
    m_running = true;
    if (!m_ticking)
        startTicker();
    // Standing comments placed while paused show now.
    changed();
    if (!was)
        emit runningChanged();
}

void DanmakuScreen::clear() {
    const int before = itemCount();
    m_scroll.clear();
    m_static.clear();
    m_images.clear();
    m_staticTimer.stop();
    changed();
    if (before)
        emit itemCountChanged();
}

void DanmakuScreen::startTicker() {
    m_ticking = true;
    m_elapsed.start();
    emit runningChanged();
    if (!m_frameConnection && window())
        attachToWindow(window());
    if (QQuickWindow *w = window())
        w->update();
}

void DanmakuScreen::stopTicker() {
    m_lastTick = m_clock;
    m_ticking = false;
    m_staticTimer.stop();
    emit runningChanged();
}

void DanmakuScreen::onFrame() {
    if (m_ticking)
        tick(m_elapsed.elapsed());
}

void DanmakuScreen::tick(qint64 elapsedMs) {
    m_clock = elapsedMs + m_lastTick;
    const double viewWidth = width();
    const double durationMs = std::max<double>(1.0, double(m_option.durationMs()));
    bool moving = false;
    bool altered = false;
    for (Item &item : m_scroll) {
        if (item.expired)
            continue;
        altered = true;
        if (!item.drawTick)
            item.drawTick = m_clock;
        item.x -= double(m_clock - *item.drawTick) / durationMs * (viewWidth + item.size.width());
        item.drawTick = m_clock;
        if (item.x < -item.size.width() || item.x > viewWidth)
            item.expired = true;
        else
            moving = true;
    }
    for (Item &item : m_static)
        if (!item.drawTick)
            item.drawTick = m_clock;

    if (altered)
        changed();
    // When nothing moves any more no further frames come, so the clean-up
    // runs at once rather than on a twelfth frame that would never be.
    if (m_tickCounter++ > kCleanupEvery - 1 || !moving) {
        m_tickCounter = 0;
        lazyTick();
    }
    if (!m_ticking)
        return;
    // Frames only while something moves; standing comments wait for their
    // time on a timer, so a canvas holding only them asks for no frames. Each
    // frame's sync takes the newest picture laid by then. The window is asked
    // as well: before this frame's sync the item may still be marked for it,
    // and then its own update() asks for no next frame.
    if (moving) {
        update();
        if (QQuickWindow *w = window())
            w->update();
    }
    scheduleStaticExpiry();
}

void DanmakuScreen::scheduleStaticExpiry() {
    std::optional<qint64> due;
    for (const Item &item : m_static)
        if (item.drawTick)
            due = std::min(due.value_or(*item.drawTick), *item.drawTick);
    if (!due || !m_running) {
        m_staticTimer.stop();
        return;
    }
    const qint64 wait = std::max<qint64>(0, *due + m_option.staticDurationMs() - m_clock) + 1;
    if (!m_staticTimer.isActive() || m_staticTimer.remainingTime() > wait)
        m_staticTimer.start(int(std::min<qint64>(wait, 24 * 3600 * 1000)));
}

void DanmakuScreen::onStaticExpiry() {
    if (!m_ticking)
        return;
    tick(m_elapsed.elapsed());
    lazyTick();
    if (m_ticking)
        scheduleStaticExpiry();
}

void DanmakuScreen::lazyTick() {
    const int before = itemCount();
    std::erase_if(m_scroll, [](const Item &item) { return item.expired; });
    const size_t standing = m_static.size();
    const qint64 lifetime = m_option.staticDurationMs();
    std::erase_if(m_static, [&](const Item &item) { return item.drawTick && m_clock - *item.drawTick >= lifetime; });
    // Expired scrolling comments were no longer shown.
    if (m_static.size() != standing)
        changed();
    if (itemCount() != before) {
        // The images of the comments that went are gone with them.
        m_images.removeIf([](const auto &entry) { return entry.value().expired(); });
        emit itemCountChanged();
    }
    if (m_scroll.empty() && m_static.empty() && m_ticking)
        stopTicker();
}

QPointF DanmakuScreen::staticPlace(const Item &item) const {
    const double x = (width() - item.size.width()) / 2.0;
    const double y = item.content.type == DanmakuItemType::Bottom ? height() - item.y - item.size.height() : item.y;
    return {x, y};
}

std::vector<DanmakuScreen::Snapshot> DanmakuScreen::snapshot() const {
    std::vector<Snapshot> out;
    auto take = [&](const Item &item, const QPointF &at) {
        const DanmakuCoverage *drawn = item.image ? item.image->drawn() : nullptr;
        std::shared_ptr<const DanmakuCoverage> coverage;
        if (drawn)
            coverage = std::shared_ptr<const DanmakuCoverage>(item.image, drawn);
        out.push_back({item.content.text, item.content.type, QRectF(at, item.size), drawn && !drawn->isNull(),
                       item.content.color, coverage, cutAt(item, at)});
    };
    for (const Item &item : m_scroll)
        take(item, QPointF(item.x, item.y));
    for (const Item &item : m_static)
        take(item, staticPlace(item));
    return out;
}

QStringList DanmakuScreen::texts() const {
    QStringList out;
    for (const auto &s : snapshot())
        out << s.text;
    return out;
}

void DanmakuScreen::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) {
    QQuickPaintedItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.height() != oldGeometry.height())
        recomputeTracks();
    if (newGeometry.size() != oldGeometry.size())
        changed();
}

void DanmakuScreen::attachToWindow(QQuickWindow *window) {
    QObject::disconnect(m_frameConnection);
    m_window = window;
    if (window)
        m_frameConnection = connect(window, &QQuickWindow::afterAnimating, this, &DanmakuScreen::onFrame);
}

void DanmakuScreen::itemChange(ItemChange change, const ItemChangeData &value) {
    if (change == ItemSceneChange) {
        attachToWindow(value.window);
        if (value.window && value.window->effectiveDevicePixelRatio() != m_pixelRatio)
            itemChange(ItemDevicePixelRatioHasChanged, value);
        changed();
    } else if (change == ItemDevicePixelRatioHasChanged && window()) {
        const double ratio = window()->effectiveDevicePixelRatio();
        if (ratio != m_pixelRatio && ratio > 0.0) {
            m_pixelRatio = ratio;
            restyle();
            changed();
        }
    } else if (change == ItemVisibleHasChanged) {
        changed();
    }
    QQuickPaintedItem::itemChange(change, value);
}

QPoint DanmakuScreen::pixelAt(const QPointF &at) const {
    return {int(std::lround(at.x() * m_drawnRatio)), int(std::lround(at.y() * m_drawnRatio))};
}

QPoint DanmakuScreen::cutAt(const Item &item, const QPointF &at) const {
    const DanmakuCoverage *drawn = item.image ? item.image->drawn() : nullptr;
    return pixelAt(at) + (drawn ? drawn->offset : QPoint());
}

QSize DanmakuScreen::pictureSize() const {
    // As the scene graph sizes the item's picture.
    return QSize(qRound(width()), qRound(height())) * m_drawnRatio;
}

DanmakuComposer &DanmakuScreen::composer() {
    if (!m_composer) {
        // Each finished picture asks for a frame to show it: a canvas that
        // stands still asks for no other.
        m_composer = std::make_unique<DanmakuComposer>(0, [this](quint64) {
            QMetaObject::invokeMethod(this, [this] { update(); }, Qt::QueuedConnection);
        });
        if (m_composerHeld)
            m_composer->hold();
    }
    return *m_composer;
}

void DanmakuScreen::setComposerHeldForTesting(bool held) {
    m_composerHeld = held;
    if (held)
        composer().hold();
    else if (m_composer)
        m_composer->release();
}

void DanmakuScreen::changed() {
    ++m_state;
    update();
}

std::vector<DanmakuComposer::Piece> DanmakuScreen::pieces() {
    const QRect view(QPoint(0, 0), pictureSize());
    std::vector<DanmakuComposer::Piece> out;
    out.reserve(m_scroll.size() + m_static.size());
    auto put = [&](const Item &item, const QPointF &at) {
        if (!item.image)
            return;
        const QPoint place = pixelAt(at);
        const QSize pixels(int(std::ceil(item.size.width() * m_drawnRatio)) + 1,
                           int(std::ceil(item.size.height() * m_drawnRatio)) + 1);
        if (!view.intersects(QRect(place, pixels)))
            return;
        const QRgb colour = item.content.color.isValid() ? item.content.color.rgb() : qRgb(255, 255, 255);
        out.push_back({item.image, place, colour});
    };
    // Scrolling comments first, standing ones over them.
    for (const Item &item : m_scroll)
        if (!item.expired)
            put(item, QPointF(item.x, item.y));
    for (Item &item : m_static) {
        if (!item.drawTick)
            item.drawTick = m_clock;
        put(item, staticPlace(item));
    }
    return out;
}

// Hands what the canvas shows now to the composer, once per change: in the
// sync, so that one frame hands over one state, with all that changed since
// the last (moves, comments added, taken away).
void DanmakuScreen::submit() {
    if (m_state == m_submittedState || width() <= 0.0 || height() <= 0.0 || m_drawnRatio <= 0.0)
        return;
    // While comments move, a picture is laid for every frame when it is
    // cheap; when it costs more than a share of a frame's time (thousands
    // of comments), for every other frame: the comments then move in even
    // steps at half the frame rate (the film's own rate on a 50 Hz screen)
    // for half the processor time. Laid for every frame, 2000 comments kept
    // the laying threads at twice a core's time; laid as fast as they could
    // be, they moved in uneven steps. The frame that hands nothing over asks
    // for the next, which does.
    if (m_ticking && m_running && m_composer && m_composer->lastPictureCpuMs() > kEveryOtherFrameAboveMs &&
        !m_frameSkipped) {
        m_frameSkipped = true;
        QMetaObject::invokeMethod(this, [this] { update(); }, Qt::QueuedConnection);
        return;
    }
    m_frameSkipped = false;
    m_submittedState = m_state;
    std::vector<DanmakuComposer::Piece> now = pieces();
    // Nothing to lay on a canvas that never showed anything.
    if (now.empty() && !m_composer)
        return;
    m_submittedGeneration = composer().submit(pictureSize(), m_drawnRatio, std::move(now));
}

bool DanmakuScreen::showsCurrentPicture() const {
    return m_submittedState == m_state && m_shownGeneration == m_submittedGeneration && m_shownWhole;
}

namespace {

#ifndef GL_BGRA
constexpr GLenum kBgra = 0x80E1;
#else
constexpr GLenum kBgra = GL_BGRA;
#endif
constexpr GLenum kPixelUnpackBuffer = 0x88EC;
constexpr GLenum kPixelUnpackBufferBinding = 0x88EF;

// The canvas's own texture on OpenGL: the composer's picture is written into
// it in place, the rows that changed only. The painted item's picture is
// shared with its texture once uploaded, so each of its paints began with a
// copy of the whole picture into a new block (4 MiB at 1280 x 800, more on a
// bigger window), freed a frame later. With the allocator's thresholds fixed
// for long sessions (`tuneHeapForLongSessions`) a block that size is mapped
// and unmapped each time, and every moving frame paid for a thousand pages
// faulted in afresh: 2000 comments cost about 5 ms more a frame than with
// glibc's own thresholds.
class CanvasNode : public QSGSimpleTextureNode {
public:
    CanvasNode() {
        setFiltering(QSGTexture::Nearest);
        setOwnsTexture(false);
    }
    void take(QSGTexture *texture) {
        setTexture(texture);
        m_texture.reset(texture);
    }
    // The rows of the texture that hold something.
    int firstRow = 0;
    int endRow = 0;

private:
    std::unique_ptr<QSGTexture> m_texture;
};

// Writes rows of `from` (the texture's own width) into the texture, on the
// render thread in the sync, between the scene graph's own commands.
void writeRows(QQuickWindow *window, GLuint texture, const QImage &from, int first, int end) {
    window->beginExternalCommands();
    QOpenGLFunctions *gl = QOpenGLContext::currentContext()->functions();
    GLint bound = 0, unpack = 0, alignment = 4;
    gl->glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    gl->glGetIntegerv(kPixelUnpackBufferBinding, &unpack);
    gl->glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    if (unpack)
        gl->glBindBuffer(kPixelUnpackBuffer, 0);
    gl->glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    gl->glBindTexture(GL_TEXTURE_2D, texture);
    // 32-bit pixels: a row is its width in pixels, no padding.
    gl->glTexSubImage2D(GL_TEXTURE_2D, 0, 0, first, from.width(), end - first, kBgra, GL_UNSIGNED_BYTE,
                        from.constScanLine(first));
    gl->glBindTexture(GL_TEXTURE_2D, GLuint(bound));
    gl->glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
    if (unpack)
        gl->glBindBuffer(kPixelUnpackBuffer, GLuint(unpack));
    window->endExternalCommands();
}

bool canWriteTexture(QQuickWindow *window) {
    const QSGRendererInterface *renderer = window ? window->rendererInterface() : nullptr;
    if (!renderer || renderer->graphicsApi() != QSGRendererInterface::OpenGL)
        return false;
    // Desktop OpenGL takes the picture's byte order as it is.
    const QOpenGLContext *context = QOpenGLContext::currentContext();
    return context && !context->isOpenGLES();
}

} // namespace

// In the scene graph's sync, the GUI thread blocked. The state of this frame
// goes to the composer; a frame that finds no newer picture than the one the
// item shows keeps it: nothing is copied, nothing uploaded.
QSGNode *DanmakuScreen::updatePaintNode(QSGNode *old, UpdatePaintNodeData *data) {
    submit();
    const QSize size = pictureSize();
    if (old && size == m_paintedSize && (!m_composer || m_composer->finishedPictures() == m_shownPicture))
        return old;
    m_paintedSize = size;
    if (!old)
        m_ownTexture = canWriteTexture(window());
    if (m_ownTexture)
        return updateTextureNode(old, size);
    return QQuickPaintedItem::updatePaintNode(old, data);
}

QSGNode *DanmakuScreen::updateTextureNode(QSGNode *old, QSize size) {
    auto *node = static_cast<CanvasNode *>(old);
    if (size.isEmpty() || m_drawnRatio <= 0.0) {
        delete node;
        return nullptr;
    }
    if (!node)
        node = new CanvasNode;
    node->setRect(QRectF(QPointF(0, 0), QSizeF(size) / m_drawnRatio));
    GLuint texture = 0;
    if (QSGTexture *t = node->texture(); t && t->textureSize() == size)
        if (auto *gl = t->nativeInterface<QNativeInterface::QSGOpenGLTexture>())
            texture = gl->nativeTexture();
    showFrame([&](const QImage &from, int first, int end) {
        first = std::clamp(first, 0, size.height());
        end = std::clamp(end, first, size.height());
        if (texture && from.size() == size) {
            // What the texture held and the picture no longer does is clear
            // in the picture.
            const int top = std::min(first, node->firstRow);
            const int bottom = std::max(end, node->endRow);
            if (top < bottom)
                writeRows(window(), texture, from, top, bottom);
        } else {
            // A new texture, or a picture of another size (the window was
            // resized): the whole frame, put together here.
            if (m_whole.size() != size)
                m_whole = QImage(size, QImage::Format_ARGB32_Premultiplied);
            m_whole.fill(Qt::transparent);
            const int rows = std::min(end, from.height());
            const size_t bytes = size_t(std::min(from.width(), size.width())) * 4;
            for (int y = first; y < rows; ++y)
                std::memcpy(m_whole.scanLine(y), from.constScanLine(y), bytes);
            if (texture)
                writeRows(window(), texture, m_whole, 0, size.height());
            else
                node->take(window()->createTextureFromImage(m_whole, QQuickWindow::TextureHasAlphaChannel));
            first = 0;
            end = size.height();
        }
        node->firstRow = first;
        node->endRow = end;
    });
    if (!node->texture()) {
        if (m_whole.size() != size)
            m_whole = QImage(size, QImage::Format_ARGB32_Premultiplied);
        m_whole.fill(Qt::transparent);
        node->take(window()->createTextureFromImage(m_whole, QQuickWindow::TextureHasAlphaChannel));
        node->firstRow = node->endRow = 0;
    }
    node->markDirty(QSGNode::DirtyMaterial);
    return node;
}

void DanmakuScreen::showFrame(const std::function<void(const QImage &, int, int)> &write) {
    if (!m_composer)
        return;
    bool shown = false;
    m_composer->useNewest([&](const DanmakuComposer::Picture &picture) {
        if (picture.ratio != m_drawnRatio)
            return;
        write(picture.image, picture.firstRow, picture.endRow);
        m_shownGeneration = picture.generation;
        m_shownPicture = picture.serial;
        m_shownWhole = picture.whole;
        m_shownPieces = picture.pieces;
        shown = true;
    });
    if (shown || m_drawnRatio <= 0.0)
        return;
    // One laid at another pixel ratio (the window moved to another screen)
    // would show every comment at the wrong size: the frame lays its
    // comments itself until the composer's picture of that ratio comes.
    auto now = std::make_shared<std::vector<DanmakuComposer::Piece>>(pieces());
    const QSize size = pictureSize();
    if (m_laidHere.size() != size)
        m_laidHere = QImage(size, QImage::Format_ARGB32_Premultiplied);
    m_laidHere.fill(Qt::transparent);
    DanmakuComposer::lay({m_laidHere.bits(), m_laidHere.width(), m_laidHere.height(), m_laidHere.bytesPerLine()},
                         *now, 0, m_laidHere.height());
    write(m_laidHere, 0, m_laidHere.height());
    // What the frame shows is the canvas as it stands; a picture of it is
    // on its way from the composer as well.
    m_shownGeneration = m_submittedState == m_state ? m_submittedGeneration : m_shownGeneration;
    m_shownWhole = true;
    m_shownPieces = std::move(now);
}

// Elsewhere than on desktop OpenGL, in the sync as well, on the painted item's
// picture, which the scene graph has just filled transparent. The newest
// picture the composer finished is copied whole, unscaled: laid for an
// earlier frame while comments move (the frames never wait for the laying),
// exactly the canvas once it stands.
void DanmakuScreen::paint(QPainter *painter) {
    QPaintDevice *device = painter->device();
    auto *target = device && device->devType() == QInternal::Image ? static_cast<QImage *>(device) : nullptr;
    showFrame([&](const QImage &from, int first, int end) {
        if (target && target->format() == from.format()) {
            // The rows and columns both pictures have: a new size shows the
            // comments where they stand until the picture of that size comes.
            const size_t bytes = size_t(std::min(from.width(), target->width())) * 4;
            for (int y = std::max(0, first); y < std::min(end, target->height()); ++y)
                std::memcpy(target->scanLine(y), from.constScanLine(y), bytes);
            return;
        }
        painter->save();
        painter->resetTransform();
        painter->setCompositionMode(QPainter::CompositionMode_Source);
        painter->drawImage(QPoint(0, 0), from);
        painter->restore();
    });
}

} // namespace noxa
