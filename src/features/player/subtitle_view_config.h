#pragma once

#include "core/settings/subtitle_settings.h"
#include "features/player/player_page_hooks.h"

#include <QColor>
#include <QList>
#include <QMarginsF>
#include <QObject>
#include <QPointer>
#include <QPointF>
#include <QString>

#include <functional>
#include <optional>

namespace noxa {

struct TextShadow {
    QColor color;
    QPointF offset;
    double blurRadius = 0.0;
    bool operator==(const TextShadow &) const = default;
};

// How the video layer draws text subtitles.
struct SubtitleViewConfig {
    bool visible = false;
    QColor textColor = QColor::fromRgba(0xFFFFFFFF);
    std::optional<QColor> backgroundColor = QColor::fromRgba(0xAA000000);
    double fontSize = 32.0;
    int fontWeight = 400;
    double letterSpacing = 0.0;
    double wordSpacing = 0.0;
    double lineHeight = 1.4;
    std::optional<QList<TextShadow>> shadows;
    std::optional<QString> fontFamily; // none: the view's default font
    Qt::Alignment alignment = Qt::AlignHCenter;
    QMarginsF padding{16.0, 0.0, 16.0, 24.0};

    bool operator==(const SubtitleViewConfig &) const = default;
};

// "#RRGGBB" (opaque) or "#AARRGGBB", with or without the "#"; nothing for an
// empty text, "transparent", another length or non-hexadecimal digits.
std::optional<QColor> parseSubtitleColor(const QString &text);

// The subtitle view configuration for the user's appearance settings.
SubtitleViewConfig buildSubtitleViewConfiguration(const SubtitleAppearanceSettings &settings);

// Distance of the subtitles from the bottom of a window `windowHeight` high:
// `positionBottom` percent of it, at most 60 %.
double subtitleBottomPadding(const SubtitleAppearanceSettings &settings, double windowHeight);

} // namespace noxa

namespace noxa {

class PlayerTrackNotifier;

// Applies the user's subtitle appearance to the player: the view configuration
// goes into PlayerTrackState at once, the distance from the bottom of the
// window to the video view after the next frame (when the layout has settled).
class SubtitleViewConfigurator : public QObject {
    Q_OBJECT

public:
    struct Callbacks {
        PageHooks hooks;
        // Logical height of the page's window.
        std::function<double()> windowHeight;
        // Sets the video view's subtitle padding; false when the view does not exist (yet).
        std::function<bool(const QMarginsF &)> applyPadding;
    };

    SubtitleViewConfigurator(PlayerTrackNotifier *tracks, Callbacks callbacks, QObject *parent = nullptr);

    void updateSubtitleViewConfiguration(const SubtitleAppearanceSettings &settings);

private:
    void applySubtitlePosition(const SubtitleAppearanceSettings &settings);

    QPointer<PlayerTrackNotifier> m_tracks;
    Callbacks m_cb;
};

} // namespace noxa
