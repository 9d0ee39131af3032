#include "features/player/scroll_stage/danmaku_screen.h"

#include "features/player/scroll_stage/danmaku_glyph_node.h"
#include "features/player/scroll_stage/danmaku_image.h"
#include "features/player/scroll_stage/danmaku_tracks.h"

#include <QFontMetricsF>
#include <QQuickWindow>
#include <QSGTexture>

#include <algorithm>
#include <cmath>

namespace noxa {

namespace {
// The clean-up of finished comments runs on every 12th frame, not every frame.
constexpr int kCleanupEvery = 11;
} // namespace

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

DanmakuScreen::DanmakuScreen(QQuickItem *parent) : QQuickItem(parent) {
    setFlag(ItemHasContents, true);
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
}

QFont DanmakuScreen::currentFont() const {
    return danmaku_image::font(m_option.fontSize, m_option.fontWeight, m_option.fontFamily);
}

void DanmakuScreen::recomputeTrackHeight() {
    const double natural = QFontMetricsF(currentFont()).height();
    m_trackHeight = danmaku_tracks::trackHeight(m_option.fontSize, m_option.lineHeight, natural);
}

void DanmakuScreen::recomputeTracks() { m_tracks = danmaku_tracks::calcTracks(height(), m_option.area, m_trackHeight); }

void DanmakuScreen::restyle() {
    if (m_atlas.setStyle(currentFont(), m_option.strokeWidth, m_pixelRatio))
        layoutAll();
}

void DanmakuScreen::layoutItem(Item &item) {
    const double stroke = std::isfinite(m_option.strokeWidth) ? std::clamp(m_option.strokeWidth, 0.0, 8.0) : 0.0;
    item.size = danmaku_image::measure(item.content.text, currentFont(), stroke);
    const double maxLogicalWidth = danmaku_tracks::kMaxImageWidth / m_atlas.pixelRatio();
    if (item.size.width() > maxLogicalWidth)
        item.size.setWidth(maxLogicalWidth);
    item.glyphs.clear();
    if (!m_atlas.layout(item.content.text, danmaku_tracks::kMaxImageWidth, item.glyphs) && !m_compacting) {
        // The atlas is full of glyphs that scrolled away: start it again with
        // what is on screen, this comment included.
        m_atlas.reset();
        layoutAll();
        item.glyphs.clear();
        m_atlas.layout(item.content.text, danmaku_tracks::kMaxImageWidth, item.glyphs);
    }
}

void DanmakuScreen::layoutAll() {
    m_compacting = true;
    for (ItemList *list : {&m_scroll, &m_static})
        for (Item &item : *list)
            layoutItem(item);
    m_compacting = false;
    m_textureStale = true;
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
    const double width = danmaku_image::measure(text, f, m_option.strokeWidth).width();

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
    layoutItem(item);
    item.x = this->width();
    item.y = *track;
    if (content.type == DanmakuItemType::Scroll)
        m_scroll.push_back(std::move(item));
    else
        m_static.push_back(std::move(item));
    emit itemCountChanged();
    if (m_running) {
        if (!m_ticking)
            startTicker();
        update();
    }
}

void DanmakuScreen::updateOption(const DanmakuOption &next) {
    const DanmakuOption old = m_option;
    setOpacity(std::clamp(next.opacity, 0.0, 1.0));
    if (next.lineHeight != old.lineHeight) {
        m_option = next;
        recomputeTrackHeight();
        recomputeTracks();
        update();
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
    // stand; they are measured again, their glyphs rendered anew.
    restyle();
    if (fontChanged)
        recomputeTrackHeight();
    if (fontChanged || next.area != old.area)
        recomputeTracks();
    if (itemCount() != before)
        emit itemCountChanged();
    update();
}

void DanmakuScreen::pause() {
    if (!m_running)
        return;
    m_running = false;
    m_staticTimer.stop();
    if (m_ticking)
        stopTicker();
    emit runningChanged();
}

void DanmakuScreen::resume() {
    const bool was = m_running;
    m_running = true;
    if (!m_ticking)
        startTicker();
    update();
    if (!was)
        emit runningChanged();
}

void DanmakuScreen::clear() {
    const int before = itemCount();
    m_scroll.clear();
    m_static.clear();
    m_staticTimer.stop();
    update();
    if (before)
        emit itemCountChanged();
}

void DanmakuScreen::startTicker() {
    m_ticking = true;
    m_elapsed.start();
    emit runningChanged();
    if (!m_frameConnection && window())
        attachToWindow(window());
    update();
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
    for (Item &item : m_scroll) {
        if (item.expired)
            continue;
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

    // When nothing moves any more no further frames come, so the clean-up
    // runs at once rather than on a twelfth frame that would never be.
    if (m_tickCounter++ > kCleanupEvery - 1 || !moving) {
        m_tickCounter = 0;
        lazyTick();
    }
    if (!m_ticking)
        return;
    // Frames only while something moves; standing comments wait for their
    // time on a timer, so a canvas holding only them asks for no frames. The
    // window is asked as well: before this frame's sync the item may still be
    // marked for it, and then its own update() asks for no next frame.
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
    if (m_static.size() != standing)
        update();
    if (itemCount() != before)
        emit itemCountChanged();
    if (m_scroll.empty() && m_static.empty() && m_ticking)
        stopTicker();
}

std::vector<DanmakuScreen::Snapshot> DanmakuScreen::snapshot() const {
    std::vector<Snapshot> out;
    const double viewWidth = width();
    const double viewHeight = height();
    for (const Item &item : m_scroll)
        out.push_back({item.content.text, item.content.type, QRectF(QPointF(item.x, item.y), item.size),
                       !item.glyphs.empty()});
    for (const Item &item : m_static) {
        const double x = (viewWidth - item.size.width()) / 2.0;
        const double y = item.content.type == DanmakuItemType::Bottom ? viewHeight - item.y - item.size.height()
                                                                       : item.y;
        out.push_back({item.content.text, item.content.type, QRectF(QPointF(x, y), item.size), !item.glyphs.empty()});
    }
    return out;
}

QStringList DanmakuScreen::texts() const {
    QStringList out;
    for (const auto &s : snapshot())
        out << s.text;
    return out;
}

void DanmakuScreen::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) {
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.height() != oldGeometry.height())
        recomputeTracks();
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
    } else if (change == ItemDevicePixelRatioHasChanged && window()) {
        const double ratio = window()->effectiveDevicePixelRatio();
        if (ratio != m_pixelRatio && ratio > 0.0) {
            m_pixelRatio = ratio;
            restyle();
            update();
        }
    }
    QQuickItem::itemChange(change, value);
}

