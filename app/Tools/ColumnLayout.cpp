/*
 * Keeps each column's position, width and visibility in the "Tabelle" section, keyed by the
 * column's name plus " Breite" or " Sichtbar". A missing key gives the column's index as its
 * position, a width of 100, or visible.
 */
#include "Tools.h"

#include "IniFile.h"

namespace {
const QString Section = QStringLiteral("Tabelle");
}

void LoadColumnLayout(TreeList& table, const IniFile& ini)
{
    // Each move works on the order the previous moves left.
    for (int i = 0; i < table.ColumnCount(); ++i) {
        TreeListColumn& column = table.Column(i);
        column.SetPosition(ini.ReadInteger(Section, column.Name(), i));
        column.SetWidth(ini.ReadInteger(Section, column.Name() + u" Breite", 100));
        column.SetVisible(ini.ReadBool(Section, column.Name() + u" Sichtbar", true));
    }
}

void SaveColumnLayout(const TreeList& table, IniFile& ini)
{
    for (int i = 0; i < table.ColumnCount(); ++i) {
        const TreeListColumn& column = table.Column(i);
        // The position saved is the column's position now, not its index.
        ini.WriteInteger(Section, column.Name(), column.Position());
        ini.WriteInteger(Section, column.Name() + u" Breite", column.Width());
        ini.WriteBool(Section, column.Name() + u" Sichtbar", column.Visible());
    }
}
