#include "app/mapped_cache_guard.h"

#include "app/shader_cache_guard.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QSysInfo>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>

#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

namespace noxa {

namespace {

// Everything the handler reads is fixed storage, written before it is
// published: a signal handler may neither allocate nor take a lock.
constexpr int kMaxFolders = 8;
struct Folder {
    char path[PATH_MAX];
    std::size_t length;
};
Folder g_folders[kMaxFolders];
std::atomic<int> g_folderCount{0};
std::atomic<int> g_rescued{0};
std::atomic<bool> g_installed{false};
struct sigaction g_previous;
std::uintptr_t g_pageSize = 4096;

const char *readHex(const char *p, std::uintptr_t *out) {
    std::uintptr_t value = 0;
    for (;; ++p) {
        int digit;
        if (*p >= '0' && *p <= '9')
            digit = *p - '0';
        else if (*p >= 'a' && *p <= 'f')
            digit = *p - 'a' + 10;
        else
            break;
        value = value * 16 + std::uintptr_t(digit);
    }
    *out = value;
    return p;
}

bool underAGuardedFolder(const char *path) {
    const int count = g_folderCount.load(std::memory_order_acquire);
    for (int i = 0; i < count; ++i) {
        const Folder &f = g_folders[i];
        if (std::strncmp(path, f.path, f.length) == 0 && path[f.length] == '/')
            return true;
    }
    return false;
}

// One line of /proc/self/maps: "start-end perms offset dev inode   path".
// Gives the protection to restore when `address` lies in a mapping of a file
// (not code) under a guarded folder, else -1.
int protectionIfGuarded(const char *line, std::uintptr_t address) {
    std::uintptr_t start = 0, end = 0;
    const char *p = readHex(line, &start);
    if (*p != '-')
        return -1;
    p = readHex(p + 1, &end);
    if (address < start || address >= end || *p != ' ')
        return -1;
    const char *perms = p + 1;
    if (std::strlen(perms) < 4 || perms[2] == 'x')
        return -1;
    p = perms;
    for (int field = 0; field < 4; ++field) { // perms, offset, dev, inode
        while (*p && *p != ' ')
            ++p;
        while (*p == ' ')
            ++p;
    }
    if (*p != '/' || !underAGuardedFolder(p))
        return -1;
    return (perms[0] == 'r' ? PROT_READ : 0) | (perms[1] == 'w' ? PROT_WRITE : 0);
}

// Reads /proc/self/maps with plain system calls into a buffer on the stack.
int guardedProtectionAt(std::uintptr_t address) {
    const int fd = open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    char buffer[4096];
    std::size_t have = 0;
    bool ended = false;
    int protection = -1;
    while (protection < 0) {
        if (!ended) {
            const ssize_t n = read(fd, buffer + have, sizeof buffer - 1 - have);
            if (n <= 0)
                ended = true;
            else
                have += std::size_t(n);
        }
        char *line = buffer;
        char *newline;
        while (protection < 0 &&
               (newline = static_cast<char *>(std::memchr(line, '\n', std::size_t(buffer + have - line))))) {
            *newline = '\0';
            protection = protectionIfGuarded(line, address);
            line = newline + 1;
        }
        if (protection >= 0)
            break;
        const std::size_t rest = std::size_t(buffer + have - line);
        std::memmove(buffer, line, rest);
        have = rest;
        if (ended) {
            buffer[have] = '\0';
            if (have > 0)
                protection = protectionIfGuarded(buffer, address);
            break;
        }
        if (have == sizeof buffer - 1) // a line longer than the buffer names no folder of ours
            have = 0;
    }
    close(fd);
    return protection;
}

void onBusError(int signal, siginfo_t *info, void *context) {
    if (info && info->si_code == BUS_ADRERR) {
        const int savedErrno = errno; // the interrupted code's
        const auto address = reinterpret_cast<std::uintptr_t>(info->si_addr);
        const int protection = guardedProtectionAt(address);
        bool replaced = false;
        if (protection >= 0) {
            // The faulting access runs again on the blank page.
            void *page = reinterpret_cast<void *>(address & ~(g_pageSize - 1));
            replaced = mmap(page, g_pageSize, protection, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0) != MAP_FAILED;
        }
        errno = savedErrno;
        if (replaced) {
            g_rescued.fetch_add(1, std::memory_order_relaxed);
            return;
        }
    }
    // Not a cache file: as if this handler were not there.
    if ((g_previous.sa_flags & SA_SIGINFO) && g_previous.sa_sigaction) {
        g_previous.sa_sigaction(signal, info, context);
        return;
    }
    if (g_previous.sa_handler != SIG_DFL && g_previous.sa_handler != SIG_IGN && g_previous.sa_handler) {
        g_previous.sa_handler(signal);
        return;
    }
    // Ends the process the default way. A fault would do so when its access
    // runs again, but a signal that was sent (kill, raise) has no access to
    // run again: returning would swallow it and leave the process unguarded.
    // Raised here, it is held until the handler returns, then delivered.
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    sigaction(SIGBUS, &fallback, nullptr);
    raise(signal);
}

// The path the kernel shows for files in `folder`: symbolic links resolved,
// also when the folder itself does not exist yet.
QString canonicalFolder(const QString &folder) {
    QString existing = QDir::cleanPath(QDir(folder).absolutePath());
    QString rest;
    while (!QFileInfo::exists(existing) && existing != QLatin1String("/")) {
        rest = QFileInfo(existing).fileName() + (rest.isEmpty() ? QString() : QLatin1Char('/') + rest);
        existing = QFileInfo(existing).absolutePath();
    }
    const QString canonical = QFileInfo(existing).canonicalFilePath();
    const QString base = canonical.isEmpty() ? existing : canonical;
    return rest.isEmpty() ? base : QDir(base).filePath(rest);
}

} // namespace

QStringList mappedCacheFolders() {
    QStringList folders;
    // A folder the user gave the driver is the driver's alone; in the cache
    // home it keeps one folder per cache kind.
    if (!qEnvironmentVariableIsEmpty("MESA_SHADER_CACHE_DIR")) {
        folders << driverShaderCacheFolder();
    } else {
        const QDir home(driverShaderCacheFolder());
        for (const char *kind : {"mesa_shader_cache", "mesa_shader_cache_sf", "mesa_shader_cache_db"})
            folders << home.filePath(QLatin1String(kind));
    }
    // Qt's compiled shader programs: in the shared cache folder, else in the
    // program's own.
    const QString qtCache = QStringLiteral("qtshadercache-") + QSysInfo::buildAbi();
    for (const auto location : {QStandardPaths::GenericCacheLocation, QStandardPaths::CacheLocation}) {
        const QString root = QStandardPaths::writableLocation(location);
        if (!root.isEmpty())
            folders << QDir(root).filePath(qtCache);
    }
    return folders;
}

void guardMappedCacheFiles(const QStringList &folders) {
    QList<QByteArray> paths;
    for (const QString &folder : folders) {
        if (folder.isEmpty())
            continue;
        QByteArray path = QFile::encodeName(canonicalFolder(folder));
        while (path.size() > 1 && path.endsWith('/'))
            path.chop(1);
        if (path.size() < 2 || path.size() >= PATH_MAX || paths.contains(path))
            continue;
        paths << path;
        if (paths.size() == kMaxFolders)
            break;
    }
    // Hide the old list before it is overwritten.
    g_folderCount.store(0, std::memory_order_release);
    for (int i = 0; i < paths.size(); ++i) {
        std::memcpy(g_folders[i].path, paths[i].constData(), std::size_t(paths[i].size()) + 1);
        g_folders[i].length = std::size_t(paths[i].size());
    }
    g_folderCount.store(int(paths.size()), std::memory_order_release);

    if (g_installed.exchange(true))
        return;
    g_pageSize = std::uintptr_t(sysconf(_SC_PAGESIZE));
    struct sigaction action {};
    action.sa_sigaction = onBusError;
    action.sa_flags = SA_SIGINFO;
    sigemptyset(&action.sa_mask);
    sigaction(SIGBUS, &action, &g_previous);
}

int mappedCachePagesRescued() { return g_rescued.load(std::memory_order_relaxed); }

} // namespace noxa
