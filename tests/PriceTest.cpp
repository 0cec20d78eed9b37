// The price draw, the preset buttons and the mirrored range fields.
#include "FormFixture.h"

#include "Errors.h"

#include <algorithm>
#include <map>
#include <set>

using namespace Qt::StringLiterals;

namespace {

// Creates one form per test and draws prices from it.
class PriceTest : public FormFixture {
protected:
    void SetUp() override { f = &CreateForm(); }

    // Draws count prices from the given bounds and keeps the distinct ones. Comparing this set
    // with the full expected set means every expected multiple must come up at least once and
    // nothing else may appear.
    std::set<int> Draws(int min, int max, int count = 2000)
    {
        std::set<int> values;
        for (int i = 0; i < count; ++i)
            values.insert(f->RandomDivisibleBy100(min, max));
        return values;
    }

    TForm1* f = nullptr;
};

TEST_F(PriceTest, DrawGivesEveryMultipleOfHundredOfTheHalfOpenRange)
{
    struct Case {
        int min;
        int max;
        std::set<int> values;
    };
    // Bounds may come in either order, the upper one is excluded, and equal bounds stand for that
    // one value. INT32_MIN is -2147483648, so its first multiple of 100, -2147483600, lies 48
    // above it: +60 reaches it, +40 does not. An empty set means the draw must throw.
    const Case cases[] = {
        {1000, 2000, {1000, 1100, 1200, 1300, 1400, 1500, 1600, 1700, 1800, 1900}},
        {2000, 1000, {1000, 1100, 1200, 1300, 1400, 1500, 1600, 1700, 1800, 1900}},
        {1000, 1000, {1000}},
        {100, 100, {100}},
        {-250, -50, {-200, -100}},
        {-50, -250, {-200, -100}},
        {0, 50, {0}},
        {-100, 100, {-100, 0}},
        {1099, 1101, {1100}},
        {INT32_MAX - 40, INT32_MAX, {}},
        {INT32_MIN, INT32_MIN + 40, {}},
        {INT32_MIN, INT32_MIN + 60, {-2147483600}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.min << ".." << c.max);
        if (c.values.empty())
            EXPECT_THROW(f->RandomDivisibleBy100(c.min, c.max), Exception);
        else
            EXPECT_EQ(Draws(c.min, c.max), c.values);
    }
    // The extremes of the 32-bit range hold multiples at both ends.
    const std::set<int> wide = Draws(INT32_MIN, INT32_MAX, 200);
    // Over the whole int range only divisibility is checked, since which of the many multiples
    // come up is left to chance.
    EXPECT_TRUE(std::all_of(wide.begin(), wide.end(), [](int v) { return v % 100 == 0; }));
}

TEST_F(PriceTest, RangeWithoutMultipleIsRefusedExactlyWhenNoneLiesInIt)
{
    // Every pair of bounds around the multiples -300 .. 300, against a plain
    // count of what lies in the range.
    for (int min = -310; min <= 310; min += 7) {
        // Steps of 7 and 11 land the bounds on many different remainders modulo 100, below and
        // above zero and in both orders.
        for (int max = -310; max <= 310; max += 11) {
            const int low = std::min(min, max);
            // Equal bounds count as the one-value range [min, min + 1), as the 1000..1000 case in
            // the previous test expects.
            const int high = min == max ? max + 1 : std::max(min, max);
            bool any = false;
            for (int v = low; v < high; ++v)
                any = any || v % 100 == 0;
            // A single draw is checked against the range here; the full set of values is covered
            // by the previous test.
            if (any) {
                const int value = f->RandomDivisibleBy100(min, max);
                EXPECT_TRUE(value % 100 == 0 && value >= low && value < high) << min << ".." << max << ": " << value;
            } else {
                EXPECT_THROW(f->RandomDivisibleBy100(min, max), Exception) << min << ".." << max;
            }
        }
    }
}

TEST_F(PriceTest, RefusalNamesTheRange)
{
    // Swapped bounds give the same text, so the message names the lower bound first. A half-open
    // range reads "bis unter", while equal bounds read plain "bis".
    const std::pair<std::pair<int, int>, QString> cases[] = {
        {{1010, 1090}, u"Im Preisbereich von 1010 bis unter 1090 liegt kein Vielfaches von 100"_s},
        {{1090, 1010}, u"Im Preisbereich von 1010 bis unter 1090 liegt kein Vielfaches von 100"_s},
        {{150, 150}, u"Im Preisbereich von 150 bis 150 liegt kein Vielfaches von 100"_s},
    };
    for (const auto& [range, text] : cases) {
        try {
            f->RandomDivisibleBy100(range.first, range.second);
            // Reached only if the draw returned instead of throwing.
            ADD_FAILURE() << "no error for " << range.first << ".." << range.second;
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), text);
        }
    }
}

