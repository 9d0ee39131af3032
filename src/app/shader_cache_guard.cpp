/*
 * Picks the folder the driver's shader cache would use and, if it fails a write or space test,
 * turns the disk caches off through environment variables, which reach only code that reads them
 * afterwards.
 */
#include "app/shader_cache_guard.h"

#include "core/settings/settings_writes.h"

#include <QDir>
#include <QFile>
#include <QStorageInfo>

#include <vector>

#include <pwd.h>
#include <unistd.h>

namespace noxa {

QString driverShaderCacheFolder() {
    const QString own = qEnvironmentVariable("MESA_SHADER_CACHE_DIR");
    if (!own.isEmpty())
        return own;
    const QString xdg = qEnvironmentVariable("XDG_CACHE_HOME");
    // An empty or relative value fails this test and falls through to the account's home.
    if (QDir::isAbsolutePath(xdg))
        return xdg;
    // The driver takes the account's home from the user database, not $HOME.
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd *found = nullptr;
    // getpwuid_r also returns 0 when no entry matches, hence the test of `found`; pw_dir points
    // into `buffer`.
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir &&
        *found->pw_dir)
        return QDir(QFile::decodeName(found->pw_dir)).filePath(QStringLiteral(".cache"));
    return QDir::home().filePath(QStringLiteral(".cache"));
}

ShaderCacheCheck guardShaderDiskCache(const QString &folder, qint64 minFreeBytes) {
    ShaderCacheCheck check{folder, false};
    // Any value counts, even an empty one; `disabled` stays false, so start-up shows no notice.
    if (qEnvironmentVariableIsSet("MESA_SHADER_CACHE_DISABLE"))
        return check;
    bool usable = canWriteIn(folder);
    if (usable) {
        const QStorageInfo storage(folder);
        // Exactly `minFreeBytes` still passes: by default 67108864 bytes free keeps the caches,
        // one byte less does not.
        usable = storage.isValid() && !storage.isReadOnly() && storage.bytesAvailable() >= minFreeBytes;
    }
    if (usable)
        return check;
    qputenv("MESA_SHADER_CACHE_DISABLE", "true");
    qputenv("QT_DISABLE_SHADER_DISK_CACHE", "1");
    check.disabled = true;
    return check;
}

} // namespace noxa
