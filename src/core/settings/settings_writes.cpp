/*
 * Makes trouble with the settings file visible: opening moves an unparsable file aside, syncing
 * turns an error status into an exception, and a probe file shows whether a folder takes writes.
 */
#include "core/settings/settings_writes.h"

#include "core/logging/app_logger.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryFile>

namespace noxa {

QString settingsWriteFailureText() {
    return QCoreApplication::translate("SettingsStore", "Settings could not be saved");
}

bool canWriteIn(const QString &dir) {
    if (!QDir().mkpath(dir))
        return false;
    // The temporary file deletes itself when the function returns. The flush pushes the byte out
    // of Qt's buffer, so a full disk fails here.
    QTemporaryFile probe(QDir(dir).filePath(QStringLiteral(".noxa-write-check-XXXXXX")));
    return probe.open() && probe.write("x", 1) == 1 && probe.flush();
}

void syncSettings(QSettings &settings) {
    settings.sync();
    if (settings.status() == QSettings::NoError)
        return;
    AppLogger::storage().error(QStringLiteral("设置写入失败"), settings.fileName());
    throw SettingsWriteError(settingsWriteFailureText());
}

std::shared_ptr<QSettings> openSettings(const std::function<std::shared_ptr<QSettings>()> &open, QString *keptAs) {
    std::shared_ptr<QSettings> settings = open();
    if (settings->status() != QSettings::FormatError)
        return settings;
    const QString file = settings->fileName();
    const QString aside =
        file + QStringLiteral(".unreadable-") + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    settings.reset();
    if (!QFile::rename(file, aside)) {
        AppLogger::storage().error(QStringLiteral("设置文件无法解析，也无法移开"), file);
        // The bad file is still in place, so the returned store may carry the same format error;
        // `keptAs` stays untouched.
        return open();
    }
    AppLogger::storage().warning(QStringLiteral("设置文件无法解析，已移至一旁，使用默认设置"), aside);
    if (keptAs)
        *keptAs = aside;
    return open();
}

} // namespace noxa
