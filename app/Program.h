#pragma once

#include "Backend.h"

#include <QString>

#include <optional>

// What the program tells the desktop and the command line about itself.

// Names the program (application, organisation, desktop entry) and handles
// the command line, all before the toolkit opens the display. Returns the
// exit code when the command line asks for no window: --help, --version or
// an option that does not exist.
struct ProgramOptions {
    // The way input takes on a Wayland desktop, when --input names one.
    std::optional<InputPath> input;
    // The folder --settings-folder names, absolute and ending in "/"; empty
    // without it.
    QString settingsFolder;
};
std::optional<int> PrepareProgram(int argc, char** argv, ProgramOptions& options);

// The window icon, once the toolkit runs.
void SetProgramIcon();
