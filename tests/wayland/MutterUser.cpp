/*
 * Drives mutter as a user would: the constructor creates a remote-desktop session, a screen-cast
 * session tied to it by its SessionId, and a stream of one monitor, then waits for that stream's
 * PipeWire node. Input goes through the remote-desktop session with the stream's path as the frame
 * of absolute coordinates, and screenshots read one frame from the node with gst-launch. Every
 * call except the destructor's Stop throws on a D-Bus error reply, so a broken session shows up as
 * an exception in the test.
 */
#include "MutterUser.h"

#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {
const QString kRdService = u"org.gnome.Mutter.RemoteDesktop"_s;
const QString kScService = u"org.gnome.Mutter.ScreenCast"_s;
constexpr int kButtonLeft = 0x110;
constexpr int kShift = 0xffe1;

QDBusMessage Checked(const QDBusMessage& reply)
{
    // Any message other than a reply, an error above all, becomes a runtime_error with mutter's
    // error text.
    if (reply.type() != QDBusMessage::ReplyMessage)
        throw std::runtime_error("mutter: " + reply.errorMessage().toStdString());
    return reply;
}

QVariant CallOn(QDBusConnection& bus, const QString& service, const QString& path, const QString& interface,
                const QString& method, const QVariantList& args = {})
{
    QDBusMessage call = QDBusMessage::createMethodCall(service, path, interface, method);
    call.setArguments(args);
    // Only the first return value is kept; a call with none gives an empty QVariant.
    return Checked(bus.call(call)).arguments().value(0);
}

void Settle(int ms)
{
    // Lets the compositor handle the events before the next ones.
    QThread::msleep(ms);
}
}

MutterUser::MutterUser(const QString& connector) : m_bus(QDBusConnection::sessionBus())
{
    m_session = CallOn(m_bus, kRdService, u"/org/gnome/Mutter/RemoteDesktop"_s, kRdService, u"CreateSession"_s)
                    .value<QDBusObjectPath>()
                    .path();
    const QString id = CallOn(m_bus, kRdService, m_session, u"org.freedesktop.DBus.Properties"_s, u"Get"_s,
                              {u"org.gnome.Mutter.RemoteDesktop.Session"_s, u"SessionId"_s})
                           .value<QDBusVariant>()
                           .variant()
                           .toString();
    const QString cast = CallOn(m_bus, kScService, u"/org/gnome/Mutter/ScreenCast"_s, kScService,
                                u"CreateSession"_s, {QVariantMap{{u"remote-desktop-session-id"_s, id}}})
                             .value<QDBusObjectPath>()
                             .path();
    // Cursor mode 0 is asked for because Screenshot is meant to show the monitor without the
    // pointer.
    m_stream = CallOn(m_bus, kScService, cast, u"org.gnome.Mutter.ScreenCast.Session"_s, u"RecordMonitor"_s,
                      {connector, QVariantMap{{u"cursor-mode"_s, 0u}}})
                   .value<QDBusObjectPath>()
                   .path();
    // Connected before Start so that the node announced at start is not missed.
    m_bus.connect(kScService, m_stream, u"org.gnome.Mutter.ScreenCast.Stream"_s, u"PipeWireStreamAdded"_s, this,
                  SLOT(onStreamAdded(uint)));
    Call(u"Start"_s, {});
    const QDeadlineTimer deadline(10000);
    QEventLoop loop;
    // The signal arrives through the event loop, so events are pumped in 50 ms slices for at most
    // 10 s.
    while (m_node == 0 && !deadline.hasExpired())
        loop.processEvents(QEventLoop::AllEvents, 50);
    if (m_node == 0)
        throw std::runtime_error("mutter: the screen cast stream did not start");
    // Mutter drops the first key event of a session.
    Keys({kShift});
}

MutterUser::~MutterUser()
{
    // Not passed through Checked, so a failing Stop cannot throw out of the destructor.
    QDBusMessage stop = QDBusMessage::createMethodCall(kRdService, m_session,
                                                       u"org.gnome.Mutter.RemoteDesktop.Session"_s, u"Stop"_s);
    m_bus.call(stop);
}

void MutterUser::onStreamAdded(uint node)
{
    m_node = node;
}

void MutterUser::Call(const QString& method, const QVariantList& args)
{
    QDBusMessage call = QDBusMessage::createMethodCall(kRdService, m_session,
                                                       u"org.gnome.Mutter.RemoteDesktop.Session"_s, method);
    call.setArguments(args);
    Checked(m_bus.call(call));
}

void MutterUser::Move(int x, int y)
{
    // Coordinates are in the pixels of the monitor behind m_stream.
    Call(u"NotifyPointerMotionAbsolute"_s, {m_stream, double(x), double(y)});
}

void MutterUser::Buttons(int times)
{
    for (int i = 0; i < times; ++i) {
        // Press and release are sent back to back; the pause after each pair spaces the clicks.
        Call(u"NotifyPointerButton"_s, {kButtonLeft, true});
        Call(u"NotifyPointerButton"_s, {kButtonLeft, false});
        // Apart enough for two clicks, close enough for a double-click.
        Settle(60);
    }
}

void MutterUser::Click(int x, int y, int times)
{
    // A GTK widget takes a press only once the pointer has entered it; the
    // compositor gives a Wayland window the pointer at its next frame.
    Move(x - 5, y);
    Settle(100);
    Move(x, y);
    Settle(100);
    Buttons(times);
    // The pause after the last click lets the compositor deliver it before the caller goes on.
    Settle(90);
}

void MutterUser::Keys(const QList<int>& keysyms)
{
    for (int keysym : keysyms)
        Call(u"NotifyKeyboardKeysym"_s, {uint(keysym), true});
    // Releases run in reverse, so for {kShift, a} the order is Shift down, a down, a up, Shift up,
    // and the modifier holds for the whole stroke.
    for (auto it = keysyms.rbegin(); it != keysyms.rend(); ++it)
        Call(u"NotifyKeyboardKeysym"_s, {uint(*it), false});
    Settle(150);
}

QImage MutterUser::Screenshot()
{
    // The image is read into memory before return, so the temporary folder can go with the file.
    QTemporaryDir dir;
    const QString file = dir.filePath(u"shot.png"_s);
    QString errors;
    // Mutter sends a consumer its first frame once it repaints; a connection
    // that gets none is tried again, a new one makes it repaint.
    for (int attempt = 0; attempt < 5; ++attempt) {
        QProcess gst;
        gst.start(u"gst-launch-1.0"_s, {u"-q"_s, u"pipewiresrc"_s, u"path=%1"_s.arg(m_node), u"num-buffers=1"_s,
                                         u"!"_s, u"videoconvert"_s, u"!"_s, u"pngenc"_s, u"!"_s, u"filesink"_s,
                                         u"location="_s + file});
        // Each try may take 4 s, and there are at most five tries.
        if (gst.waitForFinished(4000) && gst.exitCode() == 0)
            return QImage(file);
        gst.kill();
        gst.waitForFinished(1000);
        // Error output from each failed try is collected for the final exception text.
        errors += QString::fromLocal8Bit(gst.readAllStandardError());
    }
    throw std::runtime_error("gst-launch-1.0 could not take a screenshot: " + errors.toStdString());
}
