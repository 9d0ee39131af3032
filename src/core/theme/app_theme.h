#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <QVariantAnimation>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace noxa {

// The values of one theme. Views never hard-code colours or paddings; they
// bind to `Theme` (the QML singleton below), which holds one of these.
struct ThemeData {
    bool tv = false;

    QColor accent;
    QColor pageBackground, cardColor, dividerColor;
    QColor focusColor, hoverColor, iconColor;
    int iconSize = 24;
    int tooltipDelayMs = 500;
    QString fontFamily;

    // Colour scheme.
    QColor primary, onPrimary, secondary, onSecondary, error, onError;
    QColor surface, onSurface, background, onBackground;

    // Components.
    int appBarTitleSize = 20;
    int appBarTitleWeight = 600;
    QColor navigationBackground, navigationSelected, navigationUnselected, navigationIndicator;
    int cardRadius = 4;
    QColor elevatedButtonBackground, elevatedButtonForeground;
    int elevatedButtonPaddingH = 24, elevatedButtonPaddingV = 12, buttonRadius = 4;
    QColor textButtonForeground;
    int textButtonPaddingH = 12, textButtonPaddingV = 8;
    bool inputFilled = true;
    QColor inputFill, inputHint;
    int inputPaddingH = 16, inputPaddingV = 14, inputRadius = 4, inputFocusWidth = 2;
    QColor chipBackground, chipSelected, chipLabel;
    int chipPaddingH = 12, chipPaddingV = 8, chipRadius = 16;

    // Text roles: colour and weight; sizes are the material defaults.
    QColor textPrimary;   // display, headline, title, body large, label large
    QColor textSecondary; // body medium, label medium
    QColor textTertiary;  // body small, label small
    // Browsing surfaces: pills and menus, the selected chip, input boxes in
    // dialogs, dialog sheets, picture placeholders and muted captions.
    QColor pillColor;
    QColor selectedPillColor;
    QColor fieldBoxColor;
    QColor dialogColor;
    QColor placeholderColor;
    QColor textMuted;
    double textScale = 1.0;

    static ThemeData darkTheme();
    static ThemeData tvTheme();
};

// The application theme as QML sees it. The root switches it to the TV
// variant; every value below follows.
class AppTheme : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(Theme)
    QML_SINGLETON

#define NOXA_THEME_PROP(type, name) \
    Q_PROPERTY(type name READ name NOTIFY themeChanged) \
public: \
    type name() const { return pick(&ThemeData::name); } \
private:

    NOXA_THEME_PROP(bool, tv)
    NOXA_THEME_PROP(QColor, accent)
    NOXA_THEME_PROP(QColor, pageBackground)
    NOXA_THEME_PROP(QColor, cardColor)
    NOXA_THEME_PROP(QColor, dividerColor)
    NOXA_THEME_PROP(QColor, focusColor)
    NOXA_THEME_PROP(QColor, hoverColor)
    NOXA_THEME_PROP(QColor, iconColor)
    NOXA_THEME_PROP(int, iconSize)
    NOXA_THEME_PROP(int, tooltipDelayMs)
    NOXA_THEME_PROP(QString, fontFamily)
    NOXA_THEME_PROP(QColor, primary)
    NOXA_THEME_PROP(QColor, onPrimary)
    NOXA_THEME_PROP(QColor, error)
    NOXA_THEME_PROP(QColor, surface)
    NOXA_THEME_PROP(QColor, onSurface)
    NOXA_THEME_PROP(QColor, background)
    NOXA_THEME_PROP(int, appBarTitleSize)
    NOXA_THEME_PROP(int, appBarTitleWeight)
    NOXA_THEME_PROP(QColor, navigationBackground)
    NOXA_THEME_PROP(QColor, navigationSelected)
    NOXA_THEME_PROP(QColor, navigationUnselected)
    NOXA_THEME_PROP(QColor, navigationIndicator)
    NOXA_THEME_PROP(int, cardRadius)
    NOXA_THEME_PROP(QColor, elevatedButtonBackground)
    NOXA_THEME_PROP(QColor, elevatedButtonForeground)
    NOXA_THEME_PROP(int, elevatedButtonPaddingH)
    NOXA_THEME_PROP(int, elevatedButtonPaddingV)
    NOXA_THEME_PROP(int, buttonRadius)
    NOXA_THEME_PROP(QColor, textButtonForeground)
    NOXA_THEME_PROP(int, textButtonPaddingH)
    NOXA_THEME_PROP(int, textButtonPaddingV)
    NOXA_THEME_PROP(bool, inputFilled)
    NOXA_THEME_PROP(QColor, inputFill)
    NOXA_THEME_PROP(QColor, inputHint)
    NOXA_THEME_PROP(int, inputPaddingH)
    NOXA_THEME_PROP(int, inputPaddingV)
    NOXA_THEME_PROP(int, inputRadius)
    NOXA_THEME_PROP(int, inputFocusWidth)
    NOXA_THEME_PROP(QColor, chipBackground)
    NOXA_THEME_PROP(QColor, chipSelected)
    NOXA_THEME_PROP(QColor, chipLabel)
    NOXA_THEME_PROP(int, chipPaddingH)
    NOXA_THEME_PROP(int, chipPaddingV)
    NOXA_THEME_PROP(int, chipRadius)
    NOXA_THEME_PROP(QColor, textPrimary)
    NOXA_THEME_PROP(QColor, textSecondary)
    NOXA_THEME_PROP(QColor, textTertiary)
    NOXA_THEME_PROP(QColor, pillColor)
    NOXA_THEME_PROP(QColor, selectedPillColor)
    NOXA_THEME_PROP(QColor, fieldBoxColor)
    NOXA_THEME_PROP(QColor, dialogColor)
    NOXA_THEME_PROP(QColor, placeholderColor)
    NOXA_THEME_PROP(QColor, textMuted)
    NOXA_THEME_PROP(double, textScale)
