/*
 * Keeps subtitle preferences in one process-wide QSettings: the appearance as a single JSON text,
 * the other preferences under keys of their own. Loading parses the text, checks member types and
 * clamps the numbers, and falls back to defaults when parsing or a type check fails. The notifier
 * loads its record once, when built; an update copies that record with one field changed, emits it
 * and then saves it. Values saved straight to the store therefore do not reach a notifier that
 * already exists. Whichever call comes first fixes the store, so a particular one has to be passed
 * to init before anything reads.
 */
#include "core/settings/subtitle_settings.h"

#include <QSettings>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <stdexcept>

namespace noxa {

namespace {

const QString kAppearance = QStringLiteral("subtitle_appearance_settings");
const QString kMode = QStringLiteral("subtitle_mode");
const QString kLanguage = QStringLiteral("subtitle_language");
const QString kPreview = QStringLiteral("subtitle_enable_preview");
const QString kBurn = QStringLiteral("subtitle_burn");

// Null means not opened yet. Shared by the static methods of the store class, and through them by
// the notifier.
std::shared_ptr<QSettings> g_store;

// Writes `field` only when a string is present, so the caller's default survives an absent or null
// member.
void readText(const nlohmann::ordered_json &json, const char *key, QString &field) {
    auto it = json.find(key);
    if (it == json.end() || it->is_null())
        return;
    if (!it->is_string())
        throw std::invalid_argument(std::string(key) + " is not a string");
    field = QString::fromStdString(it->get<std::string>());
}

void readReal(const nlohmann::ordered_json &json, const char *key, double &field) {
    auto it = json.find(key);
    if (it == json.end() || it->is_null())
        return;
    if (!it->is_number())
        throw std::invalid_argument(std::string(key) + " is not a number");
    field = it->get<double>();
}

// Drops the fraction and clamps to the range of int, because casting an out-of-range double to int
// is undefined. 7.9 gives 7, -0.5 gives 0 and 1e12 gives 2147483647.
int truncateToInt(const nlohmann::ordered_json &value) {
    if (value.is_number_integer()) {
        // Values above the signed 64-bit range must be read as unsigned: 18446744073709551615 read
        // as signed would become -1 and pass the clamp, instead of ending at the largest int.
        const auto v = value.is_number_unsigned() ? static_cast<long double>(value.get<std::uint64_t>())
                                                  : static_cast<long double>(value.get<std::int64_t>());
        return static_cast<int>(std::clamp<long double>(v, std::numeric_limits<int>::min(),
                                                        std::numeric_limits<int>::max()));
    }
    const double d = std::trunc(value.get<double>());
    // NaN compares false with both bounds, so the clamp would let it through to an undefined cast.
    if (std::isnan(d))
        return 0;
    return static_cast<int>(std::clamp<double>(d, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

} // namespace

SubtitleAppearanceSettings SubtitleAppearanceSettings::fromJson(const nlohmann::ordered_json &json) {
    if (!json.is_object())
        throw std::invalid_argument("subtitle appearance is not an object");
    SubtitleAppearanceSettings s;
    readText(json, "textSize", s.textSize);
    readText(json, "textColor", s.textColor);
    readText(json, "textBackground", s.textBackground);
    readReal(json, "textBackgroundOpacity", s.textBackgroundOpacity);
    readText(json, "dropShadow", s.dropShadow);
    readText(json, "fontFamily", s.fontFamily);
    if (auto it = json.find("positionBottom"); it != json.end() && !it->is_null()) {
        // A fractional number is accepted, so 12.7 becomes 12. The 0 to 60 limit is not applied
        // here but in withinRanges.
        if (!it->is_number())
            throw std::invalid_argument("positionBottom is not a number");
        s.positionBottom = truncateToInt(*it);
    }
    readText(json, "borderColor", s.borderColor);
    readReal(json, "borderSize", s.borderSize);
    return s;
}

nlohmann::ordered_json SubtitleAppearanceSettings::toJson() const {
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    j["textSize"] = textSize.toStdString();
    j["textColor"] = textColor.toStdString();
    j["textBackground"] = textBackground.toStdString();
    j["textBackgroundOpacity"] = textBackgroundOpacity;
    j["dropShadow"] = dropShadow.toStdString();
    j["fontFamily"] = fontFamily.toStdString();
    j["positionBottom"] = positionBottom;
    j["borderColor"] = borderColor.toStdString();
    j["borderSize"] = borderSize;
    return j;
}

// An optional that is set replaces its field even when it holds an empty string. Numbers are
// copied as given, without clamping.
SubtitleAppearanceSettings SubtitleAppearanceSettings::copyWith(const Changes &c) const {
    SubtitleAppearanceSettings s = *this;
    if (c.textSize) s.textSize = *c.textSize;
    if (c.textColor) s.textColor = *c.textColor;
    if (c.textBackground) s.textBackground = *c.textBackground;
    if (c.textBackgroundOpacity) s.textBackgroundOpacity = *c.textBackgroundOpacity;
    if (c.dropShadow) s.dropShadow = *c.dropShadow;
    if (c.positionBottom) s.positionBottom = *c.positionBottom;
    if (c.borderColor) s.borderColor = *c.borderColor;
    if (c.borderSize) s.borderSize = *c.borderSize;
    return s;
}

// Clamps the three numbers and leaves the texts alone: a border size of 9 becomes 4, an opacity of
// 0 becomes 0.1 and a position of -3 becomes 0.
SubtitleAppearanceSettings SubtitleAppearanceSettings::withinRanges() const {
    SubtitleAppearanceSettings s = *this;
    s.borderSize = std::clamp(s.borderSize, kMinBorderSize, kMaxBorderSize);
    s.textBackgroundOpacity = std::clamp(s.textBackgroundOpacity, kMinBackgroundOpacity, kMaxBackgroundOpacity);
    s.positionBottom = std::clamp(s.positionBottom, kMinPositionBottom, kMaxPositionBottom);
    return s;
}

void SubtitleSettingsStore::init(std::shared_ptr<QSettings> store) {
    // The first store wins; a later call with another one is ignored until resetForTesting.
    if (g_store)
        return;
    g_store = store ? std::move(store) : std::make_shared<QSettings>();
}

void SubtitleSettingsStore::resetForTesting() {
    g_store.reset();
}

QSettings &SubtitleSettingsStore::store() {
    // Does nothing once a store is open, and otherwise opens the default one, so the dereference
    // below never meets a null pointer.
    init();
    return *g_store;
}

SubtitleAppearanceSettings SubtitleSettingsStore::loadSettings() {
    QSettings &s = store();
    if (!s.contains(kAppearance))
        return {};
    const QByteArray text = s.value(kAppearance).toString().toUtf8();
    try {
        // One member of the wrong type discards the whole record: a numeric textColor yields
        // defaults for all nine fields. A number that is merely out of range is clamped, and the
        // rest is kept.
        return SubtitleAppearanceSettings::fromJson(nlohmann::ordered_json::parse(text.constData())).withinRanges();
    } catch (const std::exception &) {
        return {};
    }
}

void SubtitleSettingsStore::saveSettings(const SubtitleAppearanceSettings &settings) {
    store().setValue(kAppearance, QString::fromStdString(settings.toJson().dump()));
}

// Removes the key instead of writing default values, so the next load takes the defaults from the
// struct itself.
void SubtitleSettingsStore::resetToDefaults() { store().remove(kAppearance); }

QString SubtitleSettingsStore::getSubtitleMode() { return store().value(kMode, QStringLiteral("default")).toString(); }
void SubtitleSettingsStore::setSubtitleMode(const QString &value) { store().setValue(kMode, value); }
QString SubtitleSettingsStore::getSubtitleLanguage() {
    return store().value(kLanguage, QStringLiteral("auto")).toString();
}
void SubtitleSettingsStore::setSubtitleLanguage(const QString &value) { store().setValue(kLanguage, value); }
bool SubtitleSettingsStore::getEnableSubtitlePreview() { return store().value(kPreview, true).toBool(); }
void SubtitleSettingsStore::setEnableSubtitlePreview(bool value) { store().setValue(kPreview, value); }
bool SubtitleSettingsStore::getBurntSubtitles() { return store().value(kBurn, false).toBool(); }
void SubtitleSettingsStore::setBurntSubtitles(bool value) { store().setValue(kBurn, value); }

SubtitleSettingsNotifier::SubtitleSettingsNotifier(QObject *parent) : QObject(parent) {
    // This read opens the default store if init has not run, so the program's store must be set
    // before the first use of instance().
    m_state = SubtitleSettingsStore::loadSettings();
}

SubtitleSettingsNotifier &SubtitleSettingsNotifier::instance() {
    static SubtitleSettingsNotifier notifier;
    return notifier;
}

void SubtitleSettingsNotifier::publishAndSave(const SubtitleAppearanceSettings &next) {
    // Set before the signal, so a slot that reads state() already sees the new record.
    m_state = next;
    emit changed(m_state);
    // Saves the member rather than `next`: if a slot of `changed` made a further update, the
    // member holds that newer record and this write does not bring the older one back.
    SubtitleSettingsStore::saveSettings(m_state);
}

void SubtitleSettingsNotifier::updateTextSize(const QString &v) { publishAndSave(m_state.copyWith({.textSize = v})); }
void SubtitleSettingsNotifier::updateTextColor(const QString &v) { publishAndSave(m_state.copyWith({.textColor = v})); }
void SubtitleSettingsNotifier::updateTextBackground(const QString &v) {
    publishAndSave(m_state.copyWith({.textBackground = v}));
}
void SubtitleSettingsNotifier::updateTextBackgroundOpacity(double v) {
    publishAndSave(m_state.copyWith({.textBackgroundOpacity = v}));
}
void SubtitleSettingsNotifier::updateDropShadow(const QString &v) {
    publishAndSave(m_state.copyWith({.dropShadow = v}));
}
void SubtitleSettingsNotifier::updatePositionBottom(int v) {
    publishAndSave(m_state.copyWith({.positionBottom = v}));
}
void SubtitleSettingsNotifier::updateBorderColor(const QString &v) {
    publishAndSave(m_state.copyWith({.borderColor = v}));
}
void SubtitleSettingsNotifier::updateBorderSize(double v) { publishAndSave(m_state.copyWith({.borderSize = v})); }

void SubtitleSettingsNotifier::resetToDefaults() {
    // Does not go through publishAndSave, which would store the defaults as a record. This also
    // resets the font family, which the update methods cannot change.
    m_state = SubtitleAppearanceSettings{};
    emit changed(m_state);
    SubtitleSettingsStore::resetToDefaults();
}

} // namespace noxa
