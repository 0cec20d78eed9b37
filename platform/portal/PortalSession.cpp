#include "PortalSession.h"
#include "PortalError.h"
#include "PortalRequest.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QThread>
#include <QTimer>

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcPortal, "orvanta.portal", QtWarningMsg)

namespace {
const QString kRemoteDesktop = u"org.freedesktop.portal.RemoteDesktop"_s;
const QString kScreenCast = u"org.freedesktop.portal.ScreenCast"_s;
constexpr uint kKeyboard = 1;
constexpr uint kPointer = 2;
constexpr uint kMonitor = 1;
constexpr int kButtonLeft = 0x110; // BTN_LEFT of linux/input-event-codes.h
constexpr int kShift = 0xffe1;
// Some frames of a 60 Hz monitor, with room for a busy compositor.
constexpr unsigned long kFocusSettleMs = 100;
constexpr int kFocusBackMs = 2000;

// a(ua{sv}): node id and properties ("position" (ii), "size" (ii)) per stream.
QList<PortalStream> ReadStreams(const QVariant& value)
{
    const auto pair = [](const QVariant& v) {
        int a = 0, b = 0;
        const QDBusArgument arg = v.value<QDBusArgument>();
        arg.beginStructure();
        arg >> a >> b;
        arg.endStructure();
        return QPoint(a, b);
    };
    QList<PortalStream> streams;
    const QDBusArgument arg = value.value<QDBusArgument>();
    arg.beginArray();
    while (!arg.atEnd()) {
        uint node = 0;
        QVariantMap properties;
        arg.beginStructure();
        arg >> node >> properties;
        arg.endStructure();
        const QPoint position = properties.contains(u"position"_s) ? pair(properties[u"position"_s]) : QPoint();
        const QPoint size = pair(properties[u"size"_s]);
        streams.append({node, QRect(position, QSize(size.x(), size.y()))});
    }
    arg.endArray();
    return streams;
}
}

PortalSession::PortalSession(QDBusConnection bus) : m_bus(std::move(bus)) {}

PortalSession::~PortalSession()
{
    Close();
}

bool PortalSession::Available(QDBusConnection bus)
{
    QDBusMessage get = QDBusMessage::createMethodCall(PortalRequest::Service, PortalRequest::Path,
                                                      u"org.freedesktop.DBus.Properties"_s, u"Get"_s);
    get.setArguments({kRemoteDesktop, u"version"_s});
    return bus.call(get).type() == QDBusMessage::ReplyMessage;
}

void PortalSession::Open()
{
    if (IsOpen())
        return;
    const auto ask = [this](const QString& interface, const QString& method, const QVariantList& args,
                            const QVariantMap& options) {
        const PortalRequest::Answer answer = PortalRequest::Call(m_bus, interface, method, args, options);
        qCDebug(lcPortal) << method << "answered" << answer.code << answer.results;
        if (answer.code == 1)
            throw EPortalError(u"Die Fernsteuerung wurde im Dialog des Desktops abgelehnt oder abgebrochen"_s);
        if (answer.code != 0)
            throw EPortalError(u"Der Desktop hat die Fernsteuerung nicht erlaubt (%1)"_s.arg(method));
        return answer.results;
    };
    Close();
    // Without a GUI application there is no window of ours to wait for.
    const bool wasActive = qobject_cast<QGuiApplication*>(QCoreApplication::instance()) &&
                           QGuiApplication::applicationState() == Qt::ApplicationActive;
    const QVariantMap created = ask(kRemoteDesktop, u"CreateSession"_s, {},
                                    {{u"session_handle_token"_s, u"orvanta"_s}});
    m_session = QDBusObjectPath(created[u"session_handle"_s].toString());
    const QVariant session = QVariant::fromValue(m_session);
    ask(kRemoteDesktop, u"SelectDevices"_s, {session}, {{u"types"_s, kKeyboard | kPointer}});
    ask(kScreenCast, u"SelectSources"_s, {session}, {{u"types"_s, kMonitor}, {u"multiple"_s, true}});
    const QVariantMap started = ask(kRemoteDesktop, u"Start"_s, {session, QString()}, {});
    const uint devices = started[u"devices"_s].toUInt();
    const QList<PortalStream> streams = ReadStreams(started[u"streams"_s]);
    if ((devices & (kKeyboard | kPointer)) != (kKeyboard | kPointer) || streams.isEmpty()) {
        Close();
        throw EPortalError(u"Der Desktop hat die Fernsteuerung von Tastatur und Maus nicht erlaubt"_s);
    }
    m_streams = streams;
    // The desktop answers while its dialog is still going away; then it hands
    // the focus back to our window, which had it. A click sent before that
    // would have its focus taken back by ours, and the keys after it with it.
    if (wasActive) {
        QTimer patience;
        patience.setSingleShot(true);
        patience.start(kFocusBackMs);
        QElapsedTimer waited;
        waited.start();
        QEventLoop loop;
        while (QGuiApplication::applicationState() != Qt::ApplicationActive && patience.isActive())
            loop.processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::WaitForMoreEvents);
        qCDebug(lcPortal) << "focus back after" << waited.elapsed() << "ms";
    }
    // Mutter drops the first key event of a session: a harmless one goes first.
    Key(kShift, true);
    Key(kShift, false);
}

void PortalSession::MovePointer(Point position)
{
    Open();
    const StreamPoint target = MapToStream(m_streams, position);
    Notify(u"NotifyPointerMotionAbsolute"_s, {target.node, target.x, target.y});
    // Put back on the spot while the button is held (a click's second
    // placing), the pointer stays on the same window.
    if (!m_buttonDown || !(target == m_pointer))
        m_moved = true;
    m_pointer = target;
}

void PortalSession::LeftButton(bool down)
{
    Open();
    // The compositor moves the pointer focus to the surface under a new
    // position only at its next frame; a press sent sooner goes to the window
    // the pointer left.
    if (m_moved)
        QThread::msleep(kFocusSettleMs);
    m_moved = false;
    m_buttonDown = down;
    Notify(u"NotifyPointerButton"_s, {kButtonLeft, uint(down)});
}

void PortalSession::Key(int keysym, bool down)
{
    Open();
    Notify(u"NotifyKeyboardKeysym"_s, {keysym, uint(down)});
}

void PortalSession::Notify(const QString& method, const QVariantList& args)
{
    QDBusMessage call =
        QDBusMessage::createMethodCall(PortalRequest::Service, PortalRequest::Path, kRemoteDesktop, method);
    call.setArguments(QVariantList{QVariant::fromValue(m_session), QVariantMap()} + args);
    const QDBusMessage reply = m_bus.call(call);
    if (reply.type() != QDBusMessage::ReplyMessage) {
        // A session the desktop has ended is asked for again at the next use.
        m_streams.clear();
        throw EPortalError(u"Desktop-Portal, %1: %2"_s.arg(method, reply.errorMessage()));
    }
}

void PortalSession::Close()
{
    if (m_session.path().isEmpty())
        return;
    m_bus.call(QDBusMessage::createMethodCall(PortalRequest::Service, m_session.path(),
                                              u"org.freedesktop.portal.Session"_s, u"Close"_s),
               QDBus::NoBlock);
    m_session = {};
    m_streams.clear();
}
