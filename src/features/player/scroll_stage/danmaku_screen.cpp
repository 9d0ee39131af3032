#include "features/player/scroll_stage/danmaku_screen.h"

#include "features/player/scroll_stage/danmaku_image.h"
#include "features/player/scroll_stage/danmaku_tracks.h"

#include <QFontMetricsF>
#include <QQuickWindow>
#include <QSGSimpleTextureNode>
#include <QSGTexture>

#include <algorithm>
#include <cmath>

namespace noxa {

std::atomic<quint64> DanmakuScreen::s_texturesCreated{0};
std::atomic<quint64> DanmakuScreen::s_imagesRendered{0};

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
    recomputeTrackHeight();
}

DanmakuScreen::~DanmakuScreen() {
    m_running = false;
    QObject::disconnect(m_frameConnection);
    // Nodes belong to the scene graph, which deletes them with this item.
    m_scroll.clear();
    m_static.clear();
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
}

void DanmakuScreen::recomputeTrackHeight() {
    const QFont f = danmaku_image::font(m_option.fontSize, m_option.fontWeight, m_option.fontFamily);
    const double natural = QFontMetricsF(f).height();
    m_trackHeight = danmaku_tracks::trackHeight(m_option.fontSize, m_option.lineHeight, natural);
}

void DanmakuScreen::recomputeTracks() { m_tracks = danmaku_tracks::calcTracks(height(), m_option.area, m_trackHeight); }

bool DanmakuScreen::renderItem(Item &item) const {
    const QFont f = danmaku_image::font(m_option.fontSize, m_option.fontWeight, m_option.fontFamily);
    DanmakuImage rendered = danmaku_image::render(item.content, f, m_option.strokeWidth, m_pixelRatio);
    if (rendered.image.isNull())
        return false;
    ++s_imagesRendered;
    item.image = std::move(rendered.image);
    item.size = rendered.size;
    item.textureDirty = true;
    return true;
}

bool DanmakuScreen::scrollCanAddToTrack(double y, double width) const {
    const double viewWidth = this->width();
    for (const auto &item : m_scroll) {
        if (item->y != y || item->expired)
            continue;
        if (!danmaku_tracks::scrollFits(viewWidth, item->x, item->size.width(), width))
            return false;
    }
    return true;
}

