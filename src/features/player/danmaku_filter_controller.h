#pragma once

#include "features/player/scroll_stage/danmaku_option.h"
#include "core/api/danmaku_model.h"

#include <QObject>
#include <QStringList>

#include <optional>
#include <vector>

namespace noxa {

// The style and block settings of one playback, read once (and again after
// every change made in the player), the block test, and the canvas option
// they give.
class DanmakuFilterController : public QObject {
    Q_OBJECT
public:
    explicit DanmakuFilterController(QObject *parent = nullptr) : QObject(parent) {}

    struct Cache {
        bool massiveMode = false;
        bool blockTop = false;
        bool blockBottom = false;
        bool blockScroll = false;
        bool blockColor = false;
        QStringList blockKeywords;
        QStringList blockSources;
        std::optional<double> fontSize; // factor of 25 px
        std::optional<double> duration;
        std::optional<double> speed;
        std::optional<double> area;
        std::optional<double> lineHeight;
        // Applied to the canvas as well (stored settings that would otherwise
        // show a slider that does nothing).
        std::optional<double> opacity;
        std::optional<int> fontWeight; // setting step 1..9
        bool borderEnabled = true;
        std::optional<double> borderSize;
        bool followVideoSpeed = false;
    };

    void loadTimelineOffset();
    void loadSettings();
    // Tests and the panel set values without the store.
    void setCache(Cache cache);
    const Cache &cache() const { return m_cache; }
    double timelineOffset() const { return m_timelineOffset; }
    void setTimelineOffset(double seconds) { m_timelineOffset = seconds; }

    // The playback rate the scroll speed follows when the setting asks for it.
    void setPlaybackRate(double rate);
    double playbackRate() const { return m_playbackRate; }

    bool shouldBlockDanmaku(const Danmaku &danmaku) const;

    double calculateFontSize() const;
    double scrollDurationSeconds() const;
    double area() const { return m_cache.area.value_or(0.2); }
    double lineHeight() const { return m_cache.lineHeight.value_or(1.0); }
    double opacity() const;
    int fontWeightIndex() const;
    double strokeWidth() const;
    size_t calculateStyleHash() const;
    // The canvas option for `base` with this playback's style.
    DanmakuOption styledOption(DanmakuOption base) const;
    void applyStyleToEngine(DanmakuScreenController &canvas) const;

signals:
    void changed();

private:
    // A block keyword and its case fold, made once per setting change instead
    // of folding it again for every comment; `folded` stays empty when the
    // keyword holds a surrogate pair (Qt's own search handles those).
    struct FoldedKeyword {
        QString text;
        std::vector<char16_t> folded;
    };
    static bool containsKeyword(const QString &text, const FoldedKeyword &keyword);

    Cache m_cache;
    std::vector<FoldedKeyword> m_foldedKeywords;
    double m_timelineOffset = 0.0;
    double m_playbackRate = 1.0;
};

} // namespace noxa
