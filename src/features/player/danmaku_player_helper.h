#pragma once

#include <QObject>
#include <QString>

#include <QCoroTask>

#include <chrono>
#include <functional>
#include <optional>

namespace noxa {

// The player's single entry point to comments. Until the comment overlay is
// built this keeps the interface the player relies on and does nothing with
// comments: it initialises with comments switched off, so the page never shows
// the comment layer and never starts a match.
class PlayerDanmakuHelper : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool initialized READ initialized NOTIFY changed)
    Q_PROPERTY(bool enabled READ enabled NOTIFY changed)

public:
    struct Deps {
        std::function<bool()> isLeaving;
        std::function<bool()> isMounted;
        std::function<void()> autoMatchAction;
        // Loads the first studio of a series; none when it has none.
        std::function<QCoro::Task<std::optional<QString>>(const QString &seriesId)> loadSeriesStudio;
    };

    explicit PlayerDanmakuHelper(Deps deps, QObject *parent = nullptr);

    bool initialized() const { return m_initialized; }
    bool enabled() const { return m_enabled; }
    bool autoMatchTriggered() const { return m_autoMatchTriggered; }
    const std::optional<QString> &seriesStudio() const { return m_seriesStudio; }
    void setSeriesStudio(std::optional<QString> studio) { m_seriesStudio = std::move(studio); }

    QCoro::Task<> initialize();
    QCoro::Task<> autoMatch(QString title, std::optional<int> episodeNumber, std::optional<int> seasonNumber,
                            std::optional<QString> studio);
    void markAutoMatchTriggered() { m_autoMatchTriggered = true; }
    QCoro::Task<> fetchSeriesStudio(QString seriesId);
    void syncDanmaku(std::chrono::microseconds position);
    void pause();
    void resume();
    QCoro::Task<> toggle();
    void clear();
    void dispose();

signals:
    void changed();

private:
    Deps m_deps;
    bool m_initialized = false;
    bool m_enabled = false;
    bool m_autoMatchTriggered = false;
    bool m_disposed = false;
    std::optional<QString> m_seriesStudio;
};

} // namespace noxa