#undef NOXA_THEME_PROP

public:
    // No default constructor: Qt 6.4 would use it, not create(), and give
    // each engine its own copy instead of the process's one.
    explicit AppTheme(QObject *parent);
    static AppTheme *instance();
    static AppTheme *create(QQmlEngine *, QJSEngine *);

    // A change of theme blends the colours over this time; sizes switch at once.
    static constexpr int kChangeAnimationMs = 200;

    // The target theme (colours may still be on their way to it).
    const ThemeData &data() const { return m_data; }
    // With `animated` (a switch while the window shows) colours blend from the
    // old theme; otherwise (start-up) the first frame has the new one.
    void setTvMode(bool tv, bool animated = false);

    // Material type-scale sizes, already multiplied by the TV text scale.
    enum TextRole {
        DisplayLarge, DisplayMedium, DisplaySmall, HeadlineLarge, HeadlineMedium, HeadlineSmall,
        TitleLarge, TitleMedium, TitleSmall, BodyLarge, BodyMedium, BodySmall,
        LabelLarge, LabelMedium, LabelSmall
    };
    Q_ENUM(TextRole)
    Q_INVOKABLE double fontSize(TextRole role) const;
    Q_INVOKABLE QColor textColor(TextRole role) const;
    Q_INVOKABLE int fontWeight(TextRole role) const;

signals:
    void themeChanged();

private:
    template <typename T> T pick(T ThemeData::*field) const { return m_data.*field; }
    QColor pick(QColor ThemeData::*field) const;

    // Type-scale sizes as properties, so bindings follow a switch to TV.
#define NOXA_THEME_SIZE(name, role) \
    Q_PROPERTY(double name READ name NOTIFY themeChanged) \
public: \
    double name() const { return fontSize(role); } \
private:

    NOXA_THEME_SIZE(displayLargeSize, DisplayLarge)
    NOXA_THEME_SIZE(displayMediumSize, DisplayMedium)
    NOXA_THEME_SIZE(displaySmallSize, DisplaySmall)
    NOXA_THEME_SIZE(headlineLargeSize, HeadlineLarge)
    NOXA_THEME_SIZE(headlineMediumSize, HeadlineMedium)
    NOXA_THEME_SIZE(headlineSmallSize, HeadlineSmall)
    NOXA_THEME_SIZE(titleLargeSize, TitleLarge)
    NOXA_THEME_SIZE(titleMediumSize, TitleMedium)
    NOXA_THEME_SIZE(titleSmallSize, TitleSmall)
    NOXA_THEME_SIZE(bodyLargeSize, BodyLarge)
    NOXA_THEME_SIZE(bodyMediumSize, BodyMedium)
    NOXA_THEME_SIZE(bodySmallSize, BodySmall)
    NOXA_THEME_SIZE(labelLargeSize, LabelLarge)
    NOXA_THEME_SIZE(labelMediumSize, LabelMedium)
    NOXA_THEME_SIZE(labelSmallSize, LabelSmall)
#undef NOXA_THEME_SIZE

    ThemeData m_data;
    ThemeData m_from;     // the theme colours blend from
    double m_blend = 1.0; // 0 = m_from, 1 = m_data
    QVariantAnimation m_change;
};

} // namespace noxa
