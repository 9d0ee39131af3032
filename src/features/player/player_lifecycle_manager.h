#pragma once

#include "core/utils/resource_lifecycle_manager.h"
#include "features/player/player_animation_controller.h"

#include <QObject>

#include <memory>

namespace noxa {

// An observable integer (the selected subtitle stream index shared by the
// track controller and the subtitle panel).
class IntNotifier : public QObject {
    Q_OBJECT
    Q_PROPERTY(qint64 value READ value WRITE setValue NOTIFY valueChanged)
public:
    explicit IntNotifier(qint64 initial, QObject *parent = nullptr) : QObject(parent), m_value(initial) {}
    qint64 value() const { return m_value; }
    void setValue(qint64 v) {
        if (m_disposed || v == m_value)
            return;
        m_value = v;
        emit valueChanged();
    }
    void dispose() { m_disposed = true; }
    bool isDisposed() const { return m_disposed; }
signals:
    void valueChanged();
private:
    qint64 m_value;
    bool m_disposed = false;
};

// Owns the player page's animations, timers, stream subscriptions, the
// subtitle settings listener and the subtitle index, and releases them once.
class PlayerLifecycleManager : public QObject {
    Q_OBJECT
    Q_PROPERTY(noxa::PlayerAnimationController *controlsAnimation READ controlsAnimationController CONSTANT)
    Q_PROPERTY(noxa::PlayerAnimationController *nextEpisodePromptAnimation READ nextEpisodePromptAnimationController
                   CONSTANT)
    Q_PROPERTY(noxa::IntNotifier *subtitleIndexNotifier READ subtitleIndexNotifier CONSTANT)

public:
    explicit PlayerLifecycleManager(QObject *parent = nullptr);
    ~PlayerLifecycleManager() override;

    // Controls fade (300 ms, ease in-out) and next-episode countdown (15 s, linear).
    void initAnimations();

    void registerTimer(QTimer *timer) { m_resources.registerTimer(timer); }
    void cancelTimer(QTimer *timer) { m_resources.cancelTimer(timer); }
    void registerSubscription(QMetaObject::Connection connection) {
        m_resources.registerSubscription(std::move(connection));
    }
    void registerSubscription(ResourceLifecycleManager::Cancel cancel) {
        m_resources.registerSubscription(std::move(cancel));
    }
    // Keeps one subtitle settings listener: a new one closes the one before.
    void registerSubtitleListener(QMetaObject::Connection connection);

    PlayerAnimationController *controlsAnimationController() const { return m_controlsAnimation; }
    PlayerAnimationController *nextEpisodePromptAnimationController() const { return m_promptAnimation; }
    IntNotifier *subtitleIndexNotifier() const { return m_subtitleIndex; }
    bool isDisposed() const { return m_disposed; }

    void dispose();

private:
    ResourceLifecycleManager m_resources;
    QMetaObject::Connection m_subtitleListener;
    IntNotifier *m_subtitleIndex;
    PlayerAnimationController *m_controlsAnimation = nullptr;
    PlayerAnimationController *m_promptAnimation = nullptr;
    bool m_disposed = false;
};

} // namespace noxa
