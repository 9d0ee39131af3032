#include "features/home/library_provider.h"

#include "core/api/emby_api.h"
#include "shared/scope/app_scope.h"

namespace noxa {

namespace {
QCoro::Task<QList<MediaItem>> fetchFavoriteItems(QPointer<EmbyApi> api, QString type, QString sortBy,
                                                 QString sortOrder, CancelToken token) {
    if (!api || !api->accessToken || api->accessToken->isEmpty())
        co_return QList<MediaItem>{};
    GetItemsOptions o;
    o.sortOrder = sortOrder;
    o.recursive = true;
    o.isFavorite = true;
    o.includeItemTypes = QStringList{type};
    o.cancelToken = token;
    const ItemsResult r = co_await api->getItems(FavoritesProviders::kLimit, sortBy, std::move(o));
    co_return r.items;
}
} // namespace

FavoritesProviders::FavoritesProviders(QObject *parent) : FavoritesProviders(AppScope::current(), parent) {}

FavoritesProviders::FavoritesProviders(AppScope *scope, QObject *parent)
    : QObject(parent), m_api(scope ? scope->embyApi() : nullptr) {
    m_movies = make(QStringLiteral("Movie"), QStringLiteral("SortName"), QStringLiteral("Ascending"));
    m_series = make(QStringLiteral("Series"), QStringLiteral("SortName"), QStringLiteral("Ascending"));
    m_episodes = make(QStringLiteral("Episode"), QStringLiteral("DateCreated"), QStringLiteral("Descending"));
    m_boxSets = make(QStringLiteral("BoxSet"), QStringLiteral("SortName"), QStringLiteral("Ascending"));
    m_debounce.setSingleShot(true);
    m_debounce.setInterval(kDebounceMs);
    connect(&m_debounce, &QTimer::timeout, this, &FavoritesProviders::refresh);
    // A mark changed on another page, by the player or on the server. Changes
    // in quick succession (a detail page's menu sends its favourite request
    // and then the page's own) load the lists once.
    if (scope)
        connect(scope, &AppScope::favoritesInvalidated, this, [this] { m_debounce.start(); });
    refresh();
}

MediaItemListModel *FavoritesProviders::make(const QString &type, const QString &sortBy, const QString &sortOrder) {
    QPointer<EmbyApi> api = m_api;
    return new MediaItemListModel(
        api,
        [api, type, sortBy, sortOrder](CancelToken token) {
            return fetchFavoriteItems(api, type, sortBy, sortOrder, token);
        },
        this);
}

void FavoritesProviders::setMobile(bool on) {
    // The first form the view reports is the one the lists were loaded for.
    const bool first = !std::exchange(m_formSeen, true);
    if (on == m_mobile)
        return;
    m_mobile = on;
    emit mobileChanged();
    if (!first)
        m_debounce.start();
}

void FavoritesProviders::refresh() {
    m_debounce.stop();
    for (auto *m : {m_movies, m_series, m_episodes, m_boxSets})
        m->reload();
}

} // namespace noxa
