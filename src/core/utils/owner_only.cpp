#include "core/utils/owner_only.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <unistd.h>

namespace noxa {

bool makeOwnerOnlyFolder(const QString &dir) {
    return QDir().mkpath(dir) && QFile::setPermissions(dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

bool makeOwnerOnlyFile(const QString &file) {
    const QFileInfo info(file);
    const bool folder = makeOwnerOnlyFolder(info.absolutePath());
    // A link is left as the user made it.
    if (info.isSymLink() || (info.exists() && !info.isFile()))
        return false;
    if (!info.exists()) {
        // Created closed rather than closed after: nobody can open it in between.
        const int fd = ::open(QFile::encodeName(info.absoluteFilePath()).constData(),
                              O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0)
            return false;
        ::close(fd);
    }
    return QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner) && folder;
}

} // namespace noxa
