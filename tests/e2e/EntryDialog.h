#pragma once

// A zenity entry dialog placed at a known spot of the screen: a real
// application's text field to paste into, which says what it got once its
// dialog has been confirmed.

#include "AppWindow.h"
#include "OrvantaProcess.h"

#include <QString>

namespace e2e {

QString PositionText(int x, int y);

class EntryDialog : public AppWindow {
public:
    EntryDialog(const QString& title, int left, int top);

    // Mapped and at its place: the places of its field and button hold.
    bool Shown() const { return m_placed; }
    // The text field, below the prompt; OK, the right one of the two buttons
    // at the bottom.
    QString Entry() const { return PositionText(m_client.x + m_client.width / 2, m_client.y + 53); }
    QString Ok() const { return PositionText(m_client.x + m_client.width - 50, m_client.y + m_client.height - 25); }
    const Geometry& Client() const { return m_client; }

    // What zenity printed once its dialog has been confirmed.
    QString Result(int timeoutMs = 10000);

private:
    Geometry m_client;
    bool m_placed = false;
};

} // namespace e2e
