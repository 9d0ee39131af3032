#pragma once

#include "core/providers/async_list_model.h"

#include <QObject>
#include <QPointer>

namespace noxa {

class AppScope;
class EmbyApi;

namespace home {
// The signed-in user's library views; asks nothing and yields an empty list
// while nobody is signed in.
LibraryListModel::Fetch librariesFetch(QPointer<EmbyApi> api);
} // namespace home

// The signed-in user's library views for the whole session. They load as
// soon as a user is signed in (with the home configuration), so a home page
// built afterwards finds them ready and asks for its per-library rows at once
// instead of one round trip later, within the client's six connections. Another user or server empties the list first (nobody sees the
// previous one's libraries); server events and Retry load it again.
class SessionLibraries : public QObject {
    Q_OBJECT
public:
    explicit SessionLibraries(AppScope *scope, QObject *parent = nullptr);
    LibraryListModel *list() const { return m_list; }
    // Whose libraries the list holds: server address, user id and token.
    static QString sessionKey(const EmbyApi *api);

private:
    void sessionChanged();

    QPointer<AppScope> m_scope;
    LibraryListModel *m_list;
    QString m_session;
};

} // namespace noxa
