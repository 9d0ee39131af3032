/*
 * Feeds QML the library list, avatar address, server names and item actions, and turns scope
 * signals into property changes. The library model either copies a shared session list through
 * follow() or fetches its own through reload(); the ShellServices constructor picks one and wires
 * the sign-in and invalidation signals to match. Network actions are coroutines that outlive the
 * call that starts them, so they hold QPointers and copied strings and check again after a wait. A
 * failure ends in a log line, a toast or the model's error text instead of reaching QML as an
 * exception.
 */
#include "shared/widgets/shell_services.h"

#include "core/api/emby_api.h"
#include "core/services/external_player_launcher.h"
#include "core/settings/external_player.h"
#include "core/api/emby_exception.h"
#include "core/logging/app_logger.h"
#include "core/providers/add_server_mode_provider.h"
#include "shared/scope/app_scope.h"
#include "shared/scope/session_libraries.h"
#include "core/providers/async_list_model.h"
#include "core/services/emby_toast.h"
#include "core/utils/clock.h"
#include "modules/server/providers/server_providers.h"
#include "modules/server/providers/user_provider.h"
#include "shared/widgets/shell_logic.h"
#include "core/utils/failure_message.h"

#include <QJSEngine>
#include <QQuickItem>
#include <QQmlEngine>

namespace noxa {
namespace {

// Runs `onDone` from QML. A callback whose engine has gone is skipped.
std::function<void()> jsCallback(const QJSValue &fn) {
    // An omitted `onDone` arrives as undefined, which is not callable, and becomes an empty
    // function; runFlag() tests for that before it calls.
    if (!fn.isCallable())
        return {};
    return [fn]() mutable {
        // An exception thrown in the script comes back as an error value, not as a C++ exception,
        // so the catch in runFlag() would not see it and it has to be logged here.
        const QJSValue result = fn.call();
        if (result.isError())
            AppLogger::ui().warning(QStringLiteral("Callback failed"), result.toString());
    };
}

// Serves both flags: `favorite` picks the request and the log text, `value` is the state to set.
// Being a free function with parameters taken by value, it does not need ShellServices to live
// until the answer comes. `onDone` stands after the co_await, so a throwing request jumps over it;
// an api that is already gone ends it without a log line.
QCoro::Task<> runFlag(QPointer<EmbyApi> api, QString itemId, bool value, bool favorite, std::function<void()> onDone) {
    try {
        if (!api)
            co_return;
        if (favorite)
            co_await api->toggleFavorite(itemId, value);
        else
            co_await api->markPlayed(itemId, value);
        if (onDone)
            onDone();
    } catch (const std::exception &e) {
        AppLogger::ui().warning(favorite ? QStringLiteral("收藏操作失败") : QStringLiteral("标记已看操作失败"),
                                failureMessage(e));
    }
}

} // namespace

// Leaves m_source null, which is what makes reload() send its own request and follow() return at
// once.
LibraryViewsModel::LibraryViewsModel(EmbyApi *api, QObject *parent) : QAbstractListModel(parent), m_api(api) {}

LibraryViewsModel::LibraryViewsModel(EmbyApi *api, LibraryListModel *source, QObject *parent)
    : QAbstractListModel(parent), m_api(api), m_source(source) {
    connect(source, &AsyncListModel::loadingChanged, this, &LibraryViewsModel::follow);
    connect(source, &AsyncListModel::errorChanged, this, &LibraryViewsModel::follow);
    connect(source, &AsyncListModel::hasValueChanged, this, &LibraryViewsModel::follow);
    connect(source, &QAbstractItemModel::modelReset, this, &LibraryViewsModel::follow);
    connect(source, &AsyncListModel::loaded, this, &LibraryViewsModel::follow);
    // The source may have loaded before the connections above were made, and would then send no
    // signal for what it already holds, so its present state is copied once here.
    follow();
}

// Copies the source's rows, error and loading state, and signals just what differs. One load of
// the source can fire several of the connected signals, so repeated calls with the same state have
// to stay silent. Loading is passed on last: a listener to loadingChanged finds the rows and error
// already up to date.
void LibraryViewsModel::follow() {
    // The source is held by a QPointer; once it is gone the model keeps the last rows it copied.
    if (!m_source)
        return;
    QList<Row> rows;
    for (const MediaLibrary &lib : m_source->libraries())
        rows.append({lib.id, lib.name, lib.collectionType.value_or(QString()),
                     lib.primaryImageTag.value_or(lib.imageTag.value_or(QString()))});
    // The sizes are compared first because this form of std::equal reads as many elements from
    // m_rows as `rows` has: with 3 new rows against 2 old ones it would run past the end. Equal
    // lists skip the reset, which would make attached views rebuild their delegates and lose their
    // position.
    const bool same = rows.size() == m_rows.size()
                      && std::equal(rows.begin(), rows.end(), m_rows.begin(), [](const Row &a, const Row &b) {
                             return a.id == b.id && a.name == b.name && a.collectionType == b.collectionType
                                    && a.imageTag == b.imageTag;
                         });
    if (!same) {
        beginResetModel();
        m_rows = rows;
        endResetModel();
        emit countChanged();
    }
    if (m_error != m_source->error()) {
        m_error = m_source->error();
        emit errorChanged();
    }
    if (m_loading != m_source->loading()) {
        m_loading = m_source->loading();
        emit loadingChanged();
    }
}

// The list is flat, so a valid parent has no children. The `count` property reads this through the
// default, invalid parent.
int LibraryViewsModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_rows.size()); }

