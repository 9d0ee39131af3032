#include "shared/widgets/shell_services.h"

#include "core/api/emby_api.h"
#include "core/api/emby_exception.h"
#include "core/logging/app_logger.h"
#include "core/providers/app_scope.h"
#include "core/utils/clock.h"
#include "modules/server/providers/server_providers.h"
#include "modules/server/providers/user_provider.h"
#include "shared/widgets/shell_logic.h"

#include <QJSEngine>
#include <QQmlEngine>

namespace noxa {
namespace {

QString errorText(const std::exception &e) {
    if (const auto *emby = dynamic_cast<const EmbyException *>(&e))
        return emby->message();
    return QString::fromUtf8(e.what());
}

// Runs `onDone` from QML. A callback whose engine has gone is skipped.
std::function<void()> jsCallback(const QJSValue &fn) {
    if (!fn.isCallable())
        return {};
    return [fn]() mutable {
        const QJSValue result = fn.call();
        if (result.isError())
            AppLogger::ui().warning(QStringLiteral("Callback failed"), result.toString());
    };
}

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
                                errorText(e));
    }
}

} // namespace

LibraryViewsModel::LibraryViewsModel(EmbyApi *api, QObject *parent) : QAbstractListModel(parent), m_api(api) {}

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
    case ImageUrlRole:
        return row.imageTag.isEmpty() ? QString() : m_api->getOptimizedImageUrl(row.id, row.imageTag);
    default: return {};
    }
}

QHash<int, QByteArray> LibraryViewsModel::roleNames() const {
    return {{IdRole, "libraryId"},
            {NameRole, "name"},
            {CollectionTypeRole, "collectionType"},
            {IconRole, "iconName"},
            {ImageUrlRole, "imageUrl"}};
}

QVariantMap LibraryViewsModel::get(int row) const {
    if (row < 0 || row >= m_rows.size())
        return {};
    const Row &r = m_rows.at(row);
    return {{QStringLiteral("id"), r.id},
            {QStringLiteral("name"), r.name},
            {QStringLiteral("collectionType"), r.collectionType}};
}

void LibraryViewsModel::clear() {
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
    const int generation = ++m_generation;
    if (!m_api || !m_api->userId || m_api->accessToken.value_or(QString()).isEmpty()) {
        clear();
        return;
    }
    if (!m_loading) {
        m_loading = true;
        emit loadingChanged();
    }
    [](QPointer<LibraryViewsModel> self, QPointer<EmbyApi> api, int generation) -> QCoro::Task<> {
        QList<Row> rows;
        QString failure;
        try {
            const QList<MediaLibrary> libraries = co_await api->getUserViews();
            for (const MediaLibrary &lib : libraries)
                rows.append({lib.id, lib.name, lib.collectionType.value_or(QString()),
                             lib.primaryImageTag.value_or(lib.imageTag.value_or(QString()))});
        } catch (const std::exception &e) {
            failure = errorText(e);
        }
        if (!self || generation != self->m_generation)
            co_return;
        self->beginResetModel();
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

ShellServices::ShellServices(AppScope *scope, QObject *parent)
    : QObject(parent), m_scope(scope), m_api(scope->embyApi()), m_libraries(new LibraryViewsModel(m_api, this)),
      m_avatarStamp(scope->clock()->nowMs()) {
    connect(scope->user(), &UserNotifier::stateChanged, this, [this] {
        emit userImageUrlChanged();
        m_libraries->reload();
    });
    connect(scope->user(), &UserNotifier::isLoggedInChanged, this, &ShellServices::userImageUrlChanged);
    connect(scope, &AppScope::librariesInvalidated, m_libraries, &LibraryViewsModel::reload);
    connect(scope->activeServer(), &ActiveServerNotifier::activeServerChanged, this, &ShellServices::serverChanged);
    connect(scope->server(), &ServerNotifier::stateChanged, this, &ShellServices::serverChanged);
    if (scope->user()->isLoggedIn())
        m_libraries->reload();
}

void ShellServices::refreshAvatar() {
    m_avatarStamp = m_scope->clock()->nowMs();
    emit avatarStampChanged();
    emit userImageUrlChanged();
}

void ShellServices::reloadHomeLists() {
    emit m_scope->resumeItemsInvalidated();
    m_scope->user()->invalidate();
    emit m_scope->librariesInvalidated();
    emit m_scope->latestItemsInvalidated();
    emit m_scope->heroItemsInvalidated();
    emit nextUpInvalidated();
}

QString ShellServices::userImageUrl() const {
    if (!m_scope->user()->isLoggedIn())
        return {};
    return ShellLogic::stampedAvatar(m_api->getUserImageUrl(), m_avatarStamp);
}

QString ShellServices::serverDisplayName() const {
    const auto &active = m_scope->activeServer()->activeServer();
    if (!active)
        return {};
    return active->serverName.value_or(active->name);
}

QString ShellServices::reportedServerName() const {
    const auto &active = m_scope->activeServer()->activeServer();
    if (active && active->serverName)
        return *active->serverName;
    return m_scope->server()->state().serverName.value_or(QString());
}

QString ShellServices::serverVersion() const {
    const auto &active = m_scope->activeServer()->activeServer();
    return active ? active->serverVersion.value_or(QString()) : QString();
}

QString ShellServices::activeServerId() const {
    const auto &active = m_scope->activeServer()->activeServer();
    return active ? active->id : QString();
}

QString ShellServices::imageUrl(const QString &itemId, const QString &tag, const QString &imageType) const {
    if (itemId.isEmpty() || tag.isEmpty())
        return {};
    return m_api->getOptimizedImageUrl(itemId, tag, imageType.isEmpty() ? QStringLiteral("Primary") : imageType);
}

QString ShellServices::publicUserImageUrl(const QString &userId) const {
    return userId.isEmpty() ? QString() : m_api->getPublicUserImageUrl(userId);
}

void ShellServices::setFavorite(const QString &itemId, bool favorite, const QJSValue &onDone) {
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
