#pragma once

#include "core/danmu_api/matcher/auto_matcher.h"

#include <QCoroTask>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace noxa {

// Where the playing item's comments come from: the "danmaku_source" mode
// ("local", "dandan", "hybrid") and the preferred site. Read at each use.
class DanmakuSourceController : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    QString sourceMode() const;
    QString priorityPlatform() const;
signals:
    void changed();
};

// The outcome of one automatic match: a site episode (localEpisodeId and
// source), a comment-service episode (episodeId), or a failure (message).
struct DanmakuMatchResult {
    bool success = false;
    std::optional<qint64> episodeId;
    std::optional<QString> localEpisodeId;
    std::optional<QString> source;
    std::optional<QString> animeTitle;
    std::optional<QString> episodeTitle;
    std::optional<QString> message;

    static DanmakuMatchResult failure(QString message) {
        DanmakuMatchResult r;
        r.message = std::move(message);
        return r;
    }
};

// Runs the match the source mode asks for. Never throws.
class DanmakuAutoMatchController {
public:
    DanmakuAutoMatchController(DanmakuSourceController *source, std::shared_ptr<DanmuApiService> registry);

    QCoro::Task<DanmakuMatchResult> match(QString title, std::optional<int> episode, std::optional<int> season,
                                          std::optional<QString> studio);

private:
    QCoro::Task<DanmakuMatchResult> matchLocal(QString title, std::optional<int> episode, std::optional<int> season,
                                               std::optional<QString> studio);
    // Static: the hybrid mode comes here after a wait, when the player (and
    // this controller with it) may be gone.
    static QCoro::Task<DanmakuMatchResult> matchDandan(QString title, std::optional<int> episode);

    DanmakuSourceController *m_source;
    DanmuAutoMatcher m_matcher;
};

} // namespace noxa
