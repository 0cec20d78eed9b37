/*
 * Decides the kind of desktop session from the environment alone: first X11 against Wayland, then
 * which Wayland compositor family. A session counts as Wayland when WAYLAND_DISPLAY is set or
 * XDG_SESSION_TYPE is "wayland" in any letter case.
 */
#include "Session.h"

#include <QStringList>

Session DetectSession(const QProcessEnvironment& environment)
{
    const bool wayland = environment.contains(QStringLiteral("WAYLAND_DISPLAY"))
                         || environment.value(QStringLiteral("XDG_SESSION_TYPE"))
                                    .compare(QStringLiteral("wayland"), Qt::CaseInsensitive)
                                == 0;
    if (!wayland)
        return Session::X11;
    // SWAYSOCK decides before the desktop list is read.
    if (environment.contains(QStringLiteral("SWAYSOCK")))
        return Session::Wlroots;
    // A colon-separated list, e.g. "ubuntu:GNOME".
    const QStringList desktops =
        environment.value(QStringLiteral("XDG_CURRENT_DESKTOP")).toLower().split(u':', Qt::SkipEmptyParts);
    const auto any = [&](std::initializer_list<const char16_t*> names) {
        for (const char16_t* name : names)
            if (desktops.contains(QString::fromUtf16(name)))
                return true;
        return false;
    };
    // GNOME is tested first, so a list naming both GNOME and KDE gives Gnome; an unset variable
    // gives an empty list and so OtherWayland.
    if (any({u"gnome", u"gnome-classic", u"gnome-flashback"}))
        return Session::Gnome;
    if (any({u"kde"}))
        return Session::Kde;
    if (any({u"sway", u"river", u"wayfire", u"labwc", u"dwl", u"cage"}))
        return Session::Wlroots;
    return Session::OtherWayland;
}
