#pragma once

#include "Services.h"

#include <QString>
#include <QStringList>
#include <memory>

// The services of the display system the program was built for. Which one
// that is, CMake decides; nothing above this header knows it.
class Backend {
public:
    virtual ~Backend() = default;
    // Valid as long as the backend lives.
    virtual Platform platform() = 0;
};

struct OpenedPlatform {
    std::unique_ptr<Backend> backend;
    // Why there is no backend.
    QString error;
    // What the user should know about this session, one line each.
    QStringList notes;
};

// Which way clicks and key strokes take on a Wayland desktop.
enum class InputPath {
    // The desktop's remote-desktop portal where it offers one, else Xwayland.
    Automatic,
    Portal,
    Xwayland,
};

// Opens the backend. Called before the toolkit starts, as the backend may
// choose the toolkit's platform plugin.
OpenedPlatform OpenPlatform(InputPath path);
