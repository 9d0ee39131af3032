/*
 * Keeps a map of the comment settings for a QML page and writes changes through to the settings
 * store. load fills the map from the store; after that each edit writes the store first, then
 * updates the same key in the map and emits valuesChanged, so the page follows without reloading.
 * Single values go through one table of setters keyed by name, while the keyword lists, the source
 * list and the service address have their own save methods. The static helpers work on lists
 * passed in and returned, which lets a dialog edit a working copy before saving.
 */
#include "features/settings/danmaku/danmaku_settings_page_model.h"

#include "core/api/danmaku_api.h"
#include "core/settings/danmaku_settings.h"
#include "features/settings/settings_logic.h"

#include <cmath>
#include <functional>

namespace noxa {

namespace {

using D = DanmakuSettings;

// Built on first use and shared afterwards. A name missing here cannot be changed through set; the
// lists and "customApiUrl" are left out because their own methods save them. A new row setting
// needs an entry whose key matches its name in loadAll, or the page would show one key and write
// another.
const QHash<QString, std::function<void(const QVariant &)>> &setters() {
    static const QHash<QString, std::function<void(const QVariant &)>> map = {
        {QStringLiteral("enabled"), [](const QVariant &v) { D::setEnabled(v.toBool()); }},
        {QStringLiteral("autoOpenPanelOnFail"), [](const QVariant &v) { D::setAutoOpenPanelOnFail(v.toBool()); }},
        {QStringLiteral("chConvert"), [](const QVariant &v) { D::setChConvert(v.toString().toLongLong()); }},
        {QStringLiteral("fontSize"), [](const QVariant &v) { D::setFontSize(v.toDouble()); }},
        {QStringLiteral("opacity"), [](const QVariant &v) { D::setOpacity(v.toDouble()); }},
        {QStringLiteral("speed"), [](const QVariant &v) { D::setSpeed(v.toDouble()); }},
        {QStringLiteral("area"), [](const QVariant &v) { D::setArea(v.toDouble()); }},
        {QStringLiteral("fontWeight"), [](const QVariant &v) { D::setFontWeight(v.toString().toLongLong()); }},
        {QStringLiteral("duration"), [](const QVariant &v) { D::setDuration(v.toDouble()); }},
        {QStringLiteral("lineHeight"), [](const QVariant &v) { D::setLineHeight(v.toDouble()); }},
        {QStringLiteral("blockTop"), [](const QVariant &v) { D::setBlockTop(v.toBool()); }},
        {QStringLiteral("blockBottom"), [](const QVariant &v) { D::setBlockBottom(v.toBool()); }},
        {QStringLiteral("blockScroll"), [](const QVariant &v) { D::setBlockScroll(v.toBool()); }},
        {QStringLiteral("blockColor"), [](const QVariant &v) { D::setBlockColor(v.toBool()); }},
        {QStringLiteral("massiveMode"), [](const QVariant &v) { D::setMassiveMode(v.toBool()); }},
        {QStringLiteral("timelineOffset"), [](const QVariant &v) { D::setTimelineOffset(v.toDouble()); }},
        {QStringLiteral("borderEnabled"), [](const QVariant &v) { D::setBorderEnabled(v.toBool()); }},
        {QStringLiteral("borderSize"), [](const QVariant &v) { D::setBorderSize(v.toDouble()); }},
        {QStringLiteral("followVideoSpeed"), [](const QVariant &v) { D::setFollowVideoSpeed(v.toBool()); }},
        {QStringLiteral("danmakuSource"), [](const QVariant &v) { D::setDanmakuSource(v.toString()); }},
        {QStringLiteral("priorityPlatform"), [](const QVariant &v) { D::setPriorityPlatform(v.toString()); }},
        {QStringLiteral("studioSequentialMatch"), [](const QVariant &v) { D::setStudioSequentialMatch(v.toBool()); }},
        {QStringLiteral("fallbackAllPlatforms"), [](const QVariant &v) { D::setFallbackAllPlatforms(v.toBool()); }},
        {QStringLiteral("osdLineChartEnabled"), [](const QVariant &v) { D::setOsdLineChartEnable(v.toBool()); }},
        {QStringLiteral("osdLineChartTime"), [](const QVariant &v) { D::setOsdLineChartTime(v.toLongLong()); }},
        {QStringLiteral("autoRefreshEnabled"), [](const QVariant &v) { D::setAutoRefreshEnabled(v.toBool()); }},
        {QStringLiteral("autoRefreshInterval"), [](const QVariant &v) { D::setAutoRefreshInterval(v.toLongLong()); }},
    };
    return map;
}

// Settings that set rounds before storing.
bool wholeNumber(const QString &name) {
    return name == QLatin1String("osdLineChartTime") || name == QLatin1String("autoRefreshInterval");
}

} // namespace

// Builds the new map aside and swaps it in whole, so bindings never see it half filled. Calling it
// again rereads the store and replaces everything.
void DanmakuSettingsPageModel::load() {
    QVariantMap values;
    for (const auto &[name, value] : D::loadAll())
        values.insert(name, value);
    values.insert(QStringLiteral("customApiUrl"), D::getCustomApiUrl().value_or(QString()));
    m_values = values;
    emit valuesChanged();
    // Comes after valuesChanged, so the values are there when the page stops showing as loading.
    // The exchange makes only the first load emit this signal.
    if (std::exchange(m_loading, false))
        emit loadingChanged();
}

// Unknown names and invalid values are ignored without a signal. Otherwise the value is brought
// into its stored form, written, and shown in that same form.
void DanmakuSettingsPageModel::set(const QString &name, const QVariant &value) {
    const auto it = setters().find(name);
    if (it == setters().end() || !value.isValid())
        return;
    QVariant stored = value;
    // llround takes halves away from zero: 2.4 becomes 2 and 2.5 becomes 3.
    if (wholeNumber(name))
        stored = qlonglong(std::llround(value.toDouble()));
    else if (name == QLatin1String("chConvert") || name == QLatin1String("fontWeight")) {
        // These two may arrive as text. "700" is stored as the number 700, while "" or "bold"
        // fails to parse and changes nothing.
        bool ok = false;
        const qlonglong n = value.toString().toLongLong(&ok);
        if (!ok)
            return;
        // Keeps a number in the map even when text came in, so the type does not depend on the
        // sender.
        stored = n;
    } else if (value.typeId() == QMetaType::QString && value.toString().isEmpty())
        return;
    (*it)(stored);
    // Must take `stored`, not `value`, or the page would show an unrounded number that differs
    // from the store.
    m_values.insert(name, stored);
    emit valuesChanged();
}

void DanmakuSettingsPageModel::restoreTrailerKeywords() {
    D::resetPreviewFilterKeywords();
    m_values.insert(QStringLiteral("previewFilterKeywords"), D::defaultPreviewFilterKeywords());
    emit valuesChanged();
}

// Leaves m_values alone and emits nothing, unlike restoreTrailerKeywords; the caller gets the
// defaults to put in its own list.
QStringList DanmakuSettingsPageModel::restoreTrailerKeywordsInStore() {
    D::resetPreviewFilterKeywords();
    return D::defaultPreviewFilterKeywords();
}

// Both lists are in place before the one signal, so the page never shows new keywords beside old
// sources.
void DanmakuSettingsPageModel::saveFilter(const QStringList &keywords, const QStringList &sources) {
    D::setBlockKeywords(keywords);
    D::setBlockSources(sources);
    m_values.insert(QStringLiteral("blockKeywords"), keywords);
    m_values.insert(QStringLiteral("blockSources"), sources);
    emit valuesChanged();
}

void DanmakuSettingsPageModel::saveTrailerKeywords(const QStringList &keywords) {
    D::setPreviewFilterKeywords(keywords);
    m_values.insert(QStringLiteral("previewFilterKeywords"), keywords);
    emit valuesChanged();
}

bool DanmakuSettingsPageModel::saveApiUrl(const QString &typed) {
    const QString url = SettingsLogic::normalizeApiUrl(typed);
    // Null and empty mean different things here: null is a refused address, empty is a blank one
    // that removes the stored address. isEmpty is true for both, so the null test must come first.
    if (url.isNull())
        return false;
    D::setCustomApiUrl(url.isEmpty() ? std::nullopt : std::optional<QString>(url));
    // Shows the normalized address, which may differ from what was typed.
    m_values.insert(QStringLiteral("customApiUrl"), url);
    emit valuesChanged();
    return true;
}

QStringList DanmakuSettingsPageModel::addKeyword(const QStringList &list, const QString &typed) {
    const QString keyword = typed.trimmed();
    // The comparison is exact, so "Spoiler" and "spoiler" can both be in the list.
    if (keyword.isEmpty() || list.contains(keyword))
        return list;
    return list + QStringList{keyword};
}

QStringList DanmakuSettingsPageModel::removeAt(const QStringList &list, int index) {
    QStringList out = list;
    // An index outside the list, such as -1, returns the list unchanged.
    if (index >= 0 && index < out.size())
        out.removeAt(index);
    return out;
}

QStringList DanmakuSettingsPageModel::toggleSource(const QStringList &list, const QString &value, bool on) {
    QStringList out = list;
    // Removing first keeps the value from appearing twice when it is switched on again. It then
    // moves to the end: switching A on in [A, B] gives [B, A].
    out.removeAll(value);
    if (on)
        out.append(value);
    return out;
}

QVariantList DanmakuSettingsPageModel::blockSourceOptions() {
    QVariantList out;
    // The first text of each row is the stored value and must stay untranslated, or saved choices
    // would no longer match; only the title follows the language.
    const std::pair<const char *, QString> rows[] = {
        {"BiliBili", tr("Bilibili")},   {"Gamer", tr("Gamer (Bahamut)")}, {"AcFun", QStringLiteral("AcFun")},
        {"IQiYi", tr("iQIYI")},         {"Tencent", tr("Tencent Video")}, {"Youku", tr("Youku")},
        {"Dandan", tr("DanDan Play")},
    };
    for (const auto &[value, title] : rows)
        out.append(QVariantMap{{QStringLiteral("value"), QString::fromLatin1(value)}, {QStringLiteral("title"), title}});
    return out;
}

QString DanmakuSettingsPageModel::trailerSummary(const QStringList &keywords) {
    return keywords.isEmpty() ? tr("No Filter") : keywords.join(QStringLiteral("、"));
}

QString DanmakuSettingsPageModel::filterSummary(const QStringList &keywords, const QStringList &sources) {
    // One filled list is enough for the counts: two keywords and no source still gives both, the
    // second as zero.
    if (keywords.isEmpty() && sources.isEmpty())
        return tr("Not Set");
    // Two counts, each with its own plural, joined as each language lists.
    return tr("%1, %2", "keywords, sources")
        .arg(tr("%n keyword(s)", "", int(keywords.size())), tr("%n source(s)", "", int(sources.size())));
}

QString DanmakuSettingsPageModel::officialApiUrl() { return DanmakuApi::defaultBaseUrl(); }

} // namespace noxa
