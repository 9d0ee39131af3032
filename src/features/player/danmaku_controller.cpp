/*
 * Joins four sub-controllers (filter, source, engine and match) behind one object and passes their
 * change signals on as its own. Most calls are plain forwards: matching and searching go to the
 * match controller, playback and drawing to the engine. The enabled flag is kept here and handed
 * to the engine with each sync. After dispose() no sub-controller signal is passed on.
 */
#include "features/player/danmaku_controller.h"

#include "core/settings/danmaku_settings.h"

namespace noxa {

DanmakuController::DanmakuController(std::shared_ptr<DanmuApiService> registry, std::shared_ptr<Clock> clock,
                                     QObject *parent)
    : QObject(parent) {
    m_filter = new DanmakuFilterController(this);
    m_source = new DanmakuSourceController(this);
    // The order follows the dependencies: the engine needs filter and source, and the match
    // controller needs the engine. As those last two refer to each other, the engine receives its
    // partner through a setter afterwards.
    m_engine = new DanmakuEngineController(registry, m_filter, m_source, clock, this);
    m_match = new DanmakuMatchController(registry, m_engine, m_source, clock, this);
    m_engine->setMatchController(m_match);
    connect(m_filter, &DanmakuFilterController::changed, this, &DanmakuController::onSubControllerChanged);
    connect(m_source, &DanmakuSourceController::changed, this, &DanmakuController::onSubControllerChanged);
    connect(m_engine, &DanmakuEngineController::changed, this, &DanmakuController::onSubControllerChanged);
    connect(m_match, &DanmakuMatchController::changed, this, &DanmakuController::onSubControllerChanged);
    connect(m_engine, &DanmakuEngineController::bucketsReplaced, this, [this] {
        if (!m_disposed)
            emit bucketsReplaced();
    });
}

// The sub-controllers are children, which QObject deletes only after this body, so dispose() can
// still use them.
DanmakuController::~DanmakuController() { dispose(); }

void DanmakuController::onSubControllerChanged() {
    if (!m_disposed)
        emit changed();
}

void DanmakuController::initSettings() {
    // Assigned directly and not through setEnabled(), so loading neither writes the setting back
    // nor pauses or resumes the engine.
    m_enabled = DanmakuSettings::getEnabled();
    m_filter->loadTimelineOffset();
    m_filter->loadSettings();
    emit changed();
}

void DanmakuController::setEnabled(bool enabled) {
    m_enabled = enabled;
    DanmakuSettings::setEnabled(enabled);
    if (enabled) {
        m_engine->resume();
    } else {
        m_engine->clearScreen();
        m_engine->pause();
    }
    emit changed();
}

QCoro::Task<bool> DanmakuController::autoMatchAndLoad(QString title, std::optional<int> episode,
                                                      std::optional<int> season, std::optional<QString> studio) {
    // This is no coroutine itself: the caller receives the match controller's own task, and
    // nothing here runs after the wait.
    return m_match->autoMatchAndLoad(std::move(title), episode, season, std::move(studio));
}

QCoro::Task<> DanmakuController::searchAnime(QString keyword) { return m_match->searchAnime(std::move(keyword)); }

QCoro::Task<> DanmakuController::selectUnifiedEpisode(UnifiedSearchResult result, UnifiedEpisode episode) {
    return m_match->selectUnifiedEpisode(std::move(result), std::move(episode));
}

void DanmakuController::updateDanmakuStyle() { m_engine->updateDanmakuStyle(); }
void DanmakuController::clear() { m_engine->clear(); }
void DanmakuController::pause() { m_engine->pause(); }
void DanmakuController::resume() { m_engine->resume(); }
void DanmakuController::syncDanmaku(std::chrono::milliseconds position) { m_engine->syncDanmaku(position, m_enabled); }

void DanmakuController::setDanmakuScreenController(std::shared_ptr<DanmakuScreenController> canvas) {
    m_engine->setDanmakuScreenController(std::move(canvas));
}

void DanmakuController::setPlaybackRate(double rate) {
    // The filter takes the rate first, so that the engine's style update, which follows, finds the
    // new value.
    m_filter->setPlaybackRate(rate);
    m_engine->updateDanmakuStyleSync();
}

void DanmakuController::dispose() {
    if (m_disposed)
        return;
    // Set first, so that a second call, such as the destructor's after an explicit dispose(),
    // returns early. The signals are cut before the engine and match controller shut down, so
    // whatever these emit meanwhile does not reach this object's listeners.
    m_disposed = true;
    disconnect(m_filter, nullptr, this, nullptr);
    disconnect(m_source, nullptr, this, nullptr);
    disconnect(m_engine, nullptr, this, nullptr);
    disconnect(m_match, nullptr, this, nullptr);
    m_engine->dispose();
    m_match->dispose();
}

} // namespace noxa
