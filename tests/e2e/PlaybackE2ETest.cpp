// The real program plays its rows back into a real application: zenity entry
// dialogs get clicked, pasted into and confirmed, and say what they got.
#include "EntryDialog.h"
#include "OrvantaProcess.h"

#include "IniFile.h"
#include "ListFile.h"

#include <QDir>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using e2e::ClientGeometry;
using e2e::EntryDialog;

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
