/*
 * Backs the metadata dialogs: who may edit, editing fields, requesting a metadata refresh, and
 * identifying an item from remote search results. Each controller gets its server client from the
 * scope through the base class, runs one coroutine per request and reports state by signals, with
 * toasts for the outcome of save, refresh and apply. After a request returns, a coroutine first
 * checks through a QPointer that its object still exists. Loads, searches and permission checks
 * carry a generation number so that only the newest answer counts, while save, refresh and apply
 * refuse to start a second run. Editing needs a finished load before save, and identifying goes
 * from search to select to apply.
 */
#include "features/metadata/metadata_controllers.h"

#include "core/api/emby_api.h"
#include "core/logging/app_logger.h"
#include "shared/scope/app_scope.h"
#include "modules/server/providers/user_provider.h"
#include "core/services/emby_toast.h"
#include "core/utils/failure_message.h"

#include <QJSEngine>

namespace noxa {

namespace {

// Turns a missing client into an exception. The tasks call it inside their try blocks, so having
// no client takes the same path as a failed request.
EmbyApi &requireApi(EmbyApi *api) {
    if (!api)
        throw EmbyException(QStringLiteral("User not authenticated"));
    return *api;
}

} // namespace

// ---- MetadataAccess ----

MetadataAccess::MetadataAccess(AppScope *scope, QObject *parent) : QObject(parent), m_scope(scope) {
    if (scope && scope->user()) {
        // Both signals rerun the check, so signing in or out, or another change of user state,
        // updates the permission without the views asking.
        connect(scope->user(), &UserNotifier::isLoggedInChanged, this, &MetadataAccess::refresh);
        connect(scope->user(), &UserNotifier::stateChanged, this, &MetadataAccess::refresh);
    }
    refresh();
}

// Keeps one instance per scope: the first call creates it as a child of the scope, which then owns
// and deletes it, and later calls find that child again. The search covers direct children only,
// so an instance belonging to an object further down is not picked up.
MetadataAccess *MetadataAccess::forScope(AppScope *scope) {
    if (!scope)
        return nullptr;
    if (auto *existing = scope->findChild<MetadataAccess *>(QString(), Qt::FindDirectChildrenOnly))
        return existing;
    return new MetadataAccess(scope, scope);
}

MetadataAccess *MetadataAccess::create(QQmlEngine *, QJSEngine *) {
    MetadataAccess *access = forScope(AppScope::current());
    if (!access) {
        // Without a root scope nobody is signed in: nothing may be edited.
        static MetadataAccess *nobody = new MetadataAccess(nullptr);
        access = nobody;
    }
    // An object handed out by a QML singleton factory may otherwise be deleted by the engine, yet
    // this one belongs to its scope or is the shared static fallback.
    QJSEngine::setObjectOwnership(access, QJSEngine::CppOwnership);
    return access;
}

void MetadataAccess::setCanEdit(bool value) {
    if (value == m_canEdit)
        return;
    m_canEdit = value;
    emit canEditChanged();
}

void MetadataAccess::refresh() { check(); }

// Decides the edit permission. Without a client, a user id or a signed-in user it is withdrawn at
// once; otherwise the server is asked. A failed request leaves `admin` false, so an error also
// ends in no permission.
QCoro::Task<> MetadataAccess::check() {
    // Counted before the early exit, so signing out also invalidates a running check. If check 1
    // is waiting and a sign-out starts check 2, the late answer of check 1 finds 1 != 2 and cannot
    // grant the permission again.
    const quint64 generation = ++m_generation;
    QPointer<MetadataAccess> self(this);
    EmbyApi *client = m_scope ? m_scope->embyApi() : nullptr;
    if (!client || !client->userId || !m_scope->user() || !m_scope->user()->isLoggedIn()) {
        setCanEdit(false);
        co_return;
    }
    bool admin = false;
    try {
        admin = co_await client->isAdministrator();
    } catch (const std::exception &e) {
        if (self)
            AppLogger::ui().warning(QStringLiteral("Administrator check failed"), failureMessage(e));
    }
    if (self && generation == m_generation)
        setCanEdit(admin);
}

// ---- base ----

MetadataControllerBase::MetadataControllerBase(AppScope *scope, QObject *parent) : QObject(parent), m_scope(scope) {}

EmbyApi *MetadataControllerBase::api() const { return m_scope ? m_scope->embyApi() : nullptr; }

// ---- edit ----

MetadataEditController::MetadataEditController(QObject *parent)
    : MetadataEditController(AppScope::current(), parent) {}

MetadataEditController::MetadataEditController(AppScope *scope, QObject *parent)
    : MetadataControllerBase(scope, parent) {}

// Only stores the id and signals; the fields of the new item arrive once load() is called.
void MetadataEditController::setItemId(const QString &id) {
    if (id == m_itemId)
        return;
    m_itemId = id;
    emit itemIdChanged();
}

bool MetadataEditController::isYearAcceptable(const QString &text) { return metadata::parseYear(text).ok; }

void MetadataEditController::load() { loadTask(); }

// Reads the item and keeps its fields as the baseline that saveTask() compares against. The
// failure text is stored for the view rather than shown as a toast.
QCoro::Task<> MetadataEditController::loadTask() {
    if (m_itemId.isEmpty())
        co_return;
    QPointer<MetadataEditController> self(this);
    const quint64 generation = ++m_loadGeneration;
    m_loading = true;
    m_loadError.clear();
    emit stateChanged();
    try {
        const Json item = co_await requireApi(api()).getItemJson(m_itemId);
        // An outdated load leaves without touching `m_loading`, because the newer load has set it
        // and will clear it. With loads 1 and 2 running, the end of load 1 must not make the
        // dialog look ready.
        if (!self || generation != m_loadGeneration)
            co_return;
        m_initial = metadata::EditFields::fromItemJson(item);
        m_loaded = true;
        // Sent while `m_loading` is still true; the state change that ends loading follows below.
        emit fieldsLoaded();
    } catch (const std::exception &e) {
        if (!self || generation != m_loadGeneration)
            co_return;
        m_loadError = failureMessage(e);
    }
    m_loading = false;
    emit stateChanged();
}

// False means nothing was started: a save is running, no item has been loaded, or the year does
// not parse. True means the input was handed to saveTask(), which sends nothing if there is no
// change set.
bool MetadataEditController::save(const QString &name, const QString &originalTitle, const QString &year,
                                  const QString &tagline, const QString &overview) {
    if (m_saving || !m_loaded || !metadata::parseYear(year).ok)
        return false;
    saveTask(metadata::EditFields{name, originalTitle, year, tagline, overview});
    return true;
}

// Takes the fields by value, since the coroutine outlives the call that started it. `changes` and
// `id` live in the coroutine for the same reason and stay valid while the request waits.
QCoro::Task<> MetadataEditController::saveTask(metadata::EditFields edited) {
    const std::optional<Json> changes = metadata::buildChangeSet(m_initial, edited);
    if (!changes || m_saving)
        co_return;
    QPointer<MetadataEditController> self(this);
    const QString id = m_itemId;
    m_saving = true;
    emit stateChanged();
    try {
        co_await requireApi(api()).updateItemMetadata(id, *changes);
    } catch (const std::exception &e) {
        if (!self)
            co_return;
        m_saving = false;
        emit stateChanged();
        EmbyToast::instance().showError(tr("Save failed: ") + failureMessage(e));
        co_return;
    }
    if (!self)
        co_return;
    // Cleared before `saved` goes out, so a handler sees the controller idle. Nothing after that
    // signal reads a member, which lets a handler close the dialog and destroy the controller.
    m_saving = false;
    emit stateChanged();
    emit saved();
    EmbyToast::instance().showSuccess(tr("Metadata saved"));
}

// ---- refresh ----

MetadataRefreshController::MetadataRefreshController(QObject *parent)
    : MetadataRefreshController(AppScope::current(), parent) {}

MetadataRefreshController::MetadataRefreshController(AppScope *scope, QObject *parent)
    : MetadataControllerBase(scope, parent) {}

// Accepts only "all" and "missing"; another text leaves the mode as it was, without a signal.
void MetadataRefreshController::setMode(const QString &mode) {
    if (mode == m_mode || (mode != QLatin1String("all") && mode != QLatin1String("missing")))
        return;
    m_mode = mode;
    emit changed();
}

void MetadataRefreshController::refresh() { refreshTask(); }

QCoro::Task<> MetadataRefreshController::refreshTask() {
    if (m_refreshing)
        co_return;
    QPointer<MetadataRefreshController> self(this);
    m_refreshing = true;
    emit changed();
    try {
        // The mode becomes a flag here, true for "all" and false for "missing". It is read when
        // the request starts, so a later change of mode affects only the next refresh.
        co_await requireApi(api()).refreshMetadata(m_itemId, m_mode == QLatin1String("all"), m_replaceImages);
    } catch (const std::exception &e) {
        if (!self)
            co_return;
        m_refreshing = false;
        emit changed();
        EmbyToast::instance().showError(tr("Refresh failed: ") + failureMessage(e));
        co_return;
    }
    if (!self)
        co_return;
    m_refreshing = false;
    emit changed();
    emit submitted();
    EmbyToast::instance().showSuccess(tr("Metadata refresh submitted"));
}

// ---- identify ----

int IdentifyResultsModel::rowCount(const QModelIndex &parent) const {
    // A flat list: rows exist only under the invalid root index, and an item has no children.
    return parent.isValid() ? 0 : int(m_results.size());
}

QVariant IdentifyResultsModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || index.row() >= m_results.size())
        return {};
    const RemoteSearchResult &r = m_results.at(index.row());
    switch (role) {
    case ResultIdRole:
        return r.id;
    case NameRole:
        return r.name;
    case YearTextRole:
        return r.year ? QString::number(*r.year) : QString();
    case ImageUrlRole:
        return r.imageUrl.value_or(QString());
    case OverviewRole:
        return r.overview.value_or(QString());
    case DetailLinesRole: {
        // Collects the optional texts in a fixed order and drops missing or empty ones, so the
        // view gets no blank lines. With only an album artist set, the list has one entry.
        QStringList lines;
        for (const auto &line : {r.disambiguationComment, r.gameSystem, r.albumArtist})
            if (line && !line->isEmpty())
                lines << *line;
        return lines;
    }
    case RatingTextRole:
        return r.communityRating ? metadata::ratingText(*r.communityRating) : QString();
    case ProviderRole:
        return r.searchProviderName.value_or(QString());
    case SelectedRole:
        // The check for an empty selection keeps results with an empty id from appearing selected
        // when nothing is.
        return !m_selectedId.isEmpty() && r.id == m_selectedId;
    }
    return {};
}

