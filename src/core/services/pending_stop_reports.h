#pragma once

#include "core/api/emby_api.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QSettings>

#include <QCoroTask>

#include <memory>

namespace noxa {

// Keeps the stop reports the server did not take (it was down, failed or had
// forgotten the sign-in) and sends them once it answers again: at the next
// successful request of the same server and user, when the event socket
// reconnects, and after a restart once the saved sign-in meets its server.
// Without them the server would keep a position up to one progress report
// old and the play session open.
//
// The reports live in the settings under "playback_pending_stop_reports"
// (ids, a position, when it was made and the server's address: nothing
// secret), at most kMaxKept, the newest per play session. A store that cannot
// be written keeps them for this run.
//
// A late stop must never wind back a newer resume point: one the server says
// was played after it, or older than kMaxAge, is dropped unsent (see flush).
class PendingStopReports : public QObject {
    Q_OBJECT

public:
    static constexpr int kMaxKept = 20;
    static constexpr const char *kSettingsKey = "playback_pending_stop_reports";
    static constexpr qint64 kMaxAgeMs = 24LL * 60 * 60 * 1000;
    // How far the server's "LastPlayedDate" may lie after the report and
    // still be the playback the report ends (see flush).
    static constexpr qint64 kSameSessionMs = 10 * 1000;

    PendingStopReports(std::shared_ptr<QSettings> settings, EmbyApi *api, QObject *parent = nullptr);

    // Sends every kept report of the client's current server and user, one
    // after another; a report that fails again stays. Runs once at a time.
    QCoro::Task<> flush();
    // What is kept, the one being sent included, oldest first.
    QList<PlaybackStopReport> pending() const;

private:
    enum class Verdict { Send, Drop, Keep };

    void keep(const PlaybackStopReport &report);
    bool isDue(const PlaybackStopReport &report) const;
    // Without a time (kept by an older version), too old or made "later" than
    // now: nothing tells whether it is still the newest.
    bool outdated(const PlaybackStopReport &report) const;
    void dropOutdated();
    QCoro::Task<Verdict> stillNewest(PlaybackStopReport report);
    bool hasDue() const;
    void load();
    void save();

    std::shared_ptr<QSettings> m_settings;
    QPointer<EmbyApi> m_api;
    QList<PlaybackStopReport> m_reports; // oldest first
    std::optional<PlaybackStopReport> m_sending; // out of the list while it is sent, still stored
    bool m_flushing = false;
    bool m_saveFailed = false;
};

} // namespace noxa
