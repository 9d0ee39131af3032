#include "core/services/pending_stop_reports.h"

#include "core/logging/app_logger.h"
#include "core/settings/settings_writes.h"

#include <QUrl>

namespace noxa {

namespace {

ModuleLogger &log() { return AppLogger::get(QStringLiteral("PendingStopReports")); }

// The server's address as kept and compared: never with a user or password in it.
QString serverKey(const QString &address) {
    return QUrl(address).adjusted(QUrl::RemoveUserInfo | QUrl::StripTrailingSlash).toString();
}

// One play session has one stop; without a session id, one item and source.
bool sameSession(const PlaybackStopReport &a, const PlaybackStopReport &b) {
    return a.serverUrl == b.serverUrl && a.userId == b.userId && a.itemId == b.itemId &&
           a.mediaSourceId == b.mediaSourceId && a.playSessionId == b.playSessionId;
}

Json toJson(const PlaybackStopReport &r) {
    Json j = Json::object();
    j["ServerUrl"] = r.serverUrl.toStdString();
    j["UserId"] = r.userId.toStdString();
    j["ItemId"] = r.itemId.toStdString();
    j["MediaSourceId"] = r.mediaSourceId.toStdString();
    json::putIfPresent(j, "PlaySessionId", r.playSessionId);
    j["PositionTicks"] = r.positionTicks;
    json::putIfPresent(j, "MadeAt", r.madeAtMs);
    return j;
}

std::optional<PlaybackStopReport> fromJson(const Json &j) {
    try {
        PlaybackStopReport r;
        r.serverUrl = json::text(j, "ServerUrl");
        r.userId = json::text(j, "UserId");
        r.itemId = json::text(j, "ItemId");
        r.mediaSourceId = json::text(j, "MediaSourceId");
        r.playSessionId = json::optText(j, "PlaySessionId");
        r.positionTicks = std::max<qint64>(0, json::integer(j, "PositionTicks"));
        r.madeAtMs = json::optInt(j, "MadeAt");
        if (r.serverUrl.isEmpty() || r.userId.isEmpty() || r.itemId.isEmpty())
            return std::nullopt;
        return r;
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

} // namespace

PendingStopReports::PendingStopReports(std::shared_ptr<QSettings> settings, EmbyApi *api, QObject *parent)
    : QObject(parent), m_settings(std::move(settings)), m_api(api) {
    load();
    if (!api)
        return;
    connect(api, &EmbyApi::stopReportUndelivered, this, &PendingStopReports::keep);
    connect(api, &EmbyApi::requestSucceeded, this, [this] {
        if (!m_flushing && hasDue())
            flush();
    });
}

void PendingStopReports::keep(const PlaybackStopReport &report) {
    PlaybackStopReport kept = report;
    kept.serverUrl = serverKey(report.serverUrl);
    if (kept.serverUrl.isEmpty() || kept.userId.isEmpty() || kept.itemId.isEmpty())
        return;
    m_reports.removeIf([&](const PlaybackStopReport &r) { return sameSession(r, kept); });
    if (m_sending && sameSession(*m_sending, kept))
        m_sending.reset();
    m_reports.append(kept);
    while (m_reports.size() > kMaxKept)
        m_reports.removeFirst();
    log().info(QStringLiteral("播放停止报告未送达，稍后补发: ") + kept.itemId);
    save();
}

QList<PlaybackStopReport> PendingStopReports::pending() const {
    QList<PlaybackStopReport> all = m_reports;
    if (m_sending)
        all.prepend(*m_sending);
    return all;
}

bool PendingStopReports::isDue(const PlaybackStopReport &report) const {
    return m_api && m_api->userId && m_api->accessToken && report.userId == *m_api->userId &&
           report.serverUrl == serverKey(m_api->baseUrl);
}

bool PendingStopReports::hasDue() const {
    return std::any_of(m_reports.cbegin(), m_reports.cend(), [this](const auto &r) { return isDue(r); });
}

bool PendingStopReports::outdated(const PlaybackStopReport &report) const {
    if (!report.madeAtMs)
        return true;
    const qint64 now = m_api ? m_api->options().clock->nowMs() : QDateTime::currentMSecsSinceEpoch();
    const qint64 age = now - *report.madeAtMs;
    return age > kMaxAgeMs || age < -kSameSessionMs;
}

void PendingStopReports::dropOutdated() {
    const auto dropped = m_reports.removeIf([this](const PlaybackStopReport &r) { return outdated(r); });
    if (dropped > 0) {
        log().info(QStringLiteral("丢弃 %1 个过期或无时间的待补发播放停止报告").arg(dropped));
        save();
    }
}

// The stop is sent only while it is still the last word on the item. The
// server dates the user's last playback of it ("LastPlayedDate", set when a
// playback starts, progresses or stops, on any device); a date after the
// report means the item was played since, and its resume point is newer than
// ours. The server's clock is read from its answer's "Date" header, so a
// server whose clock differs from ours is compared on its own clock; without
// the header the clocks are taken to agree. A date up to kSameSessionMs after
// the report still counts as the playback the report ends: the server may
// date the progress it took just before, and the header counts whole seconds.
// An item the server no longer has needs no stop. Without the date (a server
// that does not keep it) only the age limit guards: after kMaxAge the user has
// likely watched on in ways nothing dates, and all the report could still
// bring is the seconds since the last progress report the server took.
QCoro::Task<PendingStopReports::Verdict> PendingStopReports::stillNewest(PlaybackStopReport report) {
    ItemPlayedState state;
    try {
        state = co_await m_api->getItemPlayedState(report.itemId);
    } catch (const std::exception &e) {
        log().warning(QStringLiteral("补发前无法读取条目的播放时间，稍后再试: ") + QString::fromUtf8(e.what()));
        co_return Verdict::Keep;
    }
    if (!state.found) {
        log().info(QStringLiteral("条目已不在服务器上，不再补发播放停止报告: ") + report.itemId);
        co_return Verdict::Drop;
    }
    if (!state.lastPlayed)
        co_return Verdict::Send;
    const qint64 skew = state.serverTime ? state.serverTime->toMSecsSinceEpoch() - state.receivedAtMs : 0;
    const qint64 madeAtOnServer = *report.madeAtMs + skew;
    if (state.lastPlayed->toMSecsSinceEpoch() > madeAtOnServer + kSameSessionMs) {
        log().info(QStringLiteral("条目在停止报告之后又被播放过，不再补发: ") + report.itemId);
        co_return Verdict::Drop;
    }
    co_return Verdict::Send;
}

QCoro::Task<> PendingStopReports::flush() {
    if (m_flushing)
        co_return;
    dropOutdated();
    if (!hasDue())
        co_return;
    m_flushing = true;
    QPointer<PendingStopReports> self(this);
    QList<PlaybackStopReport> due;
    for (const auto &r : std::as_const(m_reports))
        if (isDue(r))
            due.append(r);
    for (const PlaybackStopReport &report : std::as_const(due)) {
        // The client may have signed out or moved to another server meanwhile.
        if (!isDue(report))
            continue;
        // Out of the list while it is sent: a report that fails again comes
        // back through stopReportUndelivered. The stored copy goes only once
        // it arrived (or proved stale), so a program that ends meanwhile
        // decides again next time.
        m_reports.removeIf([&](const PlaybackStopReport &r) { return sameSession(r, report); });
        m_sending = report;
        Verdict verdict = outdated(report) ? Verdict::Drop : Verdict::Send;
        if (verdict == Verdict::Send)
            verdict = co_await stillNewest(report);
        if (!self)
            co_return;
        bool failed = verdict == Verdict::Keep;
        if (verdict == Verdict::Send) {
            // Sent as kept, its time included, so that one failing again is
            // kept with the time the user stopped, not the time of this try.
            PlaybackStopReport send = report;
            send.serverUrl = m_api ? m_api->baseUrl : QString();
            try {
                co_await m_api->reportPlaybackStopped(send);
            } catch (const std::exception &e) {
                failed = true;
                if (self)
                    log().warning(QStringLiteral("补发播放停止报告失败: ") + QString::fromUtf8(e.what()));
            }
            if (!self)
                co_return;
        }
        m_sending.reset();
        const bool keptAgain =
            std::any_of(m_reports.cbegin(), m_reports.cend(), [&](const auto &r) { return sameSession(r, report); });
        if (failed && !keptAgain) {
            // Not sent (the item could not be read, or no sign-in any more): it stays.
            m_reports.append(report);
        } else if (!keptAgain) {
            if (verdict == Verdict::Send)
                log().info(QStringLiteral("补发播放停止报告成功: ") + report.itemId);
            save();
        }
    }
    m_flushing = false;
}

void PendingStopReports::load() {
    if (!m_settings)
        return;
    const QByteArray text = m_settings->value(QLatin1String(kSettingsKey)).toString().toUtf8();
    if (text.isEmpty())
        return;
    try {
        const Json list = json::parseGuarded(std::string_view(text.constData(), size_t(text.size())));
        if (!list.is_array())
            return;
        for (const Json &entry : list)
            if (const auto report = fromJson(entry); report && m_reports.size() < kMaxKept)
                m_reports.append(*report);
    } catch (const std::exception &e) {
        log().warning(QStringLiteral("无法读取待补发的播放停止报告"), QString::fromUtf8(e.what()));
    }
    // Kept by an older version without their time, or from long ago: they
    // would say nothing true any more, and the store forgets them.
    dropOutdated();
}

void PendingStopReports::save() {
    if (!m_settings)
        return;
    const QString key = QLatin1String(kSettingsKey);
    const QList<PlaybackStopReport> stored = pending();
    if (stored.isEmpty()) {
        m_settings->remove(key);
    } else {
        Json list = Json::array();
        for (const auto &r : std::as_const(stored))
            list.push_back(toJson(r));
        m_settings->setValue(key, QString::fromStdString(list.dump()));
    }
    try {
        syncSettings(*m_settings);
        m_saveFailed = false;
    } catch (const SettingsWriteError &e) {
        // Kept for this run; said once, not at every report.
        if (!std::exchange(m_saveFailed, true))
            AppLogger::storage().warning(QStringLiteral("待补发的播放停止报告无法保存，仅保留到退出"), e.message());
    }
}

} // namespace noxa
