#!/bin/bash
# Runs a command inside a private X desktop: Xvfb on a free display plus the
# openbox window manager. Exits with the command's exit code; the desktop
# goes away however the script ends, so parallel and repeated runs never
# share or leak a server.
set -u

if [ $# -eq 0 ]; then
    echo "usage: $0 COMMAND [ARGS...]" >&2
    exit 2
fi

workdir=$(mktemp -d "${TMPDIR:-/tmp}/orvanta-desktop.XXXXXX") || exit 2
xvfb_pid=
wm_pid=

cleanup() {
    [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    [ -n "$wm_pid" ] && wait "$wm_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && wait "$xvfb_pid" 2>/dev/null
    rm -rf "$workdir"
}
trap cleanup EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM

# ORVANTA_DESKTOP_SIZE (e.g. 1600x1000) sets the screen size.
# With -displayfd the server picks a free display number itself (guarded by
# its lock files) and writes it once it accepts connections.
Xvfb -displayfd 3 -screen 0 "${ORVANTA_DESKTOP_SIZE:-1280x1024}x24" -nolisten tcp -noreset \
    3>"$workdir/display" >"$workdir/xvfb.log" 2>&1 &
xvfb_pid=$!

source "$(dirname "$0")/desktop-waits.sh"

display_written() { grep -q '^[0-9][0-9]*$' "$workdir/display" 2>/dev/null; }
wait_for Xvfb "$xvfb_pid" "$workdir/xvfb.log" display_written
display=$(head -n 1 "$workdir/display")
export DISPLAY=":$display"
unset WAYLAND_DISPLAY

# A private configuration folder keeps openbox away from the user's session
# files and from the other desktops running next to this one.
XDG_CONFIG_HOME="$workdir/config" XDG_CACHE_HOME="$workdir/cache" \
    openbox --sm-disable >"$workdir/openbox.log" 2>&1 &
wm_pid=$!

wait_for openbox "$wm_pid" "$workdir/openbox.log" wm_announced

"$@"
exit $?
