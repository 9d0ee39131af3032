#pragma once

#include "core/api/unified_search_result.h"

#include <QColor>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>
#include <vector>

namespace noxa::danmaku_panel {

// The four sliders of the style tab, in their places on the grid.
enum class Slider { Opacity = 0, FontSize = 1, Speed = 2, Area = 3 };
inline constexpr int kSliderCount = 4;

struct SliderRange {
    double min;
    double max;
    // (max - min) x 10, to the nearest integer.
    int divisions() const;
    // One division, or a tenth of the range when it has no divisions.
    double step() const;
};
SliderRange sliderRange(Slider slider);

// The value shown beside a slider's label: "80%" for the two fractions,
// "1.7x" for the two factors.
QString sliderText(Slider slider, double value);

// Clamps to the slider's range and lands on its division grid, so repeated
// steps never drift (0.1 + 0.1 + 0.1 must show 30%, not 29%).
double snapToSlider(Slider slider, double value);

// One remote press while a slider card adjusts: the next value `direction`
// (+1 or -1) steps away, or nothing when the slider already stands at that end.
std::optional<double> steppedValue(Slider slider, double current, int direction);

// The fourteen manual-search sources in their fixed order.
const QStringList &sourceOrder();

// The user text of the matched platform; "Unknown" (localised) for none or an
// id the program does not know.
QString platformName(const std::optional<QString> &sourceId);

// Results grouped by source: the comment service first, the sites after it in
// ascending id order, each group's results in their original order.
std::vector<UnifiedSearchResultGroup> groupResults(const std::vector<UnifiedSearchResult> &results);

struct SourceBadge {
    QString icon;
    QColor color;
};
SourceBadge sourceBadge(const QString &sourceId);

// A cover address from a third-party site, usable only over http(s); a
// scheme-relative address ("//host/path") is taken as https. Anything else
// (file, data, qrc, no host) gives an empty address and the placeholder shows.
QUrl coverUrl(const std::optional<QString> &imageUrl);

// "<description> · <n> episodes", or only the count without a description.
QString showSubtitle(const UnifiedSearchResult &result);

// Removes the id when present, else appends it at the end.
QStringList toggledSource(QStringList selected, const QString &id);

} // namespace noxa::danmaku_panel
