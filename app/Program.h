#pragma once

#include "Backend.h"

#include <optional>

// What the program tells the desktop and the command line about itself.

// Names the program (application, organisation, desktop entry) and handles
// the command line, all before the toolkit opens the display. Returns the
// exit code when the command line asks for no window: --help, --version or
// an option that does not exist. input holds the way input takes on a Wayland
// desktop when --input names one.
std::optional<int> PrepareProgram(int argc, char** argv, std::optional<InputPath>& input);

// The window icon, once the toolkit runs.
void SetProgramIcon();
