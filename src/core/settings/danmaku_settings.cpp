#include "core/settings/danmaku_settings.h"

#include "core/api/unified_search_result.h"
#include "core/providers/root_scope.h"

#include <algorithm>
#include <cmath>

namespace noxa {
namespace {

std::shared_ptr<QSettings> &handle() {
    static std::shared_ptr<QSettings> h;
    return h;
}

QSettings *storeOrNull() {
    DanmakuSettings::init();
    return handle().get();
}

// A key that holds a value of another kind than its setting (edited by hand,
// or written by something else) reads as absent, so its default applies.
std::optional<QVariant> raw(const char *key) {
    QSettings *s = storeOrNull();
    if (!s || !s->contains(QLatin1String(key)))
        return std::nullopt;
    return s->value(QLatin1String(key));
}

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
    return ok && std::isfinite(d) ? d : def;
}

QString readText(const char *key, const QString &def) {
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
    if (!v->isValid())
        return QStringList();
    if (v->typeId() == QMetaType::QStringList || v->typeId() == QMetaType::QVariantList)
        return v->toStringList();
    if (v->typeId() == QMetaType::QString)
        return QStringList{v->toString()};
    return std::nullopt;
}

void write(const char *key, const QVariant &value) {
    if (QSettings *s = storeOrNull())
        s->setValue(QLatin1String(key), value);
}

void writeReal(const char *key, double value, double lo, double hi) {
    if (std::isnan(value))
        return;
    write(key, std::clamp(value, lo, hi));
}

void writeInt(const char *key, qint64 value, qint64 lo, qint64 hi) { write(key, std::clamp(value, lo, hi)); }

} // namespace

void DanmakuSettings::setStore(std::shared_ptr<QSettings> store) { handle() = std::move(store); }

std::shared_ptr<QSettings> DanmakuSettings::store() {
    init();
    return handle();
}

void DanmakuSettings::init() {
    if (handle())
        return;
    // The program's one key-value store is the root scope's; before there is
    // one (or in a tool without it), the application's default store.
    if (std::shared_ptr<QSettings> store = RootScope::settings())
        handle() = std::move(store);
    else
        handle() = std::make_shared<QSettings>();
}

QStringList DanmakuSettings::defaultPreviewFilterKeywords() {
    return {QStringLiteral("预告"), QStringLiteral("pv")};
}

QStringList DanmakuSettings::defaultManualSearchSources() { return DanmakuSourceType::allIds(); }

bool DanmakuSettings::getEnabled() { return readBool("danmaku_enabled", true); }
void DanmakuSettings::setEnabled(bool v) { write("danmaku_enabled", v); }
bool DanmakuSettings::getAutoOpenPanelOnFail() { return readBool("danmaku_auto_open_panel_on_fail", true); }
void DanmakuSettings::setAutoOpenPanelOnFail(bool v) { write("danmaku_auto_open_panel_on_fail", v); }
qint64 DanmakuSettings::getChConvert() { return readInt("danmaku_ch_convert", 0); }
void DanmakuSettings::setChConvert(qint64 v) { writeInt("danmaku_ch_convert", v, 0, 2); }
double DanmakuSettings::getFontSize() { return readReal("danmaku_font_size", 1.7); }
void DanmakuSettings::setFontSize(double v) { writeReal("danmaku_font_size", v, 0.5, 2.0); }
double DanmakuSettings::getOpacity() { return readReal("danmaku_opacity", 0.8); }
void DanmakuSettings::setOpacity(double v) { writeReal("danmaku_opacity", v, 0.1, 1.0); }
double DanmakuSettings::getSpeed() { return readReal("danmaku_speed", 0.7); }
void DanmakuSettings::setSpeed(double v) { writeReal("danmaku_speed", v, 0.5, 2.0); }
double DanmakuSettings::getArea() { return readReal("danmaku_area", 0.2); }
void DanmakuSettings::setArea(double v) { writeReal("danmaku_area", v, 0.0, 1.0); }
qint64 DanmakuSettings::getFontWeight() { return readInt("danmaku_font_weight", 4); }
void DanmakuSettings::setFontWeight(qint64 v) { writeInt("danmaku_font_weight", v, 1, 9); }
double DanmakuSettings::getDuration() { return readReal("danmaku_duration", 8.0); }
void DanmakuSettings::setDuration(double v) { writeReal("danmaku_duration", v, 2.0, 16.0); }
double DanmakuSettings::getLineHeight() { return readReal("danmaku_line_height", 1.2); }
void DanmakuSettings::setLineHeight(double v) { writeReal("danmaku_line_height", v, 0.0, 3.0); }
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
double DanmakuSettings::getTimelineOffset() { return readReal("danmaku_timeline_offset", 0.0); }
void DanmakuSettings::setTimelineOffset(double v) {
    // No range, but a non-finite offset would move every comment out of reach.
    if (std::isfinite(v))
        write("danmaku_timeline_offset", v);
}
bool DanmakuSettings::getBorderEnabled() { return readBool("danmaku_border_enabled", true); }
void DanmakuSettings::setBorderEnabled(bool v) { write("danmaku_border_enabled", v); }
double DanmakuSettings::getBorderSize() { return readReal("danmaku_border_size", 1.0); }
void DanmakuSettings::setBorderSize(double v) { writeReal("danmaku_border_size", v, 0.0, 3.0); }
bool DanmakuSettings::getFollowVideoSpeed() { return readBool("danmaku_follow_video_speed", true); }
void DanmakuSettings::setFollowVideoSpeed(bool v) { write("danmaku_follow_video_speed", v); }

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
    if (!url || url->isEmpty())
        s->remove(QStringLiteral("danmaku_custom_api_url"));
    else
        s->setValue(QStringLiteral("danmaku_custom_api_url"), *url);
}

