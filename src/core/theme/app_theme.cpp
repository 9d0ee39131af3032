/*
 * Builds the two sets of theme values and serves them through one process-wide object. The TV set
 * is the dark set with overrides, so a value changed in the dark one reaches both unless the TV
 * one replaces it. A switch keeps the colours on screen as the starting point, installs the new
 * target and lets an animation drive the blend factor, with themeChanged making bindings read
 * again at each step. Colours pass through the blend, while sizes and flags come straight from the
 * target.
 */
#include "core/theme/app_theme.h"

#include <QJSEngine>
#include <QQmlEngine>

namespace noxa {
namespace {
QColor hex(const char *rgb) { return QColor(QLatin1String(rgb)); }
QColor whiteAt(double opacity) {
    QColor c(Qt::white);
    c.setAlphaF(float(opacity));
    return c;
}
} // namespace

ThemeData ThemeData::darkTheme() {
    ThemeData t;
    t.accent = hex("#52B54B");
    t.pageBackground = hex("#151515");
    t.cardColor = hex("#1E1E1E");
    t.dividerColor = hex("#2A2A2A");
    t.fontFamily = QStringLiteral("MiSans");
    t.focusColor = whiteAt(0.10);
    t.hoverColor = whiteAt(0.10);
    t.iconColor = hex("#999999");

    // Takes a copy of the colour, so accent has to be set first and a later change to it would not
    // carry over.
    t.primary = t.accent;
    t.onPrimary = Qt::black;
    t.secondary = t.accent;
    t.onSecondary = Qt::black;
    t.error = hex("#CF6679");
    t.onError = Qt::black;
    t.surface = hex("#1A1A1A");
    t.onSurface = Qt::white;
    t.background = hex("#121212");
    t.onBackground = Qt::white;

    t.navigationBackground = hex("#1A1A1A");
    t.navigationSelected = t.accent;
    t.navigationUnselected = hex("#999999");
    t.navigationIndicator = t.accent;
    t.navigationIndicator.setAlphaF(0.2f);

    t.elevatedButtonBackground = t.accent;
    t.elevatedButtonForeground = Qt::white;
    t.textButtonForeground = t.accent;
    t.inputFill = hex("#1A1A1A");
    t.inputHint = hex("#666666");
    t.chipBackground = hex("#1A1A1A");
    t.chipSelected = t.accent;
    t.chipLabel = Qt::white;

    t.textPrimary = Qt::white;
    t.textSecondary = hex("#999999");
    t.textTertiary = hex("#666666");
    t.pillColor = hex("#2B2B2B");
    t.selectedPillColor = hex("#424242");
    t.fieldBoxColor = hex("#3A3A3A");
    t.dialogColor = hex("#2A2A2A");
    t.placeholderColor = hex("#303030");
    t.textMuted = hex("#9E9E9E");
    return t;
}

ThemeData ThemeData::tvTheme() {
    ThemeData t = darkTheme();
    t.tv = true;
    // Standard elevated buttons of a dark material scheme: surface container
    // with the primary colour as text, not the desktop's accent fill.
    t.elevatedButtonBackground = t.surface.lighter(130);
    t.elevatedButtonForeground = t.primary;
    t.elevatedButtonPaddingH = 36;
    t.elevatedButtonPaddingV = 20;
    t.buttonRadius = 20;
    t.textButtonForeground = t.primary;
    t.textButtonPaddingH = 24;
    t.textButtonPaddingV = 16;
    t.inputFilled = false;
    t.inputFill = Qt::transparent;
    t.inputHint = t.textSecondary;
    t.inputPaddingH = 24;
    t.inputPaddingV = 22;
    t.chipPaddingH = 18;
    t.chipPaddingV = 12;
    t.chipBackground = Qt::transparent;
    // lighter(150) multiplies the HSV value by 1.5: #1A1A1A (26) becomes #272727 (39).
    t.chipSelected = t.surface.lighter(150);
    t.chipLabel = t.onSurface;
    t.iconSize = 36;
    t.iconColor = t.onSurface;
    t.textScale = 1.5;
    return t;
}

AppTheme::AppTheme(QObject *parent) : QObject(parent), m_data(ThemeData::darkTheme()) {
    m_change.setDuration(kChangeAnimationMs);
    m_change.setStartValue(0.0);
    m_change.setEndValue(1.0);
    connect(&m_change, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_blend = value.toDouble();
        emit themeChanged();
    });
}

