/*
 * Turns offsets from the full view's 1002 x 474 design into screen points by adding the client
 * origin that WindowGeometry reports for the program's window; column widths come from the
 * settings file the program writes.
 */
#include "WindowPlaces.h"

#include "IniFile.h"

using namespace Qt::StringLiterals;

namespace e2e {

QPoint Click1Cell(const OrvantaProcess& orvanta, int row)
{
    const IniFile settings(orvanta.SettingsFolder() + u"Einstellungen.ini"_s);
    const int nummer = settings.ReadInteger(u"Tabelle"_s, u"TabelleFensterNummer Breite"_s, 0);
    const int click1 = settings.ReadInteger(u"Tabelle"_s, u"TabelleFensterClick1 Breite"_s, 0);
    const Geometry client = WindowGeometry(orvanta.Window());
    // With Nummer 40 and Click 1 at 60 wide, row 1 lies at client.x + 87, client.y + 54; missing
    // keys count as width 0.
    return {client.x + 17 + nummer + click1 / 2, client.y + 16 + 1 + 15 + 7 + 15 * row};
}

QPoint StartButton(const OrvantaProcess& orvanta)
{
    const Geometry client = WindowGeometry(orvanta.Window());
    // At the designed height of 474 this gives client.y + 393.
    return {client.x + 16 + 52, client.y + 349 + client.height - 474 + 44};
}

} // namespace e2e
