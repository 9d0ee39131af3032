/*
 * Hands a server item to an external program and tells the server when that program starts and
 * ends. launch() runs the asynchronous part in order: it reads the resume point, turns a series or
 * season into an episode, picks a media source and checks the program's path. startProcess() then
 * takes plain copies of the results and wires the process signals before starting it, so the
 * reports go out long after launch() has completed. The client is held through a QPointer
 * throughout, because it may be destroyed during a request or while the program runs. Failures are
 * logged and, if the caller gave a callback, put to the user.
 */
#include "core/services/external_player_launcher.h"

#include "core/api/emby_api.h"
#include "core/api/models/episode_choice.h"
#include "core/api/play_target.h"
#include "core/logging/app_logger.h"
#include "core/utils/failure_message.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>

namespace noxa {
namespace {

// Holds no space, quote or backslash, so parseArguments() carries it through as part of a single
// piece.
const QString kMarker = QStringLiteral("__NOXA_URL__");

QString errorText(const std::exception &e) { return QString::fromUtf8(e.what()); }

// Looks the sentence up at run time; QT_TRANSLATE_NOOP at the call sites marks the literals for
// extraction under the same context.
QString text(const char *source) { return QCoreApplication::translate("ExternalPlayerLauncher", source); }

// An empty callback is allowed here, whereas calling an empty std::function directly would throw.
void tell(const ExternalPlayerLauncher::TellUser &tellUser, const QString &message, const QString &detail = {}) {
    if (tellUser)
        tellUser(message, detail);
}

// Started from a signal handler with nobody awaiting it, so the arguments are taken by value and
// every exception ends here. A failed start report does not disturb the running program.
QCoro::Task<> reportStart(QPointer<EmbyApi> api, QString itemId, QString sourceId, std::optional<QString> session) {
    try {
        if (api)
            co_await api->reportPlaybackStart(itemId, sourceId, session);
    } catch (...) {
    }
}

// The program tells us nothing of where the user stopped, so the stop carries
// the item's resume point as it was handed over: a stop at 0 would erase it.
// Unknown (its request failed), no stop is sent at all.
// `stop` names the server and user the item was handed over for: the program
// may run past the end of that sign-in, and the report waits for it then.
QCoro::Task<> reportStop(QPointer<EmbyApi> api, PlaybackStopReport stop, std::optional<qint64> resumeTicks) {
    if (!resumeTicks) {
        AppLogger::api().warning(QStringLiteral("外部播放器已退出，续播位置未知，未发送停止报告"));
        co_return;
    }
    stop.positionTicks = *resumeTicks;
    try {
        if (api)
            co_await api->reportPlaybackStopped(stop);
    } catch (...) {
    }
}

// A plain function, so the lambdas below capture ordinary locals rather than
// a coroutine's parameters.
void startProcess(QPointer<EmbyApi> api, const QString &itemId, const QString &sourceId,
                  const std::optional<QString> &session, std::optional<qint64> resumeTicks,
                  const ExternalPlayer &player, const QString &url, std::function<void(QProcess *)> onProcess,
                  ExternalPlayerLauncher::TellUser tellUser) {
    const QStringList args = ExternalPlayerLauncher::buildArguments(player.arguments, url);
    // The arguments contain the stream address, so they are masked before they reach the log.
    AppLogger::api().info(QStringLiteral("启动外部播放器: ") + player.executablePath + QLatin1Char(' ')
                          + ExternalPlayerLauncher::maskToken(args.join(QLatin1Char(' '))));

    // Parented to the application: the program outlives the page that
    // started it, and it ends with this program.
    auto *process = new QProcess(QCoreApplication::instance());
    process->setProgram(player.executablePath);
    process->setArguments(args);
    // Nothing here reads or feeds the program's streams; left as pipes, its output would pile up
    // in this process's memory.
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    const QString name = player.name;
    QObject::connect(process, &QProcess::errorOccurred, process,
                     [process, name, tellUser](QProcess::ProcessError error) {
                         // Only a failed start is handled here, since finished never follows it
                         // and the object must be deleted now. A crash also emits errorOccurred,
                         // but finished comes after it and does the cleanup.
                         if (error == QProcess::FailedToStart) {
                             AppLogger::api().error(QStringLiteral("启动外部播放器进程失败: ") + name,
                                                    process->errorString());
                             tell(tellUser, text(QT_TRANSLATE_NOOP("ExternalPlayerLauncher", "Unable to start %1")).arg(name), process->errorString());
                             process->deleteLater();
                         }
                     });
    QObject::connect(process, &QProcess::started, process,
                     [api, itemId, sourceId, session] { reportStart(api, itemId, sourceId, session); });
    // Filled now rather than at exit, when the client may be gone or signed in elsewhere. The
    // position 0 is a placeholder that reportStop() overwrites before sending.
    const PlaybackStopReport stop{api ? api->baseUrl : QString(), api ? api->userId.value_or(QString()) : QString(),
                                  itemId, sourceId, session, 0};
    QObject::connect(process, &QProcess::finished, process,
                     [process, api, stop, resumeTicks, name](int code, QProcess::ExitStatus) {
                         AppLogger::api().info(QStringLiteral("外部播放器已退出 (code=") + QString::number(code)
                                               + QStringLiteral("): ") + name);
                         // Deferred because the process is still emitting this signal; the report
                         // works on its own copies and does not need the object.
                         process->deleteLater();
                         reportStop(api, stop, resumeTicks);
                     });
    // Called before start(), so the caller can connect to the process without missing a signal.
    if (onProcess)
        onProcess(process);
    process->start(QIODevice::ReadOnly);
}

} // namespace

QStringList ExternalPlayerLauncher::parseArguments(const QString &text) {
    QStringList args;
    QString current;
    bool inQuotes = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // Only a backslash directly before a quote is an escape, giving a literal quote. Other
        // backslashes are kept, so C:\media stays as written.
        if (c == QLatin1Char('\\') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('"')) {
            current += QLatin1Char('"');
            ++i;
        } else if (c == QLatin1Char('"')) {
            // Quotes are dropped and only switch whether spaces split: --title="My film" becomes
            // the one argument --title=My film.
            inQuotes = !inQuotes;
        } else if (c == QLatin1Char(' ') && !inQuotes) {
            // Runs of spaces, or spaces at either end, yield no empty arguments.
            if (!current.isEmpty()) {
                args.append(current);
                current.clear();
            }
        } else {
            current += c;
        }
    }
    if (!current.isEmpty())
        args.append(current);
    return args;
}

