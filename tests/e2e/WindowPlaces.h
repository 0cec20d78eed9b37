#pragma once

// Places in the program's full view, on the screen, for a user's clicks.

#include "OrvantaProcess.h"

#include <QPoint>

namespace e2e {

// The middle of a row's "Click 1" cell. The table lies at 16, 16 with a
// one-pixel border, its header and each row are 15 pixels high, and
// "Click 1" follows "Nummer", each as wide as the settings say.
QPoint Click1Cell(const OrvantaProcess& orvanta, int row);
// The middle of "Start", 105 x 88 at 16, 349 of the full view designed
// 1002 x 474, which keeps its distance to the bottom edge.
QPoint StartButton(const OrvantaProcess& orvanta);

} // namespace e2e
