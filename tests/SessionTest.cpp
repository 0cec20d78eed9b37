// The kind of desktop session from the variables the desktop sets.
#include "Session.h"

#include <gtest/gtest.h>
#include <map>

namespace {

// Environment variables to set, and the session kind expected from them.
struct Case {
    std::map<QString, QString> variables;
    Session expected;
};

class SessionTest : public testing::TestWithParam<Case> {};

TEST_P(SessionTest, FollowsTheSessionVariables)
{
    // A default-constructed QProcessEnvironment is empty, so only the variables listed in the case
    // are seen.
    QProcessEnvironment environment;
    for (const auto& [name, value] : GetParam().variables)
        environment.insert(name, value);
    EXPECT_EQ(DetectSession(environment), GetParam().expected);
}

const QString kDisplay = QStringLiteral("WAYLAND_DISPLAY");
const QString kType = QStringLiteral("XDG_SESSION_TYPE");
const QString kDesktop = QStringLiteral("XDG_CURRENT_DESKTOP");

// In these cases WAYLAND_DISPLAY gives Wayland even when the type says x11, and the type value is
// matched regardless of case. The desktop entry is taken from a colon list, so "ubuntu:GNOME" is
// GNOME, while "GNOMEish" is not. SWAYSOCK alone gives wlroots, and GNOME without Wayland stays
// X11.
INSTANTIATE_TEST_SUITE_P(
    Variables, SessionTest,
    testing::Values(Case{{}, Session::X11}, Case{{{kType, QStringLiteral("x11")}}, Session::X11},
                    // GNOME on Xorg is no Wayland session.
                    Case{{{kType, QStringLiteral("x11")}, {kDesktop, QStringLiteral("GNOME")}}, Session::X11},
                    Case{{{kDisplay, QStringLiteral("wayland-0")}}, Session::OtherWayland},
                    Case{{{kDisplay, QStringLiteral("wayland-0")}, {kType, QStringLiteral("x11")}}, Session::OtherWayland},
                    Case{{{kType, QStringLiteral("Wayland")}}, Session::OtherWayland},
                    Case{{{kType, QStringLiteral("wayland")}, {kDesktop, QStringLiteral("ubuntu:GNOME")}}, Session::Gnome},
                    Case{{{kDisplay, QStringLiteral("wayland-0")}, {kDesktop, QStringLiteral("GNOME")}}, Session::Gnome},
                    Case{{{kDisplay, QStringLiteral("wayland-0")}, {kDesktop, QStringLiteral("KDE")}}, Session::Kde},
                    Case{{{kDisplay, QStringLiteral("wayland-1")}, {kDesktop, QStringLiteral("sway")}}, Session::Wlroots},
                    Case{{{kDisplay, QStringLiteral("wayland-1")}, {QStringLiteral("SWAYSOCK"), QStringLiteral("/run/s")}},
                         Session::Wlroots},
                    // "GNOMEish" is no GNOME.
                    Case{{{kDisplay, QStringLiteral("wayland-0")}, {kDesktop, QStringLiteral("GNOMEish")}},
                         Session::OtherWayland}));

} // namespace
