#pragma once

// A pointer move that stands for the user's own hand: it goes through a
// pointer device of the X server that is not one of the XTEST devices that
// synthetic input (ours, xdotool's) comes from. Xvfb has one, "Xvfb mouse";
// the move is asked for with XTEST's request for extension devices, which
// feeds that very device.

#include <QString>

namespace userpointer {

// The name of such a device on $DISPLAY, empty when there is none.
QString DeviceName();
// Moves the pointer by dx, dy through that device; false when there is none.
bool Move(int dx, int dy);

} // namespace userpointer
