/*
 * Holds the loaded comments in per-second buckets, hands those that fall due to the canvas, and
 * tops the buckets up from the network. A load empties and refills the buckets, then restarts the
 * refresh timer; each position event then emits the comments between the previous position and the
 * new one. The refresh fetches in the background and merges what is new. Load and refresh both
 * suspend, so they compare a generation number after waiting and drop their result if the buckets
 * were replaced or the engine was disposed meanwhile.
 */
#include "features/player/danmaku_engine_controller.h"

#include "core/api/danmaku_api.h"
#include "core/danmu_api/danmu_api_service.h"
#include "core/logging/app_logger.h"
#include "core/settings/danmaku_settings.h"
#include "features/player/danmaku_auto_match_controller.h"
#include "features/player/danmaku_filter_controller.h"
#include "features/player/danmaku_match_controller.h"

#include <algorithm>
#include <cmath>

namespace noxa {

namespace {
ModuleLogger &log() { return AppLogger::danmaku(); }

// Division rounded down instead of toward zero, so that times before zero land in the right
// second: -1500 by 1000 gives -1 with a remainder in plain C++, and -2 here.
qint64 floorDiv(qint64 a, qint64 b) {
    qint64 q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}
} // namespace

// ------------------------------------------------------------------ engine

DanmakuEngineController::DanmakuEngineController(std::shared_ptr<DanmuApiService> registry,
                                                 DanmakuFilterController *filter, DanmakuSourceController *source,
                                                 std::shared_ptr<Clock> clock, QObject *parent)
    : QObject(parent), m_filter(filter), m_source(source) {
    // Parented to the engine, so the refresh is destroyed together with it; a refresh that is
    // still alive can therefore use its raw engine pointer.
    m_refresh = new DanmakuRefreshController(std::move(registry), this, source, std::move(clock), this);
}

DanmakuEngineController::~DanmakuEngineController() { logDropped(); }

double DanmakuEngineController::timelineOffset() const { return m_filter ? m_filter->timelineOffset() : 0.0; }

// This and the three getters below give nullopt until setMatchController has been called, which
// the refresh treats as nothing loaded.
std::optional<qint64> DanmakuEngineController::currentEpisodeId() const {
    return m_match ? m_match->currentEpisodeId() : std::nullopt;
}
std::optional<QString> DanmakuEngineController::currentSourceName() const {
    return m_match ? m_match->currentSourceName() : std::nullopt;
}
std::optional<QString> DanmakuEngineController::currentLocalEpisodeId() const {
    return m_match ? m_match->currentLocalEpisodeId() : std::nullopt;
}
std::optional<QString> DanmakuEngineController::currentMatchedSourceType() const {
    return m_match ? m_match->currentMatchedSourceType() : std::nullopt;
}

// Zeroes the count after reporting it, so dispose followed by the destructor reports the same
// drops once.
void DanmakuEngineController::logDropped() {
    if (m_droppedByCap > 0)
        log().debug(QStringLiteral("每次位置事件最多 %1 条弹幕，本次播放未显示 %2 条")
                        .arg(kMaxPerEvent)
                        .arg(m_droppedByCap));
    m_droppedByCap = 0;
}

// Runs in two stages: the old comments go at once, the new ones arrive when their bucketing is
// done. Between the two the buckets are empty, so position events in a long asynchronous load find
// nothing to draw.
QCoro::Task<bool> DanmakuEngineController::loadDanmaku(std::vector<Danmaku> comments) {
    QPointer<DanmakuEngineController> self(this);
    m_refresh->stopAutoRefreshTimer();
    if (m_canvas)
        m_canvas->clear();
    m_buckets = {};
    m_emitted.clear();
    // Outdates every refresh and asynchronous load still waiting, since they hold the earlier
    // number.
    ++m_generation;
    logDropped();
    emit bucketsReplaced();
    if (comments.empty()) {
        emit changed();
        // With no comments the load ends here and the refresh timer stays stopped. The flag is
        // read again because a slot of the two signals may have disposed the engine.
        co_return !m_disposed;
    }
    const double offset = timelineOffset();
    // Taken after the increment above, so it names this load; a later load or dispose moves the
    // member past it.
    const quint64 generation = m_generation;
    DanmakuBuckets buckets;
    const auto count = comments.size();
    // Exactly 5000 comments are still bucketed in place; 5001 take the asynchronous path.
    if (count <= size_t(kAsyncThreshold)) {
        buckets = DanmakuLoader::processDanmakuData(std::move(comments), offset, m_nextKey);
    } else {
        log().info(QStringLiteral("弹幕数量较多 (%1)，使用异步处理").arg(count));
        buckets = co_await DanmakuLoader::processDanmakuDataAsync(std::move(comments), offset, m_nextKey);
        // A later load or the disposal has taken over meanwhile.
        if (!self || m_disposed || generation != m_generation)
            co_return false;
    }
    // Moves the key base past this load, using the count read before the vector was moved from.
    // Starting at 0, a load of 300 comments leaves 300 for the next one.
    m_nextKey += count;
    m_buckets = std::move(buckets);
    // A second step, because the buckets change again: a refresh begun while they were empty must
    // not merge into the filled ones.
    ++m_generation;
    emit bucketsReplaced();
    if (m_disposed)
        co_return false;
    emit changed();
    // Only now, with the comments in place, since the refresh takes the ids it already knows from
    // the buckets.
    m_refresh->updateAutoRefreshTimer();
    co_return true;
}

// Leaves the generation alone on purpose: the buckets grow but still belong to the same episode,
// so another fetch of the same refresh can merge too.
void DanmakuEngineController::mergeIntoBuckets(QSet<QString> &ids, const std::vector<Danmaku> &comments) {
    DanmakuLoader::mergeDanmakuData(m_buckets, ids, comments, timelineOffset(), m_nextKey);
}

// Position events are ignored while paused and the previous position stays put, so the first event
// after resume continues from there.
void DanmakuEngineController::pause() {
    if (m_paused)
        return;
    m_paused = true;
    if (m_canvas)
        m_canvas->pause();
}

void DanmakuEngineController::resume() {
    if (!m_paused)
        return;
    m_paused = false;
    if (m_canvas)
        m_canvas->resume();
}

void DanmakuEngineController::clearScreen() {
    if (m_canvas)
        m_canvas->clear();
}

// Forgets what was shown and where playback stood, but keeps the buckets. The next position event
// only sets a new start, and comments shown before may appear again, as a seek backward needs.
// clearScreen, by contrast, wipes the canvas alone.
void DanmakuEngineController::clear() {
    if (m_canvas)
        m_canvas->clear();
    m_emitted.clear();
    m_previous.reset();
}

void DanmakuEngineController::updateDanmakuStyle() {
    if (m_filter)
        m_filter->loadSettings();
    updateDanmakuStyleSync();
}

void DanmakuEngineController::updateDanmakuStyleSync() {
    if (!m_canvas || !m_filter)
        return;
    // Equal hashes mean the same style values, so the canvas is spared an option update.
    const size_t hash = m_filter->calculateStyleHash();
    if (hash == m_lastStyleHash)
        return;
    m_lastStyleHash = hash;
    m_filter->applyStyleToEngine(*m_canvas);
}

void DanmakuEngineController::setDanmakuScreenController(std::shared_ptr<DanmakuScreenController> canvas) {
    m_canvas = std::move(canvas);
    // A new canvas (comments switched on again) starts at the next position:
    // what fell due while comments were off is not dumped late.
    m_previous.reset();
    updateDanmakuStyleSync();
    QPointer<DanmakuEngineController> self(this);
    // Announced from the event loop, after the caller has finished its own changes; the engine may
    // be disposed before that, hence the check.
    QTimer::singleShot(0, this, [self] {
        if (self && !self->m_disposed)
            emit self->changed();
    });
}

// Emits the comments whose shifted time lies in the window from the previous position up to, but
// not including, the new one. Successive windows share a border without overlapping: after 1000 to
// 1250 comes 1250 to 1500, and a comment at 1250 belongs to the second.
void DanmakuEngineController::syncDanmaku(std::chrono::milliseconds position, bool enabled) {
    if (!enabled || !m_canvas || m_paused || m_disposed)
        return;
    const qint64 now = position.count();
    if (!m_previous) {
        // The first event of a playback, or the first after a clear (a seek or
        // a resume from a saved place): start from here, never from the top.
        m_previous = now;
        return;
    }
    const qint64 last = *m_previous;
    // Treated as a seek: more than 5 s back or 30 s ahead. From 60000, both 54999 and 90001
    // restart the window, while 55000 and 90000 do not. Nothing is emitted for the skipped span.
    if (now < last - 5000 || now > last + 30000) {
        m_canvas->clear();
        m_emitted.clear();
        m_previous = now;
        return;
    }
    // A small step back keeps the old previous position. After 60000, an event at 58000 does
    // nothing, and one at 60500 emits 60000 to 60500, so the repeated stretch is not drawn twice.
    if (now <= last)
        return;

    const double offset = timelineOffset();
    // Comment times are in seconds, positions in milliseconds: a time of 12.25 with an offset of
    // 0.5 falls due at 12750.
    auto shiftedMs = [offset](const TimedDanmaku &c) { return qint64(std::floor((c.danmaku.time + offset) * 1000.0)); };
    int added = 0;
    // Both end seconds are searched because the window may start or stop inside one: 1800 to 2100
    // looks into buckets 1 and 2.
    const qint64 first = floorDiv(last, 1000);
    const qint64 final = floorDiv(now, 1000);
    for (qint64 s = first; s <= final; ++s) {
        const auto found = m_buckets.find(s);
        if (found == m_buckets.end())
            continue;
        const auto &list = found->second;
        // Sorted by time: jump to the window instead of walking a dense second.
        auto it = std::lower_bound(list.begin(), list.end(), last,
                                   [&](const TimedDanmaku &c, qint64 t) { return shiftedMs(c) < t; });
        for (; it != list.end(); ++it) {
            const qint64 t = shiftedMs(*it);
            if (t >= now)
                break;
            // Matters after a canvas change, which resets the previous position but keeps the
            // shown keys: if playback then restarts slightly earlier, those comments are not
            // repeated.
            if (m_emitted.contains(it->key))
                continue;
            // Goes on instead of breaking so that the whole window is counted: of 20 due comments
            // that pass the filter, 8 are drawn and 12 counted. They are not caught up later, as
            // the previous position moves past them.
            if (added >= kMaxPerEvent) {
                ++m_droppedByCap;
                continue;
            }
            // Marked before the filter runs, so a blocked or empty comment counts as handled, yet
            // uses up none of the per-event allowance.
            m_emitted.insert(it->key);
            const Danmaku &c = it->danmaku;
            if ((m_filter && m_filter->shouldBlockDanmaku(c)) || c.message.isEmpty())
                continue;
            DanmakuContentItem item;
            item.text = c.message;
            item.color = c.color;
            // Type 4 sits at the bottom and 5 at the top; every other value scrolls.
            item.type = c.type == 4 ? DanmakuItemType::Bottom
                                    : (c.type == 5 ? DanmakuItemType::Top : DanmakuItemType::Scroll);
            m_canvas->addDanmaku(item);
            ++added;
        }
    }
    m_previous = now;
}

// Final and repeatable: the flag is never cleared. The generation step makes a suspended load or
// fetch discard its result when it wakes.
void DanmakuEngineController::dispose() {
    if (m_disposed)
        return;
    m_disposed = true;
    m_refresh->stopAutoRefreshTimer();
    m_canvas.reset();
    m_buckets = {};
    ++m_generation;
    m_emitted.clear();
    m_previous.reset();
    logDropped();
}

// ------------------------------------------------------------------ refresh

DanmakuRefreshController::DanmakuRefreshController(std::shared_ptr<DanmuApiService> registry,
                                                   DanmakuEngineController *engine, DanmakuSourceController *source,
                                                   std::shared_ptr<Clock> clock, QObject *parent)
    : QObject(parent), m_registry(registry ? std::move(registry) : DanmuApiService::create()), m_engine(engine),
      m_source(source), m_clock(clock ? std::move(clock) : Clock::system()) {}

// Builds a new timer each time, so a changed interval or switch takes effect on the next call.
// With refresh switched off or no episode matched, no timer is left and timerActive gives false.
void DanmakuRefreshController::updateAutoRefreshTimer() {
    if (m_timer) {
        m_timer->stop();
        // Deferred deletion, because this may run inside a slot of the very timer being replaced.
        m_timer->deleteLater();
        m_timer = nullptr;
    }
    if (!DanmakuSettings::getAutoRefreshEnabled()) {
        log().info(QStringLiteral("自动刷新已禁用"));
        return;
    }
    if (!m_engine->currentEpisodeId()) {
        log().info(QStringLiteral("未加载弹幕，不启动自动刷新"));
        return;
    }
    const qint64 interval = DanmakuSettings::getAutoRefreshInterval();
    log().info(QStringLiteral("启动自动刷新定时器，间隔: %1 秒").arg(interval));
    m_timer = new QTimer(this);
    m_timer->setInterval(int(m_clock->scaled(std::chrono::milliseconds(interval * 1000)).count()));
    // The returned task is dropped; a QCoro task starts at once and runs on without its handle.
    connect(m_timer, &QTimer::timeout, this, [this] { refreshDanmaku(); });
    m_timer->start();
}

void DanmakuRefreshController::stopAutoRefreshTimer() {
    if (m_timer) {
        m_timer->stop();
        m_timer->deleteLater();
        m_timer = nullptr;
    }
    log().info(QStringLiteral("停止自动刷新定时器"));
}

// Records the known comment ids and the generation before fetching, then picks the fetch by source
// mode; any mode other than dandan or hybrid uses the site source.
QCoro::Task<> DanmakuRefreshController::refreshDanmaku() {
    if (!m_engine->currentEpisodeId()) {
        log().info(QStringLiteral("未加载弹幕，跳过刷新"));
        co_return;
    }
    if (m_inFlight) {
        log().info(QStringLiteral("上一次刷新尚未完成，跳过本次刷新"));
        co_return;
    }
    QPointer<DanmakuRefreshController> self(this);
    m_inFlight = true;
    try {
        log().info(QStringLiteral("开始刷新弹幕..."));
        QSet<QString> snapshot;
        for (const auto &[second, list] : m_engine->danmakuMap())
            for (const TimedDanmaku &c : list)
                snapshot.insert(c.danmaku.cid);
        log().info(QStringLiteral("当前已加载 %1 条弹幕").arg(snapshot.size()));
        const quint64 generation = m_engine->bucketsGeneration();
        const QString mode = m_source ? m_source->sourceMode() : QStringLiteral("local");
        if (mode == QLatin1String("dandan")) {
            co_await refreshDandan(generation, snapshot);
        } else if (mode == QLatin1String("hybrid")) {
            log().info(QStringLiteral("刷新混合模式弹幕"));
            // Only the one matching the loaded comments' origin fetches.
            auto site = refreshSite(generation, snapshot);
            // Both tasks are started before either is awaited, and each works on its own copy of
            // the ids.
            auto dandan = refreshDandan(generation, snapshot);
            co_await std::move(site);
            co_await std::move(dandan);
        } else {
            co_await refreshSite(generation, snapshot);
        }
    } catch (const std::exception &e) {
        log().error(QStringLiteral("刷新弹幕失败"), QString::fromUtf8(e.what()));
    }
    // Reached after a caught failure too, so one failed fetch does not block later ticks.
    if (self)
        m_inFlight = false;
}

// Checks staleness first, then keeps only comments with an unknown cid: of 120 fetched with 100
// already in the snapshot, 20 are added.
void DanmakuRefreshController::merge(quint64 generation, QSet<QString> &snapshot, std::vector<Danmaku> fresh,
                                     const QString &doneLog) {
    if (m_engine->isDisposed() || generation != m_engine->bucketsGeneration()) {
        log().info(QStringLiteral("刷新结果已过期（剧集已切换），丢弃"));
        return;
    }
    if (fresh.empty()) {
        log().info(QStringLiteral("未获取到新弹幕"));
        return;
    }
    std::vector<Danmaku> added;
    for (Danmaku &c : fresh)
        if (!snapshot.contains(c.cid))
            added.push_back(std::move(c));
    if (added.empty()) {
        log().info(QStringLiteral("没有新弹幕需要添加"));
        return;
    }
    m_engine->mergeIntoBuckets(snapshot, added);
    log().info(doneLog.arg(added.size()));
    m_engine->notifyChanged();
}

// The ids come by value, since this coroutine outlives the expression that started it.
QCoro::Task<> DanmakuRefreshController::refreshSite(quint64 generation, QSet<QString> snapshot) {
    const auto source = m_engine->currentSourceName();
    const auto episode = m_engine->currentLocalEpisodeId();
    if (!source || !episode) {
        log().info(QStringLiteral("缺少源信息，无法刷新自有弹幕"));
        co_return;
    }
    QPointer<DanmakuRefreshController> self(this);
    try {
        log().info(QStringLiteral("刷新自有弹幕源: %1, 剧集: %2").arg(*source, *episode));
        const std::vector<DanmuComment> comments = co_await m_registry->getDanmu(*source, *episode);
        // The controller may have been destroyed during the fetch, and its engine with it; no
        // member may be touched before this check.
        if (!self)
            co_return;
        merge(generation, snapshot, DanmakuLoader::convertComments(comments),
              QStringLiteral("自有弹幕刷新完成，新增 %1 条弹幕"));
    } catch (const std::exception &e) {
        if (self)
            log().error(QStringLiteral("刷新自有弹幕失败: ") + QString::fromUtf8(e.what()));
    }
}

QCoro::Task<> DanmakuRefreshController::refreshDandan(quint64 generation, QSet<QString> snapshot) {
    const auto id = m_engine->currentEpisodeId();
    // An unset source type also differs from the text, so it ends the refresh here as well.
    if (!id || m_engine->currentMatchedSourceType() != QStringLiteral("dandan")) {
        log().info(QStringLiteral("缺少剧集ID，无法刷新弹弹Play弹幕"));
        co_return;
    }
    QPointer<DanmakuRefreshController> self(this);
    try {
        log().info(QStringLiteral("刷新弹弹Play弹幕，剧集ID: %1").arg(*id));
        std::vector<Danmaku> comments = co_await DanmakuApi::getComments(*id, DanmakuSettings::getChConvert());
        if (!self)
            co_return;
        merge(generation, snapshot, std::move(comments), QStringLiteral("弹弹Play弹幕刷新完成，新增 %1 条弹幕"));
    } catch (const std::exception &e) {
        if (self)
            log().error(QStringLiteral("刷新弹弹Play弹幕失败: ") + QString::fromUtf8(e.what()));
    }
}

} // namespace noxa
