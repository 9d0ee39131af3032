/*
 * Turns the stored comment settings into a block test and a canvas style. Every settings change
 * goes through setCache, which replaces the cached values, prepares the keywords for fast matching
 * and then signals the change. The engine asks shouldBlockDanmaku for each due comment, and
 * compares the style hash before having the style applied to the canvas. Unset values get their
 * defaults in the getters, so the cache itself still shows what was not set.
 */
#include "features/player/danmaku_filter_controller.h"

#include "core/settings/danmaku_settings.h"

#include <QHashFunctions>

#include <algorithm>
#include <array>
#include <cmath>

namespace noxa {

// An infinite or NaN offset would spoil every due time it is added to, so it counts as no shift.
void DanmakuFilterController::loadTimelineOffset() {
    const double offset = DanmakuSettings::getTimelineOffset();
    m_timelineOffset = std::isfinite(offset) ? offset : 0.0;
}

// Fills a fresh cache and hands it over whole, so listeners get one signal and never see half-read
// settings. The timeline offset is not part of it and has its own loader.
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

namespace {

// Qt's case fold of every UTF-16 unit, once: the same fold its own
// case-insensitive search applies to a unit outside a surrogate pair.
const std::array<char16_t, 65536> &foldTable() {
    // Built on first use and kept for the life of the program: 65536 entries of two bytes, 128
    // KiB. Initialisation of a local static is thread-safe.
    static const std::array<char16_t, 65536> table = [] {
        std::array<char16_t, 65536> t{};
        for (std::size_t u = 0; u < t.size(); ++u)
            t[u] = QChar::toCaseFolded(char16_t(u));
        return t;
    }();
    return table;
}

bool isSurrogate(char16_t u) { return u >= 0xD800 && u <= 0xDFFF; }

// Longer texts go to Qt's own search, which does not compare at every place.
constexpr qsizetype kShortText = 256;

} // namespace

void DanmakuFilterController::setCache(Cache cache) {
    m_cache = std::move(cache);
    m_foldedKeywords.clear();
    for (const QString &keyword : std::as_const(m_cache.blockKeywords)) {
        // An empty keyword is contained in every text and would block all comments.
        if (keyword.isEmpty())
            continue;
        FoldedKeyword k{keyword, {}};
        bool plain = true;
        for (const QChar ch : keyword)
            plain = plain && !isSurrogate(ch.unicode());
        if (plain) {
            const auto &fold = foldTable();
            k.folded.reserve(std::size_t(keyword.size()));
            for (const QChar ch : keyword)
                k.folded.push_back(fold[ch.unicode()]);
        }
        m_foldedKeywords.push_back(std::move(k));
    }
    emit changed();
}

// Compares folded units directly for short texts without surrogates and leaves all else to Qt, so
// both ways must agree on what matches.
bool DanmakuFilterController::containsKeyword(const QString &text, const FoldedKeyword &keyword) {
    const qsizetype n = text.size();
    const auto m = qsizetype(keyword.folded.size());
    if (m == 0 || n > kShortText)
        return text.contains(keyword.text, Qt::CaseInsensitive);
    const char16_t *units = reinterpret_cast<const char16_t *>(text.constData());
    const auto &fold = foldTable();
    for (qsizetype i = 0; i < n; ++i) {
        // A pair folds as one character: leave such a text to Qt.
        if (isSurrogate(units[i]))
            return text.contains(keyword.text, Qt::CaseInsensitive);
    }
    // Tries each start where the keyword still fits: 5 units against 3 gives starts 0, 1 and 2. A
    // keyword longer than the text gives none, hence false.
    for (qsizetype i = 0; i + m <= n; ++i) {
        qsizetype j = 0;
        while (j < m && fold[units[i + j]] == keyword.folded[std::size_t(j)])
            ++j;
        if (j == m)
            return true;
    }
    return false;
}

// The rate is a divisor in scrollDurationSeconds, so zero, negative and non-finite values fall
// back to 1.0.
void DanmakuFilterController::setPlaybackRate(double rate) {
    m_playbackRate = rate > 0.0 && std::isfinite(rate) ? rate : 1.0;
}

// The cheap type and colour tests come first; the keyword search, which walks the text, runs only
// if nothing else has blocked the comment.
bool DanmakuFilterController::shouldBlockDanmaku(const Danmaku &d) const {
    if (m_cache.blockTop && d.type == 5)
        return true;
    if (m_cache.blockBottom && d.type == 4)
        return true;
    if (m_cache.blockScroll && (d.type == 1 || d.type == 6))
        return true;
    // Near-white still passes: a channel of 230 is about 0.902 and is kept, 229 is about 0.898 and
    // blocks the comment.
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
    for (const FoldedKeyword &keyword : m_foldedKeywords)
        if (containsKeyword(d.message, keyword))
            return true;
    return false;
}

double DanmakuFilterController::calculateFontSize() const { return m_cache.fontSize.value_or(1.0) * 25.0; }

// A higher speed shortens the crossing: the defaults give 8.0 / 0.7, about 11.4 s, and following a
// playback rate of 2 halves that to about 5.7 s. A speed of zero or less is replaced by 0.7.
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

// Must cover every value styledOption sets, or the engine would take a changed style for the old
// one and skip the update. Colour, keyword and source blocks are absent because they act on
// comments, not on the canvas option.
size_t DanmakuFilterController::calculateStyleHash() const {
    return qHashMulti(0, m_cache.massiveMode, calculateFontSize(), opacity(), scrollDurationSeconds(), area(),
                      lineHeight(), m_cache.blockTop, m_cache.blockBottom, m_cache.blockScroll, fontWeightIndex(),
                      strokeWidth());
}

// Starts from the option passed in, so fields not set here keep the canvas's own values.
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