QString DanmakuSettings::getDanmakuSource() { return readText("danmaku_source", QStringLiteral("local")); }
void DanmakuSettings::setDanmakuSource(const QString &v) { write("danmaku_source", v); }
QString DanmakuSettings::getPriorityPlatform() { return readText("danmaku_priority_platform", QStringLiteral("auto")); }
void DanmakuSettings::setPriorityPlatform(const QString &v) { write("danmaku_priority_platform", v); }
bool DanmakuSettings::getStudioSequentialMatch() { return readBool("danmaku_studio_sequential_match", true); }
void DanmakuSettings::setStudioSequentialMatch(bool v) { write("danmaku_studio_sequential_match", v); }
bool DanmakuSettings::getFallbackAllPlatforms() { return readBool("danmaku_fallback_all_platforms", true); }
void DanmakuSettings::setFallbackAllPlatforms(bool v) { write("danmaku_fallback_all_platforms", v); }

QStringList DanmakuSettings::getPreviewFilterKeywords() {
    return readList("danmaku_preview_filter_keywords").value_or(defaultPreviewFilterKeywords());
}
void DanmakuSettings::setPreviewFilterKeywords(const QStringList &v) { write("danmaku_preview_filter_keywords", v); }
void DanmakuSettings::resetPreviewFilterKeywords() { setPreviewFilterKeywords(defaultPreviewFilterKeywords()); }

bool DanmakuSettings::getOsdLineChartEnable() { return readBool("danmaku_osd_line_chart_enable", true); }
void DanmakuSettings::setOsdLineChartEnable(bool v) { write("danmaku_osd_line_chart_enable", v); }
qint64 DanmakuSettings::getOsdLineChartTime() { return readInt("danmaku_osd_line_chart_time", 10); }
void DanmakuSettings::setOsdLineChartTime(qint64 v) { writeInt("danmaku_osd_line_chart_time", v, 1, 60); }
bool DanmakuSettings::getAutoRefreshEnabled() { return readBool("danmaku_auto_refresh_enabled", false); }
void DanmakuSettings::setAutoRefreshEnabled(bool v) { write("danmaku_auto_refresh_enabled", v); }
qint64 DanmakuSettings::getAutoRefreshInterval() { return readInt("danmaku_auto_refresh_interval", 60); }
void DanmakuSettings::setAutoRefreshInterval(qint64 v) { writeInt("danmaku_auto_refresh_interval", v, 30, 300); }

QStringList DanmakuSettings::getBlockKeywords() { return readList("danmaku_block_keywords").value_or(QStringList()); }
void DanmakuSettings::setBlockKeywords(const QStringList &v) { write("danmaku_block_keywords", v); }
QStringList DanmakuSettings::getBlockSources() { return readList("danmaku_block_sources").value_or(QStringList()); }
void DanmakuSettings::setBlockSources(const QStringList &v) { write("danmaku_block_sources", v); }

QStringList DanmakuSettings::getManualSearchSources() {
    auto stored = readList("danmaku_manual_search_sources");
    return stored && !stored->isEmpty() ? *stored : defaultManualSearchSources();
}
void DanmakuSettings::setManualSearchSources(const QStringList &v) { write("danmaku_manual_search_sources", v); }

QList<std::pair<QString, QVariant>> DanmakuSettings::loadAll() {
    init();
    const auto url = getCustomApiUrl();
    return {
        {QStringLiteral("enabled"), getEnabled()},
        {QStringLiteral("autoOpenPanelOnFail"), getAutoOpenPanelOnFail()},
        {QStringLiteral("chConvert"), getChConvert()},
        {QStringLiteral("fontSize"), getFontSize()},
        {QStringLiteral("opacity"), getOpacity()},
        {QStringLiteral("speed"), getSpeed()},
        {QStringLiteral("area"), getArea()},
        {QStringLiteral("fontWeight"), readInt("danmaku_font_weight", 4)},
        {QStringLiteral("duration"), getDuration()},
        {QStringLiteral("lineHeight"), getLineHeight()},
        {QStringLiteral("blockTop"), getBlockTop()},
        {QStringLiteral("blockBottom"), getBlockBottom()},
        {QStringLiteral("blockScroll"), getBlockScroll()},
        {QStringLiteral("blockColor"), getBlockColor()},
        {QStringLiteral("massiveMode"), getMassiveMode()},
        {QStringLiteral("timelineOffset"), getTimelineOffset()},
        {QStringLiteral("borderEnabled"), readBool("danmaku_border_enabled", true)},
        {QStringLiteral("borderSize"), readReal("danmaku_border_size", 1.0)},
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
