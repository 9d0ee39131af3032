#include "features/player/danmaku_filter_controller.h"

#include "core/settings/danmaku_settings.h"

#include <QHashFunctions>

#include <algorithm>
#include <cmath>

namespace noxa {

void DanmakuFilterController::loadTimelineOffset() {
    const double offset = DanmakuSettings::getTimelineOffset();
    m_timelineOffset = std::isfinite(offset) ? offset : 0.0;
}

void DanmakuFilterController::loadSettings() {
    Cache c;
    c.massiveMode = DanmakuSettings::getMassiveMode();
    c.blockTop = DanmakuSettings::getBlockTop();
    c.blockBottom = DanmakuSettings::getBlockBottom();
    c.blockScroll = DanmakuSettings::getBlockScroll();
    c.blockColor = DanmakuSettings::getBlockColor();
    c.blockKeywords = DanmakuSettings::getBlockKeywords();
    c.blockSources = DanmakuSettings::getBlockSources();
    c.fontSize = DanmakuSettings::getFontSize();
    c.duration = DanmakuSettings::getDuration();
    c.speed = DanmakuSettings::getSpeed();
    c.area = DanmakuSettings::getArea();
    c.lineHeight = DanmakuSettings::getLineHeight();
    c.opacity = DanmakuSettings::getOpacity();
    c.fontWeight = int(DanmakuSettings::getFontWeight());
    c.borderEnabled = DanmakuSettings::getBorderEnabled();
    c.borderSize = DanmakuSettings::getBorderSize();
    c.followVideoSpeed = DanmakuSettings::getFollowVideoSpeed();
    setCache(std::move(c));
}

void DanmakuFilterController::setCache(Cache cache) {
    m_cache = std::move(cache);
    emit changed();
}

void DanmakuFilterController::setPlaybackRate(double rate) {
    m_playbackRate = rate > 0.0 && std::isfinite(rate) ? rate : 1.0;
}

bool DanmakuFilterController::shouldBlockDanmaku(const Danmaku &d) const {
    if (m_cache.blockTop && d.type == 5)
        return true;
    if (m_cache.blockBottom && d.type == 4)
        return true;
    if (m_cache.blockScroll && (d.type == 1 || d.type == 6))
        return true;
    if (m_cache.blockColor) {
        const QColor c = d.color;
        const bool opaqueWhite = c.red() == 255 && c.green() == 255 && c.blue() == 255 && c.alpha() == 255;
        if (!opaqueWhite && (c.redF() <= 0.9 || c.greenF() <= 0.9 || c.blueF() <= 0.9))
            return true;
    }
    if (m_cache.blockSources.contains(d.source))
        return true;
    // Case-insensitive search instead of lowering every comment: no copy per
    // comment, which matters for episodes of a hundred thousand comments.
    for (const QString &keyword : m_cache.blockKeywords)
        if (!keyword.isEmpty() && d.message.contains(keyword, Qt::CaseInsensitive))
            return true;
    return false;
}

double DanmakuFilterController::calculateFontSize() const { return m_cache.fontSize.value_or(1.0) * 25.0; }

double DanmakuFilterController::scrollDurationSeconds() const {
    const double speed = m_cache.speed.value_or(0.7);
    double seconds = m_cache.duration.value_or(8.0) / (speed > 0.0 ? speed : 0.7);
    if (m_cache.followVideoSpeed)
        seconds /= m_playbackRate;
    return seconds;
}

double DanmakuFilterController::opacity() const { return std::clamp(m_cache.opacity.value_or(1.0), 0.0, 1.0); }

int DanmakuFilterController::fontWeightIndex() const {
    // The stored step 1..9 counts like the option's index, so the default step
    // 4 draws at the canvas's default weight.
    return std::clamp(m_cache.fontWeight.value_or(4), 0, 8);
}

double DanmakuFilterController::strokeWidth() const {
    if (!m_cache.borderEnabled)
        return 0.0;
    return std::clamp(m_cache.borderSize.value_or(1.5), 0.0, 3.0);
}

size_t DanmakuFilterController::calculateStyleHash() const {
    return qHashMulti(0, m_cache.massiveMode, calculateFontSize(), opacity(), scrollDurationSeconds(), area(),
                      lineHeight(), m_cache.blockTop, m_cache.blockBottom, m_cache.blockScroll, fontWeightIndex(),
                      strokeWidth());
}

DanmakuOption DanmakuFilterController::styledOption(DanmakuOption o) const {
    o.hideTop = m_cache.blockTop;
    o.hideBottom = m_cache.blockBottom;
    o.hideScroll = m_cache.blockScroll;
    o.massiveMode = m_cache.massiveMode;
    o.area = area();
    o.duration = scrollDurationSeconds();
    o.fontSize = calculateFontSize();
    o.lineHeight = lineHeight();
    o.opacity = opacity();
    o.fontWeight = fontWeightIndex();
    o.strokeWidth = strokeWidth();
    return o;
}

void DanmakuFilterController::applyStyleToEngine(DanmakuScreenController &canvas) const {
    canvas.updateOption(styledOption(canvas.option()));
}

} // namespace noxa
