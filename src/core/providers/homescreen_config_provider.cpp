/*
 * Keeps the signed-in user's home screen layout: the section in each slot, the library order and
 * the excluded libraries. A load reads the display preferences and the user configuration into one
 * state. An edit changes that state at once and queues a write, and the queue is drained one write
 * at a time. A generation number drops the replies of an overtaken load, and each queued write
 * carries the user it was made for. A failed write is logged, and the local state keeps the edit.
 */
#include "core/providers/homescreen_config_provider.h"

#include "core/api/emby_api.h"
#include "core/logging/app_logger.h"
#include "core/utils/failure_message.h"

namespace noxa {

namespace {

QStringList textList(const Json &config, std::string_view key) {
    QStringList out;
    // A missing key, or a value that is not an array, gives an empty list.
    const Json *v = json::member(config, key);
    if (v && v->is_array())
        for (const Json &e : *v)
            out << json::textForm(e);
    return out;
}


QCoro::Task<> syncSection(QPointer<EmbyApi> api, int index, QString key) {
    try {
        if (!api || !api->userId)
            throw EmbyException(QStringLiteral("User not authenticated"));
        // Copied before the awaits, so reading and writing name the same user even if the api's
        // user changes in between.
        const QString userId = *api->userId;
        // The whole object is read, one entry changed and the object sent back, so its other
        // settings survive. Two such writes at once could start from the same old copy, and the
        // later would undo the earlier; the queue in drain() prevents that.
        Json prefs = co_await api->getDisplayPreferences(userId);
        if (!prefs.is_object())
            prefs = Json::object();
        Json custom = Json::object();
        if (const Json *c = json::member(prefs, "CustomPrefs"); c && c->is_object())
            custom = *c;
        custom["homesection" + std::to_string(index)] = key.toStdString();
        prefs["CustomPrefs"] = std::move(custom);
        if (!api)
            co_return;
        co_await api->updateDisplayPreferences(std::move(prefs), userId);
    } catch (...) {
        AppLogger::general().error(QStringLiteral("Failed to sync homesection%1 to server: ").arg(index) +
                                   failureMessage(std::current_exception()));
    }
}

QCoro::Task<> syncOrder(QPointer<EmbyApi> api, QStringList ids, std::function<void()> invalidateLibraries) {
    try {
        if (!api || !api->userId)
            throw EmbyException(QStringLiteral("User not authenticated"));
        Json config = co_await api->getUserConfiguration();
        if (!config.is_object())
            config = Json::object();
        Json list = Json::array();
        for (const QString &id : ids)
            list.push_back(id.toStdString());
        config["OrderedViews"] = std::move(list);
        if (!api)
            co_return;
        co_await api->updateUserConfiguration(std::move(config));
    } catch (...) {
        AppLogger::general().error(QStringLiteral("Failed to sync OrderedViews to server: ") +
                                   failureMessage(std::current_exception()));
        co_return;
    }
    // Reached only when the update ended without an error; a failed write does not invalidate the
    // libraries.
    if (invalidateLibraries)
        invalidateLibraries();
}

} // namespace

QStringList HomescreenConfigState::defaultSections() {
    return {QStringLiteral("smalllibrarytiles"), QStringLiteral("resume"), QStringLiteral("resumeaudio"),
            QStringLiteral("livetv"),            QStringLiteral("none"),   QStringLiteral("latestmedia"),
            QStringLiteral("none")};
}

HomescreenConfigState HomescreenConfigState::defaults() { return {defaultSections(), {}, {}, {}}; }

// Puts the libraries named in ids first, in that order, and the rest behind them in their own
// order. Libraries A, B, C with ids C, X, A give C, A, B: the unknown X is skipped.
QList<MediaLibrary> sortLibraries(const QList<MediaLibrary> &libraries, const QStringList &ids) {
    if (ids.isEmpty())
        return libraries;
    // Insertion order with later duplicates replacing the value in place.
    QStringList order;
    QHash<QString, MediaLibrary> byId;
    for (const MediaLibrary &lib : libraries) {
        if (!byId.contains(lib.id))
            order << lib.id;
        byId.insert(lib.id, lib);
    }
    QList<MediaLibrary> out;
    for (const QString &id : ids) {
        auto it = byId.find(id);
        if (it == byId.end())
            continue;
        out << *it;
        // Taken out once placed, so an id listed twice adds its library once and the loop below
        // adds just the remaining ones.
        byId.erase(it);
    }
    for (const QString &id : order)
        if (byId.contains(id))
            out << byId.value(id);
    return out;
}

HomescreenConfigNotifier::HomescreenConfigNotifier(EmbyApi *api, std::function<void()> invalidateLibraries,
                                                   QObject *parent)
    : QObject(parent), m_api(api), m_invalidateLibraries(std::move(invalidateLibraries)) {}

void HomescreenConfigNotifier::publish(std::optional<HomescreenConfigState> state) {
    const bool wasLoading = std::exchange(m_loading, false);
    // The end of a load is announced even when the state is equal, because the loading flag has
    // changed and the error text may have.
    if (state == m_state && !wasLoading)
        return;
    m_state = std::move(state);
    emit changed();
}

void HomescreenConfigNotifier::ensureLoaded() {
    if (m_requested)
        return;
    m_requested = true;
    reload();
}

void HomescreenConfigNotifier::userChanged() {
    const QString now = m_api && m_api->userId ? *m_api->userId : QString();
    // For an unchanged user there is nothing to do if the state is there or nobody has asked for
    // one yet.
    if (now == m_loadedFor && (m_state || !m_requested))
        return;
    // Writes still waiting were meant for the previous user.
    m_writes.clear();
    // The previous user's layout must not stay visible while the next one loads.
    if (now != m_loadedFor)
        publish(std::nullopt);
    if (m_requested)
        reload();
}

QCoro::Task<> HomescreenConfigNotifier::reload() {
    // A load still running now holds an older number, so its result is dropped when it arrives.
    const quint64 gen = ++m_generation;
    m_loadedFor = m_api && m_api->userId ? *m_api->userId : QString();
    m_loading = true;
    m_error.clear();
    emit changed();
    co_await loadFromServer(gen);
}

QCoro::Task<> HomescreenConfigNotifier::loadFromServer(quint64 gen) {
    QPointer<HomescreenConfigNotifier> self(this);
    QPointer<EmbyApi> api = m_api;
    if (!api || !api->userId) {
        // Having no user is not treated as a failure: the defaults are published and the error
        // text stays empty.
        publish(HomescreenConfigState::defaults());
        co_return;
    }
    HomescreenConfigState state = HomescreenConfigState::defaults();
    try {
        // Both requests go out before either is awaited.
        auto prefsTask = api->getDisplayPreferences(*api->userId);
        auto configTask = api->getUserConfiguration();
        const Json prefs = co_await std::move(prefsTask);
        const Json config = co_await std::move(configTask);
        const Json *custom = json::member(prefs, "CustomPrefs");
        for (int i = 0; i < HomescreenConfigState::kSlotCount; ++i) {
            // A slot without an entry keeps its default: if homesection1 is the only entry, slot 0
            // stays smalllibrarytiles.
            const Json *entry = custom && custom->is_object() ? json::present(*custom, "homesection" + std::to_string(i))
                                                              : nullptr;
            if (entry)
                state.sections[i] = json::textForm(*entry);
        }
        state.orderedViews = textList(config, "OrderedViews");
        state.latestItemsExcludes = textList(config, "LatestItemsExcludes");
        state.myMediaExcludes = textList(config, "MyMediaExcludes");
    } catch (...) {
        const QString error = failureMessage(std::current_exception());
        // A late failure must not put defaults and an error over the state of a newer load.
        if (!self || gen != self->m_generation)
            co_return;
        AppLogger::general().error(QStringLiteral("Failed to load homescreen config from server: ") + error);
        self->m_error = error;
        self->publish(HomescreenConfigState::defaults());
        co_return;
    }
    if (!self || gen != self->m_generation)
        co_return;
    self->publish(std::move(state));
}

void HomescreenConfigNotifier::setSection(int index, const QString &key) {
    // Defaults that stand in for a configuration that failed to load are
    // never written over the user's real one.
    if (!m_state || !m_error.isEmpty() || index < 0 || index >= HomescreenConfigState::kSlotCount)
        return;
    // The edit is made on a copy, because publish() compares the new state with the old one to
    // decide whether to emit.
    HomescreenConfigState next = *m_state;
    next.sections[index] = key;
    publish(std::move(next));
    QPointer<EmbyApi> api = m_api;
    enqueue([api, index, key] { return syncSection(api, index, key); });
}

void HomescreenConfigNotifier::reorderViews(const QStringList &ids) {
    if (!m_state || !m_error.isEmpty())
        return;
    HomescreenConfigState next = *m_state;
    next.orderedViews = ids;
    publish(std::move(next));
    QPointer<EmbyApi> api = m_api;
    auto invalidate = m_invalidateLibraries;
    enqueue([api, ids, invalidate] { return syncOrder(api, ids, invalidate); });
}

void HomescreenConfigNotifier::enqueue(std::function<QCoro::Task<>()> run) {
    // The user is noted now, as the write may wait behind others while the sign-in changes.
    m_writes.push_back({m_api && m_api->userId ? *m_api->userId : QString(), std::move(run)});
    // A running drain() picks up the new write by itself; a second one would let two writes
    // overlap.
    if (!m_writing)
        drain();
}

QCoro::Task<> HomescreenConfigNotifier::drain() {
    QPointer<HomescreenConfigNotifier> self(this);
    m_writing = true;
    while (self && !self->m_writes.empty()) {
        // Moved out of the queue before the await, since userChanged() can clear the queue and
        // enqueue() can add to it meanwhile.
        Write write = std::move(self->m_writes.front());
        self->m_writes.pop_front();
        const QString current = self->m_api && self->m_api->userId ? *self->m_api->userId : QString();
        // A write made for another user is dropped, or it would change the layout of whoever is
        // signed in now.
        if (write.userId != current)
            continue;
        co_await write.run();
    }
    // The notifier may have been destroyed during the last write; then there is no flag to reset
    // and nobody to tell.
    if (self) {
        self->m_writing = false;
        emit self->writesDone();
    }
}

} // namespace noxa
