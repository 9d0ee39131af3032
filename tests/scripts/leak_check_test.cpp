#include "support/leak_check.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>

#include <dlfcn.h>

using namespace noxa::test;

namespace {

// What LeakSanitizer prints (report_objects=1), shortened.
const char *const kReport = R"(
=================================================================
==4242==ERROR: LeakSanitizer: detected memory leaks

Direct leak of 4096 byte(s) in 1 object(s) allocated from:
    #0 0x7f55 in operator new[](unsigned long) ../../../../src/libsanitizer/asan/asan_new_delete.cpp:102
    #1 0x5610 in Owner::onTimeout()::{lambda()#1}::operator()() const /work/checkout/src/core/owner.cpp:40
    #2 0x5611 in QtPrivate::FunctorCall<> /usr/include/x86_64-linux-gnu/qt6/QtCore/qobjectdefs_impl.h:146
    #3 0x7f12 in QObject::event(QEvent*) (/lib/x86_64-linux-gnu/libQt6Core.so.6+0x1b0f2d)
Objects leaked above:
0x619000001280 (4096 bytes)

Direct leak of 24 byte(s) in 1 object(s) allocated from:
    #0 0x7f55 in malloc ../../../../src/libsanitizer/asan/asan_malloc_linux.cpp:69
    #1 0x7f13 in QArrayData::allocate(QArrayData**, long long, long long, long long, QArrayData::AllocationOption) (/lib/x86_64-linux-gnu/libQt6Core.so.6+0x8c11)
    #2 0x5612 in Owner::load() /work/checkout/src/core/owner.cpp:12
Objects leaked above:
0x602000000010 (24 bytes)
0x602000000030 (24 bytes)

Indirect leak of 64 byte(s) in 1 object(s) allocated from:
    #0 0x7f55 in calloc ../../../../src/libsanitizer/asan/asan_malloc_linux.cpp:77
    #1 0x7f20 in av_mallocz (/lib/x86_64-linux-gnu/libavutil.so.57+0x3c0f1)
    #2 0x7f21 in avcodec_alloc_context3 (/lib/x86_64-linux-gnu/libavcodec.so.59+0x4c1)
    #3 0x7f22 in mpv_create (/lib/x86_64-linux-gnu/libmpv.so.2+0x1200)
    #4 0x5613 in MpvEngine::MpvEngine() /work/other-checkout/build-asan/../src/features/player/mpv_engine.cpp:88
Objects leaked above:
0x606000000100 (64 bytes)

Direct leak of 32 byte(s) in 1 object(s) allocated from:
    #0 0x7f55 in operator new(unsigned long) ../../../../src/libsanitizer/asan/asan_new_delete.cpp:95
    #1 0x7f30 in std::__cxx11::basic_string<char>::_M_create(unsigned long&, unsigned long) (/lib/x86_64-linux-gnu/libstdc++.so.6+0x14a5b2)
    #2 0x5614 in Parser::keep() /work/checkout/src/core/parser.cpp:7
Objects leaked above:
0x603000000200 (32 bytes)

Direct leak of 16 byte(s) in 1 object(s) allocated from:
    #0 0x7f55 in calloc ../../../../src/libsanitizer/asan/asan_malloc_linux.cpp:77
    #1 0x7f40 in FcPatternCreate (/lib/x86_64-linux-gnu/libfontconfig.so.1+0x2b8a1)
    #2 0x7f41  (<unknown module>)
Objects leaked above:
0x602000000400 (16 bytes)

Direct leak of 8 byte(s) in 1 object(s) allocated from:
    #0 0x7f55 in malloc ../../../../src/libsanitizer/asan/asan_malloc_linux.cpp:69
    #1 0x7f50  (<unknown module>)
Objects leaked above:
0x602000000500 (8 bytes)

SUMMARY: AddressSanitizer: 4240 byte(s) leaked in 7 allocation(s).
)";

} // namespace

