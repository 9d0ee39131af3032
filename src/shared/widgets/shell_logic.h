#pragma once

#include "core/utils/clock.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

class QQmlEngine;
class QJSEngine;

namespace noxa {

// The decisions of the window frame and the shared browsing widgets: which
// form the layout takes, which drawer entry is lit, how far a row's arrow
// scrolls, how a card prints its numbers. Stateless; QML calls it as the
// `ShellLogic` singleton and binds the answers.
class ShellLogic : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    enum LayoutForm { StandardForm, ExtendedBodyForm, MobileForm };
    Q_ENUM(LayoutForm)

    static constexpr double kEdgeSwipeZone = 80;
    static constexpr double kEdgeSwipeDistance = 12;
    static constexpr double kArrowZones = 96;

    explicit ShellLogic(QObject *parent = nullptr) : QObject(parent) {}

    // Narrow windows take the mobile form only when the page brought the pages
    // of the bottom navigation; otherwise they keep a desktop form.
    Q_INVOKABLE static LayoutForm layoutForm(double width, bool hasMobilePages, bool extendBody);
    // 0 home, 1 search, 2 settings.
    Q_INVOKABLE static int navIndex(bool mobileForm, int mobileIndex, const QString &route);
    // The route word the drawer highlights for a bottom-navigation page.
    Q_INVOKABLE static QString routeForIndex(int index);
    Q_INVOKABLE static bool edgeSwipeStarts(double x) { return x < kEdgeSwipeZone; }
    Q_INVOKABLE static bool edgeSwipeOpens(double startX, double x) { return x - startX > kEdgeSwipeDistance; }

    // The glyph name of a library by its collection type (any case).
    Q_INVOKABLE static QString libraryIcon(const QString &collectionType);
    // First letter in upper case, "?" for an empty name.
    Q_INVOKABLE static QString initialOf(const QString &name);
    // An avatar address made unique per upload, so the artwork cache fetches
    // a changed picture; empty stays empty.
    Q_INVOKABLE static QString stampedAvatar(const QString &url, qint64 stamp);

    // How far one arrow click moves a row: as many whole cards as fit beside
    // the two arrow zones, or the caller's amount when none fits.
    Q_INVOKABLE static double scrollStep(double visibleWidth, double scrollAmount);
    Q_INVOKABLE static double scrollTarget(double offset, double step, double maxOffset, bool forward);
    // Height of a row: TV adds a fifth (rounded up) for cards grown by focus.
    Q_INVOKABLE static double rowHeight(double height, bool tv);

    // Where a hovered item card puts its buttons over a picture of `width` x
    // `height`: {inset, spacing, buttonSize, iconSize} of the row of ✓, ♡ and
    // ⋮ at the lower right, {discSize, discHoverSize, discCenterY} of the play
    // disc. A card too small for the full sizes gets smaller ones, so the row
    // stays inside the picture and the disc (grown under the pointer too)
    // stays above the row.
    Q_INVOKABLE static QVariantMap cardActionLayout(double width, double height);
    // 0..1 of a percentage; out of range values clamp.
    Q_INVOKABLE static double progressFraction(double percent);
    // Episode progress from ticks; -1 when no bar should show.
    Q_INVOKABLE static double tickProgress(const QVariant &positionTicks, const QVariant &runTimeTicks);
    Q_INVOKABLE static QString ratingText(double rating);
    // The year an item's menu starts Identify with: the item's "year" (or
    // "productionYear"), text or number, as the menu's opener gave it;
    // empty when it carries none that is a year.
    Q_INVOKABLE static QString itemYear(const QVariant &item);

    // "S1:E3 · Pilot", or in Chinese "第 3 集 · Pilot" unless the name already
    // starts with an episode marker. `season`/`episode` may be undefined.
    Q_INVOKABLE static QString episodeDisplayTitle(const QString &language, const QVariant &season,
                                                   const QVariant &episode, const QString &name);

    // 24-hour "HH:mm" of the TV clock.
    Q_INVOKABLE static QString clockText(const QDateTime &time) { return time.toString(QStringLiteral("HH:mm")); }
    Q_INVOKABLE static QString clockNow() { return clockText(QDateTime::currentDateTime()); }

    // The bottom navigation keeps English labels everywhere but in Chinese.
    Q_INVOKABLE static QString bottomNavLabel(int index, const QString &language);
};

// The back rule of the narrow form: close the drawer, else return to the first
// page, else show the exit hint, and leave only on a second press within 2 s.
class MobileBackPress : public QObject {
    Q_OBJECT
    QML_ELEMENT

public:
    enum Action { CloseDrawer, GoHome, ShowHint, Exit };
    Q_ENUM(Action)
    static constexpr qint64 kWindowMs = 2000;

    explicit MobileBackPress(QObject *parent = nullptr);
    void setClock(std::shared_ptr<Clock> clock) { m_clock = std::move(clock); }

    Q_INVOKABLE Action press(bool drawerOpen, int currentIndex);
    // Another page came up: the hint given on the home page no longer holds
    // (a Back there later hints again). Answers whether a hint still stood,
    // so its toast is taken away.
    Q_INVOKABLE bool pageChanged();

private:
    std::shared_ptr<Clock> m_clock;
    std::optional<qint64> m_lastHintMs;
};

} // namespace noxa
