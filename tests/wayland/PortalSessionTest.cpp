// The portal session against a real headless GNOME with xdg-desktop-portal,
// its GNOME backend and PipeWire (tests/with-wayland.sh mutter-portal).
#include "MutterUser.h"
#include "PortalError.h"
#include "PortalInput.h"
#include "PortalSession.h"
#include "Programs.h"
#include "TestText.h"
#include "WhiteFields.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

// Answers the desktop's permission dialog beside the test, as a user would.
class DialogAnswer {
public:
    explicit DialogAnswer(const QString& answer) { m_user.start(QStringLiteral(ORVANTA_PORTAL_USER), {answer}); }
    bool Given()
    {
        return m_user.waitForFinished(60000) && m_user.exitStatus() == QProcess::NormalExit && m_user.exitCode() == 0;
    }

private:
    QProcess m_user;
};

TEST(PortalSessionTest, AllowedSessionClicksAndPastesTheX11ClipboardIntoANativeWaylandDialog)
{
    DialogAnswer answer(QStringLiteral("allow"));
    PortalSession session(QDBusConnection::sessionBus());
    session.Open();
    ASSERT_TRUE(answer.Given());

    // The text comes from an X11 client through Xwayland, as the program's
    // own clipboard does.
    const QString text = QStringLiteral("Grüße aus X11 %1").arg(QCoreApplication::applicationPid());
    ASSERT_EQ(programs::Run(QStringLiteral("xclip"), {QStringLiteral("-selection"), QStringLiteral("clipboard")},
                            text.toUtf8())
                  .exitCode,
              0);

    QProcess zenity;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("GDK_BACKEND"), QStringLiteral("wayland"));
    zenity.setProcessEnvironment(env);
    programs::Start(zenity, QStringLiteral("zenity"),
                    {QStringLiteral("--forms"), QStringLiteral("--add-entry=Eins"), QStringLiteral("--add-entry=Zwei")});
    MutterUser eyes;
    QList<QRect> fields;
    ASSERT_TRUE(programs::WaitUntil([&] { return (fields = WhiteFields(eyes.Screenshot())).size() == 2; }, 20s));

    // The first field has the keyboard focus: the text arrives in the second
    // only if the click lands there.
    const QPoint second = fields[1].center();
    PortalInput input(session);
    input.Click(second.x(), second.y());
    const KeyEvent paste[] = {{Key::Control, false}, {Key::V, false}, {Key::V, true}, {Key::Control, true}};
    input.SendKeys(paste, std::size(paste));
    // The target fetches the clipboard's text after the key stroke; the
    // text shows in the field once it is in (the caret alone is a few
    // dozen pixels).
    const auto inked = [&] {
        const QImage screen = eyes.Screenshot().convertToFormat(QImage::Format_RGB32);
        int dark = 0;
        for (int y = fields[1].top(); y <= fields[1].bottom(); ++y)
            for (int x = fields[1].left(); x <= fields[1].right(); ++x)
                dark += qGray(screen.pixel(x, y)) < 128;
        return dark > 100;
    };
    ASSERT_TRUE(programs::WaitUntil(inked, 10s));
    // "OK" sits below the right end of the second field.
    input.Click(fields[1].right() - 38, fields[1].bottom() + 27);

    ASSERT_TRUE(zenity.waitForFinished(10000));
    EXPECT_EQ(QString::fromUtf8(zenity.readAllStandardOutput()).trimmed(), QLatin1Char('|') + text);
}

struct Refusal {
    const char* answer;
    const char* message;
};

class PortalRefusalTest : public testing::TestWithParam<Refusal> {};

TEST_P(PortalRefusalTest, EndsTheOpeningWithAClearMessage)
{
    DialogAnswer answer(QString::fromLatin1(GetParam().answer));
    PortalSession session(QDBusConnection::sessionBus());
    // Empty when the session opened.
    EXPECT_EQ(MessageOf<EPortalError>([&] { session.Open(); }), QString::fromUtf8(GetParam().message));
    EXPECT_TRUE(answer.Given());
    EXPECT_FALSE(session.IsOpen());
}

INSTANTIATE_TEST_SUITE_P(
    Answers, PortalRefusalTest,
    testing::Values(Refusal{"cancel", "Die Fernsteuerung wurde im Dialog des Desktops abgelehnt oder abgebrochen"},
                    Refusal{"no-input", "Der Desktop hat die Fernsteuerung von Tastatur und Maus nicht erlaubt"}));

}
