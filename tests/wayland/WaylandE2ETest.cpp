// The real program in a Wayland session (tests/with-wayland.sh: headless
// mutter, sway or KWin, with Xwayland), used as a person would: the pointer
// moves and clicks through the compositor's own input. Two X11 dialogs are recorded
// through the program's window, and a run pastes each row's own message
// into its own dialog, although the program's clicks, made through Xwayland,
// move no keyboard focus of the compositor.
#include "EntryDialog.h"
#include "OrvantaProcess.h"
#include "UserInput.h"
#include "WindowPlaces.h"

#include "PlaybackFixture.h"

#include <QCoreApplication>
#include <QThread>
#include <gtest/gtest.h>

#include <iostream>

using namespace Qt::StringLiterals;

namespace {

std::pair<int, int> Point(const QString& positionText)
{
    const QStringList parts = positionText.mid(2).split(u"Y:"_s);
    return {parts.value(0).toInt(), parts.value(1).toInt()};
}

class WaylandE2E : public ::testing::Test {
protected:
    void SetUp() override
    {
        QString error;
        user = UserInput::ForSession(error);
        ASSERT_TRUE(user) << error.toStdString();
    }

    // Rows with their messages and the click on OK, but no recorded target
    // yet; the window opens at the top-left corner, the dialogs lie below.
    void WriteSettings(const ListRows& rows) { e2e::WriteRunSettings(orvanta.SettingsFolder(), rows, 300, 0); }

    void ClickAt(std::pair<int, int> place, int times = 1)
    {
        user->MoveTo(place.first, place.second);
        // Xwayland learns of the move from the compositor.
        e2e::WaitUntil([&] { return e2e::PointerPosition() == place; }, 2000);
        user->Click(times);
    }

    bool InRecordingView(bool recording)
    {
        return e2e::WaitUntil([&] { return (e2e::WindowGeometry(orvanta.Window()).width == 140) == recording; });
    }

    // A double-click on the row's empty "Click 1" cell, then a click into
    // the dialog's text field.
    void Record(int row, const e2e::EntryDialog& dialog)
    {
        const QPoint cell = e2e::Click1Cell(orvanta, row);
        ClickAt({cell.x(), cell.y()}, 2);
        ASSERT_TRUE(InRecordingView(true));
        // The recording follows the pointer into the dialog; the click there
        // ends it.
        const std::pair<int, int> entry = Point(dialog.Entry());
        user->MoveTo(entry.first - 20, entry.second);
        QThread::msleep(200);
        ClickAt(entry);
        ASSERT_TRUE(InRecordingView(false));
    }

    std::unique_ptr<UserInput> user;
    e2e::OrvantaProcess orvanta;
};

TEST_F(WaylandE2E, RecordedX11DialogsEachGetTheirOwnRowsMessage)
{
    // Below the program's window, wherever the compositor puts that.
    e2e::EntryDialog first(u"Ziel A"_s, 100, 800);
    e2e::EntryDialog second(u"Ziel B"_s, 900, 800);
    ASSERT_TRUE(first.Shown() && second.Shown());
    WriteSettings({{u"1"_s, {}, {}, first.Ok(), {}, {}, u"Erste Nachricht"_s, u"True"_s},
                   {u"2"_s, {}, {}, second.Ok(), {}, {}, u"Zweite Nachricht"_s, u"True"_s}});
    ASSERT_FALSE(orvanta.Start().isEmpty());

    Record(0, first);
    Record(1, second);
    const QPoint start = e2e::StartButton(orvanta);
    ClickAt({start.x(), start.y()});

    // A dialog the compositor moved after it was placed would miss its clicks.
    for (const e2e::EntryDialog* dialog : {&first, &second})
        std::cerr << "dialog placed at " << testing::PrintToString(dialog->Client()) << ", now at "
                  << testing::PrintToString(e2e::WindowGeometry(dialog->Window())) << '\n';
    EXPECT_EQ(first.Result(), u"Erste Nachricht\n"_s);
    EXPECT_EQ(second.Result(), u"Zweite Nachricht\n"_s);
}

} // namespace

int main(int argc, char** argv)
{
    // The D-Bus connection to mutter wants an application object; zenity
    // shall open X11 windows.
    QCoreApplication app(argc, argv);
    qputenv("GDK_BACKEND", "x11");
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