TEST(LeakCheckTest, TheFrameNearestTheAllocatorDecidesWhoseLeakItIs) {
    const QList<LeakEntry> leaks = parseLeakReport(QString::fromUtf8(kReport));
    ASSERT_EQ(leaks.size(), 6);
    EXPECT_EQ(leaks[0].heading, QStringLiteral("Direct leak of 4096 byte(s) in 1 object(s) allocated from:"));
    EXPECT_EQ(leaks[0].frames.size(), 4);
    EXPECT_EQ(leaks[1].objects, (QList<quintptr>{0x602000000010, 0x602000000030}));

    const std::pair<int, bool> expected[] = {
        {0, false}, // made in a slot: Qt below it on the stack changes nothing
        {1, true},  // Qt's own allocation, however our code reached it
        {2, true},  // inside libmpv, through the libraries it loads
        {3, false}, // the C++ runtime allocates on our behalf
        {4, true},  // fontconfig
        {5, false}, // nothing decides: reported, never hidden
    };
    for (const auto &[index, inside] : expected) {
        SCOPED_TRACE(index);
        EXPECT_EQ(allocatedInsideLibraries(leaks[index]), inside) << leaks[index].frames.join('\n').toStdString();
    }
    EXPECT_EQ(classifyFrame(leaks[0].frames[2]), FrameKind::PassThrough) << "an inlined Qt header is not Qt";
    for (const LeakEntry &leak : leaks)
        EXPECT_EQ(unlistedLibraryOf(leak), QString()) << leak.frames.join('\n').toStdString();

    // A library the list does not name, whose frames end the stack (Qt's text
    // layout calls harfbuzz): named for what it is, not the program's. Called
    // by our code it is ours.
    const QList<LeakEntry> other = parseLeakReport(QStringLiteral(R"(
Direct leak of 72 byte(s) in 1 object(s) allocated from:
    #0 0x7f55 in calloc ../../../../src/libsanitizer/asan/asan_malloc_linux.cpp:77
    #1 0x7f60 in hb_buffer_create (/lib/x86_64-linux-gnu/libharfbuzz.so.0+0x1a2b3)
    #2 0x7f61  (<unknown module>)
Objects leaked above:
0x606000000600 (72 bytes)

Direct leak of 72 byte(s) in 1 object(s) allocated from:
    #0 0x7f55 in malloc ../../../../src/libsanitizer/asan/asan_malloc_linux.cpp:69
    #1 0x7f30 in std::__cxx11::basic_string<char>::_M_create(unsigned long&, unsigned long) (/lib/x86_64-linux-gnu/libstdc++.so.6+0x14a5b2)
    #2 0x7f60 in hb_buffer_create (/lib/x86_64-linux-gnu/libharfbuzz.so.0+0x1a2b3)
    #3 0x5615 in Shaper::shape() /work/checkout/src/core/shaper.cpp:9
Objects leaked above:
0x606000000700 (72 bytes)
)"));
    ASSERT_EQ(other.size(), 2);
    EXPECT_FALSE(allocatedInsideLibraries(other[0]));
    EXPECT_EQ(unlistedLibraryOf(other[0]), QStringLiteral("libharfbuzz.so.0"));
    EXPECT_EQ(unlistedLibraryOf(other[1]), QString());

    // As a build under the checkout names its sources: relative to the build folder.
    const std::pair<const char *, FrameKind> frames[] = {
        {"#1 0x55fc in operator() ../tests/scripts/leak_check_test.cpp:100", FrameKind::Own},
        {"#1 0x55fc in noxa::Owner::load() ../src/core/owner.cpp:12", FrameKind::Own},
        {"#1 0x55fc in qt_static_metacall src/noxa_core_autogen/mocs_compilation.cpp:7", FrameKind::Own},
        {"#1 0x55fc in g_malloc ../../glib/gmem.c:106", FrameKind::PassThrough},
        {"#0 0x7f24 in operator new[](unsigned long) ../../../../src/libsanitizer/asan/asan_new_delete.cpp:98",
         FrameKind::Allocator},
    };
    for (const auto &[frame, kind] : frames)
        EXPECT_EQ(classifyFrame(QString::fromLatin1(frame)), kind) << frame;
    // Built without line tables, our code shows as the executable's offsets.
    const QString ownFrame = QStringLiteral("#1 0x55fc in Owner::load() (%1+0x1b0f2d)")
                                 .arg(QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget());
    EXPECT_EQ(classifyFrame(ownFrame), FrameKind::Own) << ownFrame.toStdString();
}

// glibc's own per-thread blocks (the error buffer a thread that called dlopen
// keeps until it ends) have no frame but glibc's: the libraries'. One other
// frame, or none at all beside the allocator, leaves the leak to be decided
// as before.
TEST(LeakCheckTest, ABlockOnlyGlibcAllocatedIsTheLibraries) {
    // With glibc's debug information the frame names its source, not its
    // module: its address in this process tells.
    void *libc = dlopen("libc.so.6", RTLD_NOW | RTLD_NOLOAD);
    ASSERT_TRUE(libc);
    void *inLibc = dlsym(libc, "dlerror");
    Dl_info info;
    ASSERT_TRUE(inLibc && dladdr(inLibc, &info) && QByteArray(info.dli_fname).contains("libc.so"));
    const QString allocator = QStringLiteral(
        "#0 0x7f55 in __interceptor_malloc ../../../../src/libsanitizer/asan/asan_malloc_linux.cpp:69");
    const QString dlerrorByModule =
        QStringLiteral("#1 0x7f13 in _dlerror_run (/lib/x86_64-linux-gnu/libc.so.6+0x8bfd0)");
    const QString dlerrorBySource =
        QStringLiteral("#1 0x%1 in _dlerror_run dlfcn/dlerror.c:168").arg(quintptr(inLibc) + 4, 0, 16);
    const QString loader = QStringLiteral("#2 0x7f14 in _dl_open (/lib64/ld-linux-x86-64.so.2+0x1f0a0)");
    const struct {
        const char *what;
        QStringList frames;
        bool libraries;
    } cases[] = {
        {"glibc alone, by module", {allocator, dlerrorByModule}, true},
        {"glibc alone, by source", {allocator, dlerrorBySource}, true},
        {"the C library and the loader", {allocator, dlerrorByModule, loader}, true},
        {"a source not found in this process", {allocator, QStringLiteral("#1 0x10 in _dlerror_run dlfcn/dlerror.c:168")}, false},
        {"an unknown module beyond glibc", {allocator, dlerrorByModule, QStringLiteral("#2 0x7f41  (<unknown module>)")}, false},
        {"our code beyond glibc", {allocator, dlerrorBySource, QStringLiteral("#2 0x5612 in Owner::load() ../src/core/owner.cpp:12")}, false},
        {"the allocator alone", {allocator}, false},
    };
    for (const auto &c : cases) {
        LeakEntry leak;
        leak.heading = QStringLiteral("Direct leak of 24 byte(s) in 1 object(s) allocated from:");
        leak.frames = c.frames;
        EXPECT_EQ(allocatedInsideLibraries(leak), c.libraries) << c.what << "\n" << c.frames.join('\n').toStdString();
        EXPECT_EQ(unlistedLibraryOf(leak), QString()) << c.what;
    }
}

// Run by the tests below in a process of their own (the leak fails that
// process), only under AddressSanitizer.
namespace {
char *volatile g_sink = nullptr;

void leakInATimerSlot(bool insideQt) {
    QTimer::singleShot(0, qApp, [insideQt] {
        for (int i = 0; i < 4; ++i) {
            g_sink = insideQt ? qstrdup(std::string(4095, 'q').c_str()) : new char[4096];
            std::memset(g_sink, 'x', 16);
        }
        g_sink = nullptr;
        QCoreApplication::quit();
    });
    QCoreApplication::exec();
}

bool sanitized() {
#if defined(__SANITIZE_ADDRESS__)
    return true;
#else
    return false;
#endif
}

struct ChildRun {
    int exitCode = -1;
    QByteArray output;
};

// `which` picks what LeakChild.* do; `plants` names the leaks the test main
// plants once the tests are through (support/leak_plants.h).
ChildRun runChild(const char *which, const char *filter = "LeakChild.Run", const char *plants = "",
                  const QProcessEnvironment &extra = {}) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(extra);
    env.insert(QStringLiteral("NOXA_LEAK_CHILD"), QString::fromLatin1(which));
    env.insert(QStringLiteral("NOXA_TEST_PLANT_LEAKS"), QString::fromLatin1(plants));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.remove(QStringLiteral("NOXA_TEST_X_SERVER")); // draws through this process's server
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + QString::fromLatin1(filter)});
    EXPECT_TRUE(p.waitForFinished(240000));
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAll()};
}

