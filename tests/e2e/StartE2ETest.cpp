// The real program starts on a desktop and shows its main window.
#include "OrvantaProcess.h"

#include <QFile>
#include <QSettings>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The pictures in the window's _NET_WM_ICON as WIDTHxHEIGHT, each listed only
// when at least one of its pixels is not fully transparent.
QStringList IconPictures(const QString& window)
{
    const QString text = e2e::Run(u"xprop"_s, {u"-len"_s, u"100000000"_s, u"-notype"_s, u"-id"_s, window, u"32c"_s, u"_NET_WM_ICON"_s});
    const QStringList values = text.section(u'=', 1).split(u',', Qt::SkipEmptyParts);
    QStringList pictures;
    qsizetype i = 0;
    while (i + 1 < values.size()) {
        const qsizetype width = values[i].trimmed().toLongLong(), height = values[i + 1].trimmed().toLongLong();
        const qsizetype end = i + 2 + width * height;
        if (width <= 0 || height <= 0 || end > values.size())
            return pictures << u"ill-formed"_s;
        bool visible = false;
        for (qsizetype pixel = i + 2; pixel < end && !visible; ++pixel)
            visible = values[pixel].trimmed().toULongLong() >> 24 != 0; // alpha in the top byte
        if (visible)
            pictures << u"%1x%2"_s.arg(width).arg(height);
        i = end;
    }
    return pictures;
}

} // namespace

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

// The window manager groups a window with its menu entry when its WM_CLASS
// names the entry's StartupWMClass; the task bar shows the window's icon.
TEST(StartE2E, WindowCarriesTheIconAndTheClassOfItsMenuEntry)
{
    e2e::OrvantaProcess orvanta;
    const QString window = orvanta.Start();
    ASSERT_FALSE(window.isEmpty());
    const QStringList pictures = IconPictures(window);
    for (const QString& size : {u"16x16"_s, u"48x48"_s})
        EXPECT_TRUE(pictures.contains(size)) << pictures.join(u' ').toStdString();
    EXPECT_FALSE(pictures.contains(u"ill-formed"_s));

    QSettings entry(QStringLiteral(ORVANTA_DESKTOP_FILE), QSettings::IniFormat);
    const QString startupClass = entry.value(u"Desktop Entry/StartupWMClass"_s).toString();
    ASSERT_FALSE(startupClass.isEmpty());
    const QString wmClass = e2e::Run(u"xprop"_s, {u"-id"_s, window, u"WM_CLASS"_s}).section(u'=', 1).trimmed();
    EXPECT_TRUE(wmClass.endsWith(u", \""_s + startupClass + u'"')) << wmClass.toStdString();
    EXPECT_TRUE(orvanta.CloseAndWait());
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
