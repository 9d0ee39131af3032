/*
 * Keeps one list of library views in step with the signed-in session. User and server changes both
 * lead to sessionChanged(), which compares a key of address, user and token with the last one and
 * discards and reloads the list only when it differs. Library invalidation reloads the same list
 * without a change of session.
 */
#include "shared/scope/session_libraries.h"

#include "core/api/emby_api.h"
#include "core/providers/homescreen_config_provider.h"
#include "modules/server/providers/server_providers.h"
#include "modules/server/providers/user_provider.h"
#include "shared/scope/app_scope.h"

#include <QJSEngine>

namespace noxa {
namespace home {
namespace {

QCoro::Task<QList<MediaLibrary>> libraries(QPointer<EmbyApi> api, CancelToken token) {
    if (!api || !api->accessToken || api->accessToken->isEmpty())
        co_return QList<MediaLibrary>{};
    co_return co_await api->getUserViews(token);
}

} // namespace

LibraryListModel::Fetch librariesFetch(QPointer<EmbyApi> api) {
    // The lambda calls a separate coroutine that takes its arguments by value. Were the lambda
    // itself the coroutine, its captures would be lost if it were destroyed while suspended.
    return [api](CancelToken token) { return libraries(api, token); };
}

} // namespace home

SessionLibraries::SessionLibraries(AppScope *scope, QObject *parent)
    : QObject(parent), m_scope(scope),
      m_list(new LibraryListModel(scope->embyApi(), home::librariesFetch(scope->embyApi()), this)) {
    QJSEngine::setObjectOwnership(m_list, QJSEngine::CppOwnership);
    connect(scope->user(), &UserNotifier::stateChanged, this, &SessionLibraries::sessionChanged);
    connect(scope->activeServer(), &ActiveServerNotifier::activeServerChanged, this,
            &SessionLibraries::sessionChanged);
    connect(scope, &AppScope::librariesInvalidated, this, [this] {
        if (m_list->started())
            m_list->reload();
    });
    // Covers a user who was signed in before the signals were connected.
    sessionChanged();
}

QString SessionLibraries::sessionKey(const EmbyApi *api) {
    if (!api || !api->userId || api->accessToken.value_or(QString()).isEmpty())
        return {};
    // The line breaks keep the parts apart: user "1" with token "23" and user "12" with token "3"
    // would otherwise both end in "123".
    return api->baseUrl + QLatin1Char('\n') + *api->userId + QLatin1Char('\n') + *api->accessToken;
}

void SessionLibraries::sessionChanged() {
    const QString now = m_scope && m_scope->user()->isLoggedIn() ? sessionKey(m_scope->embyApi()) : QString();
    if (now == m_session)
        return;
    // Stored before the list is touched, so a second signal for the same sign-in finds an equal
    // key and does not load again.
    m_session = now;
    // The previous session's list never shows under the new one, not even
    // while the new one loads.
    m_list->discard();
    if (now.isEmpty())
        return;
    m_list->reload();
    // The home configuration shapes the same first page: it loads now too
    // (and follows later user changes itself).
    if (HomescreenConfigNotifier *config = m_scope->homescreenConfig())
        config->ensureLoaded();
}

} // namespace noxa
