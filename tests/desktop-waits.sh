# Waits shared by the private desktops (with-desktop.sh, with-wayland.sh);
# sourced, not run.

# wait_for NAME PID LOG CHECK...: polls CHECK for twenty seconds while the
# process PID lives; fails the script, showing LOG, when it never holds.
wait_for() {
    local name=$1 pid=$2 log=$3
    shift 3
    for _ in $(seq 400); do
        "$@" && return 0
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.05
    done
    echo "$0: $name did not start" >&2
    cat "$log" >&2
    exit 2
}

# A window manager is ready once it announces itself on the root window.
wm_announced() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
