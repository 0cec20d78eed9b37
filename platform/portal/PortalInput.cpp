/*
 * Turns clicks and key events into portal session calls, with each key sent as an X keysym.
 */
#include "PortalInput.h"

namespace {
int Keysym(Key key)
{
    switch (key) {
    case Key::Control:
        return 0xffe3; // Control_L
    case Key::V:
        return 0x76; // v
    }
    return 0;
}
}

void PortalInput::Click(int x, int y)
{
    m_session.MovePointer({x, y});
    m_session.LeftButton(true);
    m_session.LeftButton(false);
}

unsigned PortalInput::SendKeys(const KeyEvent* events, unsigned count)
{
    for (unsigned i = 0; i < count; ++i)
        m_session.Key(Keysym(events[i].key), !events[i].up);
    // The whole count is reported, because a failed event throws from the session rather than
    // being skipped.
    return count;
}