void DanmakuScreen::releaseResources() {
    // The scene graph deletes the node and its texture; the next node uploads
    // the atlas again.
    m_textureStale = true;
}

QSGNode *DanmakuScreen::updatePaintNode(QSGNode *oldNode, UpdatePaintNodeData *) {
    auto *node = static_cast<DanmakuGlyphNode *>(oldNode);
    if (!node) {
        node = new DanmakuGlyphNode;
        m_textureStale = true;
    }
    QQuickWindow *win = window();
    if ((m_atlas.commit() || m_textureStale || !node->texture()) && win) {
        node->setTexture(win->createTextureFromImage(m_atlas.page()), m_atlas.pixelRatio() == 1.0);
        m_textureStale = false;
    }

    const double ratio = m_atlas.pixelRatio();
    const QRectF view(0.0, 0.0, width(), height());
    auto visible = [&](const Item &item, const QPointF &at) {
        return !item.expired && QRectF(at, item.size).intersects(view);
    };
    auto staticPlace = [&](const Item &item) {
        const double x = (view.width() - item.size.width()) / 2.0;
        const double y = item.content.type == DanmakuItemType::Bottom ? view.height() - item.y - item.size.height()
                                                                       : item.y;
        return QPointF(x, y);
    };
    auto quadsOf = [](const Item &item) {
        int n = 0;
        for (const DanmakuGlyph &glyph : item.glyphs)
            n += glyph.refill ? 2 : 1;
        return n;
    };
    int quads = 0;
    for (const Item &item : m_scroll)
        if (visible(item, QPointF(item.x, item.y)))
            quads += quadsOf(item);
    for (const Item &item : m_static)
        quads += quadsOf(item);
    // Grown in steps and shrunk only well below, so the index list is not
    // written again on every frame a comment comes or goes.
    const int capacity = node->capacity();
    if (quads > capacity || quads < capacity / 4)
        node->resize(quads == 0 ? 0 : ((quads + quads / 4 + 255) & ~255));

    DanmakuGlyphNode::Vertex *v = node->vertices();
    const QSize page = m_atlas.pageSize();
    const float su = 1.0f / float(std::max(1, page.width()));
    const float sv = 1.0f / float(std::max(1, page.height()));
    const float inv = float(1.0 / ratio);
    auto put = [&](const Item &item, const QPointF &at) {
        const QColor c = item.content.color.isValid() ? item.content.color : QColor(Qt::white);
        const uchar r = uchar(c.red()), g = uchar(c.green()), b = uchar(c.blue()), a = uchar(c.alpha());
        // Whole physical pixels: each texel lands on one pixel of the screen.
        const double ox = std::round(at.x() * ratio);
        const double oy = std::round(at.y() * ratio);
        // `part`: the cell's pixels to draw, within the cell.
        auto quad = [&](const DanmakuGlyph &glyph, const QRect &cell, const QRect &part, uchar fillOnly) {
            const float x0 = float(ox + glyph.x + part.x()) * inv;
            const float y0 = float(oy + glyph.y + part.y()) * inv;
            const float x1 = x0 + float(part.width()) * inv;
            const float y1 = y0 + float(part.height()) * inv;
            const float u0 = float(cell.x() + part.x()) * su, v0 = float(cell.y() + part.y()) * sv;
            const float u1 = u0 + float(part.width()) * su, v1 = v0 + float(part.height()) * sv;
            *v++ = {x0, y0, u0, v0, r, g, b, a, fillOnly, 0, 0, 0};
            *v++ = {x1, y0, u1, v0, r, g, b, a, fillOnly, 0, 0, 0};
            *v++ = {x0, y1, u0, v1, r, g, b, a, fillOnly, 0, 0, 0};
            *v++ = {x1, y1, u1, v1, r, g, b, a, fillOnly, 0, 0, 0};
        };
        for (const DanmakuGlyph &glyph : item.glyphs) {
            const QRect cell = m_atlas.cell(glyph.cell).rect;
            quad(glyph, cell, QRect(QPoint(), cell.size()), 0);
        }
        // Text over every outline: fills that a later glyph's outline
        // reached into are drawn once more, without their own outline.
        for (const DanmakuGlyph &glyph : item.glyphs)
            if (glyph.refill)
                quad(glyph, m_atlas.cell(glyph.cell).rect, m_atlas.cell(glyph.cell).fill, 255);
    };
    // Scrolling comments first, standing ones over them.
    for (const Item &item : m_scroll)
        if (visible(item, QPointF(item.x, item.y)))
            put(item, QPointF(item.x, item.y));
    for (Item &item : m_static) {
        if (!item.drawTick)
            item.drawTick = m_clock;
        put(item, staticPlace(item));
    }
    // The rest of the room: quads of no area, which nothing draws.
    DanmakuGlyphNode::Vertex *end = node->vertices() + 4 * node->capacity();
    std::fill(v, end, DanmakuGlyphNode::Vertex{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    node->markDirty(QSGNode::DirtyGeometry);
    return node;
}

} // namespace noxa
