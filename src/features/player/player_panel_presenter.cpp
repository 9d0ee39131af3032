/*
 * Keeps one panel id in m_open and turns what the user picks in that panel into calls on the
 * player's controllers, state notifiers or engine. An opener rebuilds its rows, marks the current
 * one and calls open(), so the view finds finished data when openPanelChanged arrives. Changes
 * published by the notifiers run the marking again, which keeps an open panel in step. The states
 * dependency is used from the constructor on and must be set; the other controllers, the engine
 * and the prefetch service may be null and are tested before use.
 */
#include "features/player/player_panel_presenter.h"

#include "features/player/widgets/player_screen_format.h"

#include <QCoroTask>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace noxa {

using namespace player_screen;

namespace {

// The value is what the select() predicates compare: a stream index for tracks, a list position
// for media sources, the rate itself for speeds.
PlayerPanelListModel::Row choiceRow(const QString &title, const QVariant &value, const QString &subtitle = {}) {
    PlayerPanelListModel::Row row;
    row.title = title;
    row.subtitle = subtitle;
    row.value = value;
    return row;
}

// These ids reach the view through the openPanel property, so a view that compares them depends on
// the exact spelling.
const QString kPlaylist = QStringLiteral("playlist");
const QString kAudio = QStringLiteral("audio");
const QString kSubtitle = QStringLiteral("subtitle");
const QString kInfo = QStringLiteral("info");
const QString kSettings = QStringLiteral("settings");
const QString kSpeed = QStringLiteral("speed");
const QString kVolume = QStringLiteral("volume");
const QString kDanmaku = QStringLiteral("danmaku");

} // namespace

PlayerPanelPresenter::PlayerPanelPresenter(Dependencies deps, QObject *parent)
    : QObject(parent), m_d(std::move(deps)) {
    // The speeds are filled once, here; the other lists are rebuilt on opening, while the speed
    // panel just moves its mark.
    QList<PlayerPanelListModel::Row> speedRows;
    for (double s : speedChoices())
        speedRows.append(choiceRow(speedText(s), s));
    m_speeds.setRows(speedRows);

    // Runs only while the info panel is open: open() starts it and close() stops it.
    m_infoTimer.setInterval(1000);
    connect(&m_infoTimer, &QTimer::timeout, this, &PlayerPanelPresenter::refreshInfo);

    // Marks are redone whichever panel is open, but the info rows are rebuilt only while they can
    // be seen.
    connect(m_d.states->track(), &PlayerTrackNotifier::changed, this, [this] {
        refreshTrackSelection();
        if (m_open == kInfo)
            refreshInfo();
    });
    connect(m_d.states->playback(), &PlaybackStateNotifier::changed, this, [this] {
        const PlaybackState &s = playbackState();
        // The playback state also holds position and speed, so this handler runs for changes that
        // have nothing to do with the fit. Comparing with the last applied fit spares the engine
        // three property writes each time. It starts as contain, so nothing is written until the
        // state holds another fit.
        if (s.videoFit != m_appliedFit) {
            m_appliedFit = s.videoFit;
            applyVideoFit(m_d.engine, s.videoFit);
        }
        // The tolerance absorbs floating-point noise: a stored 1.2500001 still marks a 1.25 row,
        // while 1.3 does not.
        if (m_open == kSpeed)
            m_speeds.select([speed = s.playbackSpeed](const QVariant &v) { return std::abs(v.toDouble() - speed) < 0.01; });
    });
    if (m_d.subtitleIndex)
        connect(m_d.subtitleIndex, &IntNotifier::valueChanged, this, [this] {
            if (m_d.subtitleIndex->value() != m_shownSubtitle) {
                m_shownSubtitle = m_d.subtitleIndex->value();
                refreshTrackSelection();
            }
        });
    // Read once up front, because the signal reports later changes only.
    if (m_d.volume) {
        m_volume = m_d.volume->volume();
        m_muted = m_d.volume->isMuted();
        connect(m_d.volume, &PlayerVolumeController::changed, this, [this] {
            if (m_volume != m_d.volume->volume() || m_muted != m_d.volume->isMuted()) {
                m_volume = m_d.volume->volume();
                m_muted = m_d.volume->isMuted();
                emit volumeChanged();
            }
        });
    }
    // The engine counts in percent, the panel in fractions: 80 becomes 0.8 and unmuted, 0 becomes
    // 0.0 and muted.
    if (m_d.engine)
        connect(m_d.engine, &PlayerEngine::volumeChanged, this, [this](double percent) {
            m_volume = percent / 100.0;
            m_muted = percent == 0;
            emit volumeChanged();
        });
}

