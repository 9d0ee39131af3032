#include "app/shader_cache_guard.h"

#include <QDir>
#include <QStorageInfo>
#include <QTemporaryFile>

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

namespace {
// Tried with a real file: a read-only mount or a full disk pass every
// permission check.
bool canWriteIn(const QString &dir) {
    if (!QDir().mkpath(dir))
        return false;
    QTemporaryFile probe(QDir(dir).filePath(QStringLiteral(".noxa-write-check-XXXXXX")));
    return probe.open() && probe.write("x", 1) == 1 && probe.flush();
}
} // namespace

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
