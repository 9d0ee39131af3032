/*
 * Reads and writes display choices in a QSettings store and republishes six of them as one record
 * for the interface. The notifier's load fills the record from the store; after that each setter
 * writes the store first, then changes the record and emits changed, so a choice takes effect even
 * when saving it fails. The "hide played in latest" choice also travels to and from the server
 * configuration in two coroutines that work on the same store and record.
 */
#include "core/settings/display_settings.h"

#include "core/api/emby_api.h"
#include "core/logging/app_logger.h"
#include "core/settings/settings_writes.h"
#include "core/services/emby_toast.h"

namespace noxa {

QString DisplaySettingsStore::text(const char *key, const char *def) const {
    const QString k = QLatin1String(key);
    // An empty string that was stored is returned as it is; the default stands in only for an
    // absent key.
    return m_settings->contains(k) ? m_settings->value(k).toString() : QString::fromLatin1(def);
}

// A file-backed QSettings may hand a bool back as text. QVariant then reads "false", "0" and the
// empty string as false and other text as true.
bool DisplaySettingsStore::flag(const char *key, bool def) const {
    return m_settings->value(QLatin1String(key), def).toBool();
}

void DisplaySettingsStore::set(const char *key, const QVariant &value) { set(QString::fromLatin1(key), value); }

void DisplaySettingsStore::set(const QString &key, const QVariant &value) {
    m_settings->setValue(key, value);
    // setValue only changes the copy in memory, so the sync has to follow it. When the sync
    // throws, later reads in this run already see the new value.
    syncSettings(*m_settings);
}

QString DisplaySettingsStore::getLibrarySortBy(const QString &libraryId) const {
    // One key per library: id "42" reads library_sort_by_42, so libraries are sorted independently
    // of each other.
    return m_settings->value(QStringLiteral("library_sort_by_") + libraryId, QStringLiteral("SortName")).toString();
}

QString DisplaySettingsStore::getLibrarySortOrder(const QString &libraryId) const {
    return m_settings->value(QStringLiteral("library_sort_order_") + libraryId, QStringLiteral("Ascending")).toString();
}

void DisplaySettingsStore::setLibrarySortBy(const QString &libraryId, const QString &v) {
    set(QStringLiteral("library_sort_by_") + libraryId, v);
}

void DisplaySettingsStore::setLibrarySortOrder(const QString &libraryId, const QString &v) {
    set(QStringLiteral("library_sort_order_") + libraryId, v);
}

DisplaySettingsNotifier::DisplaySettingsNotifier(std::shared_ptr<QSettings> settings, EmbyApi *api,
                                                 std::function<void()> invalidateLatestItems, QObject *parent)
    : QObject(parent), m_store(std::move(settings)), m_api(api), m_invalidateLatestItems(std::move(invalidateLatestItems)) {}

void DisplaySettingsNotifier::load() {
    // The record is filled completely before it replaces m_state, so a listener never sees a mix
    // of old and new values.
    DisplaySettingsState s;
    s.showLogoAsTitle = m_store.getShowLogoAsTitle();
    s.showPoster = m_store.getShowPoster();
    s.enableBackdrops = m_store.getEnableBackdrops();
    s.enableHomeHero = m_store.getEnableHomeHero();
    s.heroCarouselAlgorithm = m_store.getHeroCarouselAlgorithm();
    s.hidePlayedInLatest = m_store.getHidePlayedInLatest();
    m_state = s;
    emit changed();
}

// Only SettingsWriteError is caught; another exception from the write reaches the setter's caller
// and the publish after it does not run.
void DisplaySettingsNotifier::store(const std::function<void(DisplaySettingsStore &)> &write) {
    try {
        write(m_store);
    } catch (const SettingsWriteError &e) {
        // The choice applies for this run; the user learns it will not last.
        EmbyToast::instance().showError(e.message());
    }
}

void DisplaySettingsNotifier::publish(const std::function<void(DisplaySettingsState &)> &change) {
    // Before the first load the change is applied to the record defaults, not to the stored
    // values, and the record counts as loaded from then on.
    DisplaySettingsState s = m_state.value_or(DisplaySettingsState{});
    change(s);
    m_state = s;
    emit changed();
}

void DisplaySettingsNotifier::setShowLogoAsTitle(bool v) {
    store([v](DisplaySettingsStore &st) { st.setShowLogoAsTitle(v); });
    publish([v](DisplaySettingsState &s) { s.showLogoAsTitle = v; });
}

void DisplaySettingsNotifier::setShowPoster(bool v) {
    store([v](DisplaySettingsStore &st) { st.setShowPoster(v); });
    publish([v](DisplaySettingsState &s) { s.showPoster = v; });
}

void DisplaySettingsNotifier::setEnableBackdrops(bool v) {
    store([v](DisplaySettingsStore &st) { st.setEnableBackdrops(v); });
    publish([v](DisplaySettingsState &s) { s.enableBackdrops = v; });
}

void DisplaySettingsNotifier::setEnableHomeHero(bool v) {
    store([v](DisplaySettingsStore &st) { st.setEnableHomeHero(v); });
    publish([v](DisplaySettingsState &s) { s.enableHomeHero = v; });
}

void DisplaySettingsNotifier::setHeroCarouselAlgorithm(const QString &v) {
    store([v](DisplaySettingsStore &st) { st.setHeroCarouselAlgorithm(v); });
    publish([v](DisplaySettingsState &s) { s.heroCarouselAlgorithm = v; });
}

// Gives the property a plain setter by dropping the task. A QCoro task starts at once and runs on
// without its handle, so the server push still happens.
void DisplaySettingsNotifier::setHidePlayedInLatestFromQml(bool v) { setHidePlayedInLatest(v); }

QCoro::Task<> DisplaySettingsNotifier::setHidePlayedInLatest(bool v) {
    // Both local steps come before the first co_await, so the interface reacts at once and a
    // server failure leaves the local choice standing.
    store([v](DisplaySettingsStore &st) { st.setHidePlayedInLatest(v); });
    publish([v](DisplaySettingsState &s) { s.hidePlayedInLatest = v; });
    try {
        if (!m_api)
            throw std::runtime_error("no server client");
        // The whole configuration is fetched and one member changed, so the user's other server
        // settings go back as they came.
        Json config = co_await m_api->getUserConfiguration();
        config["HidePlayedInLatest"] = v;
        co_await m_api->updateUserConfiguration(config);
        // Reached only when neither server call threw; the latest items depend on the server's
        // value, so dropping them earlier could bring back the old selection.
        if (m_invalidateLatestItems)
            m_invalidateLatestItems();
    } catch (const std::exception &e) {
        AppLogger::general().error(QString::fromUtf8("Failed to sync hidePlayedInLatest to server: ") +
                                   QString::fromUtf8(e.what()));
    }
}

QCoro::Task<> DisplaySettingsNotifier::loadHidePlayedInLatestFromServer() {
    try {
        if (!m_api)
            throw std::runtime_error("no server client");
        const Json config = co_await m_api->getUserConfiguration();
        // Used when the configuration has no such member. A member of the wrong type throws
        // instead, before publish, and leaves the record and the store as they were.
        bool value = false;
        if (const Json *v = json::present(config, "HidePlayedInLatest")) {
            if (!v->is_boolean())
                throw JsonTypeError("HidePlayedInLatest is not a bool");
            value = v->get<bool>();
        }
        // The server's choice, not the user's: a copy that cannot be kept
        // locally is only logged (the next sign-in fetches it again).
        publish([value](DisplaySettingsState &s) { s.hidePlayedInLatest = value; });
        // Goes to m_store directly, not through store(), which would show a toast. Coming after
        // publish, a failed write still leaves the server's value in the record.
        m_store.setHidePlayedInLatest(value);
    } catch (const std::exception &e) {
        AppLogger::general().error(QString::fromUtf8("Failed to load hidePlayedInLatest from server: ") +
                                   QString::fromUtf8(e.what()));
    }
}

} // namespace noxa
