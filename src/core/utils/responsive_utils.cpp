/*
 * Answers layout questions from one process-wide mode text and a given window width. QML and C++
 * share the single object from instance(), whose signal announces a changed mode.
 */
#include "core/utils/responsive_utils.h"

#include <QJSEngine>
#include <QQmlEngine>

#include <algorithm>

namespace noxa {
namespace {
QString &layoutMode() {
    static QString mode = QStringLiteral("auto");
    return mode;
}
} // namespace

ResponsiveUtils::ResponsiveUtils(QObject *parent) : QObject(parent) {}

ResponsiveUtils *ResponsiveUtils::instance() {
    static auto *self = new ResponsiveUtils(nullptr); // lives for the process, like the mode it reports
    return self;
}

ResponsiveUtils *ResponsiveUtils::create(QQmlEngine *, QJSEngine *) {
    // Without C++ ownership a QML engine could delete the object that other engines and C++ still
    // use.
    QJSEngine::setObjectOwnership(instance(), QJSEngine::CppOwnership);
    return instance();
}

QString ResponsiveUtils::currentLayoutMode() { return layoutMode(); }

void ResponsiveUtils::setCurrentLayoutMode(const QString &mode) {
    if (layoutMode() == mode)
        return;
    // Stored before the signal, so handlers read the new mode.
    layoutMode() = mode;
    emit instance()->layoutModeChanged();
}

bool ResponsiveUtils::isTVMode() { return layoutMode() == QLatin1String("tv"); }

ResponsiveUtils::DeviceType ResponsiveUtils::deviceType(double width) {
    if (isTVMode())
        return TV;
    if (isMobile(width))
        return Mobile;
    if (isDesktop(width))
        return Desktop;
    // What remains is 600 up to, but not including, 1024.
    return Tablet;
}

double ResponsiveUtils::desktopScaleFactor(double width) {
    if (width <= kScaleFrom)
        return 1.0;
    // A width of 1540 gives 1.1; from 1820 on the factor stays at 1.3.
    return std::min(width / kScaleFrom, kMaxScale);
}

QString ResponsiveUtils::deviceTypeName(DeviceType type) {
    switch (type) {
    case Mobile: return QStringLiteral("DeviceType.mobile");
    case Tablet: return QStringLiteral("DeviceType.tablet");
    case Desktop: return QStringLiteral("DeviceType.desktop");
    case TV: return QStringLiteral("DeviceType.tv");
    }
    return {};
}

} // namespace noxa
