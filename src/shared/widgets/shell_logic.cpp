/*
 * Pure helpers turn sizes, routes, library items and playback values into the numbers and text a
 * user interface shows, while a small state machine decides what a back press does. The ShellLogic
 * functions keep nothing between calls: unusable input falls back to a default, a clamp or an
 * empty result. Navigation shares one numbering, 0 home, 1 search and 2 settings, across the
 * index, route and label functions. MobileBackPress does hold state, the time of its last exit
 * hint, which press sets and both press and pageChanged test against kWindowMs.
 */
#include "shared/widgets/shell_logic.h"

#include "core/utils/responsive_utils.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace noxa {

// The mobile form wins over extendBody, but only where mobile pages exist; a narrow width alone
// does not select it.
ShellLogic::LayoutForm ShellLogic::layoutForm(double width, bool hasMobilePages, bool extendBody) {
    if (hasMobilePages && ResponsiveUtils::isMobile(width))
        return MobileForm;
    return extendBody ? ExtendedBodyForm : StandardForm;
}

// The mobile form ignores the route and the other forms ignore mobileIndex. An unlisted route
// counts as home, so routeForIndex does not give such a route back.
int ShellLogic::navIndex(bool mobileForm, int mobileIndex, const QString &route) {
    if (mobileForm)
        return std::clamp(mobileIndex, 0, 2);
    if (route == QLatin1String("search"))
        return 1;
    if (route == QLatin1String("settings"))
        return 2;
    return 0;
}

QString ShellLogic::routeForIndex(int index) {
    switch (index) {
    case 1: return QStringLiteral("search");
    case 2: return QStringLiteral("settings");
    default: return QStringLiteral("home");
    }
}

QString ShellLogic::libraryIcon(const QString &collectionType) {
    const QString type = collectionType.toLower();
    if (type == QLatin1String("movies")) return QStringLiteral("movie");
    if (type == QLatin1String("tvshows")) return QStringLiteral("tv");
    if (type == QLatin1String("music")) return QStringLiteral("music_note");
    if (type == QLatin1String("books")) return QStringLiteral("book");
    if (type == QLatin1String("photos")) return QStringLiteral("photo");
    if (type == QLatin1String("games")) return QStringLiteral("games");
    if (type == QLatin1String("playlists")) return QStringLiteral("playlist_play");
    if (type == QLatin1String("boxsets")) return QStringLiteral("collections_bookmark");
    if (type == QLatin1String("folders")) return QStringLiteral("folder");
    return QStringLiteral("video_library");
}

// Upper-casing can lengthen the result: "ß" becomes "SS".
QString ShellLogic::initialOf(const QString &name) {
    if (name.isEmpty())
        return QStringLiteral("?");
    // A whole character, also outside the basic plane.
    const int len = name.at(0).isHighSurrogate() && name.size() > 1 ? 2 : 1;
    return name.left(len).toUpper();
}

// The stamp is joined with "&", so url must already have a query part. A new stamp makes a
// different URL, which a cache keyed by URL has not seen.
QString ShellLogic::stampedAvatar(const QString &url, qint64 stamp) {
    if (url.isEmpty())
        return {};
    return url + QStringLiteral("&t=") + QString::number(stamp);
}

// Scrolls by as many whole thirds of scrollAmount as fit between the arrow zones. With
// scrollAmount 600 and 850 left after the zones, four units of 200 fit, giving 800. When not even
// one fits, the full scrollAmount is used.
double ShellLogic::scrollStep(double visibleWidth, double scrollAmount) {
    const double unit = scrollAmount / 3;
    if (unit <= 0)
        return scrollAmount;
    const double n = std::floor((visibleWidth - kArrowZones) / unit);
    return n > 0 ? n * unit : scrollAmount;
}

double ShellLogic::scrollTarget(double offset, double step, double maxOffset, bool forward) {
    const double target = forward ? offset + step : offset - step;
    // The inner max matters when maxOffset is negative: std::clamp is undefined if its upper bound
    // lies below its lower one.
    return std::clamp(target, 0.0, std::max(0.0, maxOffset));
}

double ShellLogic::rowHeight(double height, bool tv) {
    return tv ? height + std::ceil(height / 5) : height;
}

QVariantMap ShellLogic::cardActionLayout(double width, double height) {
    constexpr double kButton = 32, kIcon = 18, kDisc = 48, kDiscHover = 56, kGap = 4;
    // NaN, infinite and negative sizes become 0 here, so no later step spreads them into the
    // result.
    width = std::isfinite(width) ? std::max(0.0, width) : 0.0;
    height = std::isfinite(height) ? std::max(0.0, height) : 0.0;
    // Three buttons and their gaps in the full sizes, else tighter gaps and
    // smaller buttons (whole pixels: the glyphs stay sharp).
    double inset = 8, spacing = 8, button = kButton;
    // Full sizes need a width of 128. At 100 the tight layout gives floor((100 - 16) / 3) = 28 per
    // button; at 120 the quotient is 34, capped to 32.
    if (3 * kButton + 2 * spacing + 2 * inset > width) {
        inset = spacing = 4;
        button = std::clamp(std::floor((width - 2 * inset - 2 * spacing) / 3), 0.0, kButton);
    }
    // The disc stands in the middle when even its grown circle clears the
    // buttons' circles, else in the middle of the band above the row, as
    // large as that holds.
    const double rowTop = height - inset - button;
    double disc = kDisc, centerY = height / 2;
    bool clear = true;
    for (int k = 0; k < 3; ++k) {
        // Buttons are counted from the right edge, and dx and dy run from the card's middle to
        // each button's centre. Circles are clear when that distance reaches the sum of their
        // radii, 28 + 16 = 44 at full size.
        const double dx = width - inset - button / 2 - k * (button + spacing) - width / 2;
        const double dy = rowTop + button / 2 - centerY;
        clear = clear && std::hypot(dx, dy) >= kDiscHover / 2 + button / 2;
    }
    if (!clear) {
        centerY = rowTop / 2;
        // Sized so the grown disc, not the resting one, fits the band with a gap on both sides.
        // For a 200 by 100 card rowTop is 60, so the disc is floor(52 * 48 / 56) = 44 and grows to
        // 51.
        disc = std::clamp(std::floor((rowTop - 2 * kGap) * kDisc / kDiscHover), 0.0, kDisc);
    }
    return QVariantMap{{QStringLiteral("inset"), inset},
                       {QStringLiteral("spacing"), spacing},
                       {QStringLiteral("buttonSize"), button},
                       {QStringLiteral("iconSize"), std::round(button * kIcon / kButton)},
                       {QStringLiteral("discSize"), disc},
                       {QStringLiteral("discHoverSize"), std::floor(disc * kDiscHover / kDisc)},
                       {QStringLiteral("discCenterY"), centerY}};
}

