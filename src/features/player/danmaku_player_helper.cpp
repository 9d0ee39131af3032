#include "features/player/danmaku_player_helper.h"

#include "core/logging/app_logger.h"

#include <QPointer>

namespace noxa {

PlayerDanmakuHelper::PlayerDanmakuHelper(Deps deps, QObject *parent) : QObject(parent), m_deps(std::move(deps)) {}

QCoro::Task<> PlayerDanmakuHelper::initialize() {
    if (m_disposed || (m_deps.isLeaving && m_deps.isLeaving()))
        co_return;
    // No comment store exists yet, so comments start switched off.
    m_enabled = false;
    m_initialized = true;
    emit changed();
    co_return;
}

QCoro::Task<> PlayerDanmakuHelper::autoMatch(QString, std::optional<int>, std::optional<int>, std::optional<QString>) {
    AppLogger::danmaku().info(QStringLiteral("开始自动匹配弹幕"));
    // Without a comment controller there is nothing to match against.
    co_return;
}

QCoro::Task<> PlayerDanmakuHelper::fetchSeriesStudio(QString seriesId) {
    if (!m_deps.loadSeriesStudio || (m_deps.isLeaving && m_deps.isLeaving()))
        co_return;
    QPointer<PlayerDanmakuHelper> self(this);
    try {
        const auto studio = co_await m_deps.loadSeriesStudio(seriesId);
        if (!self || m_disposed || (m_deps.isMounted && !m_deps.isMounted()))
            co_return;
        if (studio && !m_seriesStudio) {
            m_seriesStudio = studio;
            emit changed();
        }
    } catch (const std::exception &e) {
        AppLogger::danmaku().warning(QStringLiteral("获取 Series studio 失败: ") + QString::fromUtf8(e.what()));
    }
}

void PlayerDanmakuHelper::syncDanmaku(std::chrono::microseconds) {}
void PlayerDanmakuHelper::pause() {}
void PlayerDanmakuHelper::resume() {}

QCoro::Task<> PlayerDanmakuHelper::toggle() {
    // Needs a comment controller, which this stand-in never has.
    co_return;
}

void PlayerDanmakuHelper::clear() {}

void PlayerDanmakuHelper::dispose() {
    m_disposed = true;
    disconnect(this, &PlayerDanmakuHelper::changed, nullptr, nullptr);
}

} // namespace noxa
