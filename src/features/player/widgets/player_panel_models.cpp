/*
 * Supplies the rows of the player's side panels through two list models. The selection list keeps
 * its rows until setRows replaces them, and select moves the mark by testing row values. The
 * information list is fed in three steps: readEngine turns named text properties into typed
 * values, build merges these with the server's stream data and the playback state into headings
 * and label/value rows, and setRows compares the result with the rows held so that only
 * differences reach the view. readEngine and build are static and touch no model, so their result
 * shows only once it is passed to setRows.
 */
#include "features/player/widgets/player_panel_models.h"

#include "core/utils/duration_format.h"
#include "features/player/widgets/player_screen_format.h"

#include <QScopeGuard>

#include <algorithm>
#include <cmath>

namespace noxa {

using namespace player_screen;

// ---------------------------------------------------------------- list rows

QVariant PlayerPanelListModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const Row &r = m_rows[index.row()];
    switch (role) {
    case TitleRole: return r.title;
    case SubtitleRole: return r.subtitle;
    case ValueRole: return r.value;
    case SelectedRole: return r.selected;
    case ImageUrlRole: return r.imageUrl;
    case ProgressRole: return r.progress;
    case PlayedRole: return r.played;
    case FavoriteRole: return r.favorite;
    case DetailsRole: return r.details;
    default: return {};
    }
}

// QML delegates address the roles by these names, so a new role needs an entry here as well as a
// case in data().
QHash<int, QByteArray> PlayerPanelListModel::roleNames() const {
    return {{TitleRole, "title"},       {SubtitleRole, "subtitle"}, {ValueRole, "value"},
            {SelectedRole, "selected"}, {ImageUrlRole, "imageUrl"}, {ProgressRole, "progress"},
            {PlayedRole, "played"},     {FavoriteRole, "favorite"}, {DetailsRole, "details"}};
}

void PlayerPanelListModel::setRows(QList<Row> rows) {
    // Compared before the move, because m_rows takes on the new size there. countChanged follows
    // endResetModel, so a listener reading count sees the new rows; swapping 7 rows for 7 others
    // resets the view without that signal.
    const bool countChange = rows.size() != m_rows.size();
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
    if (countChange)
        emit countChanged();
}

// The pass doesn't stop at the first match, so the old selection is cleared in the same loop that
// sets the new one. Several rows end up selected if the predicate accepts several values, and none
// if it accepts none.
void PlayerPanelListModel::select(const std::function<bool(const QVariant &)> &matches) {
    for (int i = 0; i < m_rows.size(); ++i) {
        const bool selected = matches(m_rows[i].value);
        if (selected != m_rows[i].selected) {
            m_rows[i].selected = selected;
            emit dataChanged(index(i), index(i), {SelectedRole});
        }
    }
}

// The topmost marked row wins when several are selected. -1 means that none is, so test for it
// before using the result as an index.
int PlayerPanelListModel::selectedRow() const {
    for (int i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].selected)
            return i;
    return -1;
}

// ---------------------------------------------------------------- information

QVariant PlaybackInfoModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const Row &r = m_rows[index.row()];
    switch (role) {
    case HeaderRole: return r.header;
    case LabelRole: return r.label;
    case ValueRole: return r.value;
    default: return {};
    }
}

QHash<int, QByteArray> PlaybackInfoModel::roleNames() const {
    return {{HeaderRole, "header"}, {LabelRole, "label"}, {ValueRole, "value"}};
}

// Headings are left out, so positions in this list don't match row numbers. Duplicates stay in:
// build gives both the video and the audio section a Codec label.
QStringList PlaybackInfoModel::labels() const {
    QStringList out;
    for (const Row &r : m_rows)
        if (!r.header)
            out << r.label;
    return out;
}

void PlaybackInfoModel::setRows(const QList<Row> &rows) {
    const QStringList before = labels();
    // The guard runs on leaving the function, so it covers both the early return after a reset and
    // the end of the in-place loop. A change in values alone leaves the labels equal and sends no
    // labelsChanged.
    const auto labelsMoved = qScopeGuard([&] {
        if (labels() != before)
            emit labelsChanged();
    });
    // A different row count, for instance when the File Path row comes or goes, can't be expressed
    // as dataChanged, so the whole model is reset.
    if (rows.size() != m_rows.size()) {
        beginResetModel();
        m_rows = rows;
        endResetModel();
        return;
    }
    // With equal counts, rows are compared by position, on header flag, label and value together.
    for (int i = 0; i < rows.size(); ++i) {
        if (rows[i] == m_rows[i])
            continue;
        m_rows[i] = rows[i];
        emit dataChanged(index(i), index(i));
    }
}

