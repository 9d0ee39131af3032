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

QCoro::Task<> PendingStopReports::flush() {
    if (m_flushing || !hasDue())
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
        // it arrived, so a program that ends meanwhile sends it next time.
        m_reports.removeIf([&](const PlaybackStopReport &r) { return sameSession(r, report); });
        m_sending = report;
        bool failed = false;
        try {
            co_await m_api->reportPlaybackStopped(report.itemId, report.mediaSourceId, report.playSessionId,
                                                  report.positionTicks);
        } catch (const std::exception &e) {
            failed = true;
            if (self)
                log().warning(QStringLiteral("补发播放停止报告失败: ") + QString::fromUtf8(e.what()));
        }
        if (!self)
            co_return;
        m_sending.reset();
        const bool keptAgain =
            std::any_of(m_reports.cbegin(), m_reports.cend(), [&](const auto &r) { return sameSession(r, report); });
        if (failed && !keptAgain) {
            // Failed before it was sent (no sign-in any more): it stays.
            m_reports.append(report);
        } else if (!keptAgain) {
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
