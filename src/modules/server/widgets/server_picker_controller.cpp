/*
 * Connects the server picker to the stored list: it mirrors the store into the row model and runs
 * edits and deletions as coroutines. A change of store, a serversChanged signal or a new current
 * id leads to refresh(), which updates the model and then emits changed(). Both actions pass a
 * write function to runWrite(), which handles the busy count, the log and the toasts. The rows are
 * not touched by a write itself; they follow when the store reports its change.
 */
#include "modules/server/widgets/server_picker_controller.h"

#include <QCoreApplication>
#include <QUrl>

#include "core/logging/app_logger.h"
#include "core/services/emby_toast.h"
#include "core/utils/failure_message.h"

namespace noxa {

ServerPickerController::ServerPickerController(QObject *parent) : QObject(parent), m_model(this) {
    if (auto *services = ServerListAccess::current())
        setServices(services);
}

// The old store is disconnected first, so its later reports cannot refresh a list that now belongs
// to another one. A null store is accepted and empties the rows.
void ServerPickerController::setServices(ServerListAccess *services) {
    if (services == m_services)
        return;
    if (m_services)
        m_services->disconnect(this);
    m_services = services;
    if (m_services)
        connect(m_services, &ServerListAccess::serversChanged, this, &ServerPickerController::refresh);
    emit servicesChanged();
    refresh();
}

void ServerPickerController::setCurrentServerId(const QString &id) {
    if (id == m_currentServerId)
        return;
    m_currentServerId = id;
    refresh();
}

void ServerPickerController::refresh() {
    m_model.update(m_services ? m_services->servers() : QList<StoredServer>{}, m_currentServerId);
    emit changed();
}

bool ServerPickerController::isEmpty() const { return !m_services || m_services->servers().isEmpty(); }

std::optional<StoredServer> ServerPickerController::find(const QString &id) const {
    if (m_services)
        for (const auto &s : m_services->servers())
            if (s.id == id)
                return s;
    return std::nullopt;
}

// An empty result means the text is accepted. The first test does not trim, so a field of blanks
// gets the second message rather than the first.
QString ServerPickerController::validateAddress(const QString &text) const {
    if (text.isEmpty())
        return tr("Please enter server address");
    // Stored as typed and probed only later: text that cannot be an address
    // would otherwise replace a working one.
    if (!isServerAddress(text))
        return QCoreApplication::translate("noxa::LoginController", "Cannot connect to server, please check the address");
    return {};
}

bool isServerAddress(const QString &text) {
    const QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    // The scheme is added for the check alone and is not stored. Without it "localhost:8096" would
    // parse as scheme "localhost" with path "8096"; with it the host is "localhost" and the port
    // 8096.
    const QUrl url(t.contains(QLatin1String("://")) ? t : QStringLiteral("https://") + t, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) &&
           !url.host().isEmpty() && url.userInfo().isEmpty();
}

bool ServerPickerController::saveEdit(const QString &serverId, const QString &address) {
    if (!validateAddress(address).isEmpty())
        return false;
    // The task starts running at once and goes on after its handle is dropped, so true means that
    // the write was started, not that it succeeded.
    runSaveEdit(serverId, address);
    return true;
}

void ServerPickerController::confirmDelete(const QString &serverId) { runDelete(serverId); }

// The strings are taken by value because the coroutine can outlive the caller's arguments. The
// address is not validated here; saveEdit() does that beforehand.
QCoro::Task<bool> ServerPickerController::runSaveEdit(QString serverId, QString address) {
    if (!m_services)
        co_return false;
    // The write and its texts are built before the await: GCC 12 corrupts the
    // heap when such temporaries (a lambda turned std::function) live inside
    // the co_await expression.
    ServerListAccess *services = m_services;
    std::function<QCoro::Task<>()> write = [services, serverId, address] {
        return services->updateServerUrl(serverId, address.trimmed());
    };
    QCoro::Task<bool> run = runWrite(serverId, std::move(write), QStringLiteral("Failed to update server"),
                              tr("Could not update server \"%1\""), tr("Server \"%1\" updated"));
    co_return co_await std::move(run);
}

QCoro::Task<bool> ServerPickerController::runDelete(QString serverId) {
    if (!m_services)
        co_return false;
    ServerListAccess *services = m_services;
    std::function<QCoro::Task<>()> write = [services, serverId] { return services->deleteServer(serverId); };
    QCoro::Task<bool> run = runWrite(serverId, std::move(write), QStringLiteral("Failed to delete server"),
                              tr("Could not delete server \"%1\""), tr("Server \"%1\" deleted"));
    co_return co_await std::move(run);
}

QCoro::Task<bool> ServerPickerController::runWrite(QString serverId, std::function<QCoro::Task<>()> write,
                                                   QString logText, QString failedText, QString doneText) {
    QPointer<ServerPickerController> self(this);
    // Toasts name the stored name, not the shown one.
    const auto entry = find(serverId);
    // Looked up before the write, since a deleted entry could no longer be found afterwards. An
    // unknown id gives an empty name in the toast.
    const QString name = entry ? entry->name : QString();
    // A count rather than a flag: with two writes running, the first to finish leaves 1 and the
    // picker stays busy until the second ends.
    ++m_busy;
    emit busyChanged();
    std::exception_ptr failure;
    try {
        QCoro::Task<> running = write();
        co_await std::move(running);
    } catch (...) {
        // Kept for later so that success and failure share the same busy cleanup. The caller gets
        // false, not the exception.
        failure = std::current_exception();
    }
    // The controller may be destroyed during the await; from here on its members may be used only
    // if it still exists. The result is still returned, without a toast.
    if (!self)
        co_return !failure;
    --m_busy;
    emit busyChanged();
    if (failure) {
        const QString reason = failureMessage(failure);
        AppLogger::ui().warning(logText, reason);
        EmbyToast::instance().showError(failedText.arg(name), reason);
        co_return false;
    }
    EmbyToast::instance().showSuccess(doneText.arg(name));
    co_return true;
}

} // namespace noxa
