/*
 * Runs one test of this same binary again as a child process, through `unshare` and a shell that
 * does the set-up and then turns into the test binary. The ways of getting a namespace are tried
 * in turn, and the first one not refused gives the result. The call blocks meanwhile.
 */
#include "support/mount_namespace.h"

#include <QCoreApplication>

namespace noxa::test {

NamespaceRun runInOwnMountNamespace(const QString &setup, const QStringList &args, const QString &childTest,
                                    const QProcessEnvironment &env, int timeoutMs) {
    // "$0" is the test binary; the set-up's own arguments follow.
    const QString script = QStringLiteral("{ %1 ; } || exit 97; exec \"$0\" --gtest_filter=%2").arg(setup, childTest);
    const QStringList wrappers[] = {
        {QStringLiteral("--mount"), QStringLiteral("--propagation"), QStringLiteral("private")},
        {QStringLiteral("--user"), QStringLiteral("--map-root-user"), QStringLiteral("--mount"),
         QStringLiteral("--propagation"), QStringLiteral("private")},
    };
    NamespaceRun run;
    for (const QStringList &wrapper : wrappers) {
        QProcess p;
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::MergedChannels);
        // After `sh -c script`, the next argument becomes "$0" and the rest "$1" onwards, so the
        // binary's path must come before `args`.
        p.start(QStringLiteral("unshare"), wrapper + QStringList{QStringLiteral("--"), QStringLiteral("sh"),
                                                                 QStringLiteral("-c"), script,
                                                                 QCoreApplication::applicationFilePath()} +
                                               args);
        // A child killed here ends as a crash, which is no refusal: the run counts as started, is
        // not tried again, and passed() is false.
        if (!p.waitForFinished(timeoutMs)) {
            p.kill();
            p.waitForFinished();
        }
        run.output = p.readAll();
        run.status = p.exitStatus();
        run.exitCode = p.exitCode();
        // 97 is the script's own code for a failed set-up; unshare's message is found in the
        // output because the channels are merged.
        const bool refused = p.error() == QProcess::FailedToStart ||
                             (p.exitStatus() == QProcess::NormalExit &&
                              (p.exitCode() == 97 || run.output.contains("unshare failed")));
        if (!refused) {
            run.started = true;
            return run;
        }
    }
    return run;
}

} // namespace noxa::test
