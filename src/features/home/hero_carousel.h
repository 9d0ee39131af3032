#pragma once

#include "core/providers/async_list_model.h"

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <chrono>

namespace noxa {

// The shared position of the hero: the pager, the information overlay, the
// page bars, the swipe, the mobile banner and the auto-advance all read or
// change it. A new hero list starts again at the first item and restarts the
// 8 s period; manual moves leave the period running. It holds still while
// the keys are on it (`keysOn`) or the pointer rests on it (`pointerOver`):
// turning under a card the user is about to press or click would open the
// next item. Once let go it waits a whole period before it turns again.
class HeroCarouselNotifier : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(noxa::MediaItemListModel *items READ items WRITE setItemsModel NOTIFY itemsChanged)
    Q_PROPERTY(int currentIndex READ currentIndex NOTIFY currentIndexChanged)
    Q_PROPERTY(int count READ count NOTIFY itemsChanged)
    Q_PROPERTY(bool autoPlay READ autoPlay WRITE setAutoPlay NOTIFY autoPlayChanged)
    Q_PROPERTY(int intervalMs READ intervalMs WRITE setIntervalMs NOTIFY autoPlayChanged)
    Q_PROPERTY(bool keysOn READ keysOn WRITE setKeysOn NOTIFY holdChanged)
    Q_PROPERTY(bool pointerOver READ pointerOver WRITE setPointerOver NOTIFY holdChanged)
    // Whether the 8 s period runs now.
    Q_PROPERTY(bool turning READ timerRunning NOTIFY holdChanged)

public:
    static constexpr std::chrono::milliseconds kAutoAdvance{8000};

    explicit HeroCarouselNotifier(QObject *parent = nullptr);

    MediaItemListModel *items() const { return m_model; }
    void setItemsModel(MediaItemListModel *model);
    int currentIndex() const { return m_index; }
    int count() const { return m_count; }
    bool autoPlay() const { return m_autoPlay; }
    void setAutoPlay(bool on);
    int intervalMs() const { return m_timer.interval(); }
    void setIntervalMs(int ms);
    bool timerRunning() const { return m_timer.isActive(); }
    bool keysOn() const { return m_keysOn; }
    void setKeysOn(bool on);
    bool pointerOver() const { return m_pointerOver; }
    void setPointerOver(bool on);

    // A new list of `count` items: back to the first one.
    void setItems(int count);
    Q_INVOKABLE void next();
    Q_INVOKABLE void previous();
    Q_INVOKABLE void goTo(int index);
    // The end of a horizontal drag at `velocity` px/s (right is positive).
    Q_INVOKABLE void swipe(double velocity);

signals:
    void itemsChanged();
    void currentIndexChanged();
    void autoPlayChanged();
    void holdChanged();

private:
    void setIndex(int index);
    void restartTimer();
    void tick();
    // Sets one of what decides whether the period runs; whether it changed.
    bool setTurnFlag(bool &flag, bool on);

    QPointer<MediaItemListModel> m_model;
    int m_count = 0;
    int m_index = 0;
    bool m_autoPlay = true;
    bool m_keysOn = false;
    bool m_pointerOver = false;
    QTimer m_timer;
};

} // namespace noxa
