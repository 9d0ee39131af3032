/*
 * Turns the user's subtitle appearance settings into what the video view needs, in two parts.
 * Colours, size and shadows become one configuration value that goes to the track notifier at
 * once; the bottom distance is computed later, from the window height at that moment, and goes out
 * through a callback. The configuration's own padding is therefore zero.
 */
#include "features/player/subtitle_view_config.h"

#include "features/player/player_state.h"

#include <QTimer>

#include <algorithm>

namespace noxa {

std::optional<QColor> parseSubtitleColor(const QString &text) {
    if (text.isEmpty() || text == QLatin1String("transparent"))
        return std::nullopt;
    QString hex = text;
    // Only the first "#" is removed, wherever it stands; six digits then get an opaque alpha in
    // front, so "#112233" is read as FF112233.
    if (const qsizetype at = hex.indexOf(QLatin1Char('#')); at >= 0)
        hex.remove(at, 1);
    if (hex.size() == 6)
        hex.prepend(QStringLiteral("FF"));
    if (hex.size() != 8)
        return std::nullopt;
    bool ok = false;
    const uint argb = hex.toUInt(&ok, 16);
    if (!ok)
        return std::nullopt;
    return QColor::fromRgba(argb);
}

SubtitleViewConfig buildSubtitleViewConfiguration(const SubtitleAppearanceSettings &s) {
    double scale = 1.0;
    if (s.textSize == QLatin1String("smaller"))
        scale = 0.5;
    else if (s.textSize == QLatin1String("small"))
        scale = 0.7;
    else if (s.textSize == QLatin1String("large"))
        scale = 1.3;
    else if (s.textSize == QLatin1String("larger"))
        scale = 1.72;
    else if (s.textSize == QLatin1String("extralarge"))
        scale = 2.0;

    SubtitleViewConfig config;
    config.visible = true;
    config.textColor = parseSubtitleColor(s.textColor).value_or(Qt::white);
    config.backgroundColor.reset();
    if (s.textBackground != QLatin1String("transparent")) {
        if (auto bg = parseSubtitleColor(s.textBackground)) {
            // The separate opacity setting replaces whatever alpha the colour text carried. A text
            // that doesn't parse leaves the background unset.
            bg->setAlphaF(std::clamp(s.textBackgroundOpacity, 0.0, 1.0));
            config.backgroundColor = bg;
        }
    }
    config.fontSize = scale * 24.0;
    config.lineHeight = 1.4;

    QList<TextShadow> shadows;
    // The outline is built from five blurred shadows: for a border of 2, one centred with blur 16
    // and four shifted by 2 to each side with blur 8. They come before the drop shadow in the
    // list.
    if (s.borderSize > 0) {
        const QColor outline = parseSubtitleColor(s.borderColor).value_or(Qt::black);
        const double w = s.borderSize;
        shadows << TextShadow{outline, {0, 0}, 8 * w};
        for (QPointF offset : {QPointF(w, 0), QPointF(-w, 0), QPointF(0, w), QPointF(0, -w)})
            shadows << TextShadow{outline, offset, 4 * w};
    }
    const QColor dark = QColor::fromRgba(0xAA000000);
    if (s.dropShadow == QLatin1String("dropshadow")) {
        shadows << TextShadow{dark, {2, 2}, 4};
    } else if (s.dropShadow == QLatin1String("raised")) {
        shadows << TextShadow{dark, {1, 1}, 0} << TextShadow{dark, {2, 2}, 0} << TextShadow{dark, {3, 3}, 0};
    } else if (s.dropShadow == QLatin1String("depressed")) {
        shadows << TextShadow{QColor::fromRgba(0xAAFFFFFF), {1, 1}, 0};
    } else if (s.dropShadow == QLatin1String("uniform")) {
        shadows << TextShadow{dark, {0, 0}, 3};
    }
    if (!shadows.isEmpty())
        config.shadows = shadows;
    if (s.fontFamily != QLatin1String("inherit"))
        config.fontFamily = s.fontFamily;
    config.alignment = Qt::AlignHCenter;
    config.padding = QMarginsF(0, 0, 0, 0);
    return config;
}

double subtitleBottomPadding(const SubtitleAppearanceSettings &settings, double windowHeight) {
    // A negative height counts as 0, which also keeps the clamp's upper bound from falling below
    // its lower one. At height 1000, a position of 80 gives 800 and is cut to 600.
    const double h = std::max(0.0, windowHeight);
    return std::clamp(settings.positionBottom * h / 100.0, 0.0, 0.6 * h);
}

} // namespace noxa

namespace noxa {

SubtitleViewConfigurator::SubtitleViewConfigurator(PlayerTrackNotifier *tracks, Callbacks callbacks, QObject *parent)
    : QObject(parent), m_tracks(tracks), m_cb(std::move(callbacks)) {}

void SubtitleViewConfigurator::updateSubtitleViewConfiguration(const SubtitleAppearanceSettings &settings) {
    if (m_cb.hooks.gone() || !m_tracks)
        return;
    m_tracks->setSubtitleViewConfig(buildSubtitleViewConfiguration(settings));
    // Runs once control is back in the event loop, with its own copy of the settings. The page may
    // have gone by then, so the hook is asked again; with `this` as context, the call is dropped
    // if the configurator is destroyed first.
    QTimer::singleShot(0, this, [this, settings] {
        if (!m_cb.hooks.gone())
            applySubtitlePosition(settings);
    });
}

void SubtitleViewConfigurator::applySubtitlePosition(const SubtitleAppearanceSettings &settings) {
    if (!m_cb.windowHeight || !m_cb.applyPadding)
        return;
    const double bottom = subtitleBottomPadding(settings, m_cb.windowHeight());
    // A missing view is skipped silently: the next change or resize applies it.
    m_cb.applyPadding(QMarginsF(16, 0, 16, bottom));
}

} // namespace noxa
