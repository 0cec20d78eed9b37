// The real program on a GNOME desktop (headless mutter with the portal
// stack): its run reaches a native Wayland dialog and an X11 one through the
// remote-desktop portal, after the user has allowed it in the desktop's
// dialog; the user's own clicks come through mutter's remote-desktop
// interface.
#include "MutterUser.h"
#include "OrvantaProcess.h"
#include "PortalDialog.h"
#include "TestText.h"
#include "WhiteFields.h"

#include "IniFile.h"
#include "ListFile.h"

#include <QDir>

#include <algorithm>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

QString PositionText(QPoint at)
{
    return u"X:%1Y:%2"_s.arg(at.x()).arg(at.y());
}

// A zenity entry dialog on the given GDK backend. Mutter places it; its text
// field is found on the screen as the one white field that was not there
// before, OK below the field's right end.
class EntryDialog {
public:
    EntryDialog(MutterUser& eyes, const QString& backend, const QList<QRect>& before)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"GDK_BACKEND"_s, backend);
        m_process.setProcessEnvironment(env);
        m_process.start(u"zenity"_s, {u"--entry"_s, u"--title="_s + backend, u"--text=Eingabe"_s});
        e2e::WaitUntil([&] {
            for (const QRect& field : WhiteFields(eyes.Screenshot()))
                // A field's focus ring changes its outline a little.
                if (std::none_of(before.begin(), before.end(), [&](const QRect& b) { return b.intersects(field); }))
                    m_field = field;
            return !m_field.isNull();
        }, 20000);
    }
    ~EntryDialog()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

    const QRect& Field() const { return m_field; }
    QString Entry() const { return PositionText(m_field.center()); }
    QString Ok() const { return PositionText(QPoint(m_field.right() - 38, m_field.bottom() + 29)); }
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

TEST(PortalE2E, RunPastesEachRowsMessageIntoANativeWaylandAndAnX11Dialog)
{
    MutterUser user;
    EntryDialog wayland(user, u"wayland"_s, {});
    ASSERT_FALSE(wayland.Field().isNull());
    EntryDialog x11(user, u"x11"_s, {wayland.Field()});
    ASSERT_FALSE(x11.Field().isNull());

    e2e::OrvantaProcess orvanta;
    const QString folder = orvanta.SettingsFolder();
    ASSERT_TRUE(QDir().mkpath(folder));
    SaveListFile(folder + u"FensterPositionen.txt"_s, 8,
                 {{u"1"_s, wayland.Entry(), std::nullopt, wayland.Ok(), std::nullopt, std::nullopt,
                   u"Wayland %P Grüße"_s, u"True"_s},
                  {u"2"_s, x11.Entry(), std::nullopt, x11.Ok(), std::nullopt, std::nullopt, u"X11 %P"_s,
                   u"True"_s}});
    {
        IniFile ini(folder + u"Einstellungen.ini"_s);
        ini.WriteInteger(u"Editfelder"_s, u"EditSpinWartezeit"_s, 300);
        // Right of the dialogs, which mutter puts at the top-left.
        ini.WriteInteger(u"Hauptfenster"_s, u"Top"_s, 0);
        ini.WriteInteger(u"Hauptfenster"_s, u"Left"_s, 560);
    }
    ASSERT_FALSE(orvanta.Start().isEmpty());

    // The run's first click asks the desktop; the user allows it.
    QProcess answer;
    answer.start(QStringLiteral(ORVANTA_PORTAL_USER), {u"allow"_s});
    const e2e::Geometry client = e2e::WindowGeometry(orvanta.Window());
    // "Start", 105 x 88, keeps its distance to the bottom of the full view,
    // which was designed 1002 x 474 with it at 16, 349.
    user.Click(client.x + 16 + 52, client.y + 349 + client.height - 474 + 44);
    ASSERT_TRUE(answer.waitForFinished(60000));
    EXPECT_EQ(answer.exitCode(), 0) << answer.readAllStandardError().toStdString();

    const QString waylandResult = wayland.Result();
    const QString x11Result = x11.Result();
    EXPECT_TRUE(QRegularExpression(u"^Wayland [0-9]+ Grüße\n$"_s).match(waylandResult).hasMatch())
        << waylandResult.toStdString();
    EXPECT_TRUE(QRegularExpression(u"^X11 [0-9]+\n$"_s).match(x11Result).hasMatch()) << x11Result.toStdString();
    orvanta.Kill();
}

}
