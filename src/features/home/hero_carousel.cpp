/*
 * Holds the position in the hero list and turns it with a repeating timer. A new list resets the
 * position and restarts the period, while autoplay, keys and pointer all pass through one setter
 * that decides whether the timer may run. Timer turns, buttons and swipes end in the same index
 * setter, which signals only real changes.
 */
#include "features/home/hero_carousel.h"

namespace noxa {

HeroCarouselNotifier::HeroCarouselNotifier(QObject *parent) : QObject(parent) {
    m_timer.setInterval(kAutoAdvance);
    connect(&m_timer, &QTimer::timeout, this, &HeroCarouselNotifier::tick);
}

void HeroCarouselNotifier::setItemsModel(MediaItemListModel *model) {
    if (model == m_model)
        return;
    if (m_model)
        disconnect(m_model, nullptr, this, nullptr);
    m_model = model;
    if (model) {
        // Every delivered list is a new list, also an equal one after a refresh.
        connect(model, &AsyncListModel::loaded, this, [this] { setItems(m_model ? m_model->count() : 0); });
        // By now the model is being torn down, so the count is given as 0 instead of being asked
        // from it.
        connect(model, &QObject::destroyed, this, [this] { setItems(0); });
    }
    setItems(model ? model->count() : 0);
}

void HeroCarouselNotifier::setItems(int count) {
    const bool countChanged = count != m_count;
    m_count = count;
    if (countChanged)
        emit itemsChanged();
    setIndex(0);
    // An empty list leaves a running timer alone; its next tick stops it.
    if (count > 0)
        restartTimer();
}

void HeroCarouselNotifier::setAutoPlay(bool on) {
    if (setTurnFlag(m_autoPlay, on))
        emit autoPlayChanged();
}

void HeroCarouselNotifier::setKeysOn(bool on) { setTurnFlag(m_keysOn, on); }
void HeroCarouselNotifier::setPointerOver(bool on) { setTurnFlag(m_pointerOver, on); }

bool HeroCarouselNotifier::setTurnFlag(bool &flag, bool on) {
    if (flag == on)
        return false;
    flag = on;
    if (m_count > 0)
        restartTimer();
    else
        m_timer.stop();
    // Sent even if the timer's state stays the same: with the keys already on, a pointer arriving
    // changes only pointerOver, which notifies through this signal too.
    emit holdChanged();
    return true;
}

void HeroCarouselNotifier::setIntervalMs(int ms) {
    // A zero interval would fire on every pass of the event loop.
    if (ms == m_timer.interval() || ms <= 0)
        return;
    m_timer.setInterval(ms);
    emit autoPlayChanged();
}

// Stopping first makes a running timer begin a whole new period; that restart is silent because it
// is active before and after.
void HeroCarouselNotifier::restartTimer() {
    const bool was = m_timer.isActive();
    m_timer.stop();
    if (m_autoPlay && !m_keysOn && !m_pointerOver)
        m_timer.start();
    if (was != m_timer.isActive())
        emit holdChanged();
}

void HeroCarouselNotifier::tick() {
    if (m_count == 0) {
        m_timer.stop();
        emit holdChanged();
        return;
    }
    next();
}

void HeroCarouselNotifier::setIndex(int index) {
    if (std::exchange(m_index, index) != index)
        emit currentIndexChanged();
}

void HeroCarouselNotifier::next() {
    if (m_count > 0)
        setIndex((m_index + 1) % m_count);
}

void HeroCarouselNotifier::previous() {
    // Adding the count first keeps the remainder from going negative: at index 0 of 5 items, (0 +
    // 5 - 1) % 5 gives 4.
    if (m_count > 0)
        setIndex((m_index + m_count - 1) % m_count);
}

void HeroCarouselNotifier::goTo(int index) {
    if (index >= 0 && index < m_count)
        setIndex(index);
}

// A drag to the right at 350 px/s goes back one item; at exactly 200 px/s or slower, either way,
// nothing moves.
void HeroCarouselNotifier::swipe(double velocity) {
    if (velocity > 200)
        previous();
    else if (velocity < -200)
        next();
}

} // namespace noxa