QString PlayerPanelPresenter::panelTitle() const {
    if (m_open == kPlaylist)
        return tr("Playlist");
    if (m_open == kAudio)
        return tr("Audio Track");
    if (m_open == kSubtitle)
        return tr("Subtitle");
    if (m_open == kInfo)
        return tr("Playback Info");
    if (m_open == kSettings)
        return tr("Playback Settings");
    // Speed, volume, danmaku and the closed state have no title.
    return {};
}

double PlayerPanelPresenter::panelWidth() const {
    return m_open == kAudio || m_open == kSubtitle ? 340 : 360;
}

void PlayerPanelPresenter::setSubtitleTab(int tab) {
    // Only two tabs exist, so whatever is not 1 becomes 0: both 7 and -1 select the first.
    tab = tab == 1 ? 1 : 0;
    if (tab == m_subtitleTab)
        return;
    m_subtitleTab = tab;
    emit subtitleTabChanged();
}

// A fit picked by the user hides the one in the playback state until showSettingsPanel() clears
// it; the aspect ratio below works the same way.
int PlayerPanelPresenter::videoFit() const {
    return m_chosenFit.value_or(int(playbackState().videoFit));
}

QString PlayerPanelPresenter::aspectRatio() const {
    return m_chosenAspect.value_or(playbackState().aspectRatio);
}

double PlayerPanelPresenter::speed() const { return playbackState().playbackSpeed; }

void PlayerPanelPresenter::open(const QString &panel, QPointF anchor) {
    // Going through close() stops the old panel's info timer and lets the controls hide again. The
    // view then sees two signals, the first with an empty id. Reopening the same panel skips this
    // and just updates the anchor.
    if (!m_open.isEmpty() && m_open != panel)
        close();
    m_anchor = anchor;
    m_open = panel;
    // Filled before the signal, otherwise the panel would show old rows until the first tick a
    // second later.
    if (panel == kInfo) {
        refreshInfo();
        m_infoTimer.start();
    }
    emit openPanelChanged();
}

void PlayerPanelPresenter::close() {
    if (m_open.isEmpty())
        return;
    // The id is kept for the test below, since m_open must already be empty when the signal makes
    // the view read it.
    const QString closing = m_open;
    m_open.clear();
    m_infoTimer.stop();
    emit openPanelChanged();
    // Of all panels only the playlist and the info panel restart the hide timer, and not while
    // playback is paused.
    if ((closing == kPlaylist || closing == kInfo) && playbackState().isPlaying && m_d.controls)
        m_d.controls->startHideTimer();
}

// ---------------------------------------------------------------- openers

void PlayerPanelPresenter::showPlaylistPanel() {
    // Also the guard for fillPlaylist(), which uses the navigator untested. A panel that is
    // already open stays open.
    if (!m_d.navigator || m_d.navigator->episodes().isEmpty()) {
        m_d.toastInfo(tr("No more episodes"));
        return;
    }
    fillPlaylist();
    // The neighbours the user is most likely to pick next: two either side.
    const qint64 current = m_d.navigator->currentIndex();
    const auto &episodes = m_d.navigator->episodes();
    // The end is exclusive. With current 5 of 20 this asks for 3, 4, 6 and 7; with current 9 of 10
    // for 7 and 8; with no current episode (-1) for 0 and 1.
    const qint64 first = std::max<qint64>(current - 2, 0);
    const qint64 end = std::min<qint64>(episodes.size(), current + 3);
    // Cleared so that each opening may ask again; until the next one, prefetch() skips the ids it
    // has seen.
    m_prefetched.clear();
    for (qint64 i = first; i < end; ++i)
        if (i != current)
            prefetch(episodes[i].id);
    open(kPlaylist);
}

