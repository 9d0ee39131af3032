#pragma once

#include "core/settings/subtitle_settings.h"

#include <QColor>
#include <QList>
#include <QMarginsF>
#include <QPointF>
#include <QString>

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
