/*
 * Picks the compositor input that a test drives. Outside GNOME, ForSession opens a VirtualPointer
 * sized to Xwayland's screen as xdotool reports it. On GNOME, it opens a MutterInput, which asks
 * mutter's remote desktop on the session bus for a session and starts it. It then parks the
 * pointer in the top-left corner so that later moves can be sent as differences from a position it
 * tracks itself. Click works through either one by pressing and releasing the left button through
 * the overridden LeftButton.
 */
#include "UserInput.h"

#include "OrvantaProcess.h"
#include "Session.h"
#include "VirtualPointer.h"

#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QThread>

using namespace Qt::StringLiterals;

namespace {

// A virtual pointer of mutter's remote-desktop session. Its absolute motion
// needs a screen-cast stream; relative motion does not, and mutter clamps it
// to the screen, so a long move to the top-left corner gives a known start.
class MutterInput final : public UserInput {
public:
    bool Open(QString& error)
    {
        QDBusInterface desktop(u"org.gnome.Mutter.RemoteDesktop"_s, u"/org/gnome/Mutter/RemoteDesktop"_s,
                               u"org.gnome.Mutter.RemoteDesktop"_s, m_bus);
        const QDBusReply<QDBusObjectPath> created = desktop.call(u"CreateSession"_s);
        if (!created.isValid()) {
            error = u"mutter's remote desktop: "_s + created.error().message();
            return false;
        }
        m_session = std::make_unique<QDBusInterface>(u"org.gnome.Mutter.RemoteDesktop"_s, created.value().path(),
                                                     u"org.gnome.Mutter.RemoteDesktop.Session"_s, m_bus);
        // Start must succeed before the session accepts the Notify calls that follow it.
        if (!Call(u"Start"_s, {}, error))
            return false;
        // The corner that this move reaches is the origin that m_x and m_y start from, so the
        // first MoveTo's difference is its target itself.
        return Call(u"NotifyPointerMotionRelative"_s, {-100000.0, -100000.0}, error);
    }

    void MoveTo(int x, int y) override
    {
        QString error;
        // The motion is the difference from the last requested place: from (0,0) to (300,200) it
        // sends (300,200), and from there to (310,190) it sends (10,-10). A failed call is
        // ignored, and m_x and m_y move on regardless.
        Call(u"NotifyPointerMotionRelative"_s, {double(x - m_x), double(y - m_y)}, error);
        m_x = x;
        m_y = y;
    }

    void LeftButton(bool down) override
    {
        QString error;
        Call(u"NotifyPointerButton"_s, {kButtonLeft, down}, error);
    }

private:
    bool Call(const QString& method, const QVariantList& arguments, QString& error)
    {
        // QDBus::Block waits for mutter's reply, so each event has been taken before the next call
        // goes out.
        const QDBusMessage reply = m_session->callWithArgumentList(QDBus::Block, method, arguments);
        if (reply.type() == QDBusMessage::ErrorMessage) {
            error = method + u": "_s + reply.errorMessage();
            return false;
        }
        return true;
    }

    QDBusConnection m_bus = QDBusConnection::sessionBus();
    std::unique_ptr<QDBusInterface> m_session;
    int m_x = 0;
    int m_y = 0;
};

} // namespace

std::unique_ptr<UserInput> UserInput::ForSession(QString& error)
{
    if (DetectSession(QProcessEnvironment::systemEnvironment()) != Session::Gnome) {
        // The layout's extent is Xwayland's screen.
        const QStringList size = e2e::Xdotool({u"getdisplaygeometry"_s}).split(u' ');
        auto pointer = std::make_unique<VirtualPointer>();
        if (!pointer->Open(size.value(0).toInt(), size.value(1).toInt(), error))
            return nullptr;
        return pointer;
    }
    auto mutter = std::make_unique<MutterInput>();
    if (!mutter->Open(error))
        return nullptr;
    return mutter;
}

void UserInput::Click(int times)
{
    // With times = 2, two press and release pairs go out 60 ms apart.
    for (int i = 0; i < times; ++i) {
        LeftButton(true);
        LeftButton(false);
        // Apart enough for two clicks, close enough for a double-click.
        QThread::msleep(60);
    }
}