void PlayerPanelPresenter::fillPlaylist() {
    const auto &episodes = m_d.navigator->episodes();
    const qint64 current = m_d.navigator->currentIndex();
    EmbyApi *api = m_d.api();
    QList<PlayerPanelListModel::Row> rows;
    // An episode without numbers is captioned as season 1, episode 0. The row's value is its list
    // position, the same index chooseEpisode() expects.
    for (int i = 0; i < episodes.size(); ++i) {
        const Episode &e = episodes[i];
        PlayerPanelListModel::Row r;
        // One arg() call: a table may order the numbers its own way, and a
        // name holding "%1" is never read as a place for a later value.
        QString caption = tr("S%1:E%2 · %3")
                              .arg(QString::number(e.parentIndexNumber.value_or(1)),
                                   QString::number(e.indexNumber.value_or(0)), e.name);
        // A name that already carries its episode marker is not marked twice.
        static const QRegularExpression marker(QStringLiteral("^第\\s*\\d+\\s*集"));
        // The caption starts with this character only when the translated pattern does. There a
        // name such as "第3集" replaces the whole caption; under the "S1:E3 · " pattern the caption
        // stays as built.
        if (caption.startsWith(QStringLiteral("第")) && marker.match(e.name.trimmed()).hasMatch())
            caption = e.name;
        r.title = caption;
        QStringList meta;
        if (const auto date = e.formattedPremiereDate())
            meta << *date;
        // Whole minutes by integer division: 27,000,000,000 ticks give 45, and a runtime under a
        // minute gives 0. A missing or zero runtime adds no entry.
        if (e.runTimeTicks && *e.runTimeTicks > 0)
            meta << QString::number(*e.runTimeTicks / 600000000) + QLatin1Char(' ') + tr("min");
        r.details = meta;
        r.value = i;
        r.selected = i == current;
        r.imageUrl = api && e.primaryImageTag ? api->getOptimizedImageUrl(e.id, e.primaryImageTag) : QString();
        // Divided as doubles, since integers would give 0 for nearly every position. A position
        // past the runtime is held at 1.0, and an unknown runtime shows no progress.
        const qint64 position = e.userData.playbackPositionTicks.value_or(0);
        r.progress = position > 0 && e.runTimeTicks && *e.runTimeTicks > 0
                         ? std::clamp(double(position) / double(*e.runTimeTicks), 0.0, 1.0)
                         : 0.0;
        r.played = e.userData.played.value_or(false);
        r.favorite = e.userData.isFavorite.value_or(false);
        rows.append(r);
    }
    m_playlist.setRows(rows);
    // Announced by openPanelChanged, so it has to be set before open() is called.
    m_currentEpisodeRow = current >= 0 && current < episodes.size() ? int(current) : -1;
}

void PlayerPanelPresenter::showAudioTrackPanel() {
    const auto &source = trackState().currentMediaSource;
    QList<PlayerPanelListModel::Row> rows;
    // Without a media source the panel still opens, with an empty list. The value is the stream's
    // own index, which can differ from its row number.
    if (source)
        for (const MediaStream &s : source->audioStreams())
            rows.append(choiceRow(streamTitle(s, tr("Audio Track ")), s.index));
    m_audio.setRows(rows);
    refreshTrackSelection();
    open(kAudio);
}

void PlayerPanelPresenter::showSubtitlePanel() {
    const PlayerTrackState &state = trackState();
    // The shared index is brought back to the track controller's selection first, so the panel
    // does not open on an older choice.
    if (m_d.subtitleIndex)
        m_d.subtitleIndex->setValue(state.selectedSubtitleIndex);
    m_shownSubtitle = state.selectedSubtitleIndex;
    QList<PlayerPanelListModel::Row> rows;
    rows.append(choiceRow(tr("Close Subtitle"), -1));
    if (state.currentMediaSource)
        for (const MediaStream &s : state.currentMediaSource->subtitleStreams())
            rows.append(choiceRow(streamTitle(s, tr("Subtitle ")), s.index));
    m_subtitles.setRows(rows);
    refreshTrackSelection();
    // Set directly rather than through setSubtitleTab(), which would send no signal if the tab
    // were already 0.
    m_subtitleTab = 0;
    emit subtitleTabChanged();
    open(kSubtitle);
}

void PlayerPanelPresenter::showInfoPanel() { open(kInfo); }

