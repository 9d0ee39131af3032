#pragma once

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace noxa::test {

struct NamespaceRun {
    bool started = false; // the mount namespace and its set-up were permitted
    QProcess::ExitStatus status = QProcess::NormalExit;
    int exitCode = -1;
    QByteArray output;
    // The child test ran and passed.
    bool passed(const QString &childTest) const {
        return started && status == QProcess::NormalExit && exitCode == 0 &&
               output.contains("[       OK ] " + childTest.toUtf8());
    }
};

// Runs this test binary's `childTest` in a mount namespace of its own, after
// the shell commands `setup` (which see `args` as "$1", "$2", …) have run
// there: mounts made there are seen by the child alone and go with it, so
// nothing is left to unmount. Tried as root where the machine lets it, else
// as root of a user namespace of its own; where neither is permitted, or the
// set-up fails, the run is not started. `env` is the child's environment.
NamespaceRun runInOwnMountNamespace(const QString &setup, const QStringList &args, const QString &childTest,
                                    const QProcessEnvironment &env, int timeoutMs = 240000);

} // namespace noxa::test