// A child's output as a failure shows it. CTest counts a test whose output
// holds GoogleTest's mark of a skipped test as skipped, failed or not: the
// child's own marks are put another way.
std::string printable(const QByteArray &output) {
    return QString::fromUtf8(output).replace(QLatin1String("[  SKIPPED ]"), QLatin1String("[ (skipped) ]")).toStdString();
}

// The leaks the check lists as the program's, each its heading and stack.
QStringList ownLeaksIn(const QByteArray &output) {
    const qsizetype start = output.indexOf("==noxa==");
    if (start < 0)
        return {};
    QStringList leaks;
    const QStringList lines = QString::fromUtf8(output.mid(start)).split(QLatin1Char('\n'));
    for (qsizetype i = 1; i < lines.size(); ++i) {
        if (lines[i].isEmpty())
            continue;
        if (!lines[i].startsWith(QLatin1Char(' ')))
            leaks.append(lines[i]);
        else if (!leaks.isEmpty())
            leaks.last() += QLatin1Char('\n') + lines[i];
    }
    return leaks;
}
} // namespace

TEST(LeakChild, Run) {
    const QByteArray which = qgetenv("NOXA_LEAK_CHILD");
    if (which != "slot" && which != "inside-qt")
        GTEST_SKIP() << "runs only in its own process";
    leakInATimerSlot(which == "inside-qt");
}

