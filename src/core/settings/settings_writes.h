#pragma once

#include <QSettings>
#include <QString>

#include <functional>
#include <memory>
#include <stdexcept>

namespace noxa {

// A change of the key-value store that did not reach its file (a read-only or
// full disk, a folder that cannot be made). what() is "Exception: <message>",
// as every failure text the pages show.
class SettingsWriteError : public std::runtime_error {
public:
    explicit SettingsWriteError(const QString &message)
        : std::runtime_error(("Exception: " + message).toStdString()), m_message(message) {}
    const QString &message() const { return m_message; }

private:
    QString m_message;
};

// Writes pending changes to the file and throws SettingsWriteError when the
// store reports it could not: QSettings::sync() itself never fails loudly, so
// without this a lost change would be reported as saved.
void syncSettings(QSettings &settings);

// Whether files can be made in `dir` (made first when missing). Tried with a
// real file: a read-only mount or a full disk pass every permission check.
bool canWriteIn(const QString &dir);

// The user's words for a failed write of the settings file.
QString settingsWriteFailureText();

// Opens the key-value store through `open`. A file that cannot be parsed at
// all is renamed to "<file>.unreadable-<time stamp>" (kept for the user, never
// deleted) and the store starts again from defaults; `keptAs` then receives
// the new name. A store that keeps a parse error would refuse every write.
std::shared_ptr<QSettings> openSettings(const std::function<std::shared_ptr<QSettings>()> &open, QString *keptAs);

} // namespace noxa
