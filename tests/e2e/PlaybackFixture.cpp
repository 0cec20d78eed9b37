/*
 * Writes the settings a playback run reads into the program's settings folder, then drives the
 * running program from outside: it presses "Start" with the pointer and reads the memo back
 * through the clipboard. WriteSettings is written to run before orvanta.Start, so that the files
 * are in place when the program starts. Places inside the main window are fixed offsets from the
 * design layout, added to the client area's position in root coordinates.
 */
#include "PlaybackFixture.h"

#include "IniFile.h"
#include "WindowPlaces.h"

#include <QDir>

using namespace Qt::StringLiterals;

namespace e2e {

// mkpath is needed because the folder does not exist before the program's first start.
void WriteRunSettings(const QString& folder, const ListRows& rows, int waitMs, int left)
{
    ASSERT_TRUE(QDir().mkpath(folder));
    // There are eight columns, matching the eight cells Row builds.
    SaveListFile(folder + u"FensterPositionen.txt"_s, 8, rows);
    IniFile ini(folder + u"Einstellungen.ini"_s);
    ini.WriteInteger(u"Editfelder"_s, u"EditSpinWartezeit"_s, waitMs);
    ini.WriteInteger(u"Hauptfenster"_s, u"Top"_s, 0);
    ini.WriteInteger(u"Hauptfenster"_s, u"Left"_s, left);
    // Writes the values to disk before WriteSettings opens the same file a second time.
    ini.UpdateFile();
}

void PlaybackE2E::WriteSettings(const ListRows& rows, int waitMs)
{
    const QString folder = orvanta.SettingsFolder();
    WriteRunSettings(folder, rows, waitMs, 0);
    IniFile ini(folder + u"Einstellungen.ini"_s);
    // Both the normal and the minimized fields get the range 1000 to 2000, which is what the
    // tests' %P results are matched against.
    for (const QString& von : {u"EditSpin_Von"_s, u"EditSpinVonMinimiert"_s})
        ini.WriteInteger(u"Editfelder"_s, von, 1000);
    for (const QString& bis : {u"EditSpin_Bis"_s, u"EditSpinBisMinimiert"_s})
        ini.WriteInteger(u"Editfelder"_s, bis, 2000);
    ini.UpdateFile();
}

std::vector<CellValue> PlaybackE2E::Row(const QString& number, const QString& click1, const QString& click3,
                                        const QString& message)
{
    // Click 1 and Click 3 go to cells 1 and 3; the other clicks stay empty, and the row is active.
    return {number, click1, std::nullopt, click3, std::nullopt, std::nullopt, message, u"True"_s};
}

std::pair<int, int> PlaybackE2E::PressStart()
{
    const QPoint button = StartButton(orvanta);
    const std::pair<int, int> start{button.x(), button.y()};
    // Not with --sync, which waits forever when the pointer is there already.
    Xdotool({u"mousemove"_s, QString::number(start.first), QString::number(start.second)});
    // Waiting for the pointer to arrive replaces --sync here, so the click cannot land before the
    // pointer reaches "Start".
    WaitUntil([&] { return PointerPosition() == start; });
    Xdotool({u"click"_s, u"1"_s});
    return start;
}

QString PlaybackE2E::MemoText()
{
    const Geometry client = WindowGeometry(orvanta.Window());
    // The fixed offset points into the memo at design size; trimming drops the trailing line
    // break.
    return CopyAllAt(client.x + 136 + 150, client.y + 327 + 70).trimmed();
}

} // namespace e2e