void PlayerPanelPresenter::showSettingsPanel() {
    const PlayerTrackState &state = trackState();
    QList<PlayerPanelListModel::Row> rows;
    // With a single source there is nothing to switch between, so the list stays empty.
    if (state.mediaSources.size() > 1)
        for (int i = 0; i < state.mediaSources.size(); ++i) {
            const MediaSource &s = state.mediaSources[i];
            rows.append(choiceRow(s.name, i, s.size ? formatSourceSize(*s.size) : QString()));
        }
    m_sources.setRows(rows);
    refreshTrackSelection();
    // Dropping the earlier picks lets the playback state show through again; the signal makes the
    // view read it.
    m_chosenFit.reset();
    m_chosenAspect.reset();
    emit choicesChanged();
    open(kSettings);
}

void PlayerPanelPresenter::showDanmakuPanel() { open(kDanmaku); }

void PlayerPanelPresenter::showPlaybackSpeedPanel(double anchorX, double anchorY) {
    const double speed = playbackState().playbackSpeed;
    // Marked here because the playback handler moves the mark only while this panel is open.
    m_speeds.select([speed](const QVariant &v) { return std::abs(v.toDouble() - speed) < 0.01; });
    open(kSpeed, QPointF(anchorX, anchorY));
}

void PlayerPanelPresenter::showPlaybackSpeedPanelMobile(double width, double height) {
    // A page of 400 x 800 puts the anchor at 320, 700.
    showPlaybackSpeedPanel(width - 80, height - 100);
}

void PlayerPanelPresenter::showVolumePanel(double anchorX, double anchorY) {
    // Read afresh, as engine reports may have replaced the level held here.
    if (m_d.volume) {
        m_volume = m_d.volume->volume();
        m_muted = m_d.volume->isMuted();
        emit volumeChanged();
    }
    open(kVolume, QPointF(anchorX, anchorY));
}

// ---------------------------------------------------------------- selection

void PlayerPanelPresenter::refreshTrackSelection() {
    const PlayerTrackState &state = trackState();
    const qint64 audio = state.selectedAudioIndex;
    m_audio.select([audio](const QVariant &v) { return v.toLongLong() == audio; });
    // A change published by the track controller (a key, a remote command,
    // the default choice) wins over what the panel showed.
    if (!m_d.subtitleIndex)
        m_shownSubtitle = state.selectedSubtitleIndex;
    // Every negative index means off, so -2 marks the "Close Subtitle" row just as -1 does.
    const qint64 subtitle = m_shownSubtitle;
    m_subtitles.select([subtitle](const QVariant &v) {
        return subtitle < 0 ? v.toLongLong() < 0 : v.toLongLong() == subtitle;
    });
    // Matched by id, not position. The bounds test covers a source list that became shorter after
    // the rows were filled, and an empty id marks nothing instead of matching sources without one.
    const QString currentId = state.currentMediaSource ? state.currentMediaSource->id : QString();
    m_sources.select([&](const QVariant &v) {
        const int row = v.toInt();
        return row >= 0 && row < state.mediaSources.size() && !currentId.isEmpty() &&
               state.mediaSources[row].id == currentId;
    });
}

void PlayerPanelPresenter::refreshInfo() {
    // Without an engine the default values stand, and the rows are still built from the two
    // states.
    PlaybackInfoModel::EngineValues engine;
    if (m_d.engine)
        engine = PlaybackInfoModel::readEngine([e = m_d.engine](const QString &name) { return e->getProperty(name); });
    m_info.setRows(PlaybackInfoModel::build(engine, trackState(), playbackState()));
}

// ---------------------------------------------------------------- choices

void PlayerPanelPresenter::chooseEpisode(int row) {
    if (!m_d.navigator || row < 0 || row >= m_d.navigator->episodes().size())
        return;
    // Picking the episode that is already playing just closes the panel and does not restart it.
    if (row == m_d.navigator->currentIndex()) {
        close();
        return;
    }
    // A copy, because playing it may change the navigator's list.
    const Episode episode = m_d.navigator->episodes()[row];
    m_d.playEpisode(episode, m_d.isFullscreen());
}

void PlayerPanelPresenter::prefetchEpisode(int row) {
    if (m_d.navigator && row >= 0 && row < m_d.navigator->episodes().size())
        prefetch(m_d.navigator->episodes()[row].id);
}

void PlayerPanelPresenter::prefetch(const QString &episodeId) {
    if (episodeId.isEmpty() || m_prefetched.contains(episodeId))
        return;
    // Recorded even without a service, so prefetchedEpisodes() lists what was asked for, not what
    // was fetched.
    m_prefetched.insert(episodeId);
    if (m_d.prefetch)
        m_d.prefetch->prefetch(episodeId);
}