double ShellLogic::progressFraction(double percent) {
    if (!std::isfinite(percent))
        return 0;
    return std::clamp(percent / 100.0, 0.0, 1.0);
}

double ShellLogic::tickProgress(const QVariant &positionTicks, const QVariant &runTimeTicks) {
    bool okPos = false, okRun = false;
    const qint64 pos = positionTicks.toLongLong(&okPos);
    const qint64 run = runTimeTicks.toLongLong(&okRun);
    // -1 lies outside the 0 to 1 range, so unknown progress stays distinct from none. Requiring a
    // run time of at least 1 also rules out division by zero.
    if (!okPos || !okRun || positionTicks.isNull() || runTimeTicks.isNull() || run < 1)
        return -1;
    return std::clamp(double(pos) / double(run), 0.0, 1.0);
}

QString ShellLogic::itemYear(const QVariant &item) {
    const QVariantMap map = item.toMap();
    for (const char *key : {"year", "productionYear"}) {
        const QVariant value = map.value(QLatin1String(key));
        bool ok = false;
        const qlonglong year = value.typeId() == QMetaType::QString ? value.toString().trimmed().toLongLong(&ok)
                                                                    : value.toLongLong(&ok);
        // A value that fails here does not end the search: year 0 with productionYear 2010 gives
        // "2010".
        if (ok && year > 0 && year <= 9999)
            return QString::number(year);
    }
    return {};
}

QString ShellLogic::ratingText(double rating) {
    return QString::number(rating, 'f', 1);
}

QString ShellLogic::episodeDisplayTitle(const QString &language, const QVariant &season, const QVariant &episode,
                                        const QString &name) {
    // A missing, null or unconvertible number takes the fallback: season 1, episode 0.
    const auto number = [](const QVariant &v, int fallback) {
        bool ok = false;
        const int n = v.isValid() && !v.isNull() ? v.toInt(&ok) : fallback;
        return ok ? n : fallback;
    };
    const int seasonNumber = number(season, 1);
    const QString num = QString::number(number(episode, 0));

    // Number and name go into one arg call, so a "%1" inside the name is left as it is. Season 2,
    // episode 5 gives "S2:E5 · " and the name.
    if (language != QLatin1String("zh"))
        return QStringLiteral("S%1:E%2 · %3").arg(seasonNumber).arg(num, name);

    // Names that already carry an episode marker are not given a second one. Comparing without
    // spaces also accepts a marker for this episode that has spaces before or within it.
    QString compact = name;
    compact.remove(QLatin1Char(' '));
    if (compact.startsWith(QStringLiteral("第") + num + QStringLiteral("集")))
        return name;
    // Catches a leading marker with any number, so episode 5 named "第 12 集" also stays unchanged.
    static const QRegularExpression marker(QStringLiteral("^第\\s*\\d+\\s*集"));
    if (marker.match(name).hasMatch())
        return name;
    return QStringLiteral("第 ") + num + QStringLiteral(" 集 · ") + name;
}

QString ShellLogic::bottomNavLabel(int index, const QString &language) {
    const bool zh = language == QLatin1String("zh");
    switch (index) {
    case 1: return zh ? QStringLiteral("搜索") : QStringLiteral("Search");
    case 2: return zh ? QStringLiteral("设置") : QStringLiteral("Settings");
    default: return zh ? QStringLiteral("首页") : QStringLiteral("Home");
    }
}

MobileBackPress::MobileBackPress(QObject *parent) : QObject(parent), m_clock(Clock::system()) {}

// An open drawer is handled first and leaves a standing hint alone, while going home drops it. On
// the home page the first press hints and a second within kWindowMs exits; one exactly kWindowMs
// later hints again.
MobileBackPress::Action MobileBackPress::press(bool drawerOpen, int currentIndex) {
    if (drawerOpen)
        return CloseDrawer;
    if (currentIndex != 0) {
        m_lastHintMs.reset();
        return GoHome;
    }
    const qint64 now = m_clock->nowMs();
    if (!m_lastHintMs || now - *m_lastHintMs >= kWindowMs) {
        m_lastHintMs = now;
        return ShowHint;
    }
    return Exit;
}

// Forgets the hint, so the next press on the home page hints afresh. Returns whether the hint was
// still within its window, which must be read before the reset.
bool MobileBackPress::pageChanged() {
    const bool standing = m_lastHintMs && m_clock->nowMs() - *m_lastHintMs < kWindowMs;
    m_lastHintMs.reset();
    return standing;
}

} // namespace noxa
