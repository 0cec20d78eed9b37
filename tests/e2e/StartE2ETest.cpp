// The real program starts on a desktop and shows its main window.
#include "OrvantaProcess.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(StartE2E, MainWindowIsMappedWithItsTitle)
{
    e2e::OrvantaProcess orvanta;
    const QString window = orvanta.Start();
    ASSERT_FALSE(window.isEmpty());
    EXPECT_EQ(e2e::WindowName(window), u"Orvanta  V0.0.3"_s);
    EXPECT_FALSE(e2e::Xdotool({u"search"_s, u"--onlyvisible"_s, u"--name"_s, u"^Orvanta  V0.0.3$"_s}).isEmpty());
    EXPECT_TRUE(orvanta.CloseAndWait());
    EXPECT_EQ(orvanta.Process().exitCode(), 0);
}

TEST(StartE2E, NoDisplayGivesAClearMessageAndFails)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"DISPLAY"_s, u":99999"_s);
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(ORVANTA_BINARY_FOR_TEST), {});
    ASSERT_TRUE(process.waitForFinished(10000));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_NE(process.exitCode(), 0);
    EXPECT_TRUE(QString::fromLocal8Bit(process.readAllStandardError()).contains(u"display"_s, Qt::CaseInsensitive));
}
