#pragma once

#include <QString>

namespace noxa {

// The OpenGL driver keeps compiled shaders in a file it maps into memory; on a
// full disk a write through that mapping kills the process (SIGBUS) the first
// time a page draws something new. Checked before the scene graph starts.
struct ShaderCacheCheck {
    QString folder;        // where the driver would keep its cache
    bool disabled = false; // the disk caches were turned off for this process
};

// The folder Mesa writes its shader cache into: "MESA_SHADER_CACHE_DIR", else
// the user's cache folder ("XDG_CACHE_HOME", else ".cache" in the account's
// home as the user database names it, which $HOME may differ from).
QString driverShaderCacheFolder();

// When `folder` cannot be written, or has less than `minFreeBytes` free, turns
// the driver's shader disk cache ("MESA_SHADER_CACHE_DISABLE") and Qt's own
// ("QT_DISABLE_SHADER_DISK_CACHE") off for this process. A cache the user has
// already turned off is left as it is. Must run before the first OpenGL context.
ShaderCacheCheck guardShaderDiskCache(const QString &folder = driverShaderCacheFolder(),
                                      qint64 minFreeBytes = 64LL * 1024 * 1024);

} // namespace noxa
