#!/bin/bash
# Runs a command inside a private headless Wayland session with Xwayland:
#   with-wayland.sh mutter COMMAND...   GNOME's compositor, on a private
#                                       session bus (its remote-desktop
#                                       interface stands in for the user)
#   with-wayland.sh mutter-portal COMMAND...
#                                       the same with the desktop portal stack:
#                                       PipeWire and WirePlumber for screen
#                                       casts, xdg-desktop-portal with its
#                                       GNOME backend, private settings folders
#   with-wayland.sh kwin COMMAND...     KDE's compositor, on a private
#                                       session bus, its fake input open
#   with-wayland.sh sway COMMAND...     sway, set to focus windows that ask
#                                       to be activated, and on a click
#                                       rather than when the pointer enters
# The command gets DISPLAY (Xwayland), WAYLAND_DISPLAY, XDG_RUNTIME_DIR,
# XDG_SESSION_TYPE and XDG_CURRENT_DESKTOP as in a real session (and
# SWAYSOCK under sway). Exits with the command's exit code; the compositor
# and its private folders go away however the script ends.
set -u

if [ $# -lt 2 ]; then
    echo "usage: $0 mutter|mutter-portal|kwin|sway COMMAND [ARGS...]" >&2
    exit 2
fi
compositor=$1
shift

workdir=$(mktemp -d "${TMPDIR:-/tmp}/orvanta-wayland.XXXXXX") || exit 2
compositor_pid=
helper_pids=()

cleanup() {
    local pid
    for pid in "${helper_pids[@]}"; do kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null; done
    [ -n "$compositor_pid" ] && kill "$compositor_pid" 2>/dev/null && wait "$compositor_pid" 2>/dev/null
    # The portal's document store mounts itself in the runtime folder and
    # may not have gone yet.
    mountpoint -q "$XDG_RUNTIME_DIR/doc" 2>/dev/null && fusermount3 -uz "$XDG_RUNTIME_DIR/doc"
    rm -rf "$workdir"
}
trap cleanup EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM

export XDG_RUNTIME_DIR="$workdir/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
export XDG_SESSION_TYPE=wayland
unset DISPLAY WAYLAND_DISPLAY SWAYSOCK
socket="orvanta-$$"

source "$(dirname "$0")/desktop-waits.sh"
log="$workdir/compositor.log"

# Where the compositor's child writes the display names; sway's child may
# write only into the runtime folder.
session="$XDG_RUNTIME_DIR/session"
written() { [ -s "$session" ]; }

case $compositor in
mutter | mutter-portal)
    export XDG_CURRENT_DESKTOP=GNOME
    # The portal's permission store, dconf and PipeWire's state stay away
    # from the user's session and from other desktops running beside this one.
    [ "$compositor" = mutter-portal ] &&
        export XDG_CONFIG_HOME="$workdir/config" XDG_DATA_HOME="$workdir/data" \
            XDG_CACHE_HOME="$workdir/cache" XDG_STATE_HOME="$workdir/state"
    # Mutter hands its child the display names and the X authority; the child writes them down
    # and lives as long as the folder, mutter as long as its child.
    dbus-run-session -- mutter --headless --wayland --virtual-monitor 1600x1000 --wayland-display="$socket" \
        -- sh -c 'echo "$DISPLAY $XAUTHORITY $DBUS_SESSION_BUS_ADDRESS $PPID" > "$0"; while [ -e "$0" ]; do sleep 0.2; done' \
        "$session" >"$log" 2>&1 &
    compositor_pid=$!
    wait_for mutter "$compositor_pid" "$log" written
    read -r display XAUTHORITY DBUS_SESSION_BUS_ADDRESS compositor_pid <"$session"
    export XAUTHORITY DBUS_SESSION_BUS_ADDRESS
    ;;
sway)
    export XDG_CURRENT_DESKTOP=sway
    # Sway refuses to run as root: then it runs as nobody, and Xwayland lets
    # this user in.
    run_as=()
    if [ "$(id -u)" -eq 0 ]; then
        run_as=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
        chmod 755 "$workdir"
        chown nobody:nogroup "$XDG_RUNTIME_DIR"
    fi
    cat >"$workdir/sway.cfg" <<CONFIG
