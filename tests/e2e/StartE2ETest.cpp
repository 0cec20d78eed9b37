// The real program starts on a desktop and shows its main window.
#include "OrvantaProcess.h"

#include <QFile>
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

TEST(StartE2E, RightControlHeldOpensTheWindowAtTheTopLeftCorner)
{
    e2e::OrvantaProcess orvanta;
    // Held through XTEST, so the X server's key state says it is down.
    e2e::Xdotool({u"keydown"_s, u"Control_R"_s});
    const QString window = orvanta.Start();
    e2e::Xdotool({u"keyup"_s, u"Control_R"_s});
    ASSERT_FALSE(window.isEmpty());
    EXPECT_TRUE(e2e::WaitUntil([&] {
        const e2e::Geometry frame = e2e::FrameGeometry(window);
        return frame.x == 0 && frame.y == 0;
    }));
    EXPECT_TRUE(orvanta.CloseAndWait());
    QFile settings(orvanta.SettingsFolder() + u"Einstellungen.ini"_s);
    ASSERT_TRUE(settings.open(QIODevice::ReadOnly));
    const QByteArray text = settings.readAll();
    EXPECT_TRUE(text.contains("\nTop=0") && text.contains("\nLeft=0")) << text.toStdString();
}