// Qt at work beside a leak, as the rest of a test executable puts it: a
// window with QML, its scene graph, text and timers, which leave Qt's own
// blocks behind for the check to set aside.
TEST(LeakChild, QtAtWork) {
    if (qgetenv("NOXA_LEAK_CHILD").isEmpty())
        GTEST_SKIP() << "runs only in its own process";
    QQmlEngine engine;
    QQmlComponent component(&engine);
    component.setData(R"(
import QtQuick
Window {
    width: 200; height: 120; visible: true
    Rectangle { anchors.fill: parent; color: "steelblue"
        Text { text: "leak check"; anchors.centerIn: parent }
        NumberAnimation on opacity { from: 0.2; to: 1; duration: 200; loops: Animation.Infinite }
    }
    Timer { interval: 10; running: true; repeat: true }
}
)", QUrl(QStringLiteral("qrc:/leak/Scene.qml")));
    std::unique_ptr<QObject> window(component.create());
    ASSERT_TRUE(window) << component.errorString().toStdString();
    auto *quick = qobject_cast<QQuickWindow *>(window.get());
    ASSERT_TRUE(quick);
    EXPECT_TRUE(QTest::qWaitForWindowExposed(quick, 30000));
    QSignalSpy frames(quick, &QQuickWindow::frameSwapped);
    EXPECT_TRUE(QTest::qWaitFor([&] { return frames.count() >= 3; }, 30000));
}

TEST(LeakCheckTest, ALeakMadeInATimerSlotFailsTheRun) {
    if (!sanitized())
        GTEST_SKIP() << "needs the AddressSanitizer build (scripts/test-sanitized.sh)";
    const ChildRun run = runChild("slot");
    EXPECT_NE(run.exitCode, 0) << printable(run.output);
    // LeakSanitizer scans conservatively: the last block may still be named
    // by a stale register and count as reachable.
    EXPECT_TRUE(run.output.contains("==noxa== 1 leak(s) made by this program")) << printable(run.output);
    EXPECT_TRUE(run.output.contains("Direct leak of ")) << printable(run.output);
    EXPECT_TRUE(run.output.contains("leak_check_test.cpp:")) << "the stack names the slot";
}

