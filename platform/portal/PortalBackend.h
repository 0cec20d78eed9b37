#pragma once

#include "Backend.h"
#include "PortalCursor.h"
#include "PortalInput.h"
#include "PortalSession.h"
#include "PortalAdapters.h"

#include <memory>

// Another backend's services, with pointer and keyboard input through the
// desktop's remote-desktop portal instead: on a Wayland desktop that input
// reaches every window, native Wayland ones included. The window manager and
// the stop signal of the other backend are adapted to it.
class PortalBackend final : public Backend {
public:
    explicit PortalBackend(std::unique_ptr<Backend> base);

    Platform platform() override;

private:
    std::unique_ptr<Backend> m_base;
    PortalSession m_session;
    PortalInput m_input;
    PortalCursor m_cursor;
    PortalWindows m_windows;
    PortalClipboard m_clipboard;
    PortalStopSignal m_stop;
};
