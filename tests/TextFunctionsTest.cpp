// Text extraction on UTF-16 code units and the run-time conversions.
#include "Errors.h"
#include "Rtl.h"
#include "TestText.h"
#include "Tools/Tools.h"

#include <gtest/gtest.h>


using namespace Qt::StringLiterals;

namespace {

// U+1F600, one character in two code units.
const QString Smiley = u"\U0001F600"_s;
// The two UTF-16 code units of Smiley, each taken alone; on its own each is a lone surrogate.
const QString HighHalf = QString(QChar(0xD83D));
const QString LowHalf = QString(QChar(0xDE00));

struct MarkerCase {
    QString text;
    QString marker;
    QString before;
    QString after;
};

TEST(TextFunctions, BeforeAndAfterTheFirstMarker)
{
    // A marker that is not found, or an empty marker, gives empty text on both sides, not the
    // whole text.
    const MarkerCase cases[] = {
        {u"X:640Y:480"_s, u"Y:"_s, u"X:640"_s, u"480"_s},
        {u"a-b-c"_s, u"-"_s, u"a"_s, u"b-c"_s},         // the first occurrence counts
        {u"-abc"_s, u"-"_s, u""_s, u"abc"_s},           // marker at position 1
        {u"abc-"_s, u"-"_s, u"abc"_s, u""_s},           // marker at the very end
        {u"abc"_s, u"-"_s, u""_s, u""_s},               // marker missing
        {u"abc"_s, u""_s, u""_s, u""_s},                // an empty marker is never found
        {u""_s, u"-"_s, u""_s, u""_s},
        {u"1K-2K"_s, u"K"_s, u"1"_s, u"-2K"_s},
        {u"aKb"_s, u"k"_s, u""_s, u""_s},               // case-sensitive
        {u"a"_s + Smiley + u"b"_s, u"b"_s, u"a"_s + Smiley, u""_s},
        {u"a"_s + Smiley + u"b"_s, LowHalf, u"a"_s + HighHalf, u"b"_s}, // code units, not characters
        {Smiley + u"X:7"_s, u"X:"_s, Smiley, u"7"_s},
    };
    for (const MarkerCase& c : cases) {
        SCOPED_TRACE(c.text.toStdString() + " / " + c.marker.toStdString());
        EXPECT_EQ(TextBefore(c.text, c.marker), c.before);
        EXPECT_EQ(TextAfter(c.text, c.marker), c.after);
    }
}

struct BetweenCase {
    QString text;
    QString start;
    QString end;
    QString expected;
};

// The end marker is searched only behind the start marker, so an end that lies only in front of
// it, or is missing, gives empty text.
TEST(TextFunctions, BetweenLooksForTheEndOnlyBehindTheStart)
{
    const BetweenCase cases[] = {
        {u"X:640Y:480"_s, u"X:"_s, u"Y"_s, u"640"_s},
        {u"Pos X:7Y:9"_s, u"X:"_s, u"Y"_s, u"7"_s},
        {u"X:Y:1"_s, u"X:"_s, u"Y"_s, u""_s},        // end right behind start
        {u"Y X:5"_s, u"X:"_s, u"Y"_s, u""_s},        // end only in front of start
        {u"X:640"_s, u"X:"_s, u"Y"_s, u""_s},        // end missing
        {u"640Y"_s, u"X:"_s, u"Y"_s, u""_s},         // start missing
        {u"X:"_s, u"X:"_s, u"Y"_s, u""_s},           // nothing behind the start
        {u"aXbXc"_s, u"X"_s, u"X"_s, u"b"_s},        // same marker twice
        {u"[1][2]"_s, u"["_s, u"]"_s, u"1"_s},
        {u"ab"_s, u""_s, u"b"_s, u""_s},
        {u"ab"_s, u"a"_s, u""_s, u""_s},
        {u"<"_s + Smiley + u">"_s, u"<"_s, u">"_s, Smiley},
        {Smiley + u"|x|"_s, u"|"_s, u"|"_s, u"x"_s},
    };
    for (const BetweenCase& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(TextBetween(c.text, c.start, c.end), c.expected);
    }
}

struct PosFromCase {
    QString substring;
    QString text;
    qsizetype index;
    qsizetype expected;
};

TEST(TextFunctions, PosFromCountsFromOneAndStartsAtTheIndex)
{
    // Positions count from 1; an index below 1 or beyond the length gives 0 even when the text
    // contains the substring.
    const PosFromCase cases[] = {
        {u"a"_s, u"abca"_s, 1, 1},
        {u"a"_s, u"abca"_s, 2, 4},
        {u"a"_s, u"abca"_s, 4, 4},
        {u"a"_s, u"abca"_s, 5, 0},   // index just beyond the text
        {u"a"_s, u"abca"_s, 99, 0},
        {u"a"_s, u"abca"_s, 0, 0},   // found at position 1, but index 0
        {u"a"_s, u"abca"_s, -3, 0},
        {u"bc"_s, u"abcbc"_s, 3, 4},
        {u"x"_s, u"abc"_s, 1, 0},
        {u""_s, u"abc"_s, 1, 0},
        {u"B"_s, u"abc"_s, 1, 0},
        {u"b"_s, u"a"_s + Smiley + u"b"_s, 1, 4},
        {u"b"_s, u"a"_s + Smiley + u"b"_s, 3, 4},  // index inside the pair
        {LowHalf, u"a"_s + Smiley + u"b"_s, 1, 3},
    };
    for (const PosFromCase& c : cases) {
        SCOPED_TRACE(c.substring.toStdString() + " in " + c.text.toStdString() + " from " + std::to_string(c.index));
        EXPECT_EQ(PosFrom(c.substring, c.text, c.index), c.expected);
    }
}

TEST(Conversions, StrToIntTakesASignAndDecimalDigitsIn32Bits)
{
    // -2147483647 - 1 is written this way because 2147483648 does not fit in int, so -2147483648
    // would not be an int literal.
    const std::pair<QString, int> good[] = {
        {u"0"_s, 0},           {u"640"_s, 640},       {u"-5"_s, -5},
        {u"+5"_s, 5},          {u"007"_s, 7},         {u"-0"_s, 0},
        {u"2147483647"_s, 2147483647}, {u"-2147483648"_s, -2147483647 - 1},
        {u"00000000000000000000012"_s, 12},
    };
    for (const auto& [text, value] : good) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(StrToInt(text), value);
    }
    // Empty text, a bare sign, whitespace, a decimal point, two signs, non-ASCII digits and
    // anything outside 32 bits are all refused.
    const QString bad[] = {
        u""_s, u"-"_s, u"+"_s, u"2147483648"_s, u"-2147483649"_s, u"99999999999999999999"_s,
        u"1 "_s, u"1.0"_s, u"12a"_s, u"--1"_s, u"+-1"_s, u"\u0661"_s /* Arabic-Indic one */, u"\uFF11"_s,
    };
    for (const QString& text : bad) {
        SCOPED_TRACE(text.toStdString());
        // The message wraps the text in two single quotes on each side and has no trailing period.
        EXPECT_EQ(MessageOf<EConvertError>([&] { StrToInt(text); }), u"''"_s + text + u"'' ist kein gültiger Integer-Wert"_s);
    }
}

