// The real program plays its rows back into a real application: zenity entry
// dialogs get clicked, pasted into and confirmed, and say what they got.
#include "OrvantaProcess.h"

#include "IniFile.h"
#include "ListFile.h"

#include <QDir>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// xdotool's getwindowgeometry counts the frame of a reparenting window
// manager twice; xwininfo reports the client area where it really is.
e2e::Geometry ClientGeometry(const QString& window)
{
    const QString info = e2e::Run(u"xwininfo"_s, {u"-id"_s, window});
    const auto value = [&](const QString& key) {
        const QRegularExpressionMatch m = QRegularExpression(key + u":\\s*(-?\\d+)"_s).match(info);
        return m.hasMatch() ? m.captured(1).toInt() : -1;
    };
    return {value(u"Absolute upper-left X"_s), value(u"Absolute upper-left Y"_s), value(u"Width"_s),
            value(u"Height"_s)};
}

QString PositionText(int x, int y)
{
    return u"X:%1Y:%2"_s.arg(x).arg(y);
}

// A zenity entry dialog placed at a known spot of the screen.
class EntryDialog {
public:
    EntryDialog(const QString& title, int left, int top)
    {
        m_process.start(u"zenity"_s, {u"--entry"_s, u"--title="_s + title, u"--text=Eingabe"_s});
        e2e::WaitUntil([&] {
            m_window = e2e::Xdotool({u"search"_s, u"--onlyvisible"_s, u"--name"_s, u'^' + title + u'$'})
                           .section(u'\n', 0, 0);
            return !m_window.isEmpty();
        }, 10000);
        if (m_window.isEmpty())
            return;
        // Not with --sync: xdotool waits forever when its idea of the place
        // does not change. The client area lies inside the frame.
        e2e::Xdotool({u"windowmove"_s, m_window, QString::number(left), QString::number(top)});
        e2e::WaitUntil([&] {
            m_client = ClientGeometry(m_window);
            return m_client.x >= left && m_client.x < left + 10 && m_client.y > top && m_client.y < top + 40;
        });
    }
    ~EntryDialog()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

    bool Shown() const { return !m_window.isEmpty() && m_client.width > 0 && m_client.y > 0; }
    // The text field, below the prompt; OK, the right one of the two buttons
    // at the bottom.
    QString Entry() const { return PositionText(m_client.x + m_client.width / 2, m_client.y + 53); }
    QString Ok() const { return PositionText(m_client.x + m_client.width - 50, m_client.y + m_client.height - 25); }
    const QString& Window() const { return m_window; }

    // What zenity printed once its dialog has been confirmed.
    QString Result(int timeoutMs = 10000)
    {
        if (!m_process.waitForFinished(timeoutMs) || m_process.exitCode() != 0)
            return u"(not confirmed)"_s;
        return QString::fromUtf8(m_process.readAllStandardOutput());
    }

private:
    QProcess m_process;
    QString m_window;
    e2e::Geometry m_client;
};

class PlaybackE2E : public ::testing::Test {
protected:
    // Rows: Nummer, Click 1 .. Click 5, Nachricht, Aktiv. The window opens at
    // the top-left corner so that the dialogs below it stay uncovered.
    void WriteSettings(const ListRows& rows, int waitMs)
    {
        const QString folder = orvanta.SettingsFolder();
        ASSERT_TRUE(QDir().mkpath(folder));
        SaveListFile(folder + u"FensterPositionen.txt"_s, 8, rows);
        IniFile ini(folder + u"Einstellungen.ini"_s);
        ini.WriteInteger(u"Editfelder"_s, u"EditSpinWartezeit"_s, waitMs);
        for (const QString& von : {u"EditSpin_Von"_s, u"EditSpinVonMinimiert"_s})
            ini.WriteInteger(u"Editfelder"_s, von, 1000);
        for (const QString& bis : {u"EditSpin_Bis"_s, u"EditSpinBisMinimiert"_s})
            ini.WriteInteger(u"Editfelder"_s, bis, 2000);
        ini.WriteInteger(u"Hauptfenster"_s, u"Top"_s, 0);
        ini.WriteInteger(u"Hauptfenster"_s, u"Left"_s, 0);
        ini.UpdateFile();
    }

