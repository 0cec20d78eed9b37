// The real program on a GNOME desktop (headless mutter with the portal stack,
// tests/with-wayland.sh mutter-portal), used as a person would through
// mutter's own remote-desktop interface: a native Wayland dialog and an X11
// one are recorded through the program's window and the see-through layer
// it lays over the screen, the desktop's permission dialog is answered once
// the run asks for it, and the run pastes each row's own message into each
// dialog through the remote-desktop portal.
#include "EntryDialog.h"
#include "MutterUser.h"
#include "OrvantaProcess.h"
#include "WhiteFields.h"
#include "WindowPlaces.h"

#include "PlaybackFixture.h"

#include <QProcessEnvironment>
#include <QRegularExpression>

#include <algorithm>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// A zenity entry dialog as a native Wayland client, wherever mutter puts it.
// No X11 tool sees it: its text field is found on the screen as the white
// field that lies outside the areas given; OK sits below the field's right
// end.
class WaylandEntryDialog {
public:
    WaylandEntryDialog(MutterUser& eyes, const QList<QRect>& elsewhere)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"GDK_BACKEND"_s, u"wayland"_s);
        m_process.setProcessEnvironment(env);
        m_process.start(u"zenity"_s, {u"--entry"_s, u"--title=Wayland"_s, u"--text=Eingabe"_s});
        e2e::WaitUntil(
            [&] {
                for (const QRect& field : WhiteFields(eyes.Screenshot()))
                    if (std::none_of(elsewhere.begin(), elsewhere.end(),
                                     [&](const QRect& area) { return area.intersects(field); }))
                        m_field = field;
                return !m_field.isNull();
            },
            20000);
    }
    ~WaylandEntryDialog()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

    bool Shown() const { return !m_field.isNull(); }
    QPoint Entry() const { return m_field.center(); }
    QString Ok() const { return e2e::PositionText(m_field.right() - 38, m_field.bottom() + 29); }
    QString Result()
    {
        if (!m_process.waitForFinished(20000) || m_process.exitCode() != 0)
            return u"(not confirmed)"_s;
        return QString::fromUtf8(m_process.readAllStandardOutput());
    }

private:
    QProcess m_process;
    QRect m_field;
};

class PortalE2E : public ::testing::Test {
protected:
    // Rows with their messages and the click on OK, but no recorded target
    // yet; the window opens right of the dialogs.
    void WriteSettings(const ListRows& rows) { e2e::WriteRunSettings(orvanta.SettingsFolder(), rows, 300, 560); }

    bool InRecordingView(bool recording)
    {
        return e2e::WaitUntil([&] { return (e2e::WindowGeometry(orvanta.Window()).width == 140) == recording; },
                              10000);
    }

    // The see-through layer, or a message box, is the program's second
    // visible window.
    bool SecondWindowShown(bool shown = true)
    {
        return e2e::WaitUntil(
            [&] {
                const QString windows = e2e::Xdotool({u"search"_s, u"--onlyvisible"_s, u"--classname"_s, u"orvanta"_s});
                return (windows.split(u'\n', Qt::SkipEmptyParts).size() >= 2) == shown;
            },
            10000);
    }

    // A click of the user's on an X11 window, the program's own or its layer
    // over everything: Xwayland tells when the pointer has arrived there.
    void ClickX11(QPoint at, int times = 1)
    {
        user.Move(at.x(), at.y());
        ASSERT_TRUE(e2e::WaitUntil([&] { return e2e::PointerPosition() == std::pair(at.x(), at.y()); }, 5000));
        user.Buttons(times);
    }

    // A double-click on the row's empty "Click 1" cell, then, over the
    // layer, a click on the dialog's text field.
    void Record(int row, QPoint field)
    {
        ClickX11(e2e::Click1Cell(orvanta, row), 2);
        ASSERT_TRUE(InRecordingView(true));
        ASSERT_TRUE(SecondWindowShown());
        ClickX11(field);
        ASSERT_TRUE(InRecordingView(false));
    }

    MutterUser user;
    e2e::OrvantaProcess orvanta;
};

