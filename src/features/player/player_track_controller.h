#pragma once

#include "core/api/emby_api.h"
#include "features/player/player_engine.h"
#include "features/player/player_lifecycle_manager.h"
#include "features/player/player_progress_controller.h"
#include "features/player/player_state.h"

#include <QObject>
#include <QPointer>

#include <QCoroTask>

#include <functional>
#include <optional>

namespace noxa {

// Chooses and switches the audio stream, the subtitle stream and the media
// source, and applies the aspect ratio. The server names a stream by its
// index; the engine names tracks by their place in its own list: the
// controller keeps server indexes in PlayerTrackState and maps by position.
// No operation raises; failures are logged.
class PlayerTrackController : public QObject {
    Q_OBJECT

public:
    struct Dependencies {
        PlayerEngine *engine = nullptr;
        PlayerStateScope *states = nullptr;
        std::function<EmbyApi *()> api;
        QString itemId;
        PlayerProgressController *progress = nullptr;
        IntNotifier *subtitleIndex = nullptr;
        std::function<void()> resetNextEpisodeTrigger = [] {};
        std::function<void(bool)> setInitialized = [](bool) {};
        std::function<void(const QString &)> reportError = [](const QString &) {};
        // Set once the opening helper exists: engine network options before an open.
        std::function<QCoro::Task<>()> configureNetwork;
        // Whether the page's localisation is available yet.
        std::function<bool()> hasLocalization = [] { return true; };
    };

    explicit PlayerTrackController(Dependencies deps, QObject *parent = nullptr);

    void setConfigureNetwork(std::function<QCoro::Task<>()> fn) { m_d.configureNetwork = std::move(fn); }

    QCoro::Task<> selectDefaultTracks(MediaSource source);
    QCoro::Task<> applySubtitleLanguagePreference(MediaSource source);
    QCoro::Task<> changeAudioTrack(qint64 serverIndex);
    QCoro::Task<> changeSubtitleTrack(qint64 serverIndex);
    QCoro::Task<> applySubtitleTrackToPlayer(int position);
    QCoro::Task<> changeMediaSource(MediaSource source);
    QCoro::Task<> applyAspectRatio(QString name);

    // Matches a stream against a language key's codes and names (for tests
    // and the subtitle panel).
    static bool streamMatches(const MediaStream &stream, const QStringList &codes, const QStringList &names);
    // The external-subtitle address of a stream with a delivery address.
    static QString externalSubtitleUrl(const QString &baseUrl, const QString &deliveryUrl,
                                       const std::optional<QString> &token);

private:
    void storeSubtitleIndex(qint64 index);
    QCoro::Task<> loadExternalSubtitle(MediaStream stream);
    QCoro::Task<> reopen(MediaSource source, qint64 audioIndex);

    Dependencies m_d;
};

} // namespace noxa