QVariant LibraryViewsModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const Row &row = m_rows.at(index.row());
    switch (role) {
    case IdRole: return row.id;
    case NameRole: return row.name;
    case CollectionTypeRole: return row.collectionType;
    case IconRole: return ShellLogic::libraryIcon(row.collectionType);
    // A library without an image tag gives an empty address, so no picture is requested for it.
    case ImageUrlRole:
        return row.imageTag.isEmpty() ? QString() : m_api->getOptimizedImageUrl(row.id, row.imageTag);
    default: return {};
    }
}

// These names are what QML delegates bind to. They differ from the keys of get(), where the same
// id is called "id" and not "libraryId".
QHash<int, QByteArray> LibraryViewsModel::roleNames() const {
    return {{IdRole, "libraryId"},
            {NameRole, "name"},
            {CollectionTypeRole, "collectionType"},
            {IconRole, "libraryIcon"},
            {ImageUrlRole, "imageUrl"}};
}

QVariantMap LibraryViewsModel::get(int row) const {
    // The row comes from QML and may be stale after a reset; one outside the list gives an empty
    // map.
    if (row < 0 || row >= m_rows.size())
        return {};
    const Row &r = m_rows.at(row);
    return {{QStringLiteral("id"), r.id},
            {QStringLiteral("name"), r.name},
            {QStringLiteral("collectionType"), r.collectionType}};
}

void LibraryViewsModel::clear() {
    // Makes the answer of a request still under way stale, so it cannot fill the list again after
    // it was cleared.
    ++m_generation;
    if (!m_rows.isEmpty()) {
        beginResetModel();
        m_rows.clear();
        endResetModel();
        emit countChanged();
    }
    if (m_loading) {
        m_loading = false;
        emit loadingChanged();
    }
    if (!m_error.isEmpty()) {
        m_error.clear();
        emit errorChanged();
    }
}