xwayland enable
focus_on_window_activation focus
focus_follows_mouse no
for_window [instance="orvanta"] floating enable
output HEADLESS-1 resolution 1600x1000
exec xhost +si:localuser:$(id -un) >/dev/null && echo "\$DISPLAY" > $session
CONFIG
    chmod 644 "$workdir/sway.cfg"
    HOME="$workdir" WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman \
        "${run_as[@]}" sway --config "$workdir/sway.cfg" >"$log" 2>&1 &
    compositor_pid=$!
    wait_for sway "$compositor_pid" "$log" written
    read -r display <"$session"
    SWAYSOCK=$(ls "$XDG_RUNTIME_DIR"/sway-ipc.*.sock)
    export SWAYSOCK
    ;;
kwin)
    export XDG_CURRENT_DESKTOP=KDE
    # KWin's binary carries a file capability that a container may not grant,
    # and then does not start at all; a copy without it does (under its own
    # name, which KWin's platform plugin asks for). KWin offers its fake
    # input, the test's pointer, only to clients that a desktop file names,
    # or with its checks off. Like mutter it hands its child the names.
    mkdir "$workdir/bin" && cp /usr/bin/kwin_wayland "$workdir/bin/" || exit 2
    cat >"$workdir/session.sh" <<'SCRIPT'
echo "$DISPLAY ${XAUTHORITY:-none} $DBUS_SESSION_BUS_ADDRESS $PPID" >"$1"
while [ -e "$1" ]; do sleep 0.2; done
SCRIPT
    HOME="$workdir" KWIN_WAYLAND_NO_PERMISSION_CHECKS=1 dbus-run-session -- "$workdir/bin/kwin_wayland" \
        --virtual --width 1600 --height 1000 --xwayland --socket "$socket" \
        --exit-with-session "sh $workdir/session.sh $session" >"$log" 2>&1 &
    compositor_pid=$!
    wait_for kwin "$compositor_pid" "$log" written
    read -r display XAUTHORITY DBUS_SESSION_BUS_ADDRESS compositor_pid <"$session"
    export DBUS_SESSION_BUS_ADDRESS
    if [ "$XAUTHORITY" = none ]; then unset XAUTHORITY; else export XAUTHORITY; fi
    ;;
*)
    echo "$0: unknown compositor $compositor" >&2
    exit 2
    ;;
esac

export DISPLAY=$display
export WAYLAND_DISPLAY=$socket
[ "$compositor" = sway ] && WAYLAND_DISPLAY=$(basename "$(ls "$XDG_RUNTIME_DIR"/wayland-*.lock)" .lock)
# Xwayland is ready once the window manager announces itself there.
wait_for "the window manager of Xwayland" "$compositor_pid" "$log" wm_announced

if [ "$compositor" = mutter-portal ]; then
    pipewire >"$workdir/pipewire.log" 2>&1 &
    helper_pids+=($!)
    wireplumber >"$workdir/wireplumber.log" 2>&1 &
    helper_pids+=($!)
    # The portals start on demand through the bus, with this environment.
    dbus-update-activation-environment DISPLAY WAYLAND_DISPLAY XAUTHORITY XDG_RUNTIME_DIR XDG_CONFIG_HOME \
        XDG_DATA_HOME XDG_CACHE_HOME XDG_STATE_HOME XDG_CURRENT_DESKTOP XDG_SESSION_TYPE
    portal_ready() {
        dbus-send --session --print-reply --dest=org.freedesktop.portal.Desktop /org/freedesktop/portal/desktop \
            org.freedesktop.DBus.Properties.Get string:org.freedesktop.portal.RemoteDesktop string:version \
            >/dev/null 2>&1
    }
    wait_for xdg-desktop-portal "$compositor_pid" "$log" portal_ready
    # Mutter's screen casts need the PipeWire daemon.
    pipewire_ready() { [ -S "$XDG_RUNTIME_DIR/pipewire-0" ]; }
    wait_for pipewire "${helper_pids[0]}" "$workdir/pipewire.log" pipewire_ready
fi

# Sway starts no session bus: the command gets a private one, as in a
# session of its own (not the caller's, nor one started for the display).
[ "$compositor" = sway ] && set -- dbus-run-session -- "$@"
"$@"
exit $?
