#include "support/leak_check.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QMap>
#include <QMetaObject>
#include <QObject>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#define NOXA_LEAK_CHECK 1
#include <sanitizer/common_interface_defs.h>
#include <sanitizer/lsan_interface.h>

#include <cxxabi.h>
#include <link.h>

#include <typeinfo>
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

// The C and C++ runtimes (and the sanitizers' own): they allocate on their
// caller's behalf and never own a leak.
bool isRuntimeLibrary(const QString &module) {
    const QString name = QFileInfo(module).fileName();
    static const char *const prefixes[] = {"libc.so", "libc-", "libstdc++", "libgcc_s", "libm.so", "libm-",
                                           "ld-linux", "libasan", "libubsan", "liblsan", "libpthread", "libdl"};
    for (const char *p : prefixes)
        if (name.startsWith(QLatin1String(p)))
            return true;
    return false;
}

// glibc's own objects: the C library and the dynamic loader (libdl and
// libpthread are parts of them since 2.34).
bool isGlibc(const QString &module) {
    const QString name = QFileInfo(module).fileName();
    for (const char *p : {"libc.so", "libc-", "ld-linux", "ld-2.", "libdl.so", "libdl-", "libpthread"})
        if (name.startsWith(QLatin1String(p)))
            return true;
    return false;
}

// " 0x7f13ab in " after the frame's number.
const QRegularExpression &pcPattern() {
    static const QRegularExpression re(QStringLiteral(R"(^\s*#\d+ (0x[0-9a-fA-F]+) )"));
    return re;
}

// The file of the module a frame lies in: named by the frame when it has no
// line information, else looked up by its address in this process (the one
// that made the report; no library is ever unloaded in a sanitized run).
// glibc's frames name their sources when its debug information is installed
// ("_dlerror_run dlfcn/dlerror.c:168"). Empty when neither tells.
QString moduleOf(const QString &frame) {
    if (const auto m = modulePattern().match(frame); m.hasMatch())
        return m.captured(1);
    const auto pc = pcPattern().match(frame);
    if (!pc.hasMatch())
        return {};
    bool ok = false;
    const quintptr address = pc.captured(1).toULongLong(&ok, 16);
    Dl_info info;
    if (!ok || dladdr(reinterpret_cast<void *>(address), &info) == 0 || !info.dli_fname)
        return {};
    return QString::fromLocal8Bit(info.dli_fname);
}

const QString &runningExecutable() {
    static const QString path = QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
    return path;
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
        // The executable itself, in a frame without line information.
        if (module == runningExecutable())
            return FrameKind::Own;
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
    return allocatedByGlibcAlone(leak);
}

bool allocatedByGlibcAlone(const LeakEntry &leak) {
    int glibcFrames = 0;
    for (const QString &frame : leak.frames) {
        if (classifyFrame(frame) == FrameKind::Allocator)
            continue;
        if (!isGlibc(moduleOf(frame)))
            return false;
        ++glibcFrames;
    }
    return glibcFrames > 0;
}

QString unlistedLibraryOf(const LeakEntry &leak) {
    QString nearest;
    for (const QString &frame : leak.frames) {
        switch (classifyFrame(frame)) {
        case FrameKind::Own:
        case FrameKind::Library:
            return {};
        case FrameKind::Allocator:
            break;
        case FrameKind::PassThrough:
            if (nearest.isEmpty()) {
                if (const auto m = modulePattern().match(frame); m.hasMatch() && !isRuntimeLibrary(m.captured(1)))
                    nearest = QFileInfo(m.captured(1)).fileName();
            }
            break;
        }
    }
    return nearest;
}

