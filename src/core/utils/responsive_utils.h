#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace noxa {

// Layout questions every page asks: TV mode (from the process-wide layout
// mode text) and the width classes of the window. Width tests ignore the
// layout mode on purpose: a TV-mode window 500 wide is still "mobile" wide.
class ResponsiveUtils : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString currentLayoutMode READ currentLayoutMode NOTIFY layoutModeChanged)
    Q_PROPERTY(bool tvMode READ isTVMode NOTIFY layoutModeChanged)
    Q_PROPERTY(double tvScale READ tvScale NOTIFY layoutModeChanged)
    Q_PROPERTY(double tvSafePadding READ tvSafePadding NOTIFY layoutModeChanged)

public:
    enum DeviceType { Mobile, Tablet, Desktop, TV };
    Q_ENUM(DeviceType)

    static constexpr double kMobileBelow = 600;
    static constexpr double kDesktopFrom = 1024;
    static constexpr double kScaleFrom = 1400;
    static constexpr double kMaxScale = 1.3;

    // No default constructor: Qt 6.4 would use it, not create(), and give
    // each engine its own copy instead of the process's one.
    explicit ResponsiveUtils(QObject *parent);
    static ResponsiveUtils *instance();
    static ResponsiveUtils *create(QQmlEngine *, QJSEngine *);

    // The process-wide mode text: "auto", "desktop" or "tv". Only "tv" means TV.
    static QString currentLayoutMode();
    static void setCurrentLayoutMode(const QString &mode);

    static bool isTVMode();
    Q_INVOKABLE static bool isMobile(double width) { return width < kMobileBelow; }
    Q_INVOKABLE static bool isDesktop(double width) { return width >= kDesktopFrom; }
    Q_INVOKABLE static bool isTVOrDesktop(double width) { return isTVMode() || isDesktop(width); }
    Q_INVOKABLE static DeviceType deviceType(double width);
    Q_INVOKABLE static double desktopScaleFactor(double width);
    static double tvSafePadding() { return isTVMode() ? 60.0 : 0.0; }
    static double tvScale() { return isTVMode() ? 1.5 : 1.0; }
    // "DeviceType.mobile" and so on.
    static QString deviceTypeName(DeviceType type);

signals:
    void layoutModeChanged();
};

} // namespace noxa
