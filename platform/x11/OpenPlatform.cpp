#include "Backend.h"
#include "X11Backend.h"

OpenedPlatform OpenPlatform()
{
    const bool wayland = IsWaylandSession();
    // Synthetic input and the global cursor exist only through Xwayland.
    if (wayland)
        qputenv("QT_QPA_PLATFORM", "xcb");
    X11Backend::Opened opened = X11Backend::Open();
    if (!opened.backend)
        return {nullptr, opened.error, {}};
    QStringList notes;
    if (wayland)
        notes.append(QStringLiteral("Wayland session: running through Xwayland; clicks, key strokes and the cursor "
                                    "position reach only X11 (Xwayland) windows, not Wayland windows."));
    return {std::move(opened.backend), {}, notes};
}
