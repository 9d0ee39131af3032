/*
 * Creates the page's animations on request and releases them, along with the registered resources,
 * in one pass that the destructor runs if nobody did earlier.
 */
#include "features/player/player_lifecycle_manager.h"

namespace noxa {

using namespace std::chrono_literals;

PlayerLifecycleManager::PlayerLifecycleManager(QObject *parent)
    : QObject(parent), m_subtitleIndex(new IntNotifier(-1, this)) {}

PlayerLifecycleManager::~PlayerLifecycleManager() { dispose(); }

// A repeated call keeps the existing animations, so pointers already handed out stay valid.
void PlayerLifecycleManager::initAnimations() {
    if (m_controlsAnimation)
        return;
    m_controlsAnimation = new PlayerAnimationController(300ms, QEasingCurve::InOutCubic, this);
    m_promptAnimation = new PlayerAnimationController(15000ms, QEasingCurve::Linear, this);
}

void PlayerLifecycleManager::registerSubtitleListener(QMetaObject::Connection connection) {
    QObject::disconnect(m_subtitleListener);
    m_subtitleListener = connection;
}

void PlayerLifecycleManager::dispose() {
    if (m_disposed)
        return;
    // Set before anything is released, so a call arriving during the release returns at once.
    m_disposed = true;
    m_resources.dispose();
    QObject::disconnect(m_subtitleListener);
    m_subtitleListener = {};
    m_subtitleIndex->dispose();
    // Still null when initAnimations() never ran.
    if (m_controlsAnimation)
        m_controlsAnimation->dispose();
    if (m_promptAnimation)
        m_promptAnimation->dispose();
}

} // namespace noxa
