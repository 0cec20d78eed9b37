#pragma once

#include "PortalSession.h"
#include "Services.h"

// Clicks and key strokes through the portal session. A session the desktop
// refuses throws EPortalError, which ends the run with its message.
class PortalInput final : public IInput {
public:
    explicit PortalInput(PortalSession& session) : m_session(session) {}

    // Moves, presses and releases; the pointer stays where it clicked, as
    // its former place cannot be read over Wayland windows.
    void Click(int x, int y) override;
    unsigned SendKeys(const KeyEvent* events, unsigned count) override;
    // Failures are thrown, never counted.
    int LastError() override { return 0; }
    QString ErrorText(int) override { return {}; }

private:
    PortalSession& m_session;
};
