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
    t.chipSelected = t.surface.lighter(150);
    t.chipLabel = t.onSurface;
    t.iconSize = 36;
    t.iconColor = t.onSurface;
    t.textScale = 1.5;
    return t;
}

AppTheme::AppTheme(QObject *parent) : QObject(parent), m_data(ThemeData::darkTheme()) {}

AppTheme *AppTheme::instance() {
    static auto *self = new AppTheme(nullptr); // one theme for the process
    return self;
}

AppTheme *AppTheme::create(QQmlEngine *, QJSEngine *) {
    QJSEngine::setObjectOwnership(instance(), QJSEngine::CppOwnership);
    return instance();
}

void AppTheme::setTvMode(bool tv) {
    if (m_data.tv == tv)
        return;
    m_data = tv ? ThemeData::tvTheme() : ThemeData::darkTheme();
    emit themeChanged();
}

double AppTheme::fontSize(TextRole role) const {
    static constexpr int sizes[] = {57, 45, 36, 32, 28, 24, 22, 16, 14, 16, 14, 12, 14, 12, 11};
    return sizes[role] * m_data.textScale;
}

QColor AppTheme::textColor(TextRole role) const {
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