TEST(Conversions, StrToBoolTakesTruthWordsInAnyCaseAndNumbers)
{
    // Truth words match in any case; any number is accepted as well, zero meaning false and
    // anything else true, decimals included, so "0.5" is true.
    const std::pair<QString, bool> good[] = {
        {u"True"_s, true},  {u"true"_s, true}, {u"TRUE"_s, true},  {u"False"_s, false}, {u"fALSE"_s, false},
        {u"0"_s, false},    {u"1"_s, true},    {u"-1"_s, true},    {u"42"_s, true},     {u"0.0"_s, false},
        {u"0.5"_s, true},   {u"+0"_s, false},  {u"00"_s, false},
    };
    for (const auto& [text, value] : good) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(StrToBool(text), value);
    }
    // A leading space, hex, "nan" and "inf" are refused, with the same quoting as in the integer
    // message.
    for (const QString& text : {u""_s, u"yes"_s, u"Truex"_s, u" True"_s, u"."_s, u"-"_s, u"0x1"_s, u"nan"_s, u"inf"_s}) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(MessageOf<EConvertError>([&] { StrToBool(text); }), u"''"_s + text + u"'' ist kein gültiger Boolescher Wert"_s);
    }
    // BoolToStr writes capitalized words, the form the table's Aktiv cells hold.
    EXPECT_EQ(BoolToStr(true), u"True"_s);
    EXPECT_EQ(BoolToStr(false), u"False"_s);
}

} // namespace
