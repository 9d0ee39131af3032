/*
 * Drives a sign-in page through three steps held in m_step: 0 for the server address, 1 for
 * picking a listed user, 2 for typing credentials. runConnect() probes the address, stores and
 * activates the server, and lets fetchPublicUsers() choose between steps 1 and 2; the login
 * coroutines then sign in through LoginServices. m_probe admits one probe at a time and m_loading
 * holds back a second sign-in. The page can be closed during a wait, so the coroutines test a
 * guarded pointer to the controller before touching members again. fieldsChanged reports input
 * values, changed the rest.
 */
#include "features/auth/login_controller.h"

#include "core/services/emby_toast.h"

#include "core/logging/app_logger.h"
#include "core/utils/failure_message.h"

#include <QCoroTask>

namespace noxa {

namespace {

// An empty name gives "?", and "anna" gives "A".
QString initialOf(const QString &name) { return name.isEmpty() ? QStringLiteral("?") : name.left(1).toUpper(); }

} // namespace

LoginController::LoginController(QObject *parent) : QObject(parent) {
    if (auto *services = LoginServices::current())
        setServices(services);
}

LoginController::LoginController(LoginServices *services, QObject *parent) : QObject(parent) {
    setServices(services);
}

void LoginController::setServices(LoginServices *services) {
    // Setting the same services again must not connect the signals twice.
    if (services == m_services)
        return;
    if (m_services)
        m_services->disconnect(this);
    m_services = services;
    if (m_services) {
        QObject::connect(m_services, &ServerListAccess::serversChanged, this, &LoginController::changed);
        QObject::connect(m_services, &LoginServices::connectionChanged, this, &LoginController::changed);
        QObject::connect(m_services, &LoginServices::activeServerChanged, this, &LoginController::followActiveServer);
        // The form is filled from the services once; replacing them later leaves what the user has
        // typed.
        if (!m_initialized) {
            m_initialized = true;
            initializeServer();
        }
    }
    emit servicesChanged();
    emit changed();
}

void LoginController::initializeServer() {
    const auto active = m_services->activeServer();
    const auto list = m_services->servers();
    // In this mode the form stays empty, even when servers are stored.
    if (m_services->takeAddServerMode())
        return;
    // Without an active server the first stored one is offered; with no stored server either, the
    // address stays empty.
    if (!active) {
        if (!list.isEmpty()) {
            m_selectedServer = list.first();
            m_address = list.first().url;
        }
    } else {
        m_selectedServer = *active;
        m_address = active->url;
    }
    emit fieldsChanged();
}

void LoginController::followActiveServer() {
    if (!m_services)
        return;
    const auto active = m_services->activeServer();
    // No active server (added-server mode) leaves the form as the user has
    // it; a probe or sign-in of the page's own sets the server it chose.
    if (!active || m_probe || m_loading)
        return;
    // Same server, perhaps with changed details: the copy is refreshed while step, address and
    // messages stay as they are.
    if (m_selectedServer && m_selectedServer->id == active->id) {
        m_selectedServer = *active;
        emit changed();
        return;
    }
    // Another server was made active (a switch from the user menu): the form
    // starts over on it, so Connect goes there.
    startOverOn(*active);
}

// Returns to the address step with the server's stored address and drops what belonged to the
// previous server: messages, user list and picked user. Typed user name and password are not
// touched.
void LoginController::startOverOn(const StoredServer &server) {
    m_selectedServer = server;
    m_address = server.url;
    m_step = 0;
    m_error.clear();
    m_usernameError.clear();
    m_publicUsers.clear();
    m_selectedUser.reset();
    emit fieldsChanged();
    emit changed();
}

void LoginController::setServerAddress(const QString &text) {
    // The comparison ends the echo when an input field writes back the value it was just given.
    if (text == m_address)
        return;
    m_address = text;
    emit fieldsChanged();
}

void LoginController::setUsername(const QString &text) {
    if (text == m_username)
        return;
    m_username = text;
    // The complaint about a missing name goes away with the first character typed, not at the next
    // sign-in.
    if (!m_usernameError.isEmpty() && !text.isEmpty()) {
        m_usernameError.clear();
        emit changed();
    }
    emit fieldsChanged();
}

void LoginController::setPassword(const QString &text) {
    if (text == m_password)
        return;
    m_password = text;
    emit fieldsChanged();
}

bool LoginController::hasStoredServers() const { return m_services && !m_services->servers().isEmpty(); }

QString LoginController::connectedServerName() const {
    const QString name = m_services ? m_services->connectedServerName() : QString();
    return name.isEmpty() ? QStringLiteral("Emby Server") : name;
}

QString LoginController::connectedServerVersion() const {
    return m_services ? m_services->connectedServerVersion() : QString();
}

// Builds one map per listed user. imageUrl is an empty string for a user without an image tag; the
// initial is there either way.
QVariantList LoginController::publicUsersModel() const {
    QVariantList out;
    for (const auto &u : m_publicUsers) {
        out.push_back(QVariantMap{
            {QStringLiteral("id"), u.id},
            {QStringLiteral("name"), u.name},
            {QStringLiteral("hasPassword"), u.hasPassword},
            {QStringLiteral("initial"), initialOf(u.name)},
            {QStringLiteral("imageUrl"),
             u.primaryImageTag && m_services ? m_services->publicUserImageUrl(u.id) : QString()},
        });
    }
    return out;
}

QVariantMap LoginController::selectedUserModel() const {
    // No picked user gives an empty map, without any of the keys below.
    if (!m_selectedUser)
        return {};
    const auto &u = *m_selectedUser;
    return {
        {QStringLiteral("id"), u.id},
        {QStringLiteral("name"), u.name},
        {QStringLiteral("hasPassword"), u.hasPassword},
        {QStringLiteral("initial"), initialOf(u.name)},
        {QStringLiteral("imageUrl"), u.primaryImageTag && m_services ? m_services->publicUserImageUrl(u.id) : QString()},
    };
}

void LoginController::setError(const QString &text) {
    m_error = text;
    emit changed();
}

void LoginController::submitAddress() {
    // An empty field is ignored without a message. Text of blanks alone gets past this test and is
    // caught after trimming in runConnect().
    if (!m_address.isEmpty())
        connect();
}

void LoginController::submitPassword() {
    if (!m_password.isEmpty())
        login();
}

// Probes the address in the form and, if the server answers, makes it the active one. A silent run
// shows neither spinner nor error but still moves the page on to the next step when it succeeds.
QCoro::Task<> LoginController::runConnect(bool silent) {
    QPointer<LoginController> self(this);
    const QString address = m_address.trimmed();
    if (address.isEmpty()) {
        if (!silent)
            setError(tr("Please enter server address"));
        co_return;
    }
    if (!m_services)
        co_return;
    // One probe at a time: Connect pressed while the picker's silent probe of
    // the same address runs takes that probe over (spinner now, its error at
    // the end); another address is probed once the running one is through.
    if (m_probe) {
        if (!silent) {
            if (m_probe->address == address) {
                m_probe->silent = false;
                m_loading = true;
                m_error.clear();
                emit changed();
            } else {
                m_probe->again = true;
            }
        }
        co_return;
    }
    // From here until the reset below, other calls return early and followActiveServer() ignores
    // changes, among them the one this run causes itself.
    m_probe = Probe{address, silent, false};
    QPointer<LoginServices> services = m_services;
    if (!silent) {
        m_loading = true;
        m_error.clear();
        emit changed();
    }
    // The exception is kept and not reported in the handler, so that success and failure alike
    // pass the check for a closed page and release the probe.
    std::exception_ptr failure;
    bool unreachable = false;
    // Past the probe every step is local (the server list, the active
    // server): a failure there is no failure to connect.
    bool answered = false;
    try {
        const bool ok = co_await services->connectToServer(address);
        answered = ok;
        if (ok && self && services) {
            const auto list = services->servers();
            // Compared letter by letter with the stored addresses. A match is activated as it is;
            // anything else goes through addServer(), which supplies the entry to activate.
            auto it = std::find_if(list.begin(), list.end(), [&](const StoredServer &s) { return s.url == address; });
            StoredServer entry;
            if (it == list.end()) {
                entry = co_await services->addServer(address);
                if (services)
                    co_await services->setActiveServer(entry.id);
            } else {
                entry = *it;
                co_await services->setActiveServer(entry.id);
            }
            // Checked again because both the page and the services may have gone during the waits
            // above.
            if (self && services) {
                m_selectedServer = entry;
                // The field shows the address as stored, with the scheme that
                // answered: a typed "host:8096" becomes "http://host:8096",
                // which says the connection is not encrypted.
                if (m_address.trimmed() != entry.url) {
                    m_address = entry.url;
                    emit fieldsChanged();
                }
                emit changed();
                co_await fetchPublicUsers();
            }
        } else if (!ok) {
            unreachable = true;
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    // Read now and not at the start, since a Connect press during the wait may have changed silent
    // or again.
    const Probe probe = *m_probe;
    m_probe.reset();
    if (!probe.silent) {
        // The answered flag picks the wording: an exception from addServer() or setActiveServer()
        // comes after the server replied, so it is told as a saving problem.
        if (failure && answered)
            m_error = tr("The server answered, but it could not be saved: ") + failureMessage(failure);
        else if (failure)
            m_error = tr("Connection failed: ") + failureMessage(failure);
        else if (unreachable)
            m_error = tr("Cannot connect to server, please check the address");
        m_loading = false;
    }
    emit changed();
    // The probe has to be released before this, or the new run would see it and return at once.
    // The new run reads the address field afresh.
    if (probe.again)
        co_await runConnect(false);
}

// Picks the step that follows a successful probe. Its own failures end here, so runConnect() does
// not mistake them for a failed connection.
QCoro::Task<> LoginController::fetchPublicUsers() {
    QPointer<LoginController> self(this);
    QList<LoginPublicUser> users;
    bool failed = false;
    try {
        users = co_await m_services->getPublicUsers();
    } catch (...) {
        failed = true;
    }
    if (!self)
        co_return;
    // A server that lists no users, or refuses to, gets the manual form.
    m_publicUsers = failed ? QList<LoginPublicUser>{} : users;
    m_step = m_publicUsers.isEmpty() ? 2 : 1;
    emit changed();
}

// The task is left to run by itself; the page follows it through the signals.
void LoginController::selectPublicUser(int index) { runSelectPublicUser(index); }

QCoro::Task<> LoginController::runSelectPublicUser(int index) {
    // The index comes from the view and may be older than the list, so it is checked against the
    // current one.
    if (m_loading || index < 0 || index >= m_publicUsers.size())
        co_return;
    // A copy, because the list can be replaced while the sign-in below is waiting.
    const LoginPublicUser user = m_publicUsers.at(index);
    m_selectedUser = user;
    m_username = user.name;
    emit fieldsChanged();
    // A user with a password goes on to the password step. One without is signed in at once with
    // an empty password.
    if (user.hasPassword) {
        m_step = 2;
        emit changed();
        co_return;
    }
    emit changed();
    co_await loginWithNoPassword(user.name);
}

QCoro::Task<> LoginController::loginWithNoPassword(QString userName) {
    if (m_loading || !m_services)
        co_return;
    QPointer<LoginController> self(this);
    m_loading = true;
    m_error.clear();
    emit changed();
    std::exception_ptr failure;
    try {
        co_await m_services->login(userName, QString());
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (failure) {
        m_error = failureMessage(failure);
        // The credentials step opens on failure, so the user can try again with a typed password.
        m_step = 2;
    }
    m_loading = false;
    emit changed();
}

void LoginController::login() { runLogin(); }

QCoro::Task<> LoginController::runLogin() {
    if (m_loading || !m_services)
        co_return;
    // Only the user name field has a check, and only while it is shown.
    if (!m_selectedUser && m_username.isEmpty()) {
        m_usernameError = tr("Please enter username");
        emit changed();
        co_return;
    }
    QPointer<LoginController> self(this);
    m_usernameError.clear();
    m_loading = true;
    m_error.clear();
    emit changed();
    std::exception_ptr failure;
    bool ok = false;
    try {
        // Blanks around the user name are removed, while the password is sent exactly as typed.
        ok = co_await m_services->login(m_username.trimmed(), m_password);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    // After a failure the password stays in the field for another try.
    if (failure)
        m_error = failureMessage(failure);
    else if (ok) {
        // The page goes away now; the password goes with it.
        m_password.clear();
        emit fieldsChanged();
    }
    m_loading = false;
    emit changed();
}

void LoginController::showManualLogin() {
    // With no picked user, runLogin() checks that a name was typed.
    m_selectedUser.reset();
    m_username.clear();
    m_password.clear();
    m_usernameError.clear();
    m_step = 2;
    emit fieldsChanged();
    emit changed();
}

void LoginController::goBackToUserSelection() {
    // Without listed users step 1 would be an empty page, so the way back leads to the address.
    m_step = m_publicUsers.isEmpty() ? 0 : 1;
    m_error.clear();
    m_usernameError.clear();
    m_selectedUser.reset();
    m_password.clear();
    emit fieldsChanged();
    emit changed();
}

void LoginController::changeServer() {
    // The address and the selected server are kept, so the field is still filled in and can be
    // edited or submitted again. No input value changes, hence no fieldsChanged.
    m_step = 0;
    m_error.clear();
    m_publicUsers.clear();
    m_selectedUser.reset();
    emit changed();
}

void LoginController::serverPicked(const QString &serverId) {
    if (!m_services)
        return;
    // An id that is no longer in the list is ignored.
    for (const auto &s : m_services->servers()) {
        if (s.id == serverId) {
            runServerPicked(s);
            return;
        }
    }
}

QCoro::Task<> LoginController::runServerPicked(StoredServer entry) {
    QPointer<LoginController> self(this);
    // The form is set before the server is activated: followActiveServer() then finds the same id
    // already selected and just refreshes it, without starting over a second time.
    startOverOn(entry);
    try {
        co_await m_services->setActiveServer(entry.id);
    } catch (...) {
        // The entry went away meanwhile: the address stays filled in and
        // Connect can still be pressed.
        AppLogger::ui().warning(QStringLiteral("Failed to activate the picked server"),
                                failureMessage(std::current_exception()));
        co_return;
    }
    if (self)
        co_await runConnect(true);
}

void LoginController::addServerRequested() {
    m_selectedServer.reset();
    m_address.clear();
    m_step = 0;
    m_error.clear();
    m_usernameError.clear();
    m_publicUsers.clear();
    m_selectedUser.reset();
    emit fieldsChanged();
    emit changed();
    // The form is emptied first; with no active server left, followActiveServer() does not fill it
    // again.
    if (m_services)
        clearActiveServer(m_services);
}

// Works on its own pointer and no member of the page, so it can finish after the page has closed.
QCoro::Task<> LoginController::clearActiveServer(QPointer<LoginServices> services) {
    try {
        co_await services->clearActiveServer();
    } catch (...) {
        // Not waited for by the page: the store's refusal is said here.
        EmbyToast::instance().showError(failureMessage(std::current_exception()));
    }
}

} // namespace noxa
