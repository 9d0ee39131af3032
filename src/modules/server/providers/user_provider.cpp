#include "modules/server/providers/user_provider.h"

namespace noxa {

void UserNotifier::setLoggedIn(bool loggedIn) {
    if (loggedIn == m_loggedIn)
        return;
    const bool was = m_loggedIn;
    m_loggedIn = loggedIn;
    emit isLoggedInChanged();
    if (was && !loggedIn)
        emit signedOut();
}

} // namespace noxa
