/*
 * Chooses audio and subtitle tracks, records the choice in the shared track state and carries it
 * out in the engine. The server numbers streams with its own indexes while the engine has its own
 * track ids, so the two are paired by their position in the stream lists. A change of source runs
 * in a fixed order: default tracks, subtitle language preference, opening the stream, subtitle
 * selection, then the seek. The methods are coroutines, and a QPointer to the controller tells
 * after a wait whether it still exists.
 */
#include "features/player/player_track_controller.h"

#include "core/logging/app_logger.h"
#include "core/settings/subtitle_settings.h"
#include "features/player/player_open_rules.h"

#include <QCoreApplication>
#include <QUrl>

namespace noxa {

namespace {

ModuleLogger &log() { return AppLogger::get(QStringLiteral("PlayerTrackController")); }

// One language as the settings name it, with the codes and names under which servers may label its
// streams.
struct LanguageKey {
    const char *key;
    QStringList codes;
    QStringList names;
};

// Built on first use and then shared. The code and name lists do not overlap between languages, so
// a lookup can stop at the first hit.
const QList<LanguageKey> &languageTable() {
    static const QList<LanguageKey> table = {
        {"zh",
         {"chi", "zho", "zh", "cn", "chs", "cht", "zh-hans", "zh-hant", "zh-cn", "zh-tw"},
         {"chinese", QString::fromUtf8("中文"), QString::fromUtf8("简体"), QString::fromUtf8("繁体"),
          QString::fromUtf8("简体中文"), QString::fromUtf8("繁体中文"), QString::fromUtf8("华")}},
        {"en", {"eng", "en"}, {"english"}},
        {"ja", {"jpn", "ja"}, {"japanese", QString::fromUtf8("日本語"), QString::fromUtf8("日語")}},
        {"ko", {"kor", "ko"}, {"korean", QString::fromUtf8("한국어")}},
    };
    return table;
}

// Turns a server index into a list position: with streams indexed 1, 3 and 4, index 3 gives
// position 1. Returns -1 when the index is not there.
int positionOf(const QList<MediaStream> &streams, qint64 serverIndex) {
    for (int i = 0; i < streams.size(); ++i)
        if (streams[i].index == serverIndex)
            return i;
    return -1;
}

// A matching stream marked default wins at once; otherwise the first match is used. With matches
// at 2 and 5 and only 5 marked default, the result is 5; with no default it is 2.
std::optional<qint64> chooseMatching(const QList<MediaStream> &subs, const QStringList &codes,
                                     const QStringList &names) {
    std::optional<qint64> first;
    for (const MediaStream &s : subs) {
        if (!PlayerTrackController::streamMatches(s, codes, names))
            continue;
        if (s.isDefault.value_or(false))
            return s.index;
        if (!first)
            first = s.index;
    }
    return first;
}

// Either sign is enough, as both fields are optional. Such a stream is loaded from its own address
// instead of being selected by position.
bool isExternal(const MediaStream &s) {
    return s.isExternal.value_or(false) || s.deliveryMethod.value_or(QString()) == QLatin1String("External");
}

} // namespace

PlayerTrackController::PlayerTrackController(Dependencies deps, QObject *parent)
    : QObject(parent), m_d(std::move(deps)) {}

// Codes must match whole or as the part before a dash or underscore, so zh accepts zh-hk but en
// does not accept enm. Names may appear anywhere, also in the title. The title is not searched for
// codes, because a short one such as en also sits inside words like French.
bool PlayerTrackController::streamMatches(const MediaStream &stream, const QStringList &codes,
                                          const QStringList &names) {
    const QString language = stream.language.value_or(QString()).toLower();
    const QString displayLanguage = stream.displayLanguage.value_or(QString()).toLower();
    const QString displayTitle = stream.displayTitle.value_or(QString()).toLower();
    for (const QString &raw : codes) {
        const QString code = raw.toLower();
        if (!language.isEmpty() && (language == code || language.startsWith(code + QLatin1Char('-')) ||
                                    language.startsWith(code + QLatin1Char('_'))))
            return true;
        if (!displayLanguage.isEmpty() && displayLanguage == code)
            return true;
    }
    for (const QString &raw : names) {
        const QString name = raw.toLower();
        if ((!language.isEmpty() && language.contains(name)) ||
            (!displayLanguage.isEmpty() && displayLanguage.contains(name)) ||
            (!displayTitle.isEmpty() && displayTitle.contains(name)))
            return true;
    }
    return false;
}

// The two parts are joined as they are, so the slash between them must come from one of them.
QString PlayerTrackController::externalSubtitleUrl(const QString &baseUrl, const QString &deliveryUrl,
                                                   const std::optional<QString> &token) {
    QString url = baseUrl + deliveryUrl;
    if (token) {
        // An address that already has a query, such as /a.srt?x=1, continues with an ampersand;
        // otherwise a question mark starts the query. The token is percent-encoded so that its
        // characters cannot split the query.
        url += deliveryUrl.contains(QLatin1Char('?')) ? QLatin1Char('&') : QLatin1Char('?');
        url += QStringLiteral("api_key=") + QString::fromLatin1(QUrl::toPercentEncoding(*token));
    }
    return url;
}

// Keeps the track state and the optional subtitleIndex value equal, so every subtitle choice in
// this class is stored through here. The engine is not touched.
void PlayerTrackController::storeSubtitleIndex(qint64 index) {
    m_d.states->track()->setSelectedSubtitleIndex(index);
    if (m_d.subtitleIndex)
        m_d.subtitleIndex->setValue(index);
}

// Only records the choice. Audio falls back to the first stream when none is marked default, but
// subtitles stay off at -1, since a video can play without them.
QCoro::Task<> PlayerTrackController::selectDefaultTracks(MediaSource source) {
    const QList<MediaStream> audio = source.audioStreams();
    qint64 audioIndex = -1;
    for (const MediaStream &s : audio)
        if (s.isDefault.value_or(false)) {
            audioIndex = s.index;
            break;
        }
    if (audioIndex < 0 && !audio.isEmpty())
        audioIndex = audio.first().index;
    m_d.states->track()->setSelectedAudioIndex(audioIndex);

    qint64 subtitleIndex = -1;
    for (const MediaStream &s : source.subtitleStreams())
        if (s.isDefault.value_or(false)) {
            subtitleIndex = s.index;
            break;
        }
    storeSubtitleIndex(subtitleIndex);
    co_return;
}

// Runs after selectDefaultTracks, because auto reads the audio index stored there. Apart from
// none, a preference that finds nothing returns without storing, which leaves the default subtitle
// in place.
QCoro::Task<> PlayerTrackController::applySubtitleLanguagePreference(MediaSource source) {
    const QString preference = SubtitleSettingsStore::getSubtitleLanguage();
    // Handled before the stream list is read, so subtitles are turned off even for a source that
    // has none.
    if (preference == QLatin1String("none")) {
        storeSubtitleIndex(-1);
        co_return;
    }
    const QList<MediaStream> subs = source.subtitleStreams();
    if (subs.isEmpty())
        co_return;
    QStringList codes, names;
    if (preference == QLatin1String("auto")) {
        // With auto, subtitles follow the language of the chosen audio: an audio stream marked jpn
        // leads to the ja entry and its codes and names.
        const qint64 audioIndex = m_d.states->track()->state().selectedAudioIndex;
        std::optional<QString> language;
        for (const MediaStream &s : source.audioStreams())
            if (s.index == audioIndex) {
                language = s.language;
                break;
            }
        // Audio without a language gives nothing to match, so the default stays.
        if (!language || language->isEmpty())
            co_return;
        const QString lang = language->toLower();
        for (const LanguageKey &k : languageTable()) {
            if (k.codes.contains(lang, Qt::CaseInsensitive)) {
                codes << k.codes;
                names << k.names;
                break;
            }
        }
        // Covers servers that put a name such as japanese where a code is expected.
        for (const LanguageKey &k : languageTable()) {
            if (k.names.contains(lang, Qt::CaseInsensitive)) {
                names << k.names;
                codes << k.codes;
                break;
            }
        }
        if (codes.isEmpty() && names.isEmpty())
            co_return;
    } else {
        const auto it = std::find_if(languageTable().begin(), languageTable().end(),
                                     [&](const LanguageKey &k) { return preference == QLatin1String(k.key); });
        if (it == languageTable().end())
            co_return;
        codes = it->codes;
        names = it->names;
    }
    if (auto chosen = chooseMatching(subs, codes, names))
        storeSubtitleIndex(*chosen);
}

QCoro::Task<> PlayerTrackController::changeAudioTrack(qint64 serverIndex) {
    QPointer<PlayerTrackController> self(this);
    // A copy, not a reference, so the values stay as they were at the start although the state
    // changes below.
    const PlayerTrackState track = m_d.states->track()->state();
    if (serverIndex == track.selectedAudioIndex)
        co_return;
    // Audio has no off setting, so unlike subtitles -1 is refused too.
    if (serverIndex < 0) {
        log().warning(QString::fromUtf8("无效的音轨索引: ") + QString::number(serverIndex));
        co_return;
    }
    const QList<MediaStream> audio =
        track.currentMediaSource ? track.currentMediaSource->audioStreams() : QList<MediaStream>{};
    const int position = positionOf(audio, serverIndex);
    // Checked before anything is stored, so an unknown index leaves both state and engine
    // unchanged.
    if (position < 0) {
        log().warning(QString::fromUtf8("音频流 index=") + QString::number(serverIndex) + QString::fromUtf8(" 未找到"));
        co_return;
    }
    // Stored before the wait below, so the interface shows the choice at once and a repeated
    // request for the same track returns early.
    m_d.states->track()->setSelectedAudioIndex(serverIndex);
    if (m_d.progress)
        co_await m_d.progress->reportPlaybackProgressChange(static_cast<int>(serverIndex), std::nullopt);
    // The controller may be destroyed during the wait; self must be tested first because m_d is
    // part of it.
    if (!self || !m_d.engine)
        co_return;
    const QList<EngineTrack> tracks = m_d.engine->audioTracks();
    std::optional<QString> error;
    // Relies on the engine listing its tracks in the same order as the server.
    if (position < tracks.size()) {
        error = m_d.engine->selectAudioTrack(tracks[position].id);
        if (!error)
            log().debug(QString::fromUtf8("音轨已切换到 ") + tracks[position].id + QString::fromUtf8(" (position=") +
                        QString::number(position) + QLatin1Char(')'));
    } else {
        // Used when the engine lists fewer tracks than the server. mpv numbers tracks of a kind
        // from 1, so position 2 becomes aid 3.
        error = m_d.engine->setProperty(QString::fromLatin1("aid"), QString::number(position + 1));
        if (!error)
            log().debug(QString::fromUtf8("音轨切换使用回退计算: mpv aid=") + QString::number(position + 1) +
                        QString::fromUtf8(" (position=") + QString::number(position) + QLatin1Char(')'));
    }
    if (error)
        log().debug(QString::fromUtf8("音轨切换失败: ") + *error);
}

QCoro::Task<> PlayerTrackController::changeSubtitleTrack(qint64 serverIndex) {
    QPointer<PlayerTrackController> self(this);
    const PlayerTrackState track = m_d.states->track()->state();
    if (serverIndex == track.selectedSubtitleIndex)
        co_return;
    // -1 is allowed here and means off; only lower values are invalid.
    if (serverIndex < -1) {
        log().warning(QString::fromUtf8("无效的字幕索引: ") + QString::number(serverIndex));
        co_return;
    }
    const QList<MediaStream> subs =
        track.currentMediaSource ? track.currentMediaSource->subtitleStreams() : QList<MediaStream>{};
    // Stays -1 when subtitles are turned off, which applySubtitleTrackToPlayer takes as the
    // request to select none.
    int position = -1;
    if (serverIndex >= 0) {
        position = positionOf(subs, serverIndex);
        if (position < 0) {
            log().warning(QString::fromUtf8("字幕流 index=") + QString::number(serverIndex) +
                          QString::fromUtf8(" 未找到"));
            co_return;
        }
    }
    storeSubtitleIndex(serverIndex);
    // With subtitles off, no index is passed to the report instead of -1.
    if (m_d.progress)
        co_await m_d.progress->reportPlaybackProgressChange(
            std::nullopt, serverIndex >= 0 ? std::optional<int>(static_cast<int>(serverIndex)) : std::nullopt);
    if (!self)
        co_return;
    if (serverIndex >= 0 && isExternal(subs[position]))
        co_await loadExternalSubtitle(subs[position]);
    else
        co_await applySubtitleTrackToPlayer(position);
}

// Takes a position in the server's subtitle list, not a server index; a negative position turns
// subtitles off. Errors are logged and do not reach the caller.
QCoro::Task<> PlayerTrackController::applySubtitleTrackToPlayer(int position) {
    if (!m_d.engine)
        co_return;
    std::optional<QString> error;
    if (position < 0) {
        error = m_d.engine->selectNoSubtitle();
    } else {
        const QList<EngineTrack> tracks = m_d.engine->subtitleTracks();
        if (position < tracks.size()) {
            error = m_d.engine->selectSubtitleTrack(tracks[position].id);
            if (!error)
                log().debug(QString::fromUtf8("字幕已切换到 ") + tracks[position].id +
                            QString::fromUtf8(" (position=") + QString::number(position) + QLatin1Char(')'));
        } else {
            // The same fallback as for audio: position 0 becomes sid 1.
            error = m_d.engine->setProperty(QString::fromLatin1("sid"), QString::number(position + 1));
            if (!error)
                log().debug(QString::fromUtf8("字幕切换使用回退计算: mpv sid=") + QString::number(position + 1) +
                            QString::fromUtf8(" (position=") + QString::number(position) + QLatin1Char(')'));
        }
    }
    if (error)
        log().warning(QString::fromUtf8("字幕切换失败: ") + *error);
}

// The stream is passed by value, so it lives in the coroutine while the file loads. A missing
// client is thrown inside the try, so it ends in the same warning as a failed load.
QCoro::Task<> PlayerTrackController::loadExternalSubtitle(MediaStream stream) {
    try {
        EmbyApi *api = m_d.api ? m_d.api() : nullptr;
        if (!api)
            throw std::runtime_error("no server client");
        QString url;
        // The server's own delivery address is preferred. Without one, the address is built from
        // the item, the source and the stream index, with the item id standing in for an absent
        // source.
        if (stream.deliveryUrl && !stream.deliveryUrl->isEmpty()) {
            url = externalSubtitleUrl(api->baseUrl, *stream.deliveryUrl, api->accessToken);
        } else {
            const auto source = m_d.states->track()->state().currentMediaSource;
            url = api->getSubtitleStreamUrl(m_d.itemId, source ? source->id : m_d.itemId, stream.index);
        }
        // The address carries the access token, so it must pass through maskApiKey before it
        // reaches the log.
        log().debug(QString::fromUtf8("加载外挂字幕: ") + maskApiKey(url));
        const QString language = stream.language.value_or(QString());
        // The title falls back from display title to language to a fixed word, so the track is
        // never nameless.
        QString title = stream.displayTitle.value_or(QString());
        if (title.isEmpty())
            title = language;
        if (title.isEmpty())
            title = QString::fromLatin1("External");
        co_await m_d.engine->addExternalSubtitle(url, title, language);
    } catch (const std::exception &e) {
        log().warning(QString::fromUtf8("外挂字幕加载失败: ") + QString::fromUtf8(e.what()));
    }
}

// The audio choice is made through the stream address, so no separate audio selection follows the
// open.
QCoro::Task<> PlayerTrackController::reopen(MediaSource source, qint64 audioIndex) {
    try {
        EmbyApi *api = m_d.api ? m_d.api() : nullptr;
        if (!api)
            throw std::runtime_error("no server client");
        QString container = source.container.value_or(QString()).toLower();
        // Leaves a bare lower-case name: .MKV becomes mkv. An empty container is treated as mp4.
        container.remove(QLatin1Char('.'));
        if (container.isEmpty())
            container = QString::fromLatin1("mp4");
        const QString url = api->getStreamUrl(
            m_d.itemId, container, source.id, m_d.states->session()->state().playSessionId,
            audioIndex >= 0 ? std::optional<int>(static_cast<int>(audioIndex)) : std::nullopt);
        // The address carries the token; the headers never do (see buildHttpHeaders).
        HttpHeaders headers;
        for (const auto &[name, value] : source.getHttpHeaders())
            headers.append({name, value});
        headers = PlayerOpenRules::buildHttpHeaders(headers);
        QPointer<PlayerTrackController> self(this);
        // Awaited before the open so that the network settings are in place when the engine
        // connects.
        if (m_d.configureNetwork)
            co_await m_d.configureNetwork();
        if (!self)
            co_return;
        co_await m_d.engine->open(url, headers);
    } catch (const std::exception &e) {
        log().error(QString::fromUtf8("打开媒体失败"), QString::fromUtf8(e.what()));
        const QString message =
            m_d.hasLocalization()
                ? QCoreApplication::translate(
                      "PlayerTrackController",
                      "Unable to play video, please check network connection or try another source")
                : QCoreApplication::translate("PlayerTrackController", "Unable to play video");
        m_d.reportError(message);
    }
}

// The source is taken by value because the coroutine uses it after several waits, when a caller's
// object could be gone.
QCoro::Task<> PlayerTrackController::changeMediaSource(MediaSource source) {
    QPointer<PlayerTrackController> self(this);
    m_d.resetNextEpisodeTrigger();
    m_d.states->track()->setCurrentMediaSource(source);
    // Marks the player as not ready while the source is swapped; the last step sets it back.
    m_d.setInitialized(false);
    // These two must keep this order, and both must finish before reopen, which reads the audio
    // index they leave in the state.
    co_await selectDefaultTracks(source);
    co_await applySubtitleLanguagePreference(source);
    if (!self)
        co_return;
    co_await reopen(source, m_d.states->track()->state().selectedAudioIndex);
    if (!self)
        co_return;
    const qint64 subtitleIndex = m_d.states->track()->state().selectedSubtitleIndex;
    // Looks the index up in the new source's list, since the engine side works with positions. -1
    // or an index not found turns subtitles off.
    const int position = subtitleIndex >= 0 ? positionOf(source.subtitleStreams(), subtitleIndex) : -1;
    co_await applySubtitleTrackToPlayer(position);
    // Taken from the shared playback state, which nothing in this method resets. At zero there is
    // nothing to seek to.
    const Duration resumeAt = m_d.states->playback()->state().position;
    if (resumeAt > Duration{0} && m_d.engine) {
        try {
            co_await m_d.engine->seek(resumeAt);
        } catch (const std::exception &e) {
            log().warning(QString::fromUtf8("切换媒体源后定位失败: ") + QString::fromUtf8(e.what()));
        }
    }
    if (self)
        m_d.setInitialized(true);
}

// Names must match the table exactly, including case; an unknown name leaves the engine as it is.
// Auto and Fill send the same value, so the engine cannot tell them apart.
QCoro::Task<> PlayerTrackController::applyAspectRatio(QString name) {
    static const QHash<QString, QString> values = {
        {QStringLiteral("Auto"), QStringLiteral("0")},       {QStringLiteral("16:9"), QStringLiteral("1.7778")},
        {QStringLiteral("4:3"), QStringLiteral("1.3333")},   {QStringLiteral("Fill"), QStringLiteral("0")},
        {QStringLiteral("Original"), QStringLiteral("-1")},
    };
    const auto it = values.find(name);
    if (it == values.end() || !m_d.engine)
        co_return;
    if (auto error = m_d.engine->setProperty(QString::fromLatin1("video-aspect-override"), *it))
        log().debug(QString::fromUtf8("宽高比设置失败: ") + *error);
}

} // namespace noxa
