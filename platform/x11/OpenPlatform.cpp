#include "Backend.h"
#include "PortalBackend.h"
#include "Session.h"
#include "X11Backend.h"

namespace {

// What reaches which windows when this backend runs through Xwayland.
QStringList WaylandNotes(Session session)
{
    static const char* const names[] = {"", "GNOME", "KDE", "sway or another wlroots compositor", "unknown compositor"};
    const QString reach = QStringLiteral(
        "Wayland session (%1): running through Xwayland; clicks, key strokes and the cursor position reach only X11 "
        "(Xwayland) windows, not Wayland windows.");
    QString activation;
    switch (session) {
    case Session::Gnome:
        activation = QStringLiteral("Before each paste the target window is made the active one; GNOME allows that.");
        break;
    case Session::Wlroots:
        activation = QStringLiteral(
            "Before each paste the target window must become the active one: sway allows that only with "
            "'focus_on_window_activation focus' in its configuration; where it stays inactive, nothing is pasted "
            "and the log says so.");
        break;
    default:
        activation = QStringLiteral("Before each paste the target window must become the active one; where the "
                                    "compositor refuses, nothing is pasted and the log says so.");
        break;
    }
    return {reach.arg(QLatin1StringView(names[static_cast<int>(session)])), activation};
}

} // namespace

OpenedPlatform OpenPlatform(InputPath path)
{
    const Session session = DetectSession(QProcessEnvironment::systemEnvironment());
    // Our own windows, the clipboard and the key state go through Xwayland
    // there; the compositor passes the clipboard on to Wayland windows.
    if (session != Session::X11)
        qputenv("QT_QPA_PLATFORM", "xcb");
    X11Backend::Opened opened = X11Backend::Open();
    if (!opened.backend)
        return {nullptr, opened.error, {}};
    // The wlroots portal drives no input: a remote desktop offered there is
    // another desktop's backend (xdg-desktop-portal falls back to any one
    // installed), which cannot reach this compositor.
    const bool portalFits = session != Session::X11 && session != Session::Wlroots;
    const bool portalWanted = path == InputPath::Portal || (portalFits && path == InputPath::Automatic);
    if (portalWanted && PortalSession::Available(QDBusConnection::sessionBus()))
        return {std::make_unique<PortalBackend>(std::move(opened.backend)),
                {},
                {QStringLiteral("Remote-desktop portal: clicks and key strokes reach every window; the desktop asks "
                                "once per program start for permission. The pointer's place cannot be read over "
                                "Wayland windows: positions are recorded on a see-through layer, and a click leaves "
                                "the pointer where it clicked.")}};
    if (path == InputPath::Portal)
        return {nullptr, QStringLiteral("the desktop offers no remote-desktop portal (org.freedesktop.portal.RemoteDesktop)"), {}};
    return {std::move(opened.backend), {}, session == Session::X11 ? QStringList() : WaylandNotes(session)};
}
