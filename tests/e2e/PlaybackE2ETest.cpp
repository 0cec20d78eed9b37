// The real program plays its rows back into a real application: zenity entry
// dialogs get clicked, pasted into and confirmed, and say what they got.
#include "PlaybackFixture.h"
#include "UserPointer.h"

#include <QRegularExpression>
#include <QThread>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;
using e2e::EntryDialog;
using e2e::PlaybackE2E;

namespace {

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

// xev shows a window but never reads the clipboard: its row is named, the
// rows into the dialogs around it are not.
TEST_F(PlaybackE2E, ARowWhoseTargetNeverPastesIsNamedAndTheSummaryCountsIt)
{
    EntryDialog first(u"Ziel A"_s, 100, 640);
    e2e::AppWindow xev(u"xev"_s, {u"-geometry"_s, u"+520+640"_s}, u"^Event Tester$"_s);
    EntryDialog second(u"Ziel B"_s, 800, 640);
    ASSERT_TRUE(first.Shown() && second.Shown());
    ASSERT_FALSE(xev.Window().isEmpty());
    const e2e::Geometry tester = e2e::WindowGeometry(xev.Window());
    const QString inTester = e2e::PositionText(tester.x + tester.width / 2, tester.y + tester.height / 2);
    WriteSettings({Row(u"1"_s, first.Entry(), first.Ok(), u"Erste"_s), Row(u"2"_s, inTester, {}, u"Zweite"_s),
                   Row(u"3"_s, second.Entry(), second.Ok(), u"Dritte"_s)},
                  300);
    ASSERT_FALSE(orvanta.Start().isEmpty());

    PressStart();
    EXPECT_EQ(first.Result(), u"Erste\n"_s);
    EXPECT_EQ(second.Result(), u"Dritte\n"_s);
    QString memo;
    e2e::WaitUntil([&] { return (memo = MemoText()).contains(u"Lauf "_s); }, 5000);
    EXPECT_TRUE(memo.contains(u">: Fenster 2: Nachricht von keiner Anwendung abgeholt"_s)) << memo.toStdString();
    EXPECT_FALSE(memo.contains(u"Fenster 1: "_s) || memo.contains(u"Fenster 3: "_s)) << memo.toStdString();
    EXPECT_TRUE(memo.endsWith(u">: Lauf beendet. Zeilen: 3, Nachrichten abgeholt: 2, Zeilen ohne Abruf: 1"_s))
        << memo.toStdString();
    EXPECT_TRUE(orvanta.CloseAndWait());
}

// The user stops a run of five rows into five dialogs, with a wait of one
// second, once the second row has clicked into its dialog: that dialog has the
// focus, and neither it nor any later one gets a paste.
struct StopCase {
    const char* name;
    bool byTheUsersMouse;
    std::function<void()> stop;
};

class StoppedRunE2E : public PlaybackE2E, public ::testing::WithParamInterface<StopCase> {};

TEST_P(StoppedRunE2E, NoDialogGetsAnythingAfterTheStop)
{
    if (GetParam().byTheUsersMouse && userpointer::DeviceName().isEmpty())
        GTEST_SKIP() << "this X server has no pointer device besides XTEST's";
    std::vector<std::unique_ptr<EntryDialog>> dialogs;
    ListRows rows;
    for (int i = 0; i < 5; ++i) {
        // Side by side without overlap, below the program's window.
        dialogs.push_back(
            std::make_unique<EntryDialog>(u"Ziel %1"_s.arg(i + 1), 10 + (i % 3) * 420, 560 + (i / 3) * 220));
        ASSERT_TRUE(dialogs.back()->Shown()) << i;
        rows.push_back(Row(QString::number(i + 1), dialogs[i]->Entry(), {}, u"Zeile %1"_s.arg(i + 1)));
    }
    WriteSettings(rows, 1000);
    ASSERT_FALSE(orvanta.Start().isEmpty());

    PressStart();
    ASSERT_TRUE(e2e::WaitUntil([&] { return e2e::Xdotool({u"getactivewindow"_s}) == dialogs[1]->Window(); }, 15000));
    // Row 2 waits a second between its click and its paste: the stop comes
    // in that second.
    GetParam().stop();
    // Longer than row 2's wait: a run that went on would have pasted by now.
    QThread::msleep(2500);
    EXPECT_EQ(e2e::Xdotool({u"getactivewindow"_s}), dialogs[1]->Window());

    const QString memo = MemoText();
    EXPECT_TRUE(memo.contains(u"Fenster: 2"_s) && !memo.contains(u"Zeile 2"_s) && !memo.contains(u"Fenster: 3"_s))
        << memo.toStdString();
    EXPECT_TRUE(QRegularExpression(u">: Abgebrochen\\s+<[^>]+>: Lauf abgebrochen. Zeilen: 2, "
                                   u"Nachrichten abgeholt: 1, Zeilen ohne Abruf: 1$"_s)
                    .match(memo)
                    .hasMatch())
        << memo.toStdString();
    for (int i = 4; i >= 0; --i) {
        const e2e::Geometry client = dialogs[i]->Client();
        e2e::Xdotool({u"mousemove"_s, QString::number(client.x + client.width - 50),
                      QString::number(client.y + client.height - 25), u"click"_s, u"1"_s});
        EXPECT_EQ(dialogs[i]->Result(), i == 0 ? u"Zeile 1\n"_s : u"\n"_s) << "dialog " << i + 1;
    }
    EXPECT_TRUE(orvanta.CloseAndWait());
}

INSTANTIATE_TEST_SUITE_P(
    Stops, StoppedRunE2E,
    ::testing::Values(
        // Through XTEST like every key of xdotool: the stop key is any device's.
        StopCase{"EscapeWhileADialogHasTheFocus", false, [] { e2e::Xdotool({u"key"_s, u"Escape"_s}); }},
        StopCase{"AMoveOfTheUsersOwnMouse", true, [] { EXPECT_TRUE(userpointer::Move(3, 2)); }}),
    [](const ::testing::TestParamInfo<StopCase>& stopCase) { return std::string(stopCase.param.name); });

} // namespace