void PlayerPanelPresenter::chooseAudioTrack(int serverIndex) {
    close();
    if (m_d.tracks)
        m_d.tracks->changeAudioTrack(serverIndex);
}

void PlayerPanelPresenter::chooseSubtitleTrack(int serverIndex) {
    // With a subtitleIndex notifier the picked row is marked at once; without one the mark follows
    // the track state. Unlike the audio choice, this leaves the panel open.
    m_shownSubtitle = serverIndex;
    refreshTrackSelection();
    if (m_d.tracks)
        m_d.tracks->changeSubtitleTrack(serverIndex);
}

void PlayerPanelPresenter::chooseSpeed(double speed) {
    close();
    // Written before choicesChanged is sent, because speed() reads nothing but this state.
    m_d.states->playback()->setPlaybackSpeed(speed);
    if (m_d.engine)
        m_d.engine->setRate(speed);
    emit choicesChanged();
}

void PlayerPanelPresenter::chooseMediaSource(int row) {
    // A copy, so that the chosen source outlives changes made to the state by the switch. A row
    // out of range returns before close() and leaves the panel open.
    const QList<MediaSource> sources = trackState().mediaSources;
    if (row < 0 || row >= sources.size())
        return;
    close();
    if (m_d.tracks)
        m_d.tracks->changeMediaSource(sources[row]);
}

void PlayerPanelPresenter::chooseVideoFit(int fit) {
    if (fit < int(VideoFit::contain) || fit > int(VideoFit::scaleDown))
        return;
    m_chosenFit = fit;
    emit choicesChanged();
    // The engine is not called here: the playback handler in the constructor sees the new fit and
    // applies it.
    m_d.states->playback()->setVideoFit(VideoFit(fit));
}

void PlayerPanelPresenter::chooseAspectRatio(const QString &ratio) {
    m_chosenAspect = ratio;
    emit choicesChanged();
    // The lambda captures nothing on purpose: it is gone when this method returns, while its
    // parameters live on in the coroutine. The presenter may be destroyed during the wait, hence
    // the second test of self.
    auto run = [](QPointer<PlayerPanelPresenter> self, QString ratio) -> QCoro::Task<> {
        if (self && self->m_d.tracks)
            co_await self->m_d.tracks->applyAspectRatio(ratio);
        if (self)
            self->m_d.states->playback()->setAspectRatio(ratio);
    };
    run(this, ratio);
}

void PlayerPanelPresenter::setVolumeFromSlider(double value) {
    // NaN has to be refused here, as std::clamp would let it through.
    if (!m_d.volume || !std::isfinite(value))
        return;
    const double v = std::clamp(value, 0.0, PlayerVolumeController::kMaxVolume);
    m_d.volume->setVolume(v);
    if (v != 0 && m_muted)
        m_d.volume->setMuted(false);
    if (v == 0)
        m_d.volume->setMuted(true);
}

void PlayerPanelPresenter::stepVolume(double delta) {
    // Rounded to the step so that repeated presses land on 0 and 2.0 exactly.
    const double v = std::clamp(std::round((m_volume + delta) * 100.0) / 100.0, 0.0, PlayerVolumeController::kMaxVolume);
    // Taking the slider's path gives the same mute rules: 0.05 stepped by -0.05 lands on 0 and
    // mutes, and a step up while muted unmutes.
    setVolumeFromSlider(v);
}

void PlayerPanelPresenter::applyVideoFit(PlayerEngine *engine, VideoFit fit) {
    if (!engine)
        return;
    // All three properties are written each time so that the previous fit is undone: going from
    // cover to contain must set panscan back to 0.0. Fits without a flag here get the same values
    // as contain.
    const bool unscaled = fit == VideoFit::none;
    const bool stretch = fit == VideoFit::fill;
    const bool crop = fit == VideoFit::cover;
    engine->setProperty(QStringLiteral("video-unscaled"), unscaled ? QStringLiteral("yes") : QStringLiteral("no"));
    engine->setProperty(QStringLiteral("keepaspect"), stretch ? QStringLiteral("no") : QStringLiteral("yes"));
    engine->setProperty(QStringLiteral("panscan"), crop ? QStringLiteral("1.0") : QStringLiteral("0.0"));
}

} // namespace noxa
