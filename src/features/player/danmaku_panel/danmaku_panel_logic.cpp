/*
 * Supplies the comment panel's arithmetic and tables as free functions that keep no state beyond
 * constant tables built on first use. The slider functions build on one another: sliderRange gives
 * the limits, SliderRange derives the grid, snapToSlider lands a value on that grid and
 * steppedValue moves along it. On the search side, groupResults turns a flat list of hits into the
 * groups that DanmakuMatchResultsModel::setGroups takes, while the badge, cover and subtitle
 * functions feed that model's rows.
 */
#include "features/player/danmaku_panel/danmaku_panel_logic.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <map>

namespace noxa::danmaku_panel {

namespace {
// lupdate can't extract a text passed as a variable, so each text given here must also be marked
// with QT_TRANSLATE_NOOP in the same context.
QString translated(const char *text) { return QCoreApplication::translate("DanmakuPanel", text); }
} // namespace

// Rounding keeps a product just under a whole number from losing a division. Opacity gets 9
// divisions, font size and speed 15, area 10.
int SliderRange::divisions() const { return int(std::lround((max - min) * 10)); }

// With the ranges below each slider steps by 0.1, for example 1.5 / 15 for speed. A range narrower
// than 0.05 rounds to 0 divisions, and the first branch then avoids dividing by zero.
double SliderRange::step() const {
    const int d = divisions();
    return d < 1 ? (max - min) / 10 : (max - min) / d;
}

SliderRange sliderRange(Slider slider) {
    switch (slider) {
    case Slider::Opacity:
        return {0.1, 1.0};
    case Slider::FontSize:
    case Slider::Speed:
        return {0.5, 2.0};
    case Slider::Area:
        return {0.0, 1.0};
    }
    // Reached only by a value cast from an integer outside the enum.
    return {0.0, 1.0};
}

QString sliderText(Slider slider, double value) {
    if (slider == Slider::Opacity || slider == Slider::Area) {
        // The integer part of value x 100, with a hair of slack so a value
        // that is 0.3 up to rounding does not read 29%.
        return QString::number(qint64(std::floor(value * 100 + 1e-6))) + QLatin1Char('%');
    }
    // This rounds where the percentages truncate: 1.66 reads "1.7x", but 0.856 reads "85%".
    return QString::number(value, 'f', 1) + QLatin1Char('x');
}

double snapToSlider(Slider slider, double value) {
    const SliderRange r = sliderRange(slider);
    // NaN would pass through std::clamp unchanged. Infinities also go to the minimum here, not to
    // the nearer end.
    if (!std::isfinite(value))
        return r.min;
    const double clamped = std::clamp(value, r.min, r.max);
    const double step = r.step();
    if (step <= 0)
        return clamped;
    // The grid is counted from the minimum, not from zero. Font size 1.234 is 7.34 steps above
    // 0.5, which rounds to 7 and gives 1.2.
    const double snapped = r.min + std::round((clamped - r.min) / step) * step;
    // Two decimals are all a tenth-step grid needs; drop the binary noise.
    return std::clamp(std::round(snapped * 100) / 100, r.min, r.max);
}

// A direction of 0 counts as up. Speed 1.9 stepped up gives 2.0; stepped again, 2.1 is clamped
// back to 2.0 and nothing is returned.
std::optional<double> steppedValue(Slider slider, double current, int direction) {
    const SliderRange r = sliderRange(slider);
    const double next = snapToSlider(slider, current + (direction >= 0 ? 1 : -1) * r.step());
    // The current value is snapped too, so an off-grid 1.97 already counts as 2.0 and a press
    // upwards reports the end.
    if (std::abs(next - snapToSlider(slider, current)) < 1e-9)
        return std::nullopt;
    return next;
}

// This order is also the row order of the source chips.
const QStringList &sourceOrder() {
    static const QStringList ids{
        QStringLiteral("dandan"),    QStringLiteral("bilibili"), QStringLiteral("iqiyi"),   QStringLiteral("youku"),
        QStringLiteral("tencent"),   QStringLiteral("mango"),    QStringLiteral("migu"),    QStringLiteral("sohu"),
        QStringLiteral("leshi"),     QStringLiteral("xigua"),    QStringLiteral("maiduidui"), QStringLiteral("renren"),
        QStringLiteral("hanjutv"),   QStringLiteral("bahamut")};
    return ids;
}

// The table holds the untranslated texts and each call translates afresh, so the static map
// doesn't freeze the language of the first call.
QString platformName(const std::optional<QString> &sourceId) {
    // The Chinese table gives the Chinese forms; Japanese and Korean keep the
    // English names.
    static const std::map<QString, const char *> names{
        {QStringLiteral("dandan"), QT_TRANSLATE_NOOP("DanmakuPanel", "DanDan Play")},
        {QStringLiteral("bilibili"), QT_TRANSLATE_NOOP("DanmakuPanel", "Bilibili")},
        {QStringLiteral("iqiyi"), QT_TRANSLATE_NOOP("DanmakuPanel", "iQIYI")},
        {QStringLiteral("youku"), QT_TRANSLATE_NOOP("DanmakuPanel", "Youku")},
        {QStringLiteral("tencent"), QT_TRANSLATE_NOOP("DanmakuPanel", "Tencent Video")},
        {QStringLiteral("mango"), QT_TRANSLATE_NOOP("DanmakuPanel", "Mango TV")},
        {QStringLiteral("migu"), QT_TRANSLATE_NOOP("DanmakuPanel", "Migu Video")},
        {QStringLiteral("sohu"), QT_TRANSLATE_NOOP("DanmakuPanel", "Sohu Video")},
        {QStringLiteral("leshi"), QT_TRANSLATE_NOOP("DanmakuPanel", "LeTV")},
        {QStringLiteral("xigua"), QT_TRANSLATE_NOOP("DanmakuPanel", "Xigua Video")},
        {QStringLiteral("maiduidui"), QT_TRANSLATE_NOOP("DanmakuPanel", "Maiduidui")},
        {QStringLiteral("renren"), QT_TRANSLATE_NOOP("DanmakuPanel", "Renren TV")},
        {QStringLiteral("hanjutv"), QT_TRANSLATE_NOOP("DanmakuPanel", "Hanjutv")},
        {QStringLiteral("bahamut"), QT_TRANSLATE_NOOP("DanmakuPanel", "Bahamut")},
    };
    if (sourceId) {
        if (const auto it = names.find(*sourceId); it != names.end())
            return translated(it->second);
    }
    return QCoreApplication::translate("DanmakuPanel", "Unknown");
}

// A group takes its display name from the first result seen for its source.
std::vector<UnifiedSearchResultGroup> groupResults(const std::vector<UnifiedSearchResult> &results) {
    std::vector<UnifiedSearchResultGroup> groups;
    for (const UnifiedSearchResult &r : results) {
        auto it = std::find_if(groups.begin(), groups.end(), [&](const auto &g) { return g.source == r.source; });
        // push_back may reallocate and invalidate the iterator, so it is taken again from the new
        // end.
        if (it == groups.end()) {
            groups.push_back(UnifiedSearchResultGroup{r.source, r.sourceName, {}});
            it = std::prev(groups.end());
        }
        it->results.push_back(r);
    }
    const QString dandan = QStringLiteral("dandan");
    std::stable_sort(groups.begin(), groups.end(), [&](const auto &a, const auto &b) {
        // When exactly one side is "dandan" it goes first; otherwise the ids decide. Youku,
        // dandan, bilibili becomes dandan, bilibili, youku.
        if ((a.source == dandan) != (b.source == dandan))
            return a.source == dandan;
        return a.source < b.source; // UTF-16 code units, ascending
    });
    return groups;
}

SourceBadge sourceBadge(const QString &id) {
    static const std::map<QString, SourceBadge> badges{
        {QStringLiteral("dandan"), {QStringLiteral("chat_bubble_outline"), QColor(0x52, 0xB5, 0x4B)}},
        {QStringLiteral("bilibili"), {QStringLiteral("live_tv"), QColor(0xE9, 0x1E, 0x63)}},
        {QStringLiteral("iqiyi"), {QStringLiteral("play_circle_outline"), QColor(0x00, 0xBE, 0x06)}},
        {QStringLiteral("youku"), {QStringLiteral("video_library"), QColor(0x21, 0x96, 0xF3)}},
        {QStringLiteral("tencent"), {QStringLiteral("tv"), QColor(0xFF, 0x98, 0x00)}},
        {QStringLiteral("mango"), {QStringLiteral("local_movies"), QColor(0xFB, 0xC0, 0x2D)}},
        {QStringLiteral("migu"), {QStringLiteral("music_video"), QColor(0x00, 0x99, 0xFF)}},
        {QStringLiteral("sohu"), {QStringLiteral("video_label"), QColor(0xFF, 0x6A, 0x00)}},
        {QStringLiteral("leshi"), {QStringLiteral("movie_filter"), QColor(0xDA, 0x02, 0x02)}},
        {QStringLiteral("xigua"), {QStringLiteral("play_arrow"), QColor(0xFF, 0x44, 0x44)}},
        {QStringLiteral("maiduidui"), {QStringLiteral("tv_off"), QColor(0x1E, 0x90, 0xFF)}},
        {QStringLiteral("renren"), {QStringLiteral("people"), QColor(0x4A, 0x90, 0xE2)}},
        {QStringLiteral("hanjutv"), {QStringLiteral("language"), QColor(0xFF, 0x69, 0xB4)}},
        {QStringLiteral("bahamut"), {QStringLiteral("sports_esports"), QColor(0x00, 0xBF, 0xFF)}},
    };
    if (const auto it = badges.find(id); it != badges.end())
        return it->second;
    // An id outside the table gets a neutral grey badge, so a group from a new source still has an
    // icon.
    return {QStringLiteral("source"), QColor(0x99, 0x99, 0x99)};
}

QUrl coverUrl(const std::optional<QString> &imageUrl) {
    if (!imageUrl)
        return {};
    // Trimming comes first, or a leading blank would hide the "//" from the next test.
    QString text = imageUrl->trimmed();
    if (text.startsWith(QLatin1String("//")))
        text.prepend(QLatin1String("https:"));
    const QUrl url(text, QUrl::StrictMode);
    // The host test rejects relative paths such as "/img/a.jpg", which can parse as valid
    // addresses.
    if (!url.isValid() || url.host().isEmpty())
        return {};
    const QString scheme = url.scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        return {};
    return url;
}

QString showSubtitle(const UnifiedSearchResult &result) {
    const QString count = QCoreApplication::translate("DanmakuPanel", "%n episode(s)", nullptr, int(result.episodes.size()));
    // An empty description counts as none, so the text never starts with a bare separator.
    if (result.description && !result.description->isEmpty())
        return *result.description + QStringLiteral(" · ") + count;
    return count;
}

// The list is a copy, so the caller's stays as it was and must be replaced with the result. Added
// ids follow the order of selection, not that of sourceOrder.
QStringList toggledSource(QStringList selected, const QString &id) {
    if (selected.contains(id))
        selected.removeAll(id);
    else
        selected.append(id);
    return selected;
}

} // namespace noxa::danmaku_panel