// With the template --fs --file={url} the result is two arguments, --fs and --file= followed by
// the whole address. A template without {url} passes no address at all.
QStringList ExternalPlayerLauncher::buildArguments(const QString &argumentTemplate, const QString &url) {
    QString withMarker = argumentTemplate;
    withMarker.replace(QStringLiteral("{url}"), kMarker);
    QStringList args = parseArguments(withMarker);
    for (QString &arg : args)
        arg.replace(kMarker, url);
    return args;
}

QString ExternalPlayerLauncher::maskToken(const QString &text) {
    // The value ends at an ampersand, white space or a quote, so api_key=abc&x=1 becomes
    // api_key=***&x=1 and the rest stays readable.
    static const QRegularExpression key(QStringLiteral("((?:api_key|X-Emby-Token|access_token)=)[^&\\s\"]*"),
                                        QRegularExpression::CaseInsensitiveOption);
    QString masked = text;
    masked.replace(key, QStringLiteral("\\1***"));
    return masked;
}

QCoro::Task<> ExternalPlayerLauncher::launch(EmbyApi *apiPtr, QString itemId, std::optional<QString> mediaSourceId,
                                             ExternalPlayer player, std::function<void(QProcess *)> onProcess,
                                             TellUser tellUser) {
    // Must be tested again after every co_await, as the client can be destroyed while the
    // coroutine is suspended.
    QPointer<EmbyApi> api(apiPtr);
    auto &log = AppLogger::api();
    try {
        if (!api)
            throw std::runtime_error("no client");
        // Where the user stood when the item was handed over; a series or a
        // season, which has no stream of its own, becomes the episode its Play
        // would start.
        std::optional<qint64> resumeTicks;
        // Stays empty when the request fails. The launch then goes on with the id as given, and
        // resumeTicks stays unset, which suppresses the stop report.
        std::optional<MediaItem> item;
        try {
            item = co_await api->getItem(itemId);
        } catch (const std::exception &e) {
            log.warning(QStringLiteral("外部播放器: 读取续播位置失败"), errorText(e));
        }
        if (!api)
            co_return;
        if (item && playsAnEpisode(*item)) {
            const std::optional<PlayTarget> chosen = co_await resolvePlayTarget(api, *item);
            if (!api)
                co_return;
            if (!chosen) {
                log.error(QStringLiteral("未找到可播放的剧集: ") + itemId);
                tell(tellUser, text(QT_TRANSLATE_NOOP("ExternalPlayerLauncher", "No playable media source")));
                co_return;
            }
            itemId = chosen->item.id;
            mediaSourceId.reset(); // a version chosen for the series names none of its episodes
            // A missing position counts as a known 0, unlike an unset resumeTicks, which means
            // unknown; negative values are raised to 0.
            resumeTicks = std::max<qint64>(0, chosen->startTicks.value_or(0));
        } else if (item) {
            resumeTicks = std::max<qint64>(0, item->userData.playbackPositionTicks.value_or(0));
        }
        const PlaybackInfo info = co_await api->getPlaybackInfo(itemId);
        if (!api)
            co_return;
        // Has to come before the source is chosen, because first() below requires a non-empty
        // list.
        if (info.mediaSources.isEmpty()) {
            log.error(QStringLiteral("未找到可播放的媒体源"));
            tell(tellUser, text(QT_TRANSLATE_NOOP("ExternalPlayerLauncher", "No playable media source")));
            co_return;
        }
        const QString sourceId = mediaSourceId.value_or(info.mediaSources.first().id);
        const MediaSource *chosen = &info.mediaSources.first();
        for (const MediaSource &s : info.mediaSources)
            if (s.id == sourceId)
                chosen = &s;
        const QString url = api->getStreamUrl(itemId, chosen->container.value_or(QString()), sourceId,
                                              info.playSessionId);

        if (player.executablePath.isEmpty()) {
            log.error(player.name + QStringLiteral(" 可执行文件路径未配置"));
            tell(tellUser, text(QT_TRANSLATE_NOOP("ExternalPlayerLauncher", "%1: no program is set")).arg(player.name));
            co_return;
        }
        if (!QFileInfo::exists(player.executablePath)) {
            log.error(player.name + QStringLiteral(" 可执行文件不存在: ") + player.executablePath);
            tell(tellUser, text(QT_TRANSLATE_NOOP("ExternalPlayerLauncher", "%1: program not found")).arg(player.name), player.executablePath);
            co_return;
        }
        // tellUser is copied, not moved, because the handler below may still need it.
        startProcess(api, itemId, sourceId, info.playSessionId, resumeTicks, player, url, std::move(onProcess), tellUser);
    } catch (const std::exception &e) {
        log.error(QStringLiteral("外部播放器启动失败"), errorText(e));
        tell(tellUser, text(QT_TRANSLATE_NOOP("ExternalPlayerLauncher", "Unable to launch the external player")), failureMessage(e));
    }
}

} // namespace noxa