// Mixes each channel linearly: iconColor halfway from #999999 (0.6) to white (1.0) gives 0.8,
// #CCCCCC.
QColor AppTheme::pick(QColor ThemeData::*field) const {
    const QColor &to = m_data.*field;
    // Returns the target exactly; before the first switch m_from holds only invalid colours and
    // must not be read.
    if (m_blend >= 1.0)
        return to;
    const QColor &from = m_from.*field;
    auto mix = [t = m_blend](double a, double b) { return a + (b - a) * t; };
    return QColor::fromRgbF(float(mix(from.redF(), to.redF())), float(mix(from.greenF(), to.greenF())),
                            float(mix(from.blueF(), to.blueF())), float(mix(from.alphaF(), to.alphaF())));
}

AppTheme *AppTheme::instance() {
    static auto *self = new AppTheme(nullptr); // one theme for the process
    return self;
}

AppTheme *AppTheme::create(QQmlEngine *, QJSEngine *) {
    // The engine must not delete an object that C++ code and other engines share.
    QJSEngine::setObjectOwnership(instance(), QJSEngine::CppOwnership);
    return instance();
}

void AppTheme::setTvMode(bool tv, bool animated) {
    // Compares with the target, so repeating the current mode leaves a running blend alone.
    if (m_data.tv == tv)
        return;
    // Further ticks would overwrite m_blend, and start() does nothing on an animation that is
    // still running.
    m_change.stop();
    // A switch during a blend starts from what is on screen now.
    ThemeData shown = m_data;
    if (m_blend < 1.0) {
        shown.accent = pick(&ThemeData::accent);
// Colours not listed here are equal in both themes; one that tvTheme() begins to override must be
// added, or it jumps when a blend is interrupted.
#define NOXA_SHOWN(name) shown.name = pick(&ThemeData::name);
        NOXA_SHOWN(pageBackground) NOXA_SHOWN(cardColor) NOXA_SHOWN(dividerColor) NOXA_SHOWN(focusColor)
        NOXA_SHOWN(hoverColor) NOXA_SHOWN(iconColor) NOXA_SHOWN(primary) NOXA_SHOWN(onPrimary) NOXA_SHOWN(error)
        NOXA_SHOWN(surface) NOXA_SHOWN(onSurface) NOXA_SHOWN(background) NOXA_SHOWN(navigationBackground)
        NOXA_SHOWN(navigationSelected) NOXA_SHOWN(navigationUnselected) NOXA_SHOWN(navigationIndicator)
        NOXA_SHOWN(elevatedButtonBackground) NOXA_SHOWN(elevatedButtonForeground) NOXA_SHOWN(textButtonForeground)
        NOXA_SHOWN(inputFill) NOXA_SHOWN(inputHint) NOXA_SHOWN(chipBackground) NOXA_SHOWN(chipSelected)
        NOXA_SHOWN(chipLabel) NOXA_SHOWN(textPrimary) NOXA_SHOWN(textSecondary) NOXA_SHOWN(textTertiary)
#undef NOXA_SHOWN
    }
    // Set only now, because pick() above still needed the old m_from, m_data and m_blend.
    m_from = shown;
    m_data = tv ? ThemeData::tvTheme() : ThemeData::darkTheme();
    m_blend = animated ? 0.0 : 1.0;
    emit themeChanged();
    if (animated)
        m_change.start();
}

double AppTheme::fontSize(TextRole role) const {
    // Indexed by TextRole, so the order must match the enum: BodyMedium is entry 10, 14, and
    // becomes 21 at the TV scale of 1.5.
    static constexpr int sizes[] = {57, 45, 36, 32, 28, 24, 22, 16, 14, 16, 14, 12, 14, 12, 11};
    return sizes[role] * m_data.textScale;
}

QColor AppTheme::textColor(TextRole role) const {
    // Reads the target without blending, which shows no jump because both themes share these three
    // colours.
    switch (role) {
    case BodyMedium:
    case LabelMedium: return m_data.textSecondary;
    case BodySmall:
    case LabelSmall: return m_data.textTertiary;
    default: return m_data.textPrimary;
    }
}

int AppTheme::fontWeight(TextRole role) const {
    switch (role) {
    case TitleLarge: return 600;
    case TitleMedium: return 500;
    default: return 400;
    }
}

} // namespace noxa
