#include "app/shader_cache_guard.h"

#include "core/settings/settings_writes.h"

#include <QDir>
#include <QStorageInfo>

namespace noxa {

QString driverShaderCacheFolder() {
    const QString own = qEnvironmentVariable("MESA_SHADER_CACHE_DIR");
    if (!own.isEmpty())
        return own;
    const QString xdg = qEnvironmentVariable("XDG_CACHE_HOME");
    if (QDir::isAbsolutePath(xdg))
        return xdg;
    return QDir::home().filePath(QStringLiteral(".cache"));
}

ShaderCacheCheck guardShaderDiskCache(const QString &folder, qint64 minFreeBytes) {
    ShaderCacheCheck check{folder, false};
    if (qEnvironmentVariableIsSet("MESA_SHADER_CACHE_DISABLE"))
        return check;
    bool usable = canWriteIn(folder);
    if (usable) {
        const QStorageInfo storage(folder);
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
