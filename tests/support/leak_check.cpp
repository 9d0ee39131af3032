#include "support/leak_check.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#define NOXA_LEAK_CHECK 1
#include <sanitizer/lsan_interface.h>
// The test main checks before it returns (reportOwnLeaks); the check at exit
// would report again, with the libraries' leaks, and fail every test. The
// addresses of leaked objects let a set-aside leak be ignored for the next pass.
extern "C" const char *__lsan_default_options() { return "leak_check_at_exit=0:report_objects=1"; }
#endif

namespace noxa::test {

namespace {

const QRegularExpression &headingPattern() {
    static const QRegularExpression re(QStringLiteral(R"(^(Direct|Indirect) leak of \d+ byte\(s\) in \d+ object\(s\) allocated from:)"));
    return re;
}

const QRegularExpression &framePattern() {
    static const QRegularExpression re(QStringLiteral(R"(^\s*#\d+ 0x[0-9a-fA-F]+ )"));
    return re;
}

const QRegularExpression &objectPattern() {
    static const QRegularExpression re(QStringLiteral(R"(^\s*(0x[0-9a-fA-F]+) \((\d+) bytes\))"));
    return re;
}

// "(/lib/x86_64-linux-gnu/libQt6Core.so.6+0x12ab)" at the end of a frame.
const QRegularExpression &modulePattern() {
    static const QRegularExpression re(QStringLiteral(R"(\(([^()]+)\+0x[0-9a-fA-F]+\)$)"));
    return re;
}

// " /path/file.cpp:12" or " /path/file.cpp:12:7" at the end of a frame.
const QRegularExpression &sourcePattern() {
    static const QRegularExpression re(QStringLiteral(R"( (\S+?):\d+(:\d+)?$)"));
    return re;
}

// Libraries whose allocations are their own business: Qt, fontconfig,
// libmpv, the OpenGL drivers (and the compiler they bring), D-Bus and GLib.
bool isListedLibrary(const QString &module) {
    const QString name = QFileInfo(module).fileName();
    static const char *const prefixes[] = {"libQt6", "libfontconfig", "libmpv", "libGLX", "libGL.", "libEGL",
                                           "libgallium", "libLLVM", "libglapi", "libdbus-1", "libglib-2.0",
                                           "libgobject-2.0", "libgio-2.0"};
    for (const char *p : prefixes)
        if (name.startsWith(QLatin1String(p)))
            return true;
    return name.endsWith(QLatin1String("_dri.so")) || name == QLatin1String("dri.so");
}

bool isAllocatorFunction(const QString &frame) {
    const qsizetype in = frame.indexOf(QLatin1String(" in "));
    if (in < 0)
        return false;
    const QString function = frame.mid(in + 4);
    for (const char *prefix : {"operator new", "__interceptor_", "___interceptor_", "__asan", "__lsan"})
        if (function.startsWith(QLatin1String(prefix)))
            return true;
    const QString name = function.section(QLatin1Char(' '), 0, 0).section(QLatin1Char('('), 0, 0);
    static const QStringList names{"malloc",  "calloc",  "realloc", "reallocarray", "posix_memalign", "memalign",
                                   "aligned_alloc", "valloc", "pvalloc", "strdup", "strndup", "__strdup"};
    return names.contains(name);
}

} // namespace

QList<LeakEntry> parseLeakReport(const QString &report) {
    QList<LeakEntry> leaks;
    LeakEntry *current = nullptr;
    for (const QString &raw : report.split(QLatin1Char('\n'))) {
        const QString line = raw.trimmed();
        if (headingPattern().match(line).hasMatch()) {
            leaks.append({line, {}, {}, {}});
            current = &leaks.last();
            continue;
        }
        if (!current)
            continue;
        if (framePattern().match(raw).hasMatch()) {
            current->frames.append(line);
        } else if (const auto m = objectPattern().match(raw); m.hasMatch()) {
            bool ok = false;
            const quintptr address = m.captured(1).toULongLong(&ok, 16);
            if (ok) {
                current->objects.append(address);
                current->sizes.append(m.captured(2).toULongLong());
            }
        } else if (line.startsWith(QLatin1String("SUMMARY:"))) {
            current = nullptr;
        }
    }
    return leaks;
}

FrameKind classifyFrame(const QString &frame) {
    if (isAllocatorFunction(frame))
        return FrameKind::Allocator;
    if (const auto m = modulePattern().match(frame); m.hasMatch()) {
        const QString module = m.captured(1);
        if (isListedLibrary(module))
            return FrameKind::Library;
        // The runtimes, other libraries, "<unknown module>".
        return FrameKind::PassThrough;
    }
    if (const auto m = sourcePattern().match(frame); m.hasMatch()) {
        const QString file = m.captured(1);
        if (file.contains(QLatin1String("libsanitizer")))
            return FrameKind::Allocator;
        // Ninja hands the compiler paths relative to the build folder, which
        // lies in the checkout: "../src/...", "../tests/...", or a file
        // generated in the build folder itself ("src/noxa_core_autogen/...").
        // Other relative paths are system libraries built with debug
        // information; a system header inlined into a caller passes on to
        // the caller's frame.
        if (!file.startsWith(QLatin1Char('/'))) {
            static const QRegularExpression ours(QStringLiteral(R"(^(\.\./)?(src|tests|benchmarks|fuzz)/)"));
            return ours.match(file).hasMatch() ? FrameKind::Own : FrameKind::PassThrough;
        }
        if (file.startsWith(QLatin1String("/usr/")))
            return FrameKind::PassThrough;
        return FrameKind::Own;
    }
    return FrameKind::PassThrough;
}

bool allocatedInsideLibraries(const LeakEntry &leak) {
    for (const QString &frame : leak.frames) {
        switch (classifyFrame(frame)) {
        case FrameKind::Own:
            return false;
        case FrameKind::Library:
            return true;
        case FrameKind::Allocator:
        case FrameKind::PassThrough:
            break;
        }
    }
    return false;
}

#ifdef NOXA_LEAK_CHECK
namespace {
// One recoverable leak check with its report captured instead of printed.
QString captureLeakCheck(bool *found) {
    std::fflush(stderr);
    char path[] = "/tmp/noxa-leak-report-XXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0) {
        *found = __lsan_do_recoverable_leak_check() != 0;
        return {};
    }
    const int saved = dup(2);
    dup2(fd, 2);
    *found = __lsan_do_recoverable_leak_check() != 0;
    std::fflush(stderr);
    dup2(saved, 2);
    close(saved);
    std::string text;
    if (FILE *f = std::fopen(path, "r")) {
        char buffer[65536];
        size_t n = 0;
        while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
            text.append(buffer, n);
        std::fclose(f);
    }
    close(fd);
    unlink(path);
    return QString::fromStdString(text);
}


struct Block {
    quintptr start = 0;
    quint64 size = 0;
    bool ours = false;
    bool reached = false;
};

// The leaked blocks that one of ours reaches, through any chain of leaked
// blocks, marked `reached`. Pointers are read as LeakSanitizer reads them:
// aligned words, a pointer into a block's inside counting as one to it.
__attribute__((no_sanitize("address"))) void markReachedFromOurs(std::vector<Block> &blocks) {
    std::sort(blocks.begin(), blocks.end(), [](const Block &a, const Block &b) { return a.start < b.start; });
    const auto find = [&](quintptr p) -> Block * {
        auto it = std::upper_bound(blocks.begin(), blocks.end(), p,
                                   [](quintptr v, const Block &b) { return v < b.start; });
        if (it == blocks.begin())
            return nullptr;
        --it;
        return p < it->start + std::max<quint64>(it->size, 1) ? &*it : nullptr;
    };
    std::vector<Block *> todo;
    for (Block &b : blocks)
        if (b.ours) {
            b.reached = true;
            todo.push_back(&b);
        }
    while (!todo.empty()) {
        const Block *b = todo.back();
        todo.pop_back();
        const auto *words = reinterpret_cast<const quintptr *>(b->start);
        for (quint64 i = 0; i < b->size / sizeof(quintptr); ++i) {
            Block *to = find(words[i]);
            if (to && !to->reached) {
                to->reached = true;
                todo.push_back(to);
            }
        }
    }
}

bool checkForOwnLeaks() {
    QList<LeakEntry> own;
    // Each pass sets aside the leaks made inside the libraries that no leak
    // of ours reaches, which makes what they hold reachable for the next; a
    // few passes settle it.
    for (int pass = 0; pass < 6; ++pass) {
        bool found = false;
        const QString report = captureLeakCheck(&found);
        if (!found)
            return false;
        own.clear();
        std::vector<Block> blocks;
        for (const LeakEntry &leak : parseLeakReport(report)) {
            const bool ours = !allocatedInsideLibraries(leak);
            if (ours)
                own.append(leak);
            for (qsizetype i = 0; i < leak.objects.size(); ++i)
                blocks.push_back({leak.objects[i], i < leak.sizes.size() ? leak.sizes[i] : 0, ours, false});
        }
        markReachedFromOurs(blocks);
        int ignored = 0;
        for (const Block &b : blocks) {
            if (b.ours || b.reached)
                continue;
            __lsan_ignore_object(reinterpret_cast<const void *>(b.start));
            ++ignored;
        }
        if (ignored == 0)
            break;
    }
    if (own.isEmpty())
        return false;
    std::fprintf(stderr, "\n==noxa== %d leak(s) made by this program (leaks allocated inside Qt, fontconfig, "
                         "libmpv, the OpenGL drivers, D-Bus and GLib are not listed):\n",
                 int(own.size()));
    for (const LeakEntry &leak : own) {
        std::fprintf(stderr, "\n%s\n", qPrintable(leak.heading));
        for (const QString &frame : leak.frames)
            std::fprintf(stderr, "    %s\n", qPrintable(frame));
    }
    std::fflush(stderr);
    return true;
}
} // namespace

bool reportOwnLeaks() {
    // LeakSanitizer reads every word of a thread's stack from its stack
    // pointer up as a live pointer. Run on the test main's stack, the check's
    // own frames (the report's read buffer among them) lay over the part the
    // tests had used, and what they left unwritten there still held stale
    // pointers: one to a suspended coroutine's frame kept the frame, and all
    // it holds, from being reported, depending on what ran last. A new thread
    // starts on a stack nothing has used; the caller waits in a shallow frame.
    bool found = false;
    std::thread check([&found] { found = checkForOwnLeaks(); });
    check.join();
    return found;
}
#else
bool reportOwnLeaks() { return false; }
#endif

} // namespace noxa::test