// The check reads the sanitizer's report from a capture of the standard
// error: when the sanitizer ends the process during the check (here: it
// cannot read its suppression file once it has a leak to match), what it
// said must reach the real standard error, with the exit.
TEST(LeakCheckTest, ASanitizerEndingTheCheckSaysWhy) {
    if (!sanitized())
        GTEST_SKIP() << "needs the AddressSanitizer build (scripts/test-sanitized.sh)";
    QProcessEnvironment lsan;
    lsan.insert(QStringLiteral("LSAN_OPTIONS"), QStringLiteral("suppressions=/nonexistent/lsan.supp"));
    const ChildRun run = runChild("slot", "LeakChild.Run", "", lsan);
    EXPECT_NE(run.exitCode, 0) << printable(run.output);
    EXPECT_TRUE(run.output.contains("failed to read suppressions file '/nonexistent/lsan.supp'")) << printable(run.output);
    EXPECT_TRUE(run.output.contains("==noxa== the sanitizer ended the process during the leak check"))
        << printable(run.output);
}

// The leaks Qt's own blocks once hid: a program object made through QML (Qt
// allocates it), a program type written in QML (whose root object is of a Qt
// class), a program QObject with no parent, and a coroutine frame left
// suspended, whose timer's private data (Qt's) holds the connection back to
// the frame. Each is reported alone beside a QML window at work, and all
// together beside the rest of this executable; the same runs without them
// report nothing.
TEST(LeakCheckTest, EachPlantedLeakIsReportedAloneAndBesideTheRest) {
    if (!sanitized())
        GTEST_SKIP() << "needs the AddressSanitizer build (scripts/test-sanitized.sh)";
    struct Plant {
        const char *kind;
        // What only a report of this plant holds: the stacks of blocks made
        // inside a library stop at its frames (it keeps no frame pointers),
        // so an object made by QML is known by its class alone.
        const char *mark;
        const char *detail; // and what else that report must say
    };
    const Plant plants[] = {
        {"qml-object", "noxa::FilePicker", "an object of QQmlPrivate::QQmlElement<noxa::FilePicker>"},
        {"qml-written", "QML type Spinner", "an object of the program's QML type Spinner (Spinner.qml)"},
        {"parentless-qobject", "plantParentlessObject", "an object of noxa::EmbyApi"},
        {"coroutine", "plantSuspendedCoroutine", "waitOnAnUnendingTimer"},
    };
    const auto check = [&plants](const ChildRun &run, const QList<const Plant *> &planted) {
        EXPECT_NE(run.exitCode, 0) << printable(run.output);
        const QStringList leaks = ownLeaksIn(run.output);
        for (const Plant &p : plants) {
            const bool wanted = planted.contains(&p);
            const bool found = std::any_of(leaks.begin(), leaks.end(), [&](const QString &leak) {
                return leak.contains(QLatin1String(p.mark)) && (!wanted || leak.contains(QLatin1String(p.detail)));
            });
            EXPECT_EQ(found, wanted) << p.kind << (wanted ? " is not reported:\n" : " is reported unplanted:\n")
                                     << printable(run.output);
        }
    };
    const char *const alone = "LeakChild.QtAtWork";
    const char *const beside = "-LeakCheckTest.*:LeakChild.Run"; // the rest of this executable
    for (const char *filter : {alone, beside}) {
        SCOPED_TRACE(filter);
        const ChildRun clean = runChild("qt-at-work", filter);
        EXPECT_EQ(clean.exitCode, 0) << printable(clean.output);
        EXPECT_TRUE(ownLeaksIn(clean.output).isEmpty()) << printable(clean.output);
    }
    for (const Plant &p : plants) {
        SCOPED_TRACE(p.kind);
        check(runChild("qt-at-work", alone, p.kind), {&p});
    }
    SCOPED_TRACE("all together");
    check(runChild("qt-at-work", beside, "qml-object,qml-written,parentless-qobject,coroutine"),
          {&plants[0], &plants[1], &plants[2], &plants[3]});
}

TEST(LeakCheckTest, ALeakAllocatedInsideQtIsNotOurs) {
    if (!sanitized())
        GTEST_SKIP() << "needs the AddressSanitizer build (scripts/test-sanitized.sh)";
    const ChildRun run = runChild("inside-qt", "LeakChild.*");
    EXPECT_EQ(run.exitCode, 0) << printable(run.output);
    EXPECT_FALSE(run.output.contains("==noxa==")) << printable(run.output);
}