    static std::vector<CellValue> Row(const QString& number, const QString& click1, const QString& click3,
                                      const QString& message)
    {
        return {number, click1, std::nullopt, click3, std::nullopt, std::nullopt, message, u"True"_s};
    }

    // Clicks "Start" as the user does; the place the pointer stood at.
    std::pair<int, int> PressStart()
    {
        const e2e::Geometry client = ClientGeometry(orvanta.Window());
        // The full view fills the client area; the button is 105 x 88 at 16, 349.
        const std::pair<int, int> start{client.x + 16 + 52, client.y + 349 + 44};
        // Not with --sync, which waits forever when the pointer is there already.
        e2e::Xdotool({u"mousemove"_s, QString::number(start.first), QString::number(start.second)});
        e2e::WaitUntil([&] { return e2e::PointerPosition() == start; });
        e2e::Xdotool({u"click"_s, u"1"_s});
        return start;
    }

    e2e::OrvantaProcess orvanta;
};

TEST_F(PlaybackE2E, RowClicksIntoADialogPastesTheMessageWithItsPriceAndConfirms)
{
    EntryDialog dialog(u"Ziel Eins"_s, 300, 640);
    ASSERT_TRUE(dialog.Shown());
    WriteSettings({Row(u"1"_s, dialog.Entry(), dialog.Ok(), u"Preis %P Euro, Grüße 😀"_s)}, 300);
    ASSERT_FALSE(orvanta.Start().isEmpty());

    const std::pair<int, int> before = PressStart();
    const QString result = dialog.Result();
    EXPECT_TRUE(QRegularExpression(u"^Preis 1[0-9]00 Euro, Grüße 😀\n$"_s).match(result).hasMatch())
        << result.toStdString();
    // The click on OK happened elsewhere; the pointer went back to "Start".
    e2e::WaitUntil([&] { return e2e::PointerPosition() == before; }, 2000);
    EXPECT_EQ(e2e::PointerPosition(), before);
    EXPECT_TRUE(orvanta.CloseAndWait());
}

TEST_F(PlaybackE2E, WithoutWaitTimeEachOfTwoDialogsGetsItsOwnRowsMessage)
{
    EntryDialog first(u"Ziel A"_s, 100, 640);
    EntryDialog second(u"Ziel B"_s, 600, 640);
    ASSERT_TRUE(first.Shown() && second.Shown());
    // Each of the first two rows clicks into its dialog and pastes there; the
    // third pastes an empty text into the second dialog, which still has the
    // focus, and then confirms both.
    std::vector<CellValue> confirm(8);
    confirm[0] = u"3"_s;
    confirm[3] = first.Ok();
    confirm[4] = second.Ok();
    confirm[6] = QString();
    confirm[7] = u"True"_s;
    WriteSettings({Row(u"1"_s, first.Entry(), {}, u"Erste %P"_s), Row(u"2"_s, second.Entry(), {}, u"Zweite %P"_s),
                   confirm},
                  0);
    ASSERT_FALSE(orvanta.Start().isEmpty());

    const std::pair<int, int> before = PressStart();
    const QString firstResult = first.Result();
    const QString secondResult = second.Result();
    EXPECT_TRUE(QRegularExpression(u"^Erste 1[0-9]00\n$"_s).match(firstResult).hasMatch()) << firstResult.toStdString();
    EXPECT_TRUE(QRegularExpression(u"^Zweite 1[0-9]00\n$"_s).match(secondResult).hasMatch())
        << secondResult.toStdString();
    e2e::WaitUntil([&] { return e2e::PointerPosition() == before; }, 2000);
    EXPECT_EQ(e2e::PointerPosition(), before);
    EXPECT_TRUE(orvanta.CloseAndWait());
}

} // namespace
