#pragma once

// The physical user's pointer as the compositor sees it: the compositor's own
// input, not X11's XTEST, so that a click moves the compositor's keyboard
// focus as a real one does.

#include <QString>
#include <memory>

class UserInput {
public:
    virtual ~UserInput() = default;
    // The input of the session the test runs in: mutter's remote-desktop
    // interface on GNOME, else a pointer device of its own. Null, with the
    // reason in error, when neither can be had.
    static std::unique_ptr<UserInput> ForSession(QString& error);

    // In screen pixels.
    virtual void MoveTo(int x, int y) = 0;
    virtual void LeftButton(bool down) = 0;
    void Click(int times = 1);

protected:
    static constexpr int kButtonLeft = 0x110; // BTN_LEFT of the Linux input codes
};
