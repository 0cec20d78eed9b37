// The real binary's command line, answered before any display is opened:
// the test runs it with no display in its environment at all.
#include "TestText.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

struct Answer {
    int exitCode = -1;
    QString out;
    QString err;
};

Answer RunOrvanta(const QStringList& arguments)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString& name : {u"DISPLAY"_s, u"WAYLAND_DISPLAY"_s, u"QT_QPA_PLATFORM"_s})
        env.remove(name);
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(ORVANTA_BINARY), arguments);
    if (!process.waitForFinished(10000) || process.exitStatus() != QProcess::NormalExit)
        return {};
    return {process.exitCode(), QString::fromLocal8Bit(process.readAllStandardOutput()),
        QString::fromLocal8Bit(process.readAllStandardError())};
}

const QString kVersionLine = u"orvanta "_s + QStringLiteral(ORVANTA_VERSION) + u'\n';

struct Case {
    QStringList arguments;
    int exitCode;
    // Texts the standard output and the error output each contain.
    QStringList out;
    QStringList err;
};

const Case kCases[] = {
    {{u"--version"_s}, 0, {kVersionLine}, {}},
    {{u"-v"_s}, 0, {kVersionLine}, {}},
    {{u"--help"_s}, 0, {u"Usage: orvanta [options]"_s, u"-h, --help"_s, u"-v, --version"_s, u"--input <portal|xwayland>"_s,
                       u"--settings-folder <folder>"_s},
     {}},
    {{u"--input"_s, u"beides"_s}, 2, {}, {u"orvanta: Unknown input path 'beides': portal or xwayland."_s}},
    {{u"--input"_s}, 2, {}, {u"orvanta: Missing value after '--input'."_s}},
    {{u"--settings-folder"_s}, 2, {}, {u"orvanta: Missing value after '--settings-folder'."_s}},
    {{u"--settings-folder="_s}, 2, {}, {u"orvanta: The settings folder must not be empty."_s}},
    {{u"-h"_s, u"--version"_s}, 0, {u"Usage: orvanta"_s}, {}},
    {{u"--version"_s, u"--bogus"_s}, 2, {}, {u"orvanta: Unknown option 'bogus'."_s, u"orvanta --help"_s}},
    {{u"-platform"_s, u"offscreen"_s}, 2, {}, {u"orvanta: Unknown option 'platform'."_s}},
    {{u"settings.ini"_s}, 2, {}, {u"orvanta: Unexpected argument 'settings.ini'."_s}},
};

class CommandLineTest : public testing::TestWithParam<Case> {};

TEST_P(CommandLineTest, AnswersWithoutADisplay)
{
    const Case& c = GetParam();
    const Answer answer = RunOrvanta(c.arguments);
    EXPECT_EQ(answer.exitCode, c.exitCode) << answer.err.toStdString();
    for (const QString& text : c.out)
        EXPECT_TRUE(answer.out.contains(text)) << answer.out.toStdString();
    for (const QString& text : c.err)
        EXPECT_TRUE(answer.err.contains(text)) << answer.err.toStdString();
    // An answer goes to one stream only: the version to scripts, errors to the user.
    EXPECT_TRUE(c.out.isEmpty() || answer.err.isEmpty()) << answer.err.toStdString();
    EXPECT_TRUE(c.err.isEmpty() || answer.out.isEmpty()) << answer.out.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Options, CommandLineTest, testing::ValuesIn(kCases));

TEST(CommandLine, VersionIsTheWholeOutput)
{
    EXPECT_EQ(RunOrvanta({u"--version"_s}).out, kVersionLine);
}

} // namespace