void LibraryViewsModel::reload() {
    // With a source the request is the source's business; its signals bring the result back
    // through follow().
    if (m_source) {
        m_source->reload();
        return;
    }
    // Numbers the requests so that the latest wins. Two quick calls get, say, 1 and 2; when the
    // answer to 1 arrives it finds m_generation at 2 and is dropped, whichever of the two comes
    // back first.
    const int generation = ++m_generation;
    // Without a user id and a token there is nobody to list libraries for, so the old rows go at
    // once, as after a sign-out.
    if (!m_api || !m_api->userId || m_api->accessToken.value_or(QString()).isEmpty()) {
        clear();
        return;
    }
    if (!m_loading) {
        m_loading = true;
        emit loadingChanged();
    }
    // The lambda captures nothing and gets everything as parameters: the closure object dies at
    // the end of this statement, while parameters are copied into the coroutine's frame and
    // survive the wait.
    [](QPointer<LibraryViewsModel> self, QPointer<EmbyApi> api, int generation) -> QCoro::Task<> {
        QList<Row> rows;
        QString failure;
        try {
            const QList<MediaLibrary> libraries = co_await api->getUserViews();
            for (const MediaLibrary &lib : libraries)
                rows.append({lib.id, lib.name, lib.collectionType.value_or(QString()),
                             lib.primaryImageTag.value_or(lib.imageTag.value_or(QString()))});
        } catch (const std::exception &e) {
            failure = failureMessage(e);
        }
        // A stale answer leaves without touching the loading flag, because that flag now belongs
        // to the newer request or was reset by clear(). `self` is tested first, as the model may
        // have been destroyed during the wait.
        if (!self || generation != self->m_generation)
            co_return;
        self->beginResetModel();
        // A failed request empties the list, so old libraries do not stand beside the error text.
        self->m_rows = failure.isEmpty() ? rows : QList<Row>{};
        self->endResetModel();
        emit self->countChanged();
        if (self->m_error != failure) {
            self->m_error = failure;
            emit self->errorChanged();
        }
        self->m_loading = false;
        emit self->loadingChanged();
    }(this, m_api, generation);
}

// The model takes m_api and the stamp is set last, which relies on the members being declared in
// this order in the class.
ShellServices::ShellServices(AppScope *scope, QObject *parent)
    : QObject(parent), m_scope(scope), m_api(scope->embyApi()),
      // The drawer shows the session's library list, which follows the
      // sign-in and the server's events itself: one request for both.
      m_libraries(scope->sessionLibraries() ? new LibraryViewsModel(m_api, scope->sessionLibraries()->list(), this)
                                            : new LibraryViewsModel(m_api, this)),
      m_avatarStamp(scope->clock()->nowMs()) {
    // True when the model fetches for itself. Just then must this object trigger the reloads; with
    // a session list the same triggers would ask the server a second time.
    const bool ownList = !scope->sessionLibraries();
    connect(scope->user(), &UserNotifier::stateChanged, this, [this, ownList] {
        emit userImageUrlChanged();
        if (ownList)
            m_libraries->reload();
    });
    connect(scope->user(), &UserNotifier::isLoggedInChanged, this, &ShellServices::userImageUrlChanged);
    if (ownList)
        connect(scope, &AppScope::librariesInvalidated, m_libraries, &LibraryViewsModel::reload);
    connect(scope->activeServer(), &ActiveServerNotifier::activeServerChanged, this, &ShellServices::serverChanged);
    connect(scope->server(), &ServerNotifier::stateChanged, this, &ShellServices::serverChanged);
    // A sign-in that was complete before the connections above were made sends no signal here, so
    // the first load is started by hand.
    if (ownList && scope->user()->isLoggedIn())
        m_libraries->reload();
}

// The new stamp gives a new address, which no longer equals m_failedAvatar, so a picture that
// failed before is tried again.
void ShellServices::refreshAvatar() {
    m_avatarStamp = m_scope->clock()->nowMs();
    emit avatarStampChanged();
    emit userImageUrlChanged();
}

void ShellServices::switchServer(const QString &serverId, const QString &activeIdAtOpen) {
    // The returned task is dropped on purpose: a QCoro task starts at once and runs to its end
    // without its handle.
    switchServerTask(serverId, activeIdAtOpen);
}

