// The real program plays its rows back into a real application: zenity entry
// dialogs get clicked, pasted into and confirmed, and say what they got.
#include "PlaybackFixture.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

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

} // namespace
