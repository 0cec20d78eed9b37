#pragma once

#include "PortalSession.h"
#include "Services.h"

// The pointer on a Wayland desktop: placed through the portal session, read
// only through Xwayland, which sees it over X11 windows alone.
class PortalCursor final : public ICursor {
public:
    PortalCursor(PortalSession& session, ICursor& xwayland) : m_session(session), m_xwayland(xwayland) {}

    Point GetCursorPos() override { return m_xwayland.GetCursorPos(); }
    void SetCursorPos(int x, int y) override { m_session.MovePointer({x, y}); }
    void WaitForMove(std::uint32_t maxMs) override { m_xwayland.WaitForMove(maxMs); }
    bool PositionReadable() override { return false; }

private:
    PortalSession& m_session;
    ICursor& m_xwayland;
};