#ifdef NOXA_LEAK_CHECK
namespace {
// The capture under way: where the report goes and where the standard error
// was. A sanitizer that ends the process meanwhile (LeakSanitizer failing to
// stop the threads, a suppression file it cannot read, an error another
// thread runs into) writes why into the capture and exits with a bare status:
// its death callback puts that text where it belongs first.
char g_capturePath[64] = {};
int g_savedStderr = -1;

void writeAll(int fd, const char *data, size_t size) {
    while (size > 0) {
        const ssize_t n = write(fd, data, size);
        if (n <= 0)
            return;
        data += n;
        size -= size_t(n);
    }
}

// Runs inside the sanitizer's exit: no allocation, no Qt, plain system calls.
void sayWhyTheCheckEnded() {
    if (g_savedStderr < 0)
        return;
    dup2(g_savedStderr, 2);
    if (const int fd = open(g_capturePath, O_RDONLY); fd >= 0) {
        char buffer[4096];
        ssize_t n = 0;
        while ((n = read(fd, buffer, sizeof buffer)) > 0)
            writeAll(2, buffer, size_t(n));
        close(fd);
        unlink(g_capturePath);
    }
    static const char note[] = "\n==noxa== the sanitizer ended the process during the leak check (its report is above)\n";
    writeAll(2, note, sizeof note - 1);
}

// One recoverable leak check with its report captured instead of printed.
QString captureLeakCheck(bool *found) {
    std::fflush(stderr);
    char path[] = "/tmp/noxa-leak-report-XXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0) {
        *found = __lsan_do_recoverable_leak_check() != 0;
        return {};
    }
    std::snprintf(g_capturePath, sizeof g_capturePath, "%s", path);
    const int saved = dup(2);
    g_savedStderr = saved;
    __sanitizer_set_death_callback(sayWhyTheCheckEnded);
    dup2(fd, 2);
    *found = __lsan_do_recoverable_leak_check() != 0;
    std::fflush(stderr);
    dup2(saved, 2);
    __sanitizer_set_death_callback(nullptr);
    g_savedStderr = -1;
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


// The program's image in memory: the data segments of the executable, where
// the vtables of its classes lie (the core library is linked in statically).
struct Segment {
    quintptr start = 0;
    quintptr end = 0;
};

std::vector<Segment> programDataSegments() {
    std::vector<Segment> segments;
    dl_iterate_phdr(
        [](dl_phdr_info *info, size_t, void *data) {
            auto *out = static_cast<std::vector<Segment> *>(data);
            for (int i = 0; i < info->dlpi_phnum; ++i) {
                const ElfW(Phdr) &h = info->dlpi_phdr[i];
                if (h.p_type == PT_LOAD && !(h.p_flags & PF_X))
                    out->push_back({quintptr(info->dlpi_addr + h.p_vaddr), quintptr(info->dlpi_addr + h.p_vaddr + h.p_memsz)});
            }
            return 1; // the first object listed is the executable itself
        },
        &segments);
    return segments;
}

__attribute__((no_sanitize("address"))) quintptr firstWord(quintptr block) {
    return *reinterpret_cast<const quintptr *>(block);
}

// The class of the object in a leaked block when it is one of this program's
// classes: its first word is a vtable of the executable. Qt allocates the
// objects of the program's QML types itself (QQmlComponent::create), so an
// object leaked through QML is the program's although Qt allocated it.
QString programClassOf(quintptr block, quint64 size, const std::vector<Segment> &image) {
    if (size < sizeof(quintptr))
        return {};
    const quintptr word = firstWord(block);
    const bool inImage = std::any_of(image.begin(), image.end(),
                                     [word](const Segment &s) { return word >= s.start && word < s.end; });
    if (!inImage)
        return {};
    // A vtable pointer points past the vtable's start (its offset and type
    // information): the symbol is the one the word lies in.
    char name[1024] = {};
    __sanitizer_symbolize_global(reinterpret_cast<void *>(word), "%g", name, sizeof name);
    QString symbol = QString::fromUtf8(name);
    if (symbol.startsWith(QLatin1String("_ZTV"))) {
        int status = 0;
        char *demangled = abi::__cxa_demangle(name, nullptr, nullptr, &status);
        if (demangled && status == 0)
            symbol = QString::fromUtf8(demangled);
        std::free(demangled);
    }
    const QLatin1String vtable("vtable for ");
    return symbol.startsWith(vtable) ? symbol.mid(vtable.size()) : QString();
}

// The kinds of class type information a polymorphic object's vtable points
// to (the C++ runtime's classes for a class without bases, with one, with
// several): a block whose would-be type information is none of these holds
// no object.
struct NoBase {
    virtual ~NoBase() = default;
};
struct OneBase : NoBase {};
struct OtherBase {
    virtual ~OtherBase() = default;
};
struct TwoBases : NoBase, OtherBase {};

const void *typeInfoClass(const std::type_info &info) { return *reinterpret_cast<const void *const *>(&info); }

bool inLoadedModule(quintptr address) {
    Dl_info info;
    return address != 0 && address % alignof(void *) == 0 && dladdr(reinterpret_cast<void *>(address), &info) != 0;
}

// The QObject in a leaked block, when the block holds one: its first word is
// a vtable in a loaded library or the executable, whose type information
// says the class derives from QObject.
QObject *qobjectIn(quintptr block, quint64 size) {
    if (size < sizeof(QObject))
        return nullptr;
    const quintptr vtable = firstWord(block);
    if (!inLoadedModule(vtable) || !inLoadedModule(vtable - sizeof(void *)))
        return nullptr;
    const quintptr info = firstWord(vtable - sizeof(void *));
    if (!inLoadedModule(info))
        return nullptr;
    const void *kind = reinterpret_cast<const void *>(firstWord(info));
    if (kind != typeInfoClass(typeid(NoBase)) && kind != typeInfoClass(typeid(OneBase)) &&
        kind != typeInfoClass(typeid(TwoBases)))
        return nullptr;
    void *object = reinterpret_cast<void *>(block);
    const auto *type = reinterpret_cast<const std::type_info *>(info);
    if (!type->__do_upcast(static_cast<const abi::__class_type_info *>(&typeid(QObject)), &object))
        return nullptr;
    return static_cast<QObject *>(object);
}

// The program's types written in QML: the module's files, "Spinner" for
// qrc:/qt/qml/Noxa/Spinner.qml.
const QSet<QString> &programQmlTypes() {
    static const QSet<QString> types = [] {
        QSet<QString> out;
        QDirIterator it(QStringLiteral(":/qt/qml/Noxa"), {QStringLiteral("*.qml")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            out.insert(QFileInfo(it.next()).completeBaseName());
        return out;
    }();
    return types;
}

// The program's QML type of the object in a leaked block, when it is the
// root of one: Qt makes the root of a type written in QML as an object of
// the Qt class the file declares (an Item), and gives it a meta-object of
// its own named after the file ("Spinner_QMLTYPE_12"), derived from that of
// the type it was declared as inside another file.
QString programQmlTypeOf(quintptr block, quint64 size) {
    QObject *object = qobjectIn(block, size);
    if (!object)
        return {};
    static const QLatin1String mark("_QMLTYPE_");
    for (const QMetaObject *meta = object->metaObject(); meta; meta = meta->superClass()) {
        const QString name = QString::fromUtf8(meta->className());
        const qsizetype at = name.indexOf(mark);
        if (at > 0 && programQmlTypes().contains(name.left(at)))
            return name.left(at);
    }
    return {};
}

// The leaks of this program: those it allocated, and the objects of its
// classes that a library allocated for it. No leaked block of a library is
// made a root: one that reaches a leak of ours (a QML-made object of the
// program, Qt's data of an object that holds it) would keep that leak
// reachable and hide it, so whatever only leaked blocks hold is reported.
QList<LeakEntry> findOwnLeaks(QMap<QString, int> *unlistedLeaks) {
    bool found = false;
    const QString report = captureLeakCheck(&found);
    if (!found)
        return {};
    const std::vector<Segment> image = programDataSegments();
    QList<LeakEntry> own;
    for (const LeakEntry &leak : parseLeakReport(report)) {
        const bool insideListed = allocatedInsideLibraries(leak);
        const QString unlisted = insideListed ? QString() : unlistedLibraryOf(leak);
        if (!insideListed && unlisted.isEmpty()) {
            LeakEntry entry = leak;
            // Named when it is an object of one of our classes: the stack of
            // a block made through a library stops at the library's frames.
            const QString cls = leak.objects.isEmpty()
                                    ? QString()
                                    : programClassOf(leak.objects[0], leak.sizes.value(0), image);
            if (!cls.isEmpty())
                entry.heading.replace(QLatin1String(" allocated from:"),
                                      QStringLiteral(", an object of %1, allocated from:").arg(cls));
            own.append(entry);
            continue;
        }
        if (!unlisted.isEmpty())
            ++(*unlistedLeaks)[unlisted];
        for (qsizetype i = 0; i < leak.objects.size(); ++i) {
            const quint64 size = i < leak.sizes.size() ? leak.sizes[i] : 0;
            QString what;
            if (const QString cls = programClassOf(leak.objects[i], size, image); !cls.isEmpty())
                what = QStringLiteral("an object of %1").arg(cls);
            else if (const QString type = programQmlTypeOf(leak.objects[i], size); !type.isEmpty())
                what = QStringLiteral("an object of the program's QML type %1 (%1.qml)").arg(type);
            if (what.isEmpty())
                continue;
            LeakEntry entry = leak;
            entry.heading = QStringLiteral("Leak of %1 byte(s): %2, allocated for this program from:").arg(size).arg(what);
            entry.objects = {leak.objects[i]};
            entry.sizes = {size};
            own.append(entry);
        }
    }
    return own;
}

bool checkForOwnLeaks() {
    QMap<QString, int> unlisted;
    const QList<LeakEntry> own = findOwnLeaks(&unlisted);
    // Named, never counted as the program's: what a library the list does
    // not name allocated while nothing of ours is on the stack.
    for (auto it = unlisted.cbegin(); it != unlisted.cend(); ++it)
        std::fprintf(stderr, "\n==noxa (not counted)== %d leak(s) allocated inside %s, a library the check does not "
                             "list, with no frame of this program on their stacks\n",
                     it.value(), qPrintable(it.key()));
    std::fflush(stderr);
    if (own.isEmpty())
        return false;
    std::fprintf(stderr, "\n==noxa== %d leak(s) made by this program (leaks allocated inside Qt, fontconfig, "
                         "libmpv, the OpenGL drivers, D-Bus and GLib are not listed, but for objects of the "
                         "program's classes and roots of its QML types):\n",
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

namespace {
// Zeroes the stack below the caller, where the frames of what ran before
// left words behind.
__attribute__((noinline)) void clearDeadStack() {
    volatile char scratch[256 * 1024];
    for (size_t i = 0; i < sizeof scratch; ++i)
        scratch[i] = 0;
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
    // The thread that waits is scanned too: its join frames lie over stack
    // the tests used, cleared first.
    clearDeadStack();
    bool found = false;
    std::thread check([&found] { found = checkForOwnLeaks(); });
    check.join();
    return found;
}
#else
bool reportOwnLeaks() { return false; }
#endif

} // namespace noxa::test
