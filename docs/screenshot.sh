#!/bin/bash
# Makes docs/main-window.png from the real program on a private desktop: the
# window at its default place and size, three recorded rows with messages, a
# profile and the log of one run. Usage: docs/screenshot.sh [path/to/orvanta]
set -euo pipefail
cd "$(dirname "$0")/.."
binary=$(realpath "${1:-build/app/orvanta}")

if [ "${ORVANTA_SCREENSHOT_INSIDE:-}" != 1 ]; then
    # Wide enough for the default place (left 350) plus the 1002 pixel wide window.
    ORVANTA_SCREENSHOT_INSIDE=1 ORVANTA_DESKTOP_SIZE=1600x1000 exec tests/with-desktop.sh "$0" "$binary"
fi

export XDG_CONFIG_HOME
XDG_CONFIG_HOME=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null; rm -rf "$XDG_CONFIG_HOME"' EXIT

# Another application to record positions in: clicking into it ends a recording.
xmessage -geometry 420x160+1150+760 "Zielanwendung" &
sleep 1
"$binary" &
window=$(xdotool search --sync --onlyvisible --pid $! | tail -n 1)
sleep 1

info=$(xwininfo -id "$window")
value() { echo "$info" | sed -n "s/^ *$1: *//p"; }
left=$(value 'Absolute upper-left X')
top=$(value 'Absolute upper-left Y')
width=$(value 'Width')
height=$(value 'Height')
# Controls anchored to the bottom or the right follow those edges of the
# 1002 x 474 design.
dx=$((width - 1002))
dy=$((height - 474))

click() { # x y inside the client area
    xdotool mousemove $((left + $1)) $((top + $2)) click 1
    sleep 0.3
}
type_text() {
    xdotool type --delay 20 "$1"
}
record_at() { # screen x y
    xdotool mousemove "$1" "$2"
    sleep 0.3
    xdotool click 1
    sleep 1
}
# Rows are focused through their "Click 3" cell, which opens no editor.
row_y() { echo $((38 + 14 * $1)); }

neu=(952 $((410 + dy)))
aufnehmen=(952 $((458 + dy)))
for row in 0 1 2; do
    click "${neu[@]}"
    record_at $((1200 + 60 * row)) 800
    # "Click 2" of the same row.
    click 250 "$(row_y $row)"
    click "${aufnehmen[@]}"
    record_at $((1250 + 60 * row)) 850
done

messages=("Guten Tag, heute für %P Euro." "Angebot: %P" "Bis morgen!")
for row in 0 1 2; do
    click 350 "$(row_y $row)"
    click 280 $((390 + dy))
    xdotool key ctrl+a Delete
    type_text "${messages[$row]}"
    click 635 $((428 + dy))
done
# The third row sits this run out.
click 780 "$(row_y 2)"
xdotool key space

click 500 $((459 + dy))
type_text "Abend"
click 556 $((458 + dy))

click 280 $((390 + dy))
xdotool key ctrl+a Delete
click 68 $((393 + dy))
sleep 3
xdotool windowactivate --sync "$window"
click 280 $((390 + dy))
xdotool mousemove 10 990
sleep 0.5

# The window with the frame the window manager draws around it.
IFS=', ' read -r fl fr ft fb <<<"$(xprop -id "$window" _NET_FRAME_EXTENTS | sed 's/.*= //')"
import -window root -crop "$((width + fl + fr))x$((height + ft + fb))+$((left - fl))+$((top - ft))" \
    +repage docs/main-window.png
echo "docs/main-window.png written"
