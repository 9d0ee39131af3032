/*
 * Lists the server's public users for QML and switches between them by signing out and then in.
 * Everything outside the class is reached through a set of callbacks, taken from the current scope
 * or passed in by the caller. A fetch fills the user list; selecting a row either starts the
 * sign-in or stores the user until a password is submitted, and both ways end in the same sign-in
 * coroutine. Coroutines hold their own copy of the callbacks and a guarded pointer to the
 * controller, so they can outlive it.
 */
#include "shared/widgets/user_switch_controller.h"

#include "core/api/emby_api.h"
#include "core/api/emby_exception.h"
#include "shared/scope/app_scope.h"
#include "modules/server/providers/user_provider.h"
#include "core/utils/failure_message.h"

#include <QVariantMap>

namespace noxa {

UserSwitchController::Services UserSwitchController::servicesOf(AppScope *scope) {
    Services s;
    // Without a scope every callback stays empty, which is why the methods test a callback before
    // calling it.
    if (!scope)
        return s;
    // Guarded pointers, as the callbacks may be called after these objects are destroyed.
    QPointer<EmbyApi> api = scope->embyApi();
    QPointer<UserNotifier> user = scope->user();
    s.publicUsers = [api]() -> QCoro::Task<QList<PublicUser>> {
        if (!api)
            throw std::runtime_error("no client");
        return api->getPublicUsers();
    };
    s.publicUserImageUrl = [api](const QString &id) { return api ? api->getPublicUserImageUrl(id) : QString(); };
    s.currentUserId = [user] { return user ? user->userId() : QString(); };
    s.logout = [user]() -> QCoro::Task<> {
        if (user)
            return user->logout();
        return []() -> QCoro::Task<> { co_return; }();
    };
    s.login = [user](QString name, QString password) -> QCoro::Task<bool> {
        if (!user)
            throw std::runtime_error("no sign-in");
        return user->login(std::move(name), std::move(password));
    };
    return s;
}

UserSwitchController::UserSwitchController(QObject *parent)
    : UserSwitchController(servicesOf(AppScope::current()), parent) {}

UserSwitchController::UserSwitchController(Services services, QObject *parent)
    : QObject(parent), m_services(std::move(services)) {}

QVariantList UserSwitchController::users() const {
    QVariantList list;
    const QString current = m_services.currentUserId ? m_services.currentUserId() : QString();
    for (const User &u : m_users)
        list.append(QVariantMap{
            {QStringLiteral("id"), u.id},
            {QStringLiteral("name"), u.name},
            {QStringLiteral("hasPassword"), u.hasPassword},
            {QStringLiteral("isCurrent"), !current.isEmpty() && u.id == current},
            {QStringLiteral("imageUrl"),
             u.hasImage && m_services.publicUserImageUrl ? m_services.publicUserImageUrl(u.id) : QString()}});
    return list;
}

int UserSwitchController::startRow() const {
    const QString current = m_services.currentUserId ? m_services.currentUserId() : QString();
    // With users a, b and current a this gives 1; with no current id it gives 0; with a alone,
    // being current, it gives -1.
    for (qsizetype i = 0; i < m_users.size(); ++i)
        if (current.isEmpty() || m_users[i].id != current)
            return int(i);
    return -1;
}

void UserSwitchController::fetch() {
    if (!m_services.publicUsers)
        return;
    m_loading = true;
    m_error.clear();
    emit stateChanged();
    // The lambda captures nothing and takes parameters instead: those are copied into the
    // coroutine frame, while captures would die with the temporary lambda at the first suspension.
    [](QPointer<UserSwitchController> self, Services services) -> QCoro::Task<> {
        QList<User> users;
        bool failed = false;
        try {
            const QList<PublicUser> list = co_await services.publicUsers();
            for (const PublicUser &u : list)
                users.append({u.id, u.name, u.hasPassword, u.primaryImageTag.has_value()});
        } catch (const std::exception &) {
            failed = true;
        }
        if (!self)
            co_return;
        // After a failed request the list is empty, so the previous users are dropped rather than
        // shown beside the error.
        self->m_users = users;
        self->m_loading = false;
        if (failed)
            self->m_error = tr("Failed to get user list");
        emit self->usersChanged();
        emit self->stateChanged();
    }(this, m_services);
}

void UserSwitchController::select(int index) {
    if (index < 0 || index >= m_users.size() || m_loggingIn)
        return;
    const User user = m_users.at(index);
    const QString current = m_services.currentUserId ? m_services.currentUserId() : QString();
    if (!current.isEmpty() && user.id == current)
        return;
    if (user.hasPassword) {
        // A copy, so the password form keeps its user when a later fetch replaces the list.
        m_selected = user;
        m_error.clear();
        emit stateChanged();
        return;
    }
    startSignIn(user.name, QString());
}

void UserSwitchController::clearSelection() {
    m_selected.reset();
    m_error.clear();
    emit stateChanged();
}

void UserSwitchController::submitPassword(const QString &password) {
    if (!m_selected || m_loggingIn)
        return;
    startSignIn(m_selected->name, password);
}

void UserSwitchController::startSignIn(const QString &name, const QString &password) {
    if (!m_services.logout || !m_services.login)
        return;
    // Set before the signal, so a handler that calls back into select or submitPassword is already
    // turned away.
    m_loggingIn = true;
    m_error.clear();
    emit stateChanged();
    // The sign-out closes the dialog (the root returns to the login page); the
    // sign-in goes on without it.
    [](QPointer<UserSwitchController> self, Services services, QString name, QString password) -> QCoro::Task<> {
        QString failure;
        try {
            // If the sign-out throws, the sign-in is skipped and the failure is reported.
            co_await services.logout();
            co_await services.login(name, password);
        } catch (const std::exception &e) {
            failure = failureMessage(e);
        }
        if (!self)
            co_return;
        self->m_loggingIn = false;
        if (failure.isEmpty()) {
            emit self->stateChanged();
            emit self->switched();
        } else {
            self->m_error = failure;
            emit self->stateChanged();
        }
    }(this, m_services, name, password);
}

} // namespace noxa
