// Reading and writing cells of the window table, and turning a recorded
// position back into coordinates.
#include "Errors.h"
#include "FormFixture.h"
#include "Tools/Tools.h"

#include <optional>
#include <variant>

using namespace Qt::StringLiterals;

namespace {

class CellAccessTest : public FormFixture {
protected:
    CellAccessTest() : f(CreateForm()) {}

    // A new row whose cell in the column holds the text.
    Node RowWith(const TreeListColumn& column, const QString& text)
    {
        Node row = f.TabelleFenster.Add();
        SetCellText(row, column, text);
        return row;
    }

    TForm1& f;
};

// A coordinate, or the message of the conversion error.
using Reading = std::variant<int, QString>;

Reading Read(TForm1& f, const QString& axis, const Node& row)
{
    try {
        return f.AusTabelleCurserPositionXoderY(axis, row, f.TabelleFensterClick1);
    } catch (const EConvertError& e) {
        return e.Message();
    }
}

QString NotAnInteger(const QString& text)
{
    return u"''"_s + text + u"'' ist kein gültiger Integer-Wert"_s;
}

struct PositionCase {
    QString cell;
    Reading x;
    Reading y;
};

TEST_F(CellAccessTest, PositionTextGivesBothCoordinatesOrTheConversionError)
{
    const PositionCase cases[] = {
        {u"X:640Y:480"_s, 640, 480},
        {u"X:-5Y:12"_s, -5, 12},
        {u"X:0Y:-1080"_s, 0, -1080},
        {u"Pos X:7Y:9"_s, 7, 9},                                  // leading text is ignored
        {u"X:+5Y:+6"_s, 5, 6},                                    // a plus sign is taken
        {u"X:640"_s, NotAnInteger(u""_s), NotAnInteger(u""_s)},   // no "Y" behind the x digits
        {u"X:2147483648Y:-2147483649"_s, NotAnInteger(u"2147483648"_s), NotAnInteger(u"-2147483649"_s)},
        {u"X:2147483647Y:-2147483648"_s, 2147483647, -2147483647 - 1},
        {u""_s, NotAnInteger(u""_s), NotAnInteger(u""_s)},
        {u"X:1 Y:2"_s, NotAnInteger(u"1 "_s), 2},
        {u"X:1Y:2Y:3"_s, 1, NotAnInteger(u"2Y:3"_s)},            // y is all behind the first "Y:"
        {u"Y:2X:1"_s, NotAnInteger(u""_s), NotAnInteger(u"2X:1"_s)},
        {u"X:12Y"_s, 12, NotAnInteger(u""_s)},
    };
    for (const PositionCase& c : cases) {
        SCOPED_TRACE(c.cell.toStdString());
        const Node row = RowWith(f.TabelleFensterClick1, c.cell);
        EXPECT_EQ(Read(f, u"X"_s, row), c.x);
        EXPECT_EQ(Read(f, u"Y"_s, row), c.y);
    }
}

TEST_F(CellAccessTest, AnyAxisTextButCapitalXReadsY)
{
    const Node row = RowWith(f.TabelleFensterClick1, u"X:640Y:480"_s);
    for (const QString& axis : {u"x"_s, u"Y"_s, u"y"_s, u""_s, u"X "_s, u"XY"_s})
        EXPECT_EQ(Read(f, axis, row), Reading(480)) << axis.toStdString();
}

TEST_F(CellAccessTest, AnAbsentRowIsIgnoredBySettersAndReadsEmptyAndFalse)
{
    const Node absent;
    SetCellText(absent, f.TabelleFensterNummer, u"1"_s);
    SetCellBool(absent, f.TabelleFensterAktiv, true);
    SetCellInt(absent, f.TabelleFensterNummer, 3);
    EXPECT_EQ(GetCellText(absent, f.TabelleFensterNummer), QString());
    EXPECT_FALSE(GetCellBool(absent, f.TabelleFensterAktiv));
    EXPECT_EQ(f.TabelleFenster.Count(), 0);
}

TEST_F(CellAccessTest, ANewRowReadsEmptyEverywhereAndNotActive)
{
    const Node row = f.TabelleFenster.Add();
    for (int i = 0; i < f.TabelleFenster.ColumnCount(); ++i) {
        EXPECT_FALSE(row->Value(i).has_value()) << i;
        EXPECT_EQ(GetCellText(row, f.TabelleFenster.Column(i)), QString()) << i;
    }
    EXPECT_FALSE(GetCellBool(row, f.TabelleFensterAktiv));
}

TEST_F(CellAccessTest, SettersStoreTextForms)
{
    const Node row = f.TabelleFenster.Add();
    SetCellInt(row, f.TabelleFensterNummer, 3);
    EXPECT_EQ(row->Value(f.TabelleFensterNummer.ItemIndex()), CellValue(u"3"_s));
    SetCellInt(row, f.TabelleFensterNummer, -2147483647 - 1);
    EXPECT_EQ(GetCellText(row, f.TabelleFensterNummer), u"-2147483648"_s);

    SetCellBool(row, f.TabelleFensterAktiv, true);
    EXPECT_EQ(GetCellText(row, f.TabelleFensterAktiv), u"True"_s);
    EXPECT_TRUE(GetCellBool(row, f.TabelleFensterAktiv));
    SetCellBool(row, f.TabelleFensterAktiv, false);
    EXPECT_EQ(GetCellText(row, f.TabelleFensterAktiv), u"False"_s);
    EXPECT_FALSE(GetCellBool(row, f.TabelleFensterAktiv));

    // The empty text is a value, distinct from an absent one.
    SetCellText(row, f.TabelleFensterClick2, QString());
    EXPECT_EQ(row->Value(f.TabelleFensterClick2.ItemIndex()), CellValue(QString()));
    EXPECT_FALSE(row->Value(f.TabelleFensterClick3.ItemIndex()).has_value());
}

TEST_F(CellAccessTest, GetCellBoolConvertsStoredTextOrFails)
{
    const std::pair<QString, bool> readable[] = {
        {u"True"_s, true}, {u"false"_s, false}, {u"TRUE"_s, true}, {u"0"_s, false}, {u"-1"_s, true}, {u"7"_s, true},
    };
    for (const auto& [text, value] : readable)
        EXPECT_EQ(GetCellBool(RowWith(f.TabelleFensterAktiv, text), f.TabelleFensterAktiv), value) << text.toStdString();
    for (const QString& text : {u""_s, u"ja"_s}) {
        const Node row = RowWith(f.TabelleFensterAktiv, text);
        EXPECT_THROW(GetCellBool(row, f.TabelleFensterAktiv), EConvertError) << text.toStdString();
    }
}

TEST_F(CellAccessTest, FindNodeByTextGivesTheFirstExactMatch)
{
    TreeList& profiles = f.Tabelle_Profile;
    TreeListColumn& name = f.Tabelle_ProfileProfilName;
    EXPECT_EQ(FindNodeByText(profiles, name, u"Abend"_s), nullptr);
    EXPECT_EQ(FindNodeByText(profiles, name, QString()), nullptr);

    const Node absent = profiles.Add();
    const Node first = profiles.Add();
    SetCellText(first, name, u"Abend"_s);
    const Node second = profiles.Add();
    SetCellText(second, name, u"Abend"_s);
    const Node emptyText = profiles.Add();
    SetCellText(emptyText, name, QString());

    EXPECT_EQ(FindNodeByText(profiles, name, u"Abend"_s), first);
    EXPECT_EQ(FindNodeByText(profiles, name, u"abend"_s), nullptr);
    EXPECT_EQ(FindNodeByText(profiles, name, u"Abend "_s), nullptr);
    EXPECT_EQ(FindNodeByText(profiles, name, u"Aben"_s), nullptr);
    // An absent cell reads as the empty text.
    EXPECT_EQ(FindNodeByText(profiles, name, QString()), absent);
    first->Delete();
    EXPECT_EQ(FindNodeByText(profiles, name, u"Abend"_s), second);
}

} // namespace