QHash<int, QByteArray> IdentifyResultsModel::roleNames() const {
    return {{ResultIdRole, "resultId"},     {NameRole, "name"},           {YearTextRole, "yearText"},
            {ImageUrlRole, "imageUrl"},     {OverviewRole, "overview"},   {DetailLinesRole, "detailLines"},
            {RatingTextRole, "ratingText"}, {ProviderRole, "provider"},   {SelectedRole, "isSelected"}};
}

void IdentifyResultsModel::setResults(QList<RemoteSearchResult> results) {
    beginResetModel();
    m_results = std::move(results);
    // The selection belongs to the old list. Clearing it inside the reset means the views read the
    // rows and `isSelected` afresh together.
    m_selectedId.clear();
    endResetModel();
    emit countChanged();
}

void IdentifyResultsModel::setSelectedId(const QString &id) {
    if (id == m_selectedId)
        return;
    m_selectedId = id;
    // The old and the new selection may be on different rows, so the whole range is announced,
    // limited to the one role that changed. Five results give rows 0 to 4; an empty list has no
    // valid range and is skipped.
    if (!m_results.isEmpty())
        emit dataChanged(index(0), index(int(m_results.size()) - 1), {SelectedRole});
}

MetadataIdentifyController::MetadataIdentifyController(QObject *parent)
    : MetadataIdentifyController(AppScope::current(), parent) {}

