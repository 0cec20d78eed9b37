#pragma once

// Other programs as test witnesses: run one to its end, or start one beside
// the test; and polling for a condition.

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>

namespace programs {

struct Result {
    int exitCode = -1;
    QByteArray output;
};

// How long a program may take to finish.
constexpr int ProcessTimeoutMs = 10000;

// Starts a program beside the test in the given environment; its error
// output is dropped.
void Start(QProcess& process, const QString& program, const QStringList& arguments,
           QProcessEnvironment environment = QProcessEnvironment::systemEnvironment());
// Runs a program to its end, feeding it `input`; one that hangs is killed.
Result Run(const QString& program, const QStringList& arguments, const QByteArray& input = {});
// Polls until the condition holds, for at most `patience`.
bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds patience);

} // namespace programs
