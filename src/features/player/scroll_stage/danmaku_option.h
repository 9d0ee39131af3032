#pragma once

#include <QColor>
#include <QString>

#include <optional>

namespace noxa {

// The kinds of comment the canvas can hold. `special` is kept for the order
// of the values; the program never makes one and the canvas refuses it.
enum class DanmakuItemType { Scroll, Top, Bottom, Special };

// What the engine hands the canvas for one comment.
struct DanmakuContentItem {
    QString text;
    QColor color = QColor(255, 255, 255);
    DanmakuItemType type = DanmakuItemType::Scroll;
};

// The canvas's immutable settings. Change them through copyWith-style
// setters on a copy; the millisecond forms are derived, never stored apart.
struct DanmakuOption {
    double fontSize = 16.0;
    int fontWeight = 4; // index into the weights 100..900
    QString fontFamily;
    double area = 1.0;
    double duration = 10.0; // seconds a scrolling comment takes to cross
    double opacity = 1.0;
    double staticDuration = 5.0; // seconds a top or bottom comment stands
    bool hideTop = false;
    bool hideBottom = false;
    bool hideScroll = false;
    double strokeWidth = 1.5;
    bool massiveMode = false;
    double lineHeight = 1.6;

    qint64 durationMs() const { return qint64(duration * 1000.0); }
    qint64 staticDurationMs() const { return qint64(staticDuration * 1000.0); }
    bool operator==(const DanmakuOption &) const = default;
};

// The canvas as the engine sees it. A controller may outlive its canvas (the
// comment layer goes when comments are switched off); every call then does
// nothing and `option` answers the last option it knew.
class DanmakuScreenController {
public:
    virtual ~DanmakuScreenController() = default;
    virtual void addDanmaku(const DanmakuContentItem &content) = 0;
    virtual void updateOption(const DanmakuOption &option) = 0;
    virtual void pause() = 0;
    virtual void resume() = 0;
    virtual void clear() = 0;
    virtual DanmakuOption option() const = 0;
};

} // namespace noxa
