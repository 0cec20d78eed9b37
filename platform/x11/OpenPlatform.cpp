#include "Backend.h"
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

OpenedPlatform OpenPlatform()
{
    const Session session = DetectSession(QProcessEnvironment::systemEnvironment());
    // Synthetic input and the global cursor exist only through Xwayland.
    if (session != Session::X11)
        qputenv("QT_QPA_PLATFORM", "xcb");
    X11Backend::Opened opened = X11Backend::Open();
    if (!opened.backend)
        return {nullptr, opened.error, {}};
    return {std::move(opened.backend), {}, session == Session::X11 ? QStringList() : WaylandNotes(session)};
}
