#pragma once

#include <QNetworkAccessManager>
#include <QObject>
#include <QPointer>
#include <QSettings>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace noxa {

// The newest published release, as the release site describes it.
struct LatestRelease {
    QString tagName;
    std::optional<QString> body;
    QString htmlUrl;
    bool operator==(const LatestRelease &) const = default;
};

// Asks the release site for the newest release and offers it when its tag
// differs from the installed version. Host, owner and repository are
// settings, so tests point the check at a stand-in. A check that got no
// readable answer offers nothing and says it failed (`failed`): only an
// answer naming the installed version means the program is up to date.
class UpdateCheckService : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by AppScope")
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(bool hasRelease READ hasRelease NOTIFY changed)
    Q_PROPERTY(QString tagName READ tagName NOTIFY changed)
    Q_PROPERTY(QString notes READ notes NOTIFY changed)
    Q_PROPERTY(bool hasNotes READ hasNotes NOTIFY changed)
    Q_PROPERTY(QString releaseUrl READ releaseUrl NOTIFY changed)
    Q_PROPERTY(bool failed READ failed NOTIFY changed)

public:
    static constexpr int kTimeoutMs = 10000;
    static constexpr qint64 kMaxAnswerBytes = 1 << 20;
    static inline const QString kHostKey = QStringLiteral("update_release_host");
    static inline const QString kPageHostKey = QStringLiteral("update_release_page_host");
    static inline const QString kOwnerKey = QStringLiteral("update_release_owner");
    static inline const QString kRepoKey = QStringLiteral("update_release_repo");

    UpdateCheckService(std::shared_ptr<QSettings> settings, QObject *parent = nullptr);

    bool loading() const { return m_loading; }
    bool hasRelease() const { return m_release.has_value(); }
    QString tagName() const { return m_release ? m_release->tagName : QString(); }
    QString notes() const { return m_release ? m_release->body.value_or(QString()) : QString(); }
    bool hasNotes() const { return m_release && m_release->body.has_value(); }
    QString releaseUrl() const { return m_release ? m_release->htmlUrl : QString(); }
    const std::optional<LatestRelease> &release() const { return m_release; }
    // The last check finished without a readable answer (no network, a
    // refusal, a time-out, an answer that is not a release).
    bool failed() const { return m_failed; }

    // Starts the check once; later calls keep the first result.
    Q_INVOKABLE void ensureChecked();
    // Drops the result and checks again (the about page's button).
    Q_INVOKABLE void invalidate();
    QCoro::Task<std::optional<LatestRelease>> check();
    // invalidate() that can be awaited: the result of the new check.
    QCoro::Task<std::optional<LatestRelease>> recheck();

    // Opens the release page when it is an https address on the configured
    // release site; answers the reason otherwise (empty when opened).
    Q_INVOKABLE QString openReleasePage();
    bool isAllowedDownload(const QString &url) const;

    // The tag without one leading lower-case "v".
    static QString stripV(const QString &text);
    // The installed version, the answer's status and body; none when the
    // answer names the installed version. Throws when the answer is not a
    // release (another status than 200, malformed, a member missing).
    static std::optional<LatestRelease> readAnswer(const QString &installed, int status, const QByteArray &body);
    // For tests: what opening a page does.
    void setUrlOpener(std::function<bool(const QUrl &)> opener) { m_open = std::move(opener); }
    // For tests: a shorter time-out than the real 10 s.
    void setTimeoutMs(int ms) { m_timeoutMs = ms; }

signals:
    void changed();

private:
    QString apiBase() const;

    std::shared_ptr<QSettings> m_settings;
    QNetworkAccessManager *m_nam;
    std::optional<LatestRelease> m_release;
    bool m_loading = false;
    bool m_failed = false;
    bool m_started = false;
    int m_generation = 0;
    std::function<bool(const QUrl &)> m_open;
    int m_timeoutMs = kTimeoutMs;
};

} // namespace noxa