TEST_F(PortalE2E, RecordedWaylandAndX11DialogsEachGetTheirOwnRowsMessage)
{
    // The X11 dialog below the program's window; mutter puts the other one.
    qputenv("GDK_BACKEND", "x11");
    e2e::EntryDialog x11(u"X11"_s, 900, 600);
    ASSERT_TRUE(x11.Shown());
    const e2e::Geometry x11Client = x11.Client();
    WaylandEntryDialog wayland(user, {QRect(x11Client.x, x11Client.y, x11Client.width, x11Client.height)});
    ASSERT_TRUE(wayland.Shown());
    WriteSettings({{u"1"_s, {}, {}, wayland.Ok(), {}, {}, u"Wayland %P Grüße"_s, u"True"_s},
                   {u"2"_s, {}, {}, x11.Ok(), {}, {}, u"X11 %P"_s, u"True"_s}});
    ASSERT_FALSE(orvanta.Start().isEmpty());

    Record(0, wayland.Entry());
    const QStringList x11Entry = x11.Entry().mid(2).split(u"Y:"_s);
    Record(1, QPoint(x11Entry.value(0).toInt(), x11Entry.value(1).toInt()));

    // The run's first click asks the desktop; the user allows it.
    QProcess answer;
    answer.start(QStringLiteral(ORVANTA_PORTAL_USER), {u"allow"_s});
    ClickX11(e2e::StartButton(orvanta));
    ASSERT_TRUE(answer.waitForFinished(60000));
    EXPECT_EQ(answer.exitCode(), 0) << answer.readAllStandardError().toStdString();

    const QString waylandResult = wayland.Result();
    const QString x11Result = x11.Result();
    EXPECT_TRUE(QRegularExpression(u"^Wayland [0-9]+ Grüße\n$"_s).match(waylandResult).hasMatch())
        << waylandResult.toStdString();
    EXPECT_TRUE(QRegularExpression(u"^X11 [0-9]+\n$"_s).match(x11Result).hasMatch()) << x11Result.toStdString();

    // The layer recorded the very places the user clicked, in the units the
    // run clicks in. SIGTERM closes the program as its close box does (a
    // key stroke through XTEST does not reach mutter's keyboard shortcuts).
    orvanta.Process().terminate();
    ASSERT_TRUE(orvanta.Process().waitForFinished(10000));
    const ListRows rows = LoadListFile(orvanta.SettingsFolder() + u"FensterPositionen.txt"_s, 8);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0][1], e2e::PositionText(wayland.Entry().x(), wayland.Entry().y()));
    EXPECT_EQ(rows[1][1], x11.Entry());
}

// A cancelled permission ends the run with a message instead of hanging it;
// the next run asks again, and once allowed it pastes.
TEST_F(PortalE2E, CancelledPermissionEndsTheRunAndTheNextRunAsksAgain)
{
    qputenv("GDK_BACKEND", "x11");
    e2e::EntryDialog x11(u"X11"_s, 900, 600);
    ASSERT_TRUE(x11.Shown());
    WriteSettings({{u"1"_s, x11.Entry(), {}, x11.Ok(), {}, {}, u"Zweiter Lauf"_s, u"True"_s}});
    ASSERT_FALSE(orvanta.Start().isEmpty());

    QProcess cancel;
    cancel.start(QStringLiteral(ORVANTA_PORTAL_USER), {u"cancel"_s});
    ClickX11(e2e::StartButton(orvanta));
    ASSERT_TRUE(cancel.waitForFinished(60000));
    ASSERT_EQ(cancel.exitCode(), 0) << cancel.readAllStandardError().toStdString();
    ASSERT_TRUE(SecondWindowShown()) << "no message";
    // The message box has the focus; Return closes it.
    e2e::Xdotool({u"key"_s, u"Return"_s});
    ASSERT_TRUE(SecondWindowShown(false));

    QProcess allow;
    allow.start(QStringLiteral(ORVANTA_PORTAL_USER), {u"allow"_s});
    ClickX11(e2e::StartButton(orvanta));
    ASSERT_TRUE(allow.waitForFinished(60000));
    EXPECT_EQ(allow.exitCode(), 0) << allow.readAllStandardError().toStdString();
    EXPECT_EQ(x11.Result(), u"Zweiter Lauf\n"_s);
}

} // namespace
