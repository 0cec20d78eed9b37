// Change events of the controls, the memo's line ends and the log line.
#include "Application.h"
#include "Errors.h"
#include "FakePlatform.h"
#include "Form.h"
#include "FormFixture.h"
#include "Rtl.h"
#include "Tools/Tools.h"

#include <QCheckBox>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Each control's OnChange appends its new state to changes, and ShowError collects the shown texts
// in errors, so every test compares these two lists.
class ControlsTest : public ::testing::Test {
protected:
    ControlsTest()
    {
        app.ShowError = [this](const QString& text) { errors.append(text); };
        check.OnChange = [this] { changes.append(u"check "_s + (check.Checked() ? u"on"_s : u"off"_s)); };
        spin.OnChange = [this] { changes.append(u"spin "_s + QString::number(spin.Value())); };
        // The window is shown before any test runs, so the simulated clicks and keys act on
        // visible widgets.
        form.ClientWidget()->show();
    }

    FakePlatform fake;
    Application app;
    Form form{app, fake};
    CheckBox check{form, nullptr, u"Check"_s, u"Aktiv"_s};
    SpinEdit spin{form, nullptr, u"Spin"_s};
    Memo memo{form, nullptr, u"Memo"_s};
    QStringList changes;
    QStringList errors;
};

// The check starts unchecked and the spin at 0, so the first call of each pair changes nothing;
// only four of the eight calls change a value, and a repeated value fires nothing.
TEST_F(ControlsTest, SettingFromCodeFiresOncePerRealChange)
{
    check.SetChecked(false);
    check.SetChecked(true);
    check.SetChecked(true);
    check.SetChecked(false);
    spin.SetValue(0);
    spin.SetValue(100);
    spin.SetValue(100);
    spin.SetValue(-5);
    EXPECT_EQ(changes, (QStringList{u"check on"_s, u"check off"_s, u"spin 100"_s, u"spin -5"_s}));
}

TEST_F(ControlsTest, UserChangesFireAsWell)
{
    auto* box = static_cast<QCheckBox*>(check.Widget());
    QTest::mouseClick(box, Qt::LeftButton, {}, box->rect().center());
    QTest::mouseClick(box, Qt::LeftButton, {}, box->rect().center());
    auto* spinBox = static_cast<QSpinBox*>(spin.Widget());
    // With the old value selected, the typed "2" replaces it and fires "spin 2", then "5" fires
    // "spin 25", and Key_Up steps once to 26.
    spinBox->selectAll();
    QTest::keyClicks(spinBox, u"25"_s);
    QTest::keyClick(spinBox, Qt::Key_Up);
    EXPECT_EQ(changes, (QStringList{u"check on"_s, u"check off"_s, u"spin 2"_s, u"spin 25"_s, u"spin 26"_s}));
}

TEST_F(ControlsTest, AnErrorInAChangeSetFromCodeReachesTheCaller)
{
    spin.OnChange = [] { throw EConvertError::InvalidInteger(u"x"_s); };
    check.OnChange = [this] {
        spin.SetValue(7);
        changes.append(u"not reached"_s);
    };
    // The click runs the check's handler, whose SetValue(7) fires the spin's throwing OnChange;
    // the error ends the check's handler before "not reached" and is shown once by the click's
    // boundary, while the value set before OnChange ran stays 7.
    auto* box = static_cast<QCheckBox*>(check.Widget());
    QTest::mouseClick(box, Qt::LeftButton, {}, box->rect().center());
    EXPECT_TRUE(changes.isEmpty());
    EXPECT_EQ(errors, QStringList{u"''x'' ist kein gültiger Integer-Wert."_s});
    EXPECT_EQ(spin.Value(), 7);
    // Called straight from the test, outside any handler, the same error reaches the caller as an
    // exception instead of being shown.
    EXPECT_THROW(spin.SetValue(8), EConvertError);
}

TEST_F(ControlsTest, MemoTextJoinsLinesWithCrLf)
{
    // Lines are joined by CR LF, and an empty line in the middle is kept.
    memo.SetText(u"eins\r\nzwei\r\n\r\ndrei"_s);
    EXPECT_EQ(memo.Text(), u"eins\r\nzwei\r\n\r\ndrei"_s);
    memo.Clear();
    memo.AppendLine(u"a"_s);
    memo.AppendLine(u"b"_s);
    EXPECT_EQ(memo.Text(), u"a\r\nb"_s);
    memo.SetText(QString());
    EXPECT_EQ(memo.Text(), QString());
}

TEST_F(ControlsTest, LogLineStampsTheTimeOnlyWhenEnabled)
{
    // With the last argument false nothing is written; with true each line is prefixed with
    // "<time>: " and the lines are joined by CR LF.
    LogLine(memo, u"Fenster: 3"_s, false);
    EXPECT_EQ(memo.Text(), QString());
    LogLine(memo, u"Fenster: 3"_s, true);
    LogLine(memo, u"Click auf: X=-5 Y=12"_s, true);
    const QStringList lines = memo.Text().split(u"\r\n"_s);
    ASSERT_EQ(lines.size(), 2);
    // The separator is escaped, since it is used inside the pattern's text.
    const QString sep = QRegularExpression::escape(QString(TimeSeparator()));
    const QRegularExpression stamp(u"^<\\d\\d%1\\d\\d%1\\d\\d%1\\d\\d\\d>: "_s.arg(sep));
    EXPECT_TRUE(stamp.match(lines[0]).hasMatch()) << lines[0].toStdString();
    EXPECT_TRUE(lines[0].endsWith(u">: Fenster: 3"_s));
    EXPECT_TRUE(lines[1].endsWith(u">: Click auf: X=-5 Y=12"_s));
}

// Hours, minutes and seconds get two digits and milliseconds three, so 7:05:03.009 becomes 07, 05,
// 03 and 009.
TEST(TimeOfDay, HoursMinutesSecondsAndMillisecondsArePadded)
{
    const QString sep = QString(TimeSeparator());
    EXPECT_EQ(FormatTimeOfDay(QTime(7, 5, 3, 9)), u"07"_s + sep + u"05"_s + sep + u"03"_s + sep + u"009"_s);
    EXPECT_EQ(FormatTimeOfDay(QTime(23, 59, 59, 999)), u"23"_s + sep + u"59"_s + sep + u"59"_s + sep + u"999"_s);
}

} // namespace
