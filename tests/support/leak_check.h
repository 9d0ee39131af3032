#pragma once

// The leak check of the sanitized test suite. LeakSanitizer's suppressions
// match a pattern against every frame of a leak's stack, so one naming Qt
// hides every leak made in a slot, a timer or a QML call (Qt is below each of
// them). Here a leak is the libraries' only when the allocation itself is
// inside one of the libraries whose process-wide caches live until exit: the
// frame nearest the allocator that is either ours or one of those libraries
// decides. An object of one of the program's classes is the program's
// wherever it was allocated (Qt makes the objects of QML types), and so is
// the root object of one of the program's types written in QML, although
// its class is Qt's (an Item that Spinner.qml declares). Leaked
// blocks of the libraries are never taken as roots: one that reaches a leak
// of ours (Qt's data of a leaked object, the connection of a suspended
// coroutine's timer) would keep that leak "reachable" and hide it.

#include <QList>
#include <QString>
#include <QStringList>

namespace noxa::test {

struct LeakEntry {
    QString heading;      // "Direct leak of 4096 byte(s) in 1 object(s) allocated from:"
    QStringList frames;   // "#0 0x… in malloc …", in order
    QList<quintptr> objects; // the leaked objects' addresses (report_objects=1)
    QList<quint64> sizes;    // and their sizes, in the same order
};

// The leaks of one LeakSanitizer report, in order.
QList<LeakEntry> parseLeakReport(const QString &report);

enum class FrameKind {
    Allocator,   // malloc, operator new, the sanitizer's interceptors
    PassThrough, // the C and C++ runtimes, inlined system headers, other libraries: not deciding
    Own,         // this program's code: a source file outside the system's folders
    Library,     // Qt, fontconfig, libmpv, the OpenGL drivers, D-Bus, GLib
};
// Our code is built with line tables, so its frames name a source file; the
// system's libraries carry none and show as "(module+offset)". The paths are
// not compared with this checkout: objects may come from the compiler cache
// of another one.
FrameKind classifyFrame(const QString &frame);

// Whether the allocation of `leak` was made inside one of the libraries
// (see the head of this file), or by glibc alone (allocatedByGlibcAlone); a
// leak with no deciding frame is otherwise ours.
bool allocatedInsideLibraries(const LeakEntry &leak);

// Whether every frame of `leak` but the allocator's lies in glibc (the C
// library, the dynamic loader), with at least one there: its own per-thread
// blocks, such as the error buffer `_dlerror_run` makes for a thread that
// called dlopen, which it frees only when that thread ends. A stack with any
// other frame, or only the allocator's, is decided as above. glibc's frames
// are known by their module, or by their address in this process when its
// debug information names their sources instead.
bool allocatedByGlibcAlone(const LeakEntry &leak);

// The library that made `leak` when no frame decides and the frame nearest
// the allocator that is not the C or C++ runtime lies in a library the list
// does not name (harfbuzz, which Qt's text layout calls and whose frames end
// the stack): its file name ("libharfbuzz.so.0"), to name the leak for what
// it is. Empty otherwise; a leak with no deciding frame and no such library
// is ours.
QString unlistedLibraryOf(const LeakEntry &leak);

// Under AddressSanitizer: checks for leaks now, prints the ones this program
// made (with their stacks) to the standard error and answers whether there
// were any. Without it: false. Runs once the tests are through, on a thread
// of its own (see leak_check.cpp).
bool reportOwnLeaks();

} // namespace noxa::test