TEST_F(PriceTest, EachPresetSetsItsThousandsOnBothPanels)
{
    // The sixteen buttons carry the same eight captions twice, and no caption covers 7K-8K.
    const std::pair<Button*, QString> presets[] = {
        {&f->Btn_PreisVonBis01, u"1K-2K"_s}, {&f->cxButton2, u"2K-3K"_s},   {&f->cxButton3, u"3K-4K"_s},
        {&f->cxButton4, u"4K-5K"_s},         {&f->cxButton5, u"5K-6K"_s},   {&f->cxButton6, u"6K-7K"_s},
        {&f->cxButton7, u"8K-9K"_s},         {&f->cxButton8, u"9K-10K"_s},  {&f->cxButton1, u"1K-2K"_s},
        {&f->cxButton9, u"2K-3K"_s},         {&f->cxButton11, u"3K-4K"_s},  {&f->cxButton12, u"4K-5K"_s},
        {&f->cxButton13, u"5K-6K"_s},        {&f->cxButton14, u"6K-7K"_s},  {&f->cxButton15, u"8K-9K"_s},
        {&f->cxButton16, u"9K-10K"_s},
    };
    for (const auto& [button, caption] : presets) {
        SCOPED_TRACE(button->Name().toStdString());
        EXPECT_EQ(button->Caption(), caption);
        // Both fields start at 100, which no preset sets, so a click that changes nothing fails.
        f->EditSpin_Von.SetValue(100);
        f->EditSpin_Bis.SetValue(100);
        button->Click();
        // The number before the first 'K' gives the lower bound in thousands, so "9K-10K" expects
        // 9000 and 10000; the upper bound is always the lower plus 1000.
        const int von = caption.section(u'K', 0, 0).toInt() * 1000;
        for (const SpinEdit* field : {&f->EditSpin_Von, &f->EditSpinVonMinimiert})
            EXPECT_EQ(field->Value(), von) << field->Name().toStdString();
        for (const SpinEdit* field : {&f->EditSpin_Bis, &f->EditSpinBisMinimiert})
            EXPECT_EQ(field->Value(), von + 1000) << field->Name().toStdString();
    }
    // No preset click may report anything into the fixture's error list.
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(PriceTest, RangeFieldsMirrorEachOtherWithOneChangeEachWay)
{
    // Counts the change events of every range field on top of its handler.
    std::map<const SpinEdit*, int> changes;
    SpinEdit* fields[] = {&f->EditSpin_Von, &f->EditSpin_Bis, &f->EditSpinVonMinimiert, &f->EditSpinBisMinimiert};
    for (SpinEdit* field : fields) {
        // The previous handler is captured by value before it is replaced, so the original
        // mirroring still runs after the count.
        field->OnChange = [field, &changes, handler = field->OnChange] {
            ++changes[field];
            handler();
        };
    }
    // Every field is typed into once, and its twin must follow.
    const std::pair<SpinEdit*, SpinEdit*> pairs[] = {{&f->EditSpinBisMinimiert, &f->EditSpin_Bis},
                                                     {&f->EditSpin_Bis, &f->EditSpinBisMinimiert},
                                                     {&f->EditSpinVonMinimiert, &f->EditSpin_Von},
                                                     {&f->EditSpin_Von, &f->EditSpinVonMinimiert}};
    // Each step adds 1300, giving -700, 600, 1900 and 3200, so every SetValue is a real change for
    // its pair.
    int value = -700;
    for (const auto& [typed, twin] : pairs) {
        SCOPED_TRACE(typed->Name().toStdString());
        changes.clear();
        typed->SetValue(value);
        EXPECT_EQ(twin->Value(), value);
        // Exactly one change on each side shows that the twin's update does not echo back into the
        // typed field a second time.
        EXPECT_EQ(changes[typed], 1);
        EXPECT_EQ(changes[twin], 1);
        value += 1300;
    }
    EXPECT_TRUE(errors.isEmpty());
}

} // namespace
