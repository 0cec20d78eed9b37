/*
 * Starts other programs with an edited environment, runs them to their end with a timeout, and
 * polls conditions; Run builds on Start.
 */
#include "Programs.h"

#include <QProcessEnvironment>

#include <thread>

namespace programs {

void Start(QProcess& process, const QString& program, const QStringList& arguments, QProcessEnvironment environment)
{
    // GTK programs (zenity) would otherwise look for an accessibility bus
    // that the private desktop lacks.
    environment.insert(QStringLiteral("NO_AT_BRIDGE"), QStringLiteral("1"));
    process.setProcessEnvironment(environment);
    // Nothing reads the error output, so it cannot fill a pipe and block the child.
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start(program, arguments);
    process.waitForStarted();
}

Result Run(const QString& program, const QStringList& arguments, const QByteArray& input)
{
    QProcess process;
    Start(process, program, arguments);
    process.write(input);
    process.closeWriteChannel();
    // A program that hangs is killed and reaped, and the default Result is returned: exit code -1,
    // empty output.
    if (!process.waitForFinished(ProcessTimeoutMs)) {
        process.kill();
        process.waitForFinished();
        return {};
    }
    // A crash also counts as -1, so only a normal exit passes its code on.
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1, process.readAllStandardOutput()};
}

bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds patience)
{
    const auto deadline = std::chrono::steady_clock::now() + patience;
    // The condition is always checked once, even with zero patience, and then again every 20 ms
    // until it holds or the deadline passes.
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

} // namespace programs
