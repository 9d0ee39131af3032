/*
 * Backs the display, playback and subtitle settings pages with objects that QML reads through
 * properties. Each load() copies the stored preferences into members, and each setter checks its
 * input, changes the copy, signals and writes the store; only the layout mode is written before it
 * is shown. The display model reaches its store through an AppScope and does nothing without one,
 * while the other two use static stores. Their set() accepts only names that load() has put into
 * m_values, so load() has to run first. Subtitle appearance is not copied at all: it is read from,
 * and changed through, the shared SubtitleSettingsNotifier.
 */
#include "features/settings/settings_page_models.h"

#include "core/logging/app_logger.h"
#include "shared/scope/app_scope.h"
#include "core/providers/layout_mode_provider.h"
#include "core/settings/display_settings.h"
#include "core/settings/playback_settings.h"
#include "core/settings/subtitle_settings.h"
#include "core/utils/responsive_utils.h"
#include "core/services/emby_toast.h"
#include "core/utils/failure_message.h"

#include <cmath>

namespace noxa {

namespace {

// A write that did not reach the settings file is said once, in a toast.
template <typename F> void storeOrSay(F &&write) {
    // The exception ends here, so a caller carries on after a failed write exactly as after a good
    // one. Only std::exception and its subclasses are caught; anything else passes through.
    try {
        write();
    } catch (const std::exception &e) {
        AppLogger::storage().error(QStringLiteral("设置保存失败"), QString::fromUtf8(e.what()));
        EmbyToast::instance().showError(failureMessage(e));
    }
}

} // namespace

// The current scope is looked up once, at construction. m_scope is a QPointer, so it turns null if
// the scope is destroyed first, which is why each method tests it again.
DisplaySettingsPageModel::DisplaySettingsPageModel(QObject *parent)
    : DisplaySettingsPageModel(AppScope::current(), parent) {}

DisplaySettingsPageModel::DisplaySettingsPageModel(AppScope *scope, QObject *parent)
    : QObject(parent), m_scope(scope) {}

// Without a scope nothing is read or signalled, and the page keeps the defaults from the member
// initialisers, such as "auto" for the layout mode.
void DisplaySettingsPageModel::load() {
    if (!m_scope)
        return;
    DisplaySettingsStore &store = m_scope->displaySettings()->store();
    m_layoutMode = store.getLayoutMode();
    m_theme = store.getTheme();
    m_accent = store.getAccentColor();
    m_dateTime = store.getDateTimeLocale();
    // Set before changed() goes out, so that a handler laying itself out by ResponsiveUtils
    // already finds the loaded mode.
    ResponsiveUtils::setCurrentLayoutMode(m_layoutMode);
    emit changed();
}

void DisplaySettingsPageModel::chooseLayoutMode(const QString &mode) {
    if (mode.isEmpty() || !m_scope)
        return;
    // A mode that could not be saved still applies for this run.
    storeOrSay([&] { m_scope->displaySettings()->store().setLayoutMode(mode); });
    // Reached whether or not the write succeeded. The process-wide mode comes before the provider
    // and before changed(), so whatever reacts to either of them reads the new mode and not the
    // previous one.
    ResponsiveUtils::setCurrentLayoutMode(mode);
    m_scope->layoutMode()->setMode(mode);
    m_layoutMode = mode;
    emit changed();
}

// The page shows the choice before it is written. If the write fails the user gets the toast, but
// m_theme is not rolled back; the next load() replaces it with what the store returns. The accent
// colour and the date and time format follow the same order.
void DisplaySettingsPageModel::chooseTheme(const QString &theme) {
    if (theme.isEmpty() || !m_scope)
        return;
    m_theme = theme;
    emit changed();
    storeOrSay([&] { m_scope->displaySettings()->store().setTheme(theme); });
}

void DisplaySettingsPageModel::chooseAccentColor(const QString &accent) {
    if (accent.isEmpty() || !m_scope)
        return;
    m_accent = accent;
    emit changed();
    storeOrSay([&] { m_scope->displaySettings()->store().setAccentColor(accent); });
}

void DisplaySettingsPageModel::chooseDateTimeLocale(const QString &locale) {
    if (locale.isEmpty() || !m_scope)
        return;
    m_dateTime = locale;
    emit changed();
    storeOrSay([&] { m_scope->displaySettings()->store().setDateTimeLocale(locale); });
}

// Besides reading the store, this fixes which names set() accepts and, by the type of each value,
// how set() converts what it is given. A preference missing from this map cannot be set.
void PlaybackSettingsPageModel::load() {
    using S = PlaybackSettingsStore;
    m_values = QVariantMap{
        {QStringLiteral("audioLanguage"), S::getAudioLanguage()},
        {QStringLiteral("playDefaultAudioTrack"), S::getPlayDefaultAudioTrack()},
        {QStringLiteral("rememberAudioTracks"), S::getRememberAudioTracks()},
        {QStringLiteral("videoQuality"), S::getVideoQuality()},
        {QStringLiteral("skipForwardLength"), S::getSkipForwardLength()},
        {QStringLiteral("skipBackLength"), S::getSkipBackLength()},
        {QStringLiteral("enableCinemaMode"), S::getEnableCinemaMode()},
        {QStringLiteral("promptStillWatching"), S::getPromptStillWatching()},
        {QStringLiteral("nextEpisodePrompt"), S::getNextEpisodePrompt()},
        {QStringLiteral("bufferMode"), int(S::getStoredBufferMode())},
    };
    emit valuesChanged();
    // std::exchange returns the old flag while clearing it, so loadingChanged() is sent after the
    // first load only; a later load() just refreshes the values.
    if (std::exchange(m_loading, false))
        emit loadingChanged();
}

// Before load() the map is empty, so every name is refused and a control that reports its initial
// state too early cannot overwrite a stored preference.
void PlaybackSettingsPageModel::set(const QString &name, const QVariant &value) {
    using S = PlaybackSettingsStore;
    if (!value.isValid() || !m_values.contains(name))
        return;
    // Only an empty string counts as no choice; false and 0 are real values and go on.
    if (value.typeId() == QMetaType::QString && value.toString().isEmpty())
        return;
    // The value is brought to the type its key holds, so QML reads back the same kind of value as
    // after load(). For bufferMode, 7 becomes 3 and -1 becomes 0, which keeps the later cast to
    // BufferMode within 0..3. A number given for a text key is kept as text: 15 becomes "15".
    QVariant shown = value;
    if (name == QLatin1String("bufferMode"))
        shown = std::clamp(value.toInt(), 0, 3);
    else if (m_values.value(name).typeId() == QMetaType::Bool)
        shown = value.toBool();
    else
        shown = value.toString();
    m_values.insert(name, shown);
    emit valuesChanged();
    // Both forms are taken from the converted value, and the branch for the name uses the one that
    // fits. The chain has to cover the same names as load(): a key added only there would change
    // on the page without being written.
    const QString text = shown.toString();
    const bool flag = shown.toBool();
    if (name == QLatin1String("audioLanguage")) S::setAudioLanguage(text);
    else if (name == QLatin1String("playDefaultAudioTrack")) S::setPlayDefaultAudioTrack(flag);
    else if (name == QLatin1String("rememberAudioTracks")) S::setRememberAudioTracks(flag);
    else if (name == QLatin1String("videoQuality")) S::setVideoQuality(text);
    else if (name == QLatin1String("skipForwardLength")) S::setSkipForwardLength(text);
    else if (name == QLatin1String("skipBackLength")) S::setSkipBackLength(text);
    else if (name == QLatin1String("enableCinemaMode")) S::setEnableCinemaMode(flag);
    else if (name == QLatin1String("promptStillWatching")) S::setPromptStillWatching(flag);
    else if (name == QLatin1String("nextEpisodePrompt")) S::setNextEpisodePrompt(flag);
    else if (name == QLatin1String("bufferMode")) S::setBufferMode(BufferMode(shown.toInt()));
}

// One signal is passed on as the other, so the page follows every change the notifier announces,
// including those made elsewhere. With this model as receiver, Qt drops the connection when the
// model is destroyed.
SubtitleSettingsPageModel::SubtitleSettingsPageModel(QObject *parent) : QObject(parent) {
    connect(&SubtitleSettingsNotifier::instance(), &SubtitleSettingsNotifier::changed, this,
            &SubtitleSettingsPageModel::appearanceChanged);
}

// Built anew from the notifier's state on each read, so it needs no load() and cannot lag behind
// changes made outside this page.
QVariantMap SubtitleSettingsPageModel::appearance() const {
    const SubtitleAppearanceSettings &s = SubtitleSettingsNotifier::instance().state();
    return QVariantMap{{QStringLiteral("textSize"), s.textSize},
                       {QStringLiteral("textColor"), s.textColor},
                       {QStringLiteral("textBackground"), s.textBackground},
                       {QStringLiteral("textBackgroundOpacity"), s.textBackgroundOpacity},
                       {QStringLiteral("dropShadow"), s.dropShadow},
                       {QStringLiteral("fontFamily"), s.fontFamily},
                       {QStringLiteral("positionBottom"), s.positionBottom},
                       {QStringLiteral("borderColor"), s.borderColor},
                       {QStringLiteral("borderSize"), s.borderSize}};
}

void SubtitleSettingsPageModel::load() {
    m_values = QVariantMap{{QStringLiteral("language"), SubtitleSettingsStore::getSubtitleLanguage()},
                           {QStringLiteral("mode"), SubtitleSettingsStore::getSubtitleMode()},
                           {QStringLiteral("burn"), SubtitleSettingsStore::getBurntSubtitles()},
                           {QStringLiteral("preview"), SubtitleSettingsStore::getEnableSubtitlePreview()}};
    emit valuesChanged();
    if (std::exchange(m_loading, false))
        emit loadingChanged();
}

// The contains() test limits the name to the four keys of load(). The plain else branches below
// rely on that: what is not "language" is "mode", and what is not "burn" is "preview".
void SubtitleSettingsPageModel::set(const QString &name, const QVariant &value) {
    if (!value.isValid() || !m_values.contains(name))
        return;
    if (name == QLatin1String("language") || name == QLatin1String("mode")) {
        const QString text = value.toString();
        if (text.isEmpty())
            return;
        m_values.insert(name, text);
        emit valuesChanged();
        if (name == QLatin1String("language"))
            SubtitleSettingsStore::setSubtitleLanguage(text);
        else
            SubtitleSettingsStore::setSubtitleMode(text);
        return;
    }
    const bool flag = value.toBool();
    m_values.insert(name, flag);
    emit valuesChanged();
    if (name == QLatin1String("burn"))
        SubtitleSettingsStore::setBurntSubtitles(flag);
    else
        SubtitleSettingsStore::setEnableSubtitlePreview(flag);
}

// Nothing is signalled here; the page hears of the change through the notifier's changed signal,
// connected in the constructor. Numbers are clamped to the limits of SubtitleAppearanceSettings
// before they are handed on, and a field without a branch changes nothing.
void SubtitleSettingsPageModel::updateAppearance(const QString &field, const QVariant &value) {
    using S = SubtitleAppearanceSettings;
    auto &n = SubtitleSettingsNotifier::instance();
    if (!value.isValid())
        return;
    // An empty text is dropped for textSize and dropShadow but passed on for the colours and the
    // background. positionBottom is rounded to a whole number before clamping, so 2.6 counts as 3.
    const QString text = value.toString();
    if (field == QLatin1String("textSize")) {
        if (!text.isEmpty()) n.updateTextSize(text);
    } else if (field == QLatin1String("textColor")) n.updateTextColor(text);
    else if (field == QLatin1String("dropShadow")) {
        if (!text.isEmpty()) n.updateDropShadow(text);
    } else if (field == QLatin1String("borderColor")) n.updateBorderColor(text);
    else if (field == QLatin1String("borderSize"))
        n.updateBorderSize(std::clamp(value.toDouble(), S::kMinBorderSize, S::kMaxBorderSize));
    else if (field == QLatin1String("textBackground")) n.updateTextBackground(text);
    else if (field == QLatin1String("textBackgroundOpacity"))
        n.updateTextBackgroundOpacity(std::clamp(value.toDouble(), S::kMinBackgroundOpacity, S::kMaxBackgroundOpacity));
    else if (field == QLatin1String("positionBottom"))
        n.updatePositionBottom(std::clamp(int(std::lround(value.toDouble())), S::kMinPositionBottom, S::kMaxPositionBottom));
}

void SubtitleSettingsPageModel::resetAppearance() { SubtitleSettingsNotifier::instance().resetToDefaults(); }

} // namespace noxa
