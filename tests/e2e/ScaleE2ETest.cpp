// Under display scaling (QT_SCALE_FACTOR=2) the window's place and height are
// stored and restored in the display's pixels, like the click positions, so
// that a settings folder reused at another scale opens the window where it
// was. xwininfo, which knows nothing of the toolkit's scale, is the witness.
#include "FileBytes.h"
#include "IniFile.h"
#include "OrvantaProcess.h"

#include <QThread>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The toolkit places a window in whole pixels of its own: at scale 2 a place
// or size in the display's pixels holds to one pixel.
constexpr int Slack = 1;

TEST(ScaleE2E, WindowPlaceAndHeightAreInTheDisplaysPixels)
{
    qputenv("QT_SCALE_FACTOR", "2");
    e2e::OrvantaProcess orvanta;
    const QString settings = orvanta.SettingsFolder() + u"Einstellungen.ini"_s;
    WriteFileBytes(settings, "[Hauptfenster]\nHeight=900\nTop=120\nLeft=300\n");

    QString window = orvanta.Start();
    ASSERT_FALSE(window.isEmpty()) << "no window";
    const e2e::Geometry opened = e2e::FrameGeometry(window);
    EXPECT_NEAR(opened.x, 300, Slack);
    EXPECT_NEAR(opened.y, 120, Slack);
    EXPECT_NEAR(opened.height, 900, Slack);
    // The toolkit's pixels are twice as large: the design width doubles.
    EXPECT_GT(opened.width, 2 * 1002);

    e2e::Xdotool({u"windowmove"_s, u"--sync"_s, window, u"460"_s, u"250"_s});
    QThread::msleep(300);
    const e2e::Geometry moved = e2e::FrameGeometry(window);
    ASSERT_TRUE(orvanta.CloseAndWait());

    const IniFile ini(settings);
    EXPECT_NEAR(ini.ReadInteger(u"Hauptfenster"_s, u"Left"_s, -1), moved.x, Slack);
    EXPECT_NEAR(ini.ReadInteger(u"Hauptfenster"_s, u"Top"_s, -1), moved.y, Slack);
    EXPECT_NEAR(ini.ReadInteger(u"Hauptfenster"_s, u"Height"_s, -1), moved.height, Slack);
}

} // namespace