// Answers true only after a completed switch. An empty id or the one active at opening ends it
// without a toast. The strings are taken by value because the caller's references may be gone
// after the wait, and past that point the code uses locals, QPointers and static calls, not
// members.
QCoro::Task<bool> ShellServices::switchServerTask(QString serverId, QString activeIdAtOpen) {
    if (serverId.isEmpty() || serverId == activeIdAtOpen)
        co_return false;
    QPointer<ServerConnectionManager> manager = m_scope->serverConnectionManager();
    QPointer<ServerConfigNotifier> configs = m_scope->serverConfigs();
    bool switched = false;
    // A missing manager counts as a failed switch and shows the same toast as an exception, though
    // without a log line.
    try {
        // Marks the server active, then signs out of the one left.
        switched = manager && co_await manager->switchServer(serverId);
    } catch (const std::exception &e) {
        AppLogger::ui().warning(QStringLiteral("切换服务器失败"), failureMessage(e));
        switched = false;
    }
    if (!switched) {
        EmbyToast::instance().showError(tr("Failed to switch server"));
        co_return false;
    }
    // The name is looked up after the switch, with the server's reported name before the stored
    // one. It stays empty when the configurations are gone or do not hold the id.
    QString name;
    if (configs)
        for (const ServerConfig &c : configs->servers())
            if (c.id == serverId)
                name = c.serverName.value_or(c.name);
    EmbyToast::instance().showSuccess(tr("Switched to \"%1\"").arg(name));
    co_return true;
}

void ShellServices::addNewServer() { addNewServerTask(); }

QCoro::Task<> ShellServices::addNewServerTask() {
    QPointer<AddServerModeNotifier> mode = m_scope->addServerMode();
    QPointer<ActiveServerNotifier> active = m_scope->activeServer();
    QPointer<UserNotifier> user = m_scope->user();
    // Turned on before the first wait, so the mode already holds while the sign-out is running. If
    // the sign-out throws, the active server is not cleared.
    if (mode)
        mode->enable();
    try {
        // The sign-out first: it removes the saved sign-in of the active
        // server, which it could no longer name once the active server is gone.
        if (user)
            co_await user->logout();
        if (active)
            co_await active->clearActiveServer();
    } catch (const std::exception &e) {
        AppLogger::ui().warning(QStringLiteral("添加服务器失败"), failureMessage(e));
    }
}

void ShellServices::playWithExternal(const QString &itemId, const QString &playerId) {
    const auto player = m_scope->externalPlayers()->find(playerId);
    if (!player) {
        AppLogger::api().error(QStringLiteral("外部播放器启动失败"), QStringLiteral("unknown player ") + playerId);
        return;
    }
    // The callback captures nothing, so it does not depend on this object still existing when the
    // launcher reports an error.
    ExternalPlayerLauncher::launch(m_api, itemId, std::nullopt, *player, {},
                                   [](const QString &message, const QString &detail) {
                                       EmbyToast::instance().showError(message, detail);
                                   });
}

void ShellServices::playNextEpisode(QObject *navigatorObject, QObject *openerObject, const QString &seriesId,
                                    const QString &episodeId) {
    [](QPointer<ShellServices> self, QPointer<QObject> navigator, QPointer<QObject> opener, QString seriesId,
       QString episodeId) -> QCoro::Task<> {
        // Still shown = the view still exists and stands in a window (a hover
        // layer that merely faded out counts as shown).
        const auto shownNow = [](const QPointer<QObject> &view) {
            // A destroyed view leaves a null pointer, for which the cast gives null too, so one
            // test covers a view that is gone and one that is no item.
            auto *item = qobject_cast<QQuickItem *>(view.data());
            return item && item->window();
        };
        try {
            if (!self)
                co_return;
            const std::optional<MediaItem> next = co_await self->m_api->getNextEpisode(seriesId, episodeId);
            // The user may have moved on while the request ran; then nothing opens and no toast
            // appears over an unrelated page.
            if (!self || !shownNow(opener) || !navigator)
                co_return;
            if (!next) {
                EmbyToast::instance().show(tr("No more episodes"),
                                           EmbyToast::Options().withDuration(std::chrono::milliseconds(2000)));
                co_return;
            }
            // Throwing sends an unset opener or a refused page into the handler below, so both
            // show the same toast as a failed request.
            if (!self->m_openPlayer || !self->m_openPlayer(navigator, *next, seriesId))
                throw std::runtime_error("the player could not be opened");
        } catch (const std::exception &e) {
            if (shownNow(opener))
                EmbyToast::instance().show(tr("Failed to get next episode: ") + failureMessage(e),
                                           EmbyToast::Options().withDuration(std::chrono::milliseconds(2000)));
        }
    }(this, navigatorObject, openerObject, seriesId, episodeId);
}

