// Recording on a real desktop, driven as the user does: "Neu", then a click
// into another application (xev, which also tells every click it gets).
#include "AppWindow.h"
#include "OrvantaProcess.h"
#include "TestText.h"

#include "IniFile.h"
#include "ListFile.h"

#include <QThread>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// xev in a known place, below the main window; it prints its button events.
class Xev : public e2e::AppWindow {
public:
    Xev() : AppWindow(u"xev"_s, {u"-event"_s, u"button"_s, u"-geometry"_s, u"300x200+100+650"_s}, u"^Event Tester$"_s) {}

    int Presses()
    {
        m_process.waitForReadyRead(50);
        m_output += m_process.readAllStandardOutput();
        return static_cast<int>(m_output.count("ButtonPress event"));
    }

private:
    QByteArray m_output;
};

// The outer frame's place and size.
std::vector<int> Frame(const QString& window)
{
    const e2e::Geometry g = e2e::FrameGeometry(window);
    return {g.x, g.y, g.width, g.height};
}

class RecordingE2E : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(xev.Window().isEmpty());
        window = orvanta.Start();
        ASSERT_FALSE(window.isEmpty());
        // The full view opens wider than the screen's rest: move it where
        // all of it can be reached.
        const std::vector<int> opened = Frame(window);
        e2e::Xdotool({u"windowmove"_s, window, u"20"_s, u"30"_s});
        ASSERT_TRUE(e2e::WaitUntil([&] { return Frame(window) != opened; }));
        e2e::Xdotool({u"windowactivate"_s, u"--sync"_s, window});
        before = Frame(window);
        client = e2e::WindowGeometry(window);
    }

    // Clicks into the main window's client area, as often as asked.
    void ClickAt(int x, int y, int clicks = 1)
    {
        e2e::Xdotool({u"mousemove"_s, u"--window"_s, window, QString::number(x), QString::number(y)});
        e2e::Xdotool({u"click"_s, u"--repeat"_s, QString::number(clicks), u"--delay"_s, u"80"_s, u"1"_s});
    }

    bool InRecordingView()
    {
        return e2e::WaitUntil([&] {
            const e2e::Geometry g = e2e::WindowGeometry(window);
            return g.width == 140 && g.height == 180;
        });
    }

    // "Neu" keeps its distance to the right and bottom edges of the full
    // view, which was designed 1002 x 474.
    void PressNeu()
    {
        ClickAt(915 + client.width - 1002 + 37, 398 + client.height - 474 + 12);
        ASSERT_TRUE(InRecordingView());
    }

    // Clicks into xev while recording; the place where the click was made.
    std::pair<int, int> ClickIntoXev()
    {
        e2e::Xdotool({u"mousemove"_s, u"--window"_s, xev.Window(), u"123"_s, u"77"_s});
        const std::pair<int, int> place = e2e::PointerPosition();
        e2e::Xdotool({u"click"_s, u"1"_s});
        return place;
    }

    bool BackInFullViewInFront()
    {
        return e2e::WaitUntil([&] {
            const e2e::Geometry g = e2e::WindowGeometry(window);
            return g.width == client.width && g.height == client.height
                   && e2e::Xdotool({u"getactivewindow"_s}) == window;
        });
    }

    // The window table as the program stores it when it closes.
    ListRows Table()
    {
        EXPECT_TRUE(orvanta.CloseAndWait());
        return LoadListFile(orvanta.SettingsFolder() + u"FensterPositionen.txt"_s, 8);
    }

    Xev xev;
    e2e::OrvantaProcess orvanta;
    QString window;
    std::vector<int> before;
    e2e::Geometry client;
};

QString PositionText(std::pair<int, int> place)
{
    return u"X:%1Y:%2"_s.arg(place.first).arg(place.second);
}

} // namespace

TEST_F(RecordingE2E, ClickIntoAnotherApplicationKeepsThatPlace)
{
    PressNeu();
    const std::pair<int, int> place = ClickIntoXev();

    ASSERT_TRUE(BackInFullViewInFront());
    EXPECT_EQ(Frame(window), before);
    const ListRows rows = Table();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0], (std::vector<CellValue>{u"1"_s, PositionText(place), {}, {}, {}, {}, {}, u"True"_s}));
}

TEST_F(RecordingE2E, AufnahmeStopEmptiesTheCell)
{
    PressNeu();
    e2e::Xdotool({u"mousemove"_s, u"--window"_s, xev.Window(), u"10"_s, u"10"_s});
    QThread::msleep(100);
    // The stop button of the recording panel, 100 x 100 at 20, 10.
    ClickAt(70, 60);

    ASSERT_TRUE(BackInFullViewInFront());
    EXPECT_EQ(Frame(window), before);
    const ListRows rows = Table();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][1], CellValue(u""_s));
}

TEST_F(RecordingE2E, DoubleClickOnARecordedCellPointsThereAndClicksNothing)
{
    PressNeu();
    const std::pair<int, int> place = ClickIntoXev();
    ASSERT_TRUE(BackInFullViewInFront());
    ASSERT_TRUE(e2e::WaitUntil([&] { return xev.Presses() == 1; }));

    // The first row's "Click 1" cell: the table lies at 16, 16 with a
    // one-pixel border, its header and each row are 15 pixels high, and
    // "Click 1" follows "Nummer", each as wide as the settings say.
    const IniFile settings(orvanta.SettingsFolder() + u"Einstellungen.ini"_s);
    const int nummer = settings.ReadInteger(u"Tabelle"_s, u"TabelleFensterNummer Breite"_s, 0);
    const int click1 = settings.ReadInteger(u"Tabelle"_s, u"TabelleFensterClick1 Breite"_s, 0);
    for (int repeat = 0; repeat < 2; ++repeat) {
        ClickAt(17 + nummer + click1 / 2, 16 + 1 + 15 + 7, 2);
        EXPECT_TRUE(e2e::WaitUntil([&] { return e2e::PointerPosition() == place; }));
    }
    QThread::msleep(300);
    EXPECT_EQ(xev.Presses(), 1);
}