// Properties arrive as text through `get`. Text that isn't a number becomes 0 for sizes and sample
// rates, but an unset optional for bitrates, dropped frames and cache length, where 0 and no
// answer are kept apart.
PlaybackInfoModel::EngineValues PlaybackInfoModel::readEngine(const std::function<QString(const QString &)> &get) {
    EngineValues v;
    const auto number = [](const QString &text) -> std::optional<double> {
        bool ok = false;
        const double d = text.toDouble(&ok);
        return ok && std::isfinite(d) ? std::optional<double>(d) : std::nullopt;
    };
    // toInt gives 0 for empty or unreadable text, which skips the loop. The upper bound limits the
    // number of lookups: a count of 1000 is read as 256.
    const int count = std::clamp(get(QStringLiteral("track-list/count")).toInt(), 0, 256);
    for (int i = 0; i < count; ++i) {
        const QString base = QStringLiteral("track-list/%1/").arg(i);
        if (get(base + QStringLiteral("selected")) != QLatin1String("yes"))
            continue;
        const QString type = get(base + QStringLiteral("type"));
        if (type != QLatin1String("video") && type != QLatin1String("audio"))
            continue;
        EngineTrack t;
        t.codec = get(base + QStringLiteral("codec"));
        t.width = qint64(number(get(base + QStringLiteral("demux-w"))).value_or(0));
        t.height = qint64(number(get(base + QStringLiteral("demux-h"))).value_or(0));
        t.fps = number(get(base + QStringLiteral("demux-fps"))).value_or(0);
        t.bitrate = number(get(base + QStringLiteral("demux-bitrate")));
        t.channels = qint64(number(get(base + QStringLiteral("demux-channel-count"))).value_or(0));
        t.sampleRate = qint64(number(get(base + QStringLiteral("demux-samplerate"))).value_or(0));
        // The first selected track of each kind is kept; a later one of the same kind matches
        // neither branch and is discarded.
        if (type == QLatin1String("video") && !v.video)
            v.video = t;
        else if (type == QLatin1String("audio") && !v.audio)
            v.audio = t;
    }
    v.pixelFormat = get(QStringLiteral("video-params/pixelformat"));
    v.colorMatrix = get(QStringLiteral("video-params/colormatrix"));
    v.colorLevels = get(QStringLiteral("video-params/colorlevels"));
    v.primaries = get(QStringLiteral("video-params/primaries"));
    v.paramsSampleRate = qint64(number(get(QStringLiteral("audio-params/samplerate"))).value_or(0));
    v.paramsChannels = qint64(number(get(QStringLiteral("audio-params/channel-count"))).value_or(0));
    v.audioBitrate = number(get(QStringLiteral("audio-bitrate")));
    v.videoBitrate = number(get(QStringLiteral("video-bitrate")));
    // Stays unset when the text isn't a number, so that build can show "-" for unknown and "0" for
    // a run without drops.
    if (const auto dropped = number(get(QStringLiteral("frame-drop-count"))))
        v.droppedFrames = qint64(*dropped);
    v.cacheSeconds = number(get(QStringLiteral("demuxer-cache-duration")));
    return v;
}

