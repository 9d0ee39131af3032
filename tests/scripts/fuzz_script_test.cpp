/*
 * Drives the real fuzzing shell script from end to end without a real compiler or fuzzer. Each
 * test names the targets that should report or fail to build; the helper puts a fake clang++ in a
 * temporary folder, runs the script with the names passed through the environment, and collects
 * exit code, output and run log. The fakes and the helper share only those environment variables
 * and the log file, which is read before the temporary folder is removed.
 */
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const QString kRoot = QDir::cleanPath(QStringLiteral(NOXA_TEST_DATA_DIR "/../.."));

void writeScript(const QString &path, const QByteArray &text) {
    // A failed assertion here leaves only this function; the caller carries on.
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
    f.close();
    f.setPermissions(f.permissions() | QFile::ExeOwner);
}

struct FuzzRun {
    int exitCode = -1;
    QString output;
    QStringList ran;
};

// Runs scripts/fuzz.sh as it stands, with a stand-in compiler on the path: it
// "builds" each target into a script that records its run and reports (exits
// 1) when its name is in `reporting`, or fails to build when it is in `broken`.
FuzzRun runFuzzScript(const QString &reporting, const QString &broken) {
    QTemporaryDir dir;
    const QString bin = dir.filePath(QStringLiteral("bin"));
    QDir().mkpath(bin);
    const QString log = dir.filePath(QStringLiteral("ran.log"));
    // The inner here-document is unquoted, so the name and the lists are filled in when the fake
    // compiler runs: "-o .../jsonp_fuzz" yields a script that logs "jsonp". The spaces around list
    // and name make only whole names match.
    writeScript(bin + QStringLiteral("/clang++"), R"(#!/bin/sh
out=""
while [ $# -gt 0 ]; do
  [ "$1" = "-o" ] && out="$2"
  shift
done
name=$(basename "$out" _fuzz)
case " $NOXA_FAKE_BROKEN " in *" $name "*) echo "error: $name does not compile" >&2; exit 1;; esac
cat > "$out" <<SCRIPT
#!/bin/sh
echo $name >> "$NOXA_FAKE_LOG"
case " $NOXA_FAKE_REPORTING " in *" $name "*) echo "==1==ERROR: AddressSanitizer: heap-buffer-overflow"; exit 1;; esac
exit 0
SCRIPT
chmod +x "$out"
)");
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The fake's folder comes first so that it wins over an installed clang++; the rest stays for
    // bash and the shell tools.
    env.insert(QStringLiteral("PATH"), bin + QLatin1Char(':') + env.value(QStringLiteral("PATH")));
    env.insert(QStringLiteral("NOXA_FUZZ_DIR"), dir.filePath(QStringLiteral("out")));
    env.insert(QStringLiteral("NOXA_FUZZ_SECONDS"), QStringLiteral("1"));
    env.insert(QStringLiteral("NOXA_FAKE_LOG"), log);
    env.insert(QStringLiteral("NOXA_FAKE_REPORTING"), reporting);
    env.insert(QStringLiteral("NOXA_FAKE_BROKEN"), broken);
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("bash"), {kRoot + QStringLiteral("/scripts/fuzz.sh")});
    EXPECT_TRUE(p.waitForFinished(120000));
    FuzzRun run{p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAll()), {}};
    QFile ran(log);
    // No log exists when no target ran, and the list then stays empty.
    if (ran.open(QIODevice::ReadOnly))
        run.ran = QString::fromUtf8(ran.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    return run;
}

const QStringList kTargets{"bilibili_segment", "danmaku_json", "emby_models", "html_pages", "iqiyi_segment", "jsonp"};

} // namespace

TEST(FuzzScriptTest, EveryTargetRunsAndAnyReportFailsTheRunAtTheEnd) {
    const FuzzRun run = runFuzzScript(QStringLiteral("danmaku_json"), QStringLiteral("iqiyi_segment"));
    EXPECT_NE(run.exitCode, 0) << run.output.toStdString();
    // The reporting target is listed because it logs before it fails; iqiyi_segment never became a
    // script to run.
    EXPECT_EQ(run.ran, (QStringList{"bilibili_segment", "danmaku_json", "emby_models", "html_pages", "jsonp"}))
        << "a report or a failed build does not stop the targets after it\n"
        << run.output.toStdString();
    const QString results = run.output.mid(run.output.indexOf(QStringLiteral("== results")));
    EXPECT_TRUE(results.contains(QStringLiteral("danmaku_json: reported"))) << results.toStdString();
    EXPECT_TRUE(results.contains(QStringLiteral("iqiyi_segment: did not build"))) << results.toStdString();
    EXPECT_TRUE(results.contains(QStringLiteral("jsonp: clean"))) << results.toStdString();
}

TEST(FuzzScriptTest, ACleanRunSucceeds) {
    const FuzzRun run = runFuzzScript({}, {});
    EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
    EXPECT_EQ(run.ran, kTargets);
}
