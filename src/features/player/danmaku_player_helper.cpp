/*
 * Connects the player page to a DanmakuController, which it creates in initialize and shuts down
 * in dispose. Until initialize has run, the getters return empty texts and the playback calls do
 * nothing. Automatic matching, the studio lookup and the on/off switch are coroutines that may
 * resume after the page has gone, so they test the helper and its state again after each wait.
 * Toasts, the panel and match retries go out through callbacks in m_deps, which may be unset. The
 * screen may be attached before or after initialize; either order links it to the controller.
 */
#include "features/player/danmaku_player_helper.h"

#include "core/logging/app_logger.h"
#include "core/providers/danmu_api_service_provider.h"
#include "core/settings/danmaku_settings.h"
#include "features/player/scroll_stage/danmaku_screen.h"
#include "core/utils/failure_message.h"

#include <QPointer>
#include <QTimer>
#include <QUrl>

namespace noxa {

namespace {
ModuleLogger &log() { return AppLogger::danmaku(); }
} // namespace

PlayerDanmakuHelper::PlayerDanmakuHelper(Deps deps, QObject *parent) : QObject(parent), m_deps(std::move(deps)) {
    // The delays below use the clock without testing it, so it must not stay null.
    if (!m_deps.clock)
        m_deps.clock = Clock::system();
}

// The controller is a child object and is deleted later, in the QObject destructor, so it still
// exists while dispose shuts it down.
PlayerDanmakuHelper::~PlayerDanmakuHelper() { dispose(); }

QString PlayerDanmakuHelper::animeTitle() const {
    return m_controller ? m_controller->currentAnimeTitle().value_or(QString()) : QString();
}
QString PlayerDanmakuHelper::episodeTitle() const {
    return m_controller ? m_controller->currentEpisodeTitle().value_or(QString()) : QString();
}
QString PlayerDanmakuHelper::errorMessage() const {
    return m_controller ? displayText(m_controller->errorMessage().value_or(QString())) : QString();
}

// Turns the fixed Chinese messages into translated text and returns unknown ones unchanged. The
// table must match the original wording exactly, including the colon and space that mark a prefix.
QString PlayerDanmakuHelper::displayText(const QString &message) {
    // A text ending in ": " is a prefix followed by the error's own words.
    static const struct {
        const char16_t *fixed;
        const char *text;
    } kTexts[] = {
        {u"所有平台均未找到匹配弹幕", QT_TR_NOOP("No matching danmaku found on any platform")},
        {u"未找到匹配的弹幕源", QT_TR_NOOP("No matching danmaku source found")},
        {u"该番剧没有分集信息", QT_TR_NOOP("This show has no episode list")},
        {u"未找到匹配的番剧", QT_TR_NOOP("No matching show found")},
        {u"匹配失败: ", QT_TR_NOOP("Match failed: %1")},
        {u"弹幕匹配异常: ", QT_TR_NOOP("Danmaku match error: %1")},
        {u"该集暂无弹幕", QT_TR_NOOP("No danmaku for this episode")},
        {u"加载弹幕失败: ", QT_TR_NOOP("Failed to load danmaku: %1")},
        {u"加载失败: ", QT_TR_NOOP("Load failed: %1")},
    };
    for (const auto &entry : kTexts) {
        const QStringView fixed(entry.fixed);
        if (fixed.endsWith(u": ")) {
            // Only the prefix is translated; the rest is inserted as it came. "加载失败: timeout"
            // becomes "Load failed: timeout" in English. No prefix in the table begins with
            // another, so the order of entries doesn't matter.
            if (message.startsWith(fixed))
                return tr(entry.text).arg(message.mid(fixed.size()));
        } else if (message == fixed) {
            return tr(entry.text);
        }
    }
    return message;
}
QString PlayerDanmakuHelper::matchedSource() const {
    if (!m_controller || !m_controller->currentMatchedSourceType())
        return {};
    return DanmakuSourceType::getDisplayName(*m_controller->currentMatchedSourceType());
}

void PlayerDanmakuHelper::toast(PlayerToastKind kind, const QString &text, const QString &secondary) {
    if (m_deps.toast)
        m_deps.toast(kind, text, secondary);
}

QCoro::Task<> PlayerDanmakuHelper::initialize() {
    // An existing controller makes a second call do nothing, so signals are never connected twice.
    if (m_disposed || m_controller)
        co_return;
    auto registry = m_deps.registry ? m_deps.registry : danmuApiServiceProvider();
    m_controller = new DanmakuController(registry, m_deps.clock, this);
    // Both connections precede initSettings, so no signal it may emit is missed.
    connect(m_controller, &DanmakuController::changed, this, [this] {
        if (m_disposed || !mounted() || !m_controller)
            return;
        m_enabled = m_controller->isEnabled();
        emit changed();
    });
    connect(m_controller, &DanmakuController::bucketsReplaced, this, [this] {
        // The count gives bindings a value that differs after each replacement.
        ++m_bucketsRevision;
        emit bucketsChanged();
    });
    m_controller->initSettings();
    m_waveEnabled = DanmakuSettings::getOsdLineChartEnable();
    // A stored width of zero or less becomes one second, so the bucket width can serve as a
    // divisor.
    m_waveBucketSeconds = int(std::max<qint64>(1, DanmakuSettings::getOsdLineChartTime()));
    // Stopping here leaves m_initialized false, which keeps syncDanmaku and toggleTask inactive.
    if (leaving())
        co_return;
    m_enabled = m_controller->isEnabled();
    m_initialized = true;
    // Covers a screen attached before the controller existed; setScreenController handles the
    // opposite order.
    if (m_screen)
        m_controller->setDanmakuScreenController(m_screen);
    emit changed();
}

// The arguments are taken by value because the coroutine can outlive the caller's own copies.
QCoro::Task<> PlayerDanmakuHelper::autoMatch(QString title, std::optional<int> episodeNumber,
                                             std::optional<int> seasonNumber, std::optional<QString> studio) {
    log().info(QStringLiteral("开始自动匹配弹幕"));
    if (!mounted() || !m_controller || m_disposed)
        co_return;
    // A studio given by the caller wins over the one fetched for the series.
    if (!studio)
        studio = m_seriesStudio;
    log().info(QStringLiteral("使用工作室: ") + studio.value_or(QStringLiteral("null")));
    QPointer<PlayerDanmakuHelper> self(this);
    try {
        const bool ok = co_await m_controller->autoMatchAndLoad(title, episodeNumber, seasonNumber, studio);
        // The helper may have been destroyed during the wait, so self is tested first, before any
        // member is read.
        if (!self || m_disposed || !mounted() || !m_controller)
            co_return;
        // Only a failure without any studio is worth repeating; fetchSeriesStudio reads this flag
        // when a studio arrives.
        m_retryWithStudio = !ok && !studio;
        if (ok) {
            log().info(QStringLiteral("弹幕自动匹配成功"));
            // The toast names the episode, else the show, else the title that was searched for.
            QString text = m_controller->currentEpisodeTitle().value_or(QString());
            if (text.isEmpty())
                text = m_controller->currentAnimeTitle().value_or(QString());
            if (text.isEmpty())
                text = title;
            toast(PlayerToastKind::Success, text, QString::number(m_controller->totalDanmakuCount()) + tr(" danmaku"));
            co_return;
        }
        log().warning(QStringLiteral("弹幕自动匹配失败"));
        const QString error = m_controller->errorMessage().value_or(QString());
        toast(PlayerToastKind::Warning, error.isEmpty() ? tr("No matching danmaku found") : displayText(error));
        if (DanmakuSettings::getAutoOpenPanelOnFail() && m_deps.openPanel) {
            co_await m_deps.clock->delay(kPanelAfterFailure);
            // The page can close during the delay, so everything is tested again before the panel
            // opens.
            if (self && !m_disposed && mounted() && m_controller)
                m_deps.openPanel();
        }
    } catch (const std::exception &e) {
        // An exception can also arrive after the helper is gone, and mounted and toast need the
        // object.
        if (!self)
            co_return;
        log().error(QStringLiteral("弹幕匹配异常"), QString::fromUtf8(e.what()));
        // The prefix is one of displayText's entries, so the toast is translated while the error's
        // own words stay as they are.
        if (mounted())
            toast(PlayerToastKind::Error, displayText(QStringLiteral("弹幕匹配异常: ") + failureMessage(e)));
    }
}

QCoro::Task<> PlayerDanmakuHelper::fetchSeriesStudio(QString seriesId) {
    if (!m_deps.loadSeriesStudio || leaving())
        co_return;
    QPointer<PlayerDanmakuHelper> self(this);
    try {
        const auto studio = co_await m_deps.loadSeriesStudio(seriesId);
        if (!self || m_disposed || leaving() || !mounted())
            co_return;
        if (studio && !studio->isEmpty()) {
            // Read before the assignment below, which would otherwise make it true every time.
            const bool hadStudio = m_seriesStudio.has_value();
            m_seriesStudio = studio;
            log().info(QStringLiteral("从 Series 获取到 studio: ") + *studio);
            emit changed();
            // A match that already failed without any studio gets one more try
            // now that the sites can be narrowed down.
            if (!hadStudio && m_retryWithStudio && m_enabled && m_deps.autoMatchAction) {
                // Cleared before the action runs, because a new autoMatch may set the flag again
                // and that result must stand.
                m_retryWithStudio = false;
                log().info(QStringLiteral("Studio 已获取，重新尝试弹幕匹配"));
                m_deps.autoMatchAction();
            }
        }
    } catch (const std::exception &e) {
        if (self)
            log().warning(QStringLiteral("获取 Series studio 失败: ") + QString::fromUtf8(e.what()));
    }
}

void PlayerDanmakuHelper::syncDanmaku(std::chrono::microseconds position) {
    // The cast to milliseconds drops the remainder: 1999 microseconds become 1 millisecond.
    if (m_enabled && m_initialized && m_controller)
        m_controller->syncDanmaku(std::chrono::duration_cast<std::chrono::milliseconds>(position));
}

void PlayerDanmakuHelper::pause() {
    if (m_controller)
        m_controller->pause();
}

void PlayerDanmakuHelper::resume() {
    if (m_controller)
        m_controller->resume();
}

void PlayerDanmakuHelper::clear() {
    if (m_controller)
        m_controller->clear();
}

void PlayerDanmakuHelper::showPanel() {
    if (m_controller && !m_disposed && !leaving() && m_deps.openPanel)
        m_deps.openPanel();
}

void PlayerDanmakuHelper::updateStyle() {
    if (m_controller)
        m_controller->updateDanmakuStyle();
}

QCoro::Task<> PlayerDanmakuHelper::toggleTask() {
    if (!m_initialized || !m_controller || m_disposed)
        co_return;
    QPointer<PlayerDanmakuHelper> self(this);
    // m_enabled isn't written in this method; the handler of the controller's changed signal
    // copies the new state into it.
    const bool next = !m_enabled;
    m_controller->setEnabled(next);
    // With an episode already loaded there is nothing to match, so switching on ends here.
    if (next && !m_controller->currentEpisodeId()) {
        co_await m_deps.clock->delay(kAutoMatchAfterSwitchOn);
        if (self && !m_disposed && !leaving() && mounted() && m_deps.autoMatchAction)
            m_deps.autoMatchAction();
    } else if (!next && m_screen) {
        // Wipes the comments already on screen, which would otherwise depend on the controller to
        // remove them.
        m_screen->clear();
    }
}

void PlayerDanmakuHelper::setScreenController(std::shared_ptr<DanmakuScreenController> controller) {
    m_screen = std::move(controller);
    if (m_controller)
        m_controller->setDanmakuScreenController(m_screen);
}

void PlayerDanmakuHelper::attachScreen(QObject *object) {
    auto *screen = qobject_cast<DanmakuScreen *>(object);
    // The cast gives null for a null object or one of another type, and both are ignored.
    if (!screen || m_disposed || leaving())
        return;
    // The style is set before the controller is linked, so the first comments already appear with
    // it.
    screen->setInitialOption(initialDanmakuOption());
    setScreenController(screen->controller());
}

void PlayerDanmakuHelper::setPlaybackRate(double rate) {
    // An unchanged rate is dropped, so repeated reports from the player don't reach the
    // controller.
    if (m_controller && rate != m_controller->filterController()->playbackRate())
        m_controller->setPlaybackRate(rate);
}

DanmakuOption PlayerDanmakuHelper::initialDanmakuOption() const {
    DanmakuOption o;
    o.fontWeight = 4;
    o.fontFamily = QStringLiteral("MiSans");
    o.opacity = 1.0;
    o.staticDuration = 5.0;
    o.strokeWidth = 1.5;
    // Without a controller no user settings are at hand, so the four remaining fields get fixed
    // values. Otherwise styledOption works from the base values above.
    if (!m_controller) {
        o.fontSize = 16.0;
        o.area = 1.0;
        o.duration = 8.0;
        o.lineHeight = 1.6;
        return o;
    }
    return m_controller->filterController()->styledOption(o);
}

void PlayerDanmakuHelper::dispose() {
    if (m_disposed)
        return;
    // Set first, so a nested call returns at once and a coroutine that resumes later sees it.
    m_disposed = true;
    if (m_controller) {
        // Disconnecting first keeps signals sent during the controller's own dispose from reaching
        // this object.
        disconnect(m_controller, nullptr, this, nullptr);
        m_controller->dispose();
    }
    m_screen.reset();
}

QString PlayerDanmakuHelper::danmakuOnIconSvg(const QColor &color) {
    // The default colour has the value ff52b54b, and dropping two digits leaves 52b54b. Padding to
    // eight digits matters when the alpha is below 0x10, as the number would then be shorter and
    // the cut would remove colour digits.
    const QColor check = color.isValid() ? color : QColor(0x52, 0xB5, 0x4B);
    // The 32-bit value in lower-case hex with its alpha digits dropped.
    const QString hex = QString::number(check.rgba(), 16).rightJustified(8, QLatin1Char('0')).mid(2).toLower();
    QString svg = QStringLiteral(
        "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 24 24' width='24' height='24'>"
        "<path fill='#FFFFFF' d='M4 3h16a2 2 0 0 1 2 2v10a2 2 0 0 1-2 2h-7l-5 4v-4H4a2 2 0 0 1-2-2V5a2 2 0 0 1 2-2z"
        "M6 7v2h8V7zm0 4v2h5v-2z'/>"
        "<circle cx='18' cy='17' r='5' fill='#00AEEC'/>"
        "<path fill='none' stroke='#FFFFFF' stroke-width='1.6' d='M15.6 17l1.6 1.6 3.2-3.2'/>"
        "</svg>");
    // The placeholder occurs once, in the circle's fill, and its "#" stays in place, so hex must
    // come without one.
    svg.replace(QStringLiteral("00AEEC"), hex);
    return svg;
}

QString PlayerDanmakuHelper::danmakuOnIconSource(const QColor &color) const {
    // The markup must be percent-encoded, since a raw "#" would start the URL's fragment and cut
    // the image off at the first colour.
    return QStringLiteral("data:image/svg+xml;utf8,") +
           QString::fromLatin1(QUrl::toPercentEncoding(danmakuOnIconSvg(color)));
}

} // namespace noxa