MetadataIdentifyController::MetadataIdentifyController(AppScope *scope, QObject *parent)
    : MetadataControllerBase(scope, parent), m_results(this) {}

void MetadataIdentifyController::search(const QString &name, const QString &year) {
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        return;
    // A year that is not a whole number searches without one.
    searchTask(trimmed, metadata::parseYear(year).year);
}

// Empties the list, and with it the selection, before asking, so results of the previous search
// cannot be applied meanwhile. A failure ends with an empty list and the error text.
QCoro::Task<> MetadataIdentifyController::searchTask(QString name, std::optional<int> year) {
    QPointer<MetadataIdentifyController> self(this);
    const quint64 generation = ++m_generation;
    m_searching = true;
    m_error.clear();
    m_results.setResults({});
    emit stateChanged();
    QList<RemoteSearchResult> found;
    QString error;
    try {
        found = co_await requireApi(api()).searchRemoteMetadata(m_itemId, name, year);
    } catch (const std::exception &e) {
        error = tr("Search failed: ") + failureMessage(e);
    }
    // A second search started during the first raises the generation from 1 to 2; the first then
    // drops its results and error and leaves the searching flag to the second.
    if (!self || generation != m_generation)
        co_return;
    m_results.setResults(std::move(found));
    m_error = error;
    m_searching = false;
    emit stateChanged();
}

// Ignores rows outside the list. The selection is kept as the result's id rather than its row, and
// applyTask() looks the result up by that id.
void MetadataIdentifyController::select(int row) {
    if (row < 0 || row >= m_results.rowCount())
        return;
    m_results.setSelectedId(m_results.results().at(row).id);
    emit stateChanged();
}

void MetadataIdentifyController::apply() { applyTask(); }

QCoro::Task<> MetadataIdentifyController::applyTask() {
    if (m_applying || m_results.selectedId().isEmpty())
        co_return;
    // A copy rather than a pointer into the model: a new search during the request replaces the
    // model's list, while the request still needs the chosen result.
    std::optional<RemoteSearchResult> chosen;
    for (const auto &r : m_results.results())
        if (r.id == m_results.selectedId())
            chosen = r;
    if (!chosen)
        co_return;
    QPointer<MetadataIdentifyController> self(this);
    m_applying = true;
    emit stateChanged();
    try {
        co_await requireApi(api()).applyIdentification(m_itemId, *chosen);
    } catch (const std::exception &e) {
        if (!self)
            co_return;
        m_applying = false;
        emit stateChanged();
        EmbyToast::instance().showError(tr("Apply failed: ") + failureMessage(e));
        co_return;
    }
    if (!self)
        co_return;
    m_applying = false;
    emit stateChanged();
    emit applied();
    EmbyToast::instance().showSuccess(tr("Identification applied"));
}

} // namespace noxa
