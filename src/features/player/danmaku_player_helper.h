#pragma once

#include "core/utils/clock.h"
#include "features/player/danmaku_controller.h"
#include "features/player/player_toast.h"
#include "features/player/scroll_stage/danmaku_option.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QString>

#include <QCoroTask>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace noxa {

class DanmuApiService;

// The player's single entry point to comments: set-up, the first automatic
// match, the on/off switch, playback position, pause and resume, clearing
// after a seek, and disposal. QML binds to its properties (the comment switch,
// the density wave above the seek bar, the comment layer).
class PlayerDanmakuHelper : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool initialized READ initialized NOTIFY changed)
    Q_PROPERTY(bool enabled READ enabled NOTIFY changed)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(int totalCount READ totalCount NOTIFY changed)
    Q_PROPERTY(QString animeTitle READ animeTitle NOTIFY changed)
    Q_PROPERTY(QString episodeTitle READ episodeTitle NOTIFY changed)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY changed)
    Q_PROPERTY(QString matchedSource READ matchedSource NOTIFY changed)
    // Density wave: shown at all, and seconds per bucket.
    Q_PROPERTY(bool waveEnabled READ waveEnabled NOTIFY changed)
    Q_PROPERTY(int waveBucketSeconds READ waveBucketSeconds NOTIFY changed)
    // Changes whenever another set of comments replaces the loaded one.
    Q_PROPERTY(int bucketsRevision READ bucketsRevision NOTIFY bucketsChanged)

public:
    struct Deps {
        std::function<bool()> isLeaving;
        std::function<bool()> isMounted;
        std::function<void()> autoMatchAction;
        // Loads the first studio of a series; none when it has none.
        std::function<QCoro::Task<std::optional<QString>>(const QString &seriesId)> loadSeriesStudio;
        // The comment-source registry; the program's shared one when none.
        std::shared_ptr<DanmuApiService> registry;
        std::shared_ptr<Clock> clock = Clock::system();
        PlayerToastSink toast;
        // Opens the in-player comment panel; none while the program has none.
        std::function<void()> openPanel;
    };

    explicit PlayerDanmakuHelper(Deps deps, QObject *parent = nullptr);
    ~PlayerDanmakuHelper() override;

    bool initialized() const { return m_initialized; }
    bool enabled() const { return m_enabled; }
    bool loading() const { return m_controller && m_controller->isLoading(); }
    int totalCount() const { return m_controller ? m_controller->totalDanmakuCount() : 0; }
    QString animeTitle() const;
    QString episodeTitle() const;
    QString errorMessage() const;
    // The matchers' failure texts are fixed Chinese strings that logs and
    // callers compare against; a user reads them in the program's language.
    static QString displayText(const QString &message);
    QString matchedSource() const;
    bool waveEnabled() const { return m_waveEnabled; }
    int waveBucketSeconds() const { return m_waveBucketSeconds; }
    int bucketsRevision() const { return int(m_bucketsRevision); }
    bool autoMatchTriggered() const { return m_autoMatchTriggered; }
    const std::optional<QString> &seriesStudio() const { return m_seriesStudio; }
    void setSeriesStudio(std::optional<QString> studio) { m_seriesStudio = std::move(studio); }

    DanmakuController *controller() const { return m_controller; }
    const std::shared_ptr<DanmakuScreenController> &screenController() const { return m_screen; }

    QCoro::Task<> initialize();
    QCoro::Task<> autoMatch(QString title, std::optional<int> episodeNumber, std::optional<int> seasonNumber,
                            std::optional<QString> studio);
    void markAutoMatchTriggered() { m_autoMatchTriggered = true; }
    QCoro::Task<> fetchSeriesStudio(QString seriesId);
    void syncDanmaku(std::chrono::microseconds position);
    void pause();
    void resume();
    QCoro::Task<> toggleTask();
    void setScreenController(std::shared_ptr<DanmakuScreenController> controller);
    void setPlaybackRate(double rate);
    DanmakuOption initialDanmakuOption() const;
    void dispose();

    // QML: the comment switch, the clear of a seek-bar drag, the style push of
    // the comment panel, and the comment layer handing over its canvas.
    Q_INVOKABLE void toggle() { toggleTask(); }
    Q_INVOKABLE void clear();
    Q_INVOKABLE void updateStyle();
    Q_INVOKABLE void attachScreen(QObject *screen);
    // Opens the in-player comment panel (the controls' comment-settings button).
    Q_INVOKABLE void showPanel();
    // The comments-on icon as an image source, its check mark in `color`
    // (green when invalid).
    Q_INVOKABLE QString danmakuOnIconSource(const QColor &color = QColor()) const;
    static QString danmakuOnIconSvg(const QColor &color);

    static constexpr std::chrono::milliseconds kAutoMatchAfterSwitchOn{500};
    static constexpr std::chrono::milliseconds kPanelAfterFailure{500};

signals:
    void changed();
    void bucketsChanged();

private:
    bool mounted() const { return !m_deps.isMounted || m_deps.isMounted(); }
    bool leaving() const { return m_deps.isLeaving && m_deps.isLeaving(); }
    void toast(PlayerToastKind kind, const QString &text, const QString &secondary = {});

    Deps m_deps;
    DanmakuController *m_controller = nullptr;
    std::shared_ptr<DanmakuScreenController> m_screen;
    bool m_initialized = false;
    bool m_enabled = false;
    bool m_autoMatchTriggered = false;
    bool m_disposed = false;
    bool m_waveEnabled = false;
    int m_waveBucketSeconds = 10;
    quint64 m_bucketsRevision = 0;
    std::optional<QString> m_seriesStudio;
    // The last automatic match ran without a studio and failed: a studio that
    // arrives later is worth one more try.
    bool m_retryWithStudio = false;
};

} // namespace noxa