void ShellServices::reloadHomeLists() {
    emit m_scope->resumeItemsInvalidated();
    m_scope->user()->invalidate();
    // In a program without a session list this also reaches the drawer's own model, through the
    // connection made in the constructor.
    emit m_scope->librariesInvalidated();
    emit m_scope->latestItemsInvalidated();
    emit m_scope->heroItemsInvalidated();
    emit nextUpInvalidated();
}

QString ShellServices::userImageUrl() const {
    if (!m_scope->user()->isLoggedIn())
        return {};
    const QString url = ShellLogic::stampedAvatar(m_api->getUserImageUrl(), m_avatarStamp);
    // Only the last failed address is remembered, and it includes the stamp. If the address
    // stamped 1000 failed, this gives an empty string until a refresh at 2000 makes a different
    // one.
    return url == m_failedAvatar ? QString() : url;
}

void ShellServices::avatarFailed(const QString &url) {
    // Several avatars can report the same address, and a late report can name one that has since
    // been replaced. Only the address in use now is recorded, so an old failure does not hide a
    // new picture.
    if (url.isEmpty() || url == m_failedAvatar || url != userImageUrl())
        return;
    m_failedAvatar = url;
    // Told from inside the picture's own status change: the avatars change
    // their address once that has run its course.
    QMetaObject::invokeMethod(this, &ShellServices::userImageUrlChanged, Qt::QueuedConnection);
}

QString ShellServices::serverDisplayName() const {
    const auto &active = m_scope->activeServer()->activeServer();
    if (!active)
        return {};
    // What the server itself reported beats the name it was stored under.
    if (active->serverName)
        return *active->serverName;
    // The probe counts only while connected. With nothing reported by the active entry, a
    // connected probe's name is shown; otherwise the stored name is.
    const ServerState &probe = m_scope->server()->state();
    if (probe.isConnected && probe.serverName)
        return *probe.serverName;
    return active->name;
}

// Never falls back to the stored name. Unlike serverDisplayName(), it takes the probe's name
// without asking for a connection or an active server.
QString ShellServices::reportedServerName() const {
    const auto &active = m_scope->activeServer()->activeServer();
    if (active && active->serverName)
        return *active->serverName;
    return m_scope->server()->state().serverName.value_or(QString());
}

// Same order as serverDisplayName(), but with no stored value to end on: empty when neither the
// active entry nor a connected probe has a version.
QString ShellServices::serverVersion() const {
    const auto &active = m_scope->activeServer()->activeServer();
    if (!active)
        return {};
    if (active->serverVersion)
        return *active->serverVersion;
    const ServerState &probe = m_scope->server()->state();
    return probe.isConnected ? probe.serverVersion.value_or(QString()) : QString();
}

QString ShellServices::activeServerId() const {
    const auto &active = m_scope->activeServer()->activeServer();
    return active ? active->id : QString();
}

QString ShellServices::imageUrl(const QString &itemId, const QString &tag, const QString &imageType) const {
    // Without a tag there is no picture to address, so the caller gets an empty string and can
    // show its placeholder.
    if (itemId.isEmpty() || tag.isEmpty())
        return {};
    return m_api->getOptimizedImageUrl(itemId, tag, imageType.isEmpty() ? QStringLiteral("Primary") : imageType);
}

QString ShellServices::publicUserImageUrl(const QString &userId) const {
    return userId.isEmpty() ? QString() : m_api->getPublicUserImageUrl(userId);
}

void ShellServices::setFavorite(const QString &itemId, bool favorite, const QJSValue &onDone) {
    // jsCallback() returns a std::function, which selects the C++ overload below instead of
    // calling this one again.
    setFavorite(itemId, favorite, jsCallback(onDone));
}

void ShellServices::setPlayed(const QString &itemId, bool played, const QJSValue &onDone) {
    setPlayed(itemId, played, jsCallback(onDone));
}

void ShellServices::setFavorite(const QString &itemId, bool favorite, std::function<void()> onDone) {
    runFlag(m_api, itemId, favorite, true, std::move(onDone));
}

void ShellServices::setPlayed(const QString &itemId, bool played, std::function<void()> onDone) {
    runFlag(m_api, itemId, played, false, std::move(onDone));
}

} // namespace noxa
