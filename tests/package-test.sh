#!/bin/bash
# Installs the Debian package on this machine as a user does, starts the
# installed program from its menu entry on a private desktop, checks its
# window and --version, then removes the package and checks that every file
# it installed went with it. Needs root; refuses to touch an orvanta package
# that was installed before.
# Usage: tests/package-test.sh orvanta_VERSION_ARCH.deb
set -euo pipefail
cd "$(dirname "$0")/.."
id=org.orvanta.Orvanta
# The caption the main window has after start, whatever the package version.
title='^Orvanta  V0\.0\.3$'

fail() { echo "package test: $*" >&2; exit 1; }

if [ "${1:-}" = --inside ]; then
    # On the private desktop: start it as a menu does, by the entry's name.
    XDG_CONFIG_HOME=$(mktemp -d)
    export XDG_CONFIG_HOME
    trap 'rm -rf "$XDG_CONFIG_HOME"' EXIT
    gtk-launch "$id" >/dev/null 2>&1
    window=$(timeout 30 xdotool search --sync --onlyvisible --name "$title" | head -n 1) ||
        fail "no window titled $title"
    pid=$(xdotool getwindowpid "$window")
    [ "$(readlink "/proc/$pid/exe")" = /usr/bin/orvanta ] || fail "the window is not the installed program's"
    xprop -id "$window" -notype 32c _NET_WM_ICON | grep -Eq '= [1-9][0-9]*, [1-9]' || fail "the window has no icon"
    class=$(sed -n 's/^StartupWMClass=//p' "/usr/share/applications/$id.desktop")
    xprop -id "$window" WM_CLASS | grep -q ", \"$class\"\$" || fail "WM_CLASS does not name the menu entry's $class"
    # Closed through the window manager, as the user's close box does.
    xdotool windowactivate --sync "$window" key alt+F4
    for _ in $(seq 100); do
        kill -0 "$pid" 2>/dev/null || exit 0
        sleep 0.1
    done
    fail "the program did not end after its window was closed"
fi

deb=$(realpath "$1")
[ "$(dpkg-query -W -f='${db:Status-Status}' orvanta 2>/dev/null)" = installed ] &&
    fail "orvanta is installed already; this test installs and removes it itself"
trap 'dpkg -r orvanta >/dev/null 2>&1' EXIT
DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "$deb" >/dev/null
mapfile -t installed < <(dpkg -L orvanta)

[ "$(command -v orvanta)" = /usr/bin/orvanta ] || fail "orvanta is not on the PATH"
[ "$(env -u DISPLAY -u WAYLAND_DISPLAY orvanta --version)" = "orvanta $(dpkg-deb -f "$deb" Version)" ] ||
    fail "orvanta --version does not print the package's version"
# Where menus look: the entry under applications/, its icon in the hicolor theme.
desktop-file-validate "/usr/share/applications/$id.desktop" || fail "the installed desktop entry is not valid"
[ -f "/usr/share/icons/hicolor/scalable/apps/$id.svg" ] && [ -f "/usr/share/icons/hicolor/48x48/apps/$id.png" ] ||
    fail "the icon is not in the hicolor theme"
tests/with-desktop.sh "$0" --inside

DEBIAN_FRONTEND=noninteractive apt-get remove -y -q orvanta >/dev/null
trap - EXIT
[ -z "$(dpkg-query -W -f='${db:Status-Status}' orvanta 2>/dev/null | grep -v not-installed)" ] ||
    fail "orvanta is still known to dpkg after apt-get remove"
left=()
for path in "${installed[@]}"; do
    # A folder may stay when another package owns it or has files in it.
    [ -d "$path" ] && { dpkg -S "$path" >/dev/null 2>&1 || [ -n "$(ls -A "$path")" ]; } && continue
    [ -e "$path" ] && left+=("$path")
done
[ ${#left[@]} -eq 0 ] || fail "left behind after apt-get remove: ${left[*]}"
echo "package test passed: installed, started from the menu entry, removed without a trace"
