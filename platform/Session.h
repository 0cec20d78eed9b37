#pragma once

#include <QProcessEnvironment>

// The kind of desktop session, as its environment variables tell it.
enum class Session {
    X11,
    Gnome,   // mutter
    Kde,     // KWin
    Wlroots, // sway and the other compositors built on wlroots
    OtherWayland,
};

Session DetectSession(const QProcessEnvironment& environment);