bool DanmakuScreen::staticCanAddToTrack(double y, DanmakuItemType type) const {
    if (type == DanmakuItemType::Bottom && !(y > m_trackHeight))
        return false;
    for (const auto &item : m_static) {
        if (item->content.type == type && item->y == y)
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

    const QFont f = danmaku_image::font(m_option.fontSize, m_option.fontWeight, m_option.fontFamily);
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

    auto item = std::make_unique<Item>();
    item->content = content;
    item->content.text = text;
    if (!renderItem(*item))
        return;
    item->x = this->width();
    item->y = *track;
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

void DanmakuScreen::dropItem(std::unique_ptr<Item> &item) {
    if (item->node)
        m_deadNodes.push_back(item->node);
    item.reset();
}

void DanmakuScreen::dropAll(ItemList &list) {
    for (auto &item : list)
        dropItem(item);
    list.clear();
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
    const bool restyle = fontChanged || next.strokeWidth != old.strokeWidth;
    const bool scrollNewlyHidden = next.hideScroll && !old.hideScroll;
    const bool topNewlyHidden = next.hideTop && !old.hideTop;
    const bool bottomNewlyHidden = next.hideBottom && !old.hideBottom;
    const int before = itemCount();

    if (scrollNewlyHidden)
        dropAll(m_scroll);
    if (topNewlyHidden || bottomNewlyHidden) {
        auto hidden = [&](const std::unique_ptr<Item> &item) {
            return (topNewlyHidden && item->content.type == DanmakuItemType::Top) ||
                   (bottomNewlyHidden && item->content.type == DanmakuItemType::Bottom);
        };
        for (auto &item : m_static)
            if (hidden(item))
                dropItem(item);
        std::erase_if(m_static, [](const std::unique_ptr<Item> &item) { return !item; });
    }
    m_option = next;
    if (restyle) {
        // Re-rendered once here; comments keep their places and re-measure.
        for (ItemList *list : {&m_scroll, &m_static})
            for (auto &item : *list)
                renderItem(*item);
    }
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
    dropAll(m_scroll);
    dropAll(m_static);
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
    for (auto &item : m_scroll) {
        if (item->expired)
            continue;
        if (!item->drawTick)
            item->drawTick = m_clock;
        item->x -= double(m_clock - *item->drawTick) / durationMs * (viewWidth + item->size.width());
        item->drawTick = m_clock;
        if (item->x < -item->size.width() || item->x > viewWidth)
            item->expired = true;
    }
    for (auto &item : m_static)
        if (!item->drawTick)
            item->drawTick = m_clock;

    if (m_tickCounter++ > kCleanupEvery - 1) {
        m_tickCounter = 0;
        lazyTick();
    }
    if (m_ticking)
        update();
}

void DanmakuScreen::lazyTick() {
    const int before = itemCount();
    for (auto &item : m_scroll)
        if (item->expired)
            dropItem(item);
    std::erase_if(m_scroll, [](const std::unique_ptr<Item> &item) { return !item; });
    const qint64 lifetime = m_option.staticDurationMs();
    for (auto &item : m_static)
        if (item->drawTick && m_clock - *item->drawTick >= lifetime)
            dropItem(item);
    std::erase_if(m_static, [](const std::unique_ptr<Item> &item) { return !item; });
    if (itemCount() != before)
        emit itemCountChanged();
    if (m_scroll.empty() && m_static.empty() && m_ticking)
        stopTicker();
}

std::vector<DanmakuScreen::Snapshot> DanmakuScreen::snapshot() const {
    std::vector<Snapshot> out;
    const double viewWidth = width();
    const double viewHeight = height();
    for (const auto &item : m_scroll)
        out.push_back({item->content.text, item->content.type, QRectF(QPointF(item->x, item->y), item->size),
                       !item->image.isNull() || item->node});
    for (const auto &item : m_static) {
        const double x = (viewWidth - item->size.width()) / 2.0;
        const double y = item->content.type == DanmakuItemType::Bottom ? viewHeight - item->y - item->size.height()
                                                                        : item->y;
        out.push_back({item->content.text, item->content.type, QRectF(QPointF(x, y), item->size),
                       !item->image.isNull() || item->node});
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
            for (ItemList *list : {&m_scroll, &m_static})
                for (auto &item : *list)
                    renderItem(*item);
            update();
        }
    }
    QQuickItem::itemChange(change, value);
}

void DanmakuScreen::releaseResources() {
    // The scene graph deletes our nodes; forget them so none is deleted twice.
    m_deadNodes.clear();
    for (ItemList *list : {&m_scroll, &m_static})
        for (auto &item : *list)
            item->node = nullptr;
}

QSGNode *DanmakuScreen::updatePaintNode(QSGNode *oldNode, UpdatePaintNodeData *) {
    QSGNode *root = oldNode;
    if (!root) {
        root = new QSGNode;
        m_deadNodes.clear();
        for (ItemList *list : {&m_scroll, &m_static})
            for (auto &item : *list) {
                item->node = nullptr;
                item->textureDirty = true;
            }
    }
    for (QSGNode *node : m_deadNodes)
        delete node;
    m_deadNodes.clear();

    QQuickWindow *win = window();
    const double viewWidth = width();
    const double viewHeight = height();
    auto place = [&](Item &item, const QPointF &at) {
        if (item.textureDirty || !item.node) {
            if (item.image.isNull() && !renderItem(item))
                return;
            QSGTexture *texture = win->createTextureFromImage(item.image, QQuickWindow::TextureCanUseAtlas);
            ++s_texturesCreated;
            if (!item.node) {
                item.node = new QSGSimpleTextureNode;
                item.node->setOwnsTexture(true);
                // Drawn 1:1 on whole pixels where the image has the screen's own
                // resolution: sharp text and one texture read per pixel.
                item.node->setFiltering(m_pixelRatio == 1.0 ? QSGTexture::Nearest : QSGTexture::Linear);
                root->appendChildNode(item.node);
            }
            item.node->setTexture(texture);
            item.textureDirty = false;
            // The texture holds the pixels now; the image is rendered again only
            // if the scene graph loses them.
            item.image = QImage();
        }
        const QPointF snapped = m_pixelRatio == 1.0 ? QPointF(std::round(at.x()), std::round(at.y())) : at;
        item.node->setRect(QRectF(snapped, item.size));
    };
    for (auto &item : m_scroll) {
        if (item->expired) {
            if (item->node) {
                m_deadNodes.push_back(item->node);
                item->node = nullptr;
            }
            continue;
        }
        place(*item, QPointF(item->x, item->y));
    }
    for (auto &item : m_static) {
        if (!item->drawTick)
            item->drawTick = m_clock;
        const double x = (viewWidth - item->size.width()) / 2.0;
        const double y = item->content.type == DanmakuItemType::Bottom ? viewHeight - item->y - item->size.height()
                                                                        : item->y;
        place(*item, QPointF(x, y));
    }
    for (QSGNode *node : m_deadNodes)
        delete node;
    m_deadNodes.clear();
    return root;
}

} // namespace noxa
