#pragma once

#include "PortalStreams.h"
#include "Services.h"

#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QList>

// A remote-desktop session of the desktop's portal
// (org.freedesktop.portal.RemoteDesktop) with keyboard, pointer and a
// screen-cast stream of every monitor, through which the pointer is placed.
// This reaches native Wayland windows, which synthetic X11 input cannot.
class PortalSession {
public:
    explicit PortalSession(QDBusConnection bus);
    ~PortalSession();
    PortalSession(const PortalSession&) = delete;
    PortalSession& operator=(const PortalSession&) = delete;

    // Whether the desktop offers remote desktop through its portal.
    static bool Available(QDBusConnection bus);

    // Asks the desktop for the session unless it is open; the desktop asks
    // the user in a dialog of its own, and this waits for the answer.
    // Throws EPortalError when the user denies or cancels, or the portal
    // fails; the next call asks again.
    void Open();
    bool IsOpen() const { return !m_streams.isEmpty(); }

    // Each opens the session first when needed; throw EPortalError.
    void MovePointer(Point position);
    void LeftButton(bool down);
    void Key(int keysym, bool down);

private:
    void Notify(const QString& method, const QVariantList& args);
    void Close();

    QDBusConnection m_bus;
    QDBusObjectPath m_session;
    QList<PortalStream> m_streams;
    // Where the pointer was last put, whether it moved since the last button
    // event, and whether the button is held.
    StreamPoint m_pointer;
    bool m_moved = false;
    bool m_buttonDown = false;
};
