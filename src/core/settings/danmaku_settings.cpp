/*
 * Maps each comment setting to one key of a shared QSettings store. A getter goes through a typed
 * reader to `raw`, which fetches the store and lets `init` choose one on first use; setters take
 * the same way through `write`. Settings with limits are described once in a `Ranged` constant
 * that getter and setter share, so the limits cannot drift apart. `loadAll` gathers the current
 * values in one list for display.
 */
#include "core/settings/danmaku_settings.h"

#include "core/api/unified_search_result.h"
#include "core/providers/root_scope.h"

#include <algorithm>
#include <cmath>

namespace noxa {
namespace {

// A function-local static is created on first use, so callers do not depend on the order in which
// globals are initialized. It is returned by reference because `setStore` and `init` assign
// through it.
std::shared_ptr<QSettings> &handle() {
    static std::shared_ptr<QSettings> h;
    return h;
}

QSettings *storeOrNull() {
    // `init` leaves a store in place in every case, so the null checks of the callers are only a
    // second guard.
    DanmakuSettings::init();
    return handle().get();
}

// A key that holds a value of another kind than its setting (edited by hand,
// or written by something else) reads as absent, so its default applies.
std::optional<QVariant> raw(const char *key) {
    // An absent key gives no value, but a key that is present with an invalid value gives an
    // invalid QVariant. `readList` relies on this difference to recognize a stored empty list.
    QSettings *s = storeOrNull();
    if (!s || !s->contains(QLatin1String(key)))
        return std::nullopt;
    return s->value(QLatin1String(key));
}

// INI files give a boolean back as text, so " TRUE " reads as true here. Only the two words count:
// "1", "yes" or a stored number falls back to the default.
bool readBool(const char *key, bool def) {
    auto v = raw(key);
    if (!v)
        return def;
    if (v->typeId() == QMetaType::Bool)
        return v->toBool();
    const QString t = v->toString().trimmed().toLower();
    if (t == QLatin1String("true"))
        return true;
    if (t == QLatin1String("false"))
        return false;
    return def;
}

// Text from an INI file is converted, so "12" reads as 12. Text that is not a whole number, such
// as "4.7" or "abc", gives the default.
qint64 readInt(const char *key, qint64 def) {
    auto v = raw(key);
    if (!v)
        return def;
    bool ok = false;
    const qint64 i = v->toLongLong(&ok);
    return ok ? i : def;
}

double readReal(const char *key, double def) {
    auto v = raw(key);
    if (!v)
        return def;
    bool ok = false;
    const double d = v->toDouble(&ok);
    // "nan" and "inf" convert without an error, so `ok` alone is not enough. A NaN would also pass
    // through the later clamp, since every comparison with it is false.
    return ok && std::isfinite(d) ? d : def;
}

QString readText(const char *key, const QString &def) {
    // An unquoted comma in an INI file makes QSettings return a list. Such a value counts as
    // absent, as does an invalid one, which cannot convert to text.
    auto v = raw(key);
    if (!v || !v->canConvert<QString>() || v->typeId() == QMetaType::QStringList)
        return def;
    return v->toString();
}

// INI files give a one-entry list back as a plain text and an empty list as
// an invalid value, so both shapes are read back as lists here.
std::optional<QStringList> readList(const char *key) {
    auto v = raw(key);
    if (!v)
        return std::nullopt;
    // Returns an empty list rather than no value, so a list the user has cleared stays cleared
    // instead of turning back into the defaults through `value_or`.
    if (!v->isValid())
        return QStringList();
    if (v->typeId() == QMetaType::QStringList || v->typeId() == QMetaType::QVariantList)
        return v->toStringList();
    if (v->typeId() == QMetaType::QString)
        return QStringList{v->toString()};
    return std::nullopt;
}

// Stores the value unchecked. Limits are applied by the `set` overloads, so a setting with a range
// must be written through them.
void write(const char *key, const QVariant &value) {
    if (QSettings *s = storeOrNull())
        s->setValue(QLatin1String(key), value);
}

// A setting with a range: the setter clamps before it writes, and the getter
// clamps what it reads, so a file edited by hand or damaged (a duration of 0
// draws no comment at all) gives the nearest value the setting can take.
template <typename T>
struct Ranged {
    const char *key;
    // `lo` must not exceed `hi`, or std::clamp is undefined. The default is clamped as well, so
    // one outside the range would never be returned as written.
    T def, lo, hi;
};

using RealSetting = Ranged<double>;
using IntSetting = Ranged<qint64>;

// The default replaces a missing or unreadable value first, then the limits apply. For the font
// size, a stored 5.0 gives 2.0, while the text "big" gives 1.7.
double get(const RealSetting &r) { return std::clamp(readReal(r.key, r.def), r.lo, r.hi); }
qint64 get(const IntSetting &r) { return std::clamp(readInt(r.key, r.def), r.lo, r.hi); }

void set(const RealSetting &r, double value) {
    // std::clamp would hand a NaN through unchanged, so it is dropped and the stored value stays.
    // An infinity is written as the nearer limit.
    if (std::isnan(value))
        return;
    write(r.key, std::clamp(value, r.lo, r.hi));
}

void set(const IntSetting &r, qint64 value) { write(r.key, std::clamp(value, r.lo, r.hi)); }

// The values are key, default, lowest and highest. The type of the constant picks the `get` and
// `set` overload. The keys name entries in existing stores, so renaming one makes the saved value
// unreachable and brings the default back.
constexpr IntSetting kChConvert{"danmaku_ch_convert", 0, 0, 2};
constexpr RealSetting kFontSize{"danmaku_font_size", 1.7, 0.5, 2.0};
constexpr RealSetting kOpacity{"danmaku_opacity", 0.8, 0.1, 1.0};
constexpr RealSetting kSpeed{"danmaku_speed", 0.7, 0.5, 2.0};
constexpr RealSetting kArea{"danmaku_area", 0.2, 0.0, 1.0};
constexpr IntSetting kFontWeight{"danmaku_font_weight", 4, 1, 9};
constexpr RealSetting kDuration{"danmaku_duration", 8.0, 2.0, 16.0};
constexpr RealSetting kLineHeight{"danmaku_line_height", 1.2, 0.0, 3.0};
constexpr RealSetting kBorderSize{"danmaku_border_size", 1.0, 0.0, 3.0};
constexpr IntSetting kOsdLineChartTime{"danmaku_osd_line_chart_time", 10, 1, 60};
constexpr IntSetting kAutoRefreshInterval{"danmaku_auto_refresh_interval", 60, 30, 300};

} // namespace

// Replaces the store for all later calls without copying values over. After a null pointer, the
// next access lets `init` choose again.
void DanmakuSettings::setStore(std::shared_ptr<QSettings> store) { handle() = std::move(store); }

std::shared_ptr<QSettings> DanmakuSettings::store() {
    init();
    return handle();
}

void DanmakuSettings::init() {
    // A store already chosen stays, even when the root scope gets its settings later; only
    // `setStore` changes it.
    if (handle())
        return;
    // The program's one key-value store is the root scope's; before there is
    // one (or in a tool without it), the application's default store.
    if (std::shared_ptr<QSettings> store = RootScope::settings())
        handle() = std::move(store);
    else
        handle() = std::make_shared<QSettings>();
}

// Used when no list is stored, and written out by `resetPreviewFilterKeywords`.
QStringList DanmakuSettings::defaultPreviewFilterKeywords() {
    return {QStringLiteral("预告"), QStringLiteral("pv")};
}

QStringList DanmakuSettings::defaultManualSearchSources() { return DanmakuSourceType::allIds(); }

// Settings without a range repeat their key in getter and setter, and both must match. The default
// stands in the getter and is not written to the store by reading.
bool DanmakuSettings::getEnabled() { return readBool("danmaku_enabled", true); }
void DanmakuSettings::setEnabled(bool v) { write("danmaku_enabled", v); }
bool DanmakuSettings::getAutoOpenPanelOnFail() { return readBool("danmaku_auto_open_panel_on_fail", true); }
void DanmakuSettings::setAutoOpenPanelOnFail(bool v) { write("danmaku_auto_open_panel_on_fail", v); }
// A stored 7 reads as 2 and a stored -1 as 0. Reading leaves the file as it is; only the setter
// writes a clamped value.
qint64 DanmakuSettings::getChConvert() { return get(kChConvert); }
void DanmakuSettings::setChConvert(qint64 v) { set(kChConvert, v); }
double DanmakuSettings::getFontSize() { return get(kFontSize); }
void DanmakuSettings::setFontSize(double v) { set(kFontSize, v); }
double DanmakuSettings::getOpacity() { return get(kOpacity); }
void DanmakuSettings::setOpacity(double v) { set(kOpacity, v); }
double DanmakuSettings::getSpeed() { return get(kSpeed); }
void DanmakuSettings::setSpeed(double v) { set(kSpeed, v); }
double DanmakuSettings::getArea() { return get(kArea); }
void DanmakuSettings::setArea(double v) { set(kArea, v); }
qint64 DanmakuSettings::getFontWeight() { return get(kFontWeight); }
void DanmakuSettings::setFontWeight(qint64 v) { set(kFontWeight, v); }
double DanmakuSettings::getDuration() { return get(kDuration); }
void DanmakuSettings::setDuration(double v) { set(kDuration, v); }
double DanmakuSettings::getLineHeight() { return get(kLineHeight); }
void DanmakuSettings::setLineHeight(double v) { set(kLineHeight, v); }
bool DanmakuSettings::getBlockTop() { return readBool("danmaku_block_top", false); }
void DanmakuSettings::setBlockTop(bool v) { write("danmaku_block_top", v); }
bool DanmakuSettings::getBlockBottom() { return readBool("danmaku_block_bottom", false); }
void DanmakuSettings::setBlockBottom(bool v) { write("danmaku_block_bottom", v); }
bool DanmakuSettings::getBlockScroll() { return readBool("danmaku_block_scroll", false); }
void DanmakuSettings::setBlockScroll(bool v) { write("danmaku_block_scroll", v); }
bool DanmakuSettings::getBlockColor() { return readBool("danmaku_block_color", false); }
void DanmakuSettings::setBlockColor(bool v) { write("danmaku_block_color", v); }
bool DanmakuSettings::getMassiveMode() { return readBool("danmaku_massive_mode", false); }
void DanmakuSettings::setMassiveMode(bool v) { write("danmaku_massive_mode", v); }
// Any finite offset is returned as stored, negative ones included. `readReal` turns a non-finite
// one into 0.0.
double DanmakuSettings::getTimelineOffset() { return readReal("danmaku_timeline_offset", 0.0); }
void DanmakuSettings::setTimelineOffset(double v) {
    // No range, but a non-finite offset would move every comment out of reach.
    if (std::isfinite(v))
        write("danmaku_timeline_offset", v);
}
bool DanmakuSettings::getBorderEnabled() { return readBool("danmaku_border_enabled", true); }
void DanmakuSettings::setBorderEnabled(bool v) { write("danmaku_border_enabled", v); }
double DanmakuSettings::getBorderSize() { return get(kBorderSize); }
void DanmakuSettings::setBorderSize(double v) { set(kBorderSize, v); }
bool DanmakuSettings::getFollowVideoSpeed() { return readBool("danmaku_follow_video_speed", true); }
void DanmakuSettings::setFollowVideoSpeed(bool v) { write("danmaku_follow_video_speed", v); }

// Has no default, so the caller can tell an unset address from a set one. A list, as an unquoted
// comma would produce, counts as unset.
std::optional<QString> DanmakuSettings::getCustomApiUrl() {
    auto v = raw("danmaku_custom_api_url");
    if (!v || !v->isValid() || v->typeId() == QMetaType::QStringList)
        return std::nullopt;
    return v->toString();
}

void DanmakuSettings::setCustomApiUrl(const std::optional<QString> &url) {
    QSettings *s = storeOrNull();
    if (!s)
        return;
    // No value and empty text both remove the key, so "unset" has a single stored form and the
    // getter answers with no value.
    if (!url || url->isEmpty())
        s->remove(QStringLiteral("danmaku_custom_api_url"));
    else
        s->setValue(QStringLiteral("danmaku_custom_api_url"), *url);
}

// This text and the platform below are not compared with a set of known names, so callers must
// expect a name they do not know.
QString DanmakuSettings::getDanmakuSource() { return readText("danmaku_source", QStringLiteral("local")); }
void DanmakuSettings::setDanmakuSource(const QString &v) { write("danmaku_source", v); }
QString DanmakuSettings::getPriorityPlatform() { return readText("danmaku_priority_platform", QStringLiteral("auto")); }
void DanmakuSettings::setPriorityPlatform(const QString &v) { write("danmaku_priority_platform", v); }
bool DanmakuSettings::getStudioSequentialMatch() { return readBool("danmaku_studio_sequential_match", true); }
void DanmakuSettings::setStudioSequentialMatch(bool v) { write("danmaku_studio_sequential_match", v); }
bool DanmakuSettings::getFallbackAllPlatforms() { return readBool("danmaku_fallback_all_platforms", true); }
void DanmakuSettings::setFallbackAllPlatforms(bool v) { write("danmaku_fallback_all_platforms", v); }

// The defaults apply only when the key is absent or holds another kind of value. A stored empty
// list is returned empty.
QStringList DanmakuSettings::getPreviewFilterKeywords() {
    return readList("danmaku_preview_filter_keywords").value_or(defaultPreviewFilterKeywords());
}
void DanmakuSettings::setPreviewFilterKeywords(const QStringList &v) { write("danmaku_preview_filter_keywords", v); }
// Writes the defaults as an ordinary value instead of removing the key, so the list counts as
// stored from then on and no longer follows a change of the defaults.
void DanmakuSettings::resetPreviewFilterKeywords() { setPreviewFilterKeywords(defaultPreviewFilterKeywords()); }

bool DanmakuSettings::getOsdLineChartEnable() { return readBool("danmaku_osd_line_chart_enable", true); }
void DanmakuSettings::setOsdLineChartEnable(bool v) { write("danmaku_osd_line_chart_enable", v); }
// The range is 1 to 60, so a stored 0 reads as 1 and a stored 90 as 60.
qint64 DanmakuSettings::getOsdLineChartTime() { return get(kOsdLineChartTime); }
void DanmakuSettings::setOsdLineChartTime(qint64 v) { set(kOsdLineChartTime, v); }
bool DanmakuSettings::getAutoRefreshEnabled() { return readBool("danmaku_auto_refresh_enabled", false); }
void DanmakuSettings::setAutoRefreshEnabled(bool v) { write("danmaku_auto_refresh_enabled", v); }
// The range is 30 to 300, so a 10 is written as 30, and a 10 already in the file also reads as 30.
qint64 DanmakuSettings::getAutoRefreshInterval() { return get(kAutoRefreshInterval); }
void DanmakuSettings::setAutoRefreshInterval(qint64 v) { set(kAutoRefreshInterval, v); }

// With an empty default, an absent list and a cleared one look the same to the caller. The same
// holds for the sources below.
QStringList DanmakuSettings::getBlockKeywords() { return readList("danmaku_block_keywords").value_or(QStringList()); }
void DanmakuSettings::setBlockKeywords(const QStringList &v) { write("danmaku_block_keywords", v); }
QStringList DanmakuSettings::getBlockSources() { return readList("danmaku_block_sources").value_or(QStringList()); }
void DanmakuSettings::setBlockSources(const QStringList &v) { write("danmaku_block_sources", v); }

// Unlike the other lists, an empty one here means the defaults, so storing an empty list works as
// a reset and callers do not get an empty stored selection.
QStringList DanmakuSettings::getManualSearchSources() {
    auto stored = readList("danmaku_manual_search_sources");
    return stored && !stored->isEmpty() ? *stored : defaultManualSearchSources();
}
void DanmakuSettings::setManualSearchSources(const QStringList &v) { write("danmaku_manual_search_sources", v); }

QList<std::pair<QString, QVariant>> DanmakuSettings::loadAll() {
    init();
    // Read once because the entry below both tests and uses it. An unset address becomes an
    // invalid QVariant, so its entry is still present.
    const auto url = getCustomApiUrl();
    // A list of pairs keeps this order, which a hash or map would not. Entry names are not the
    // store keys: "osdLineChartEnabled" comes from `danmaku_osd_line_chart_enable`. The border
    // switch is read by key here, so its default must stay equal to the one in `getBorderEnabled`.
    // The manual search sources are not part of the list.
    return {
        {QStringLiteral("enabled"), getEnabled()},
        {QStringLiteral("autoOpenPanelOnFail"), getAutoOpenPanelOnFail()},
        {QStringLiteral("chConvert"), getChConvert()},
        {QStringLiteral("fontSize"), getFontSize()},
        {QStringLiteral("opacity"), getOpacity()},
        {QStringLiteral("speed"), getSpeed()},
        {QStringLiteral("area"), getArea()},
        {QStringLiteral("fontWeight"), get(kFontWeight)},
        {QStringLiteral("duration"), getDuration()},
        {QStringLiteral("lineHeight"), getLineHeight()},
        {QStringLiteral("blockTop"), getBlockTop()},
        {QStringLiteral("blockBottom"), getBlockBottom()},
        {QStringLiteral("blockScroll"), getBlockScroll()},
        {QStringLiteral("blockColor"), getBlockColor()},
        {QStringLiteral("massiveMode"), getMassiveMode()},
        {QStringLiteral("timelineOffset"), getTimelineOffset()},
        {QStringLiteral("borderEnabled"), readBool("danmaku_border_enabled", true)},
        {QStringLiteral("borderSize"), get(kBorderSize)},
        {QStringLiteral("followVideoSpeed"), getFollowVideoSpeed()},
        {QStringLiteral("customApiUrl"), url ? QVariant(*url) : QVariant()},
        {QStringLiteral("danmakuSource"), getDanmakuSource()},
        {QStringLiteral("priorityPlatform"), getPriorityPlatform()},
        {QStringLiteral("studioSequentialMatch"), getStudioSequentialMatch()},
        {QStringLiteral("fallbackAllPlatforms"), getFallbackAllPlatforms()},
        {QStringLiteral("previewFilterKeywords"), getPreviewFilterKeywords()},
        {QStringLiteral("osdLineChartEnabled"), getOsdLineChartEnable()},
        {QStringLiteral("osdLineChartTime"), getOsdLineChartTime()},
        {QStringLiteral("autoRefreshEnabled"), getAutoRefreshEnabled()},
        {QStringLiteral("autoRefreshInterval"), getAutoRefreshInterval()},
        {QStringLiteral("blockKeywords"), getBlockKeywords()},
        {QStringLiteral("blockSources"), getBlockSources()},
    };
}

} // namespace noxa