// Rows are appended in display order, section by section. Codec, resolution and channel count come
// from the engine first and from the server's stream second. An unknown value mostly becomes "-"
// instead of dropping its row, which keeps the row count steady between refreshes and lets setRows
// update in place.
QList<PlaybackInfoModel::Row> PlaybackInfoModel::build(const EngineValues &engine, const PlayerTrackState &tracks,
                                                       const PlaybackState &playback) {
    QList<Row> rows;
    const QString none = QStringLiteral("-");
    const auto header = [&](const QString &title) { rows.append({true, title, {}}); };
    const auto row = [&](const QString &label, const QString &value) { rows.append({false, label, value}); };
    const std::optional<MediaSource> &source = tracks.currentMediaSource;
    std::optional<MediaStream> serverVideo, serverAudio;
    if (source) {
        // The server's first video stream is the fallback, while audio is matched by the selected
        // index. With no match serverAudio stays empty and the audio section relies on the engine
        // alone.
        const auto videos = source->videoStreams();
        if (!videos.isEmpty())
            serverVideo = videos.first();
        for (const MediaStream &s : source->audioStreams())
            if (s.index == tracks.selectedAudioIndex) {
                serverAudio = s;
                break;
            }
    }

    header(tr("Video"));
    QString videoCodec = engine.video && !engine.video->codec.isEmpty() ? engine.video->codec.toUpper() : QString();
    if (videoCodec.isEmpty() && serverVideo && serverVideo->codec && !serverVideo->codec->isEmpty())
        videoCodec = serverVideo->codec->toUpper();
    row(tr("Codec"), videoCodec.isEmpty() ? none : videoCodec);
    // Width and height fall back separately, and the row needs both: an engine size of 1920 by 0
    // with a server height of 1080 gives 1920x1080, while a height unknown to both gives "-".
    qint64 w = engine.video && engine.video->width > 0 ? engine.video->width : 0;
    qint64 h = engine.video && engine.video->height > 0 ? engine.video->height : 0;
    if (w < 1 && serverVideo)
        w = serverVideo->width.value_or(0);
    if (h < 1 && serverVideo)
        h = serverVideo->height.value_or(0);
    row(tr("Resolution"), w >= 1 && h >= 1 ? QStringLiteral("%1x%2").arg(w).arg(h) : none);
    row(tr("FPS"), engine.video && engine.video->fps > 0 ? QString::number(engine.video->fps, 'f', 3) : none);
    // The container's figure when it has one, else the decoder's running estimate.
    std::optional<double> videoBitrate = engine.video ? engine.video->bitrate : std::nullopt;
    // A bitrate of 0 counts as missing. Without a selected video track the estimate isn't
    // consulted, and formatBitrate turns the empty optional into "-".
    if (engine.video && !(videoBitrate && *videoBitrate > 0))
        videoBitrate = engine.videoBitrate;
    row(tr("Bitrate"), formatBitrate(videoBitrate));
    row(tr("Pixel Format"), engine.pixelFormat.isEmpty() ? none : engine.pixelFormat);
    QStringList colour;
    for (const QString &part : {engine.colorMatrix, engine.colorLevels, engine.primaries})
        if (!part.isEmpty())
            colour << part;
    row(tr("Color Space"), colour.isEmpty() ? none : colour.join(QStringLiteral(" / ")));

    header(tr("Audio"));
    QString audioCodec = engine.audio && !engine.audio->codec.isEmpty() ? engine.audio->codec.toUpper() : QString();
    if (audioCodec.isEmpty() && serverAudio && serverAudio->codec && !serverAudio->codec->isEmpty())
        audioCodec = serverAudio->codec->toUpper();
    row(tr("Codec"), audioCodec.isEmpty() ? none : audioCodec);
    // The audio-params value comes first, then the selected track's, then the server's: 0 in the
    // params and 6 on the track gives "6 ch".
    qint64 channels = engine.paramsChannels;
    if (channels < 1 && engine.audio)
        channels = engine.audio->channels;
    if (channels < 1 && serverAudio)
        channels = serverAudio->channels.value_or(0);
    row(tr("Channels"), channels >= 1 ? QString::number(channels) + QStringLiteral(" ch") : none);
    qint64 rate = engine.paramsSampleRate;
    if (rate < 1 && engine.audio)
        rate = engine.audio->sampleRate;
    row(tr("Sample Rate"), rate >= 1 ? QString::number(rate / 1000) + QStringLiteral(" kHz") : none);
    row(tr("Bitrate"), formatBitrate(engine.audioBitrate));
    // Unlike the rows above, this one is omitted when it has no text, so its coming or going
    // changes the row count and makes setRows reset the model.
    if (serverAudio && serverAudio->displayTitle && !serverAudio->displayTitle->isEmpty())
        row(tr("Audio"), *serverAudio->displayTitle);

    if (source) {
        header(tr("File"));
        row(tr("Container"), source->container && !source->container->isEmpty() ? source->container->toUpper() : none);
        row(tr("File Size"), formatInfoFileSize(source->size));
        const bool directStream = source->supportsDirectPlay != true && source->supportsDirectStream == true;
        row(tr("Play Method"), directStream ? QStringLiteral("DirectStream") : QStringLiteral("DirectPlay"));
        row(tr("Protocol"), source->protocol && !source->protocol->isEmpty() ? *source->protocol : none);
        if (source->path && !source->path->isEmpty())
            row(tr("File Path"), *source->path);
    }

    header(tr("Playback Stats"));
    row(tr("Cache Speed"), playback.cacheSpeed >= 1
                               ? QString::number(double(playback.cacheSpeed) / 1048576.0, 'f', 1) + QStringLiteral(" MB/s")
                               : none);
    // 0 is a real reading and shows as "0%"; only a negative value counts as unknown.
    row(tr("Buffering"), playback.bufferingPercentage >= 0
                             ? QString::number(playback.bufferingPercentage, 'f', 0) + QLatin1Char('%')
                             : none);
    row(tr("Cached Ahead"), engine.cacheSeconds && *engine.cacheSeconds >= 0
                                ? QString::number(*engine.cacheSeconds, 'f', 1) + QStringLiteral(" s")
                                : none);
    row(tr("Dropped Frames"), engine.droppedFrames ? QString::number(*engine.droppedFrames) : none);
    row(tr("Playback Speed"), playback.playbackSpeed == 1.0 ? tr("Normal") : speedText(playback.playbackSpeed));
    // Only a zero position together with a zero duration counts as unknown; a position of 0 in a
    // title of known length is still shown.
    row(tr("Position"), playback.position.count() == 0 && playback.duration.count() == 0
                            ? none
                            : formatDuration(playback.position) + QStringLiteral(" / ") +
                                  formatDuration(playback.duration));
    return rows;
}

} // namespace noxa
