#pragma once

#include <QString>
#include <QtGlobal>
#include <qwindowdefs.h>
#include <cstdint>
#include <memory>

// The operating-system services the program needs, one small interface per
// concept. A backend (x11/, later win/ or wayland/) implements them; fake/
// records every call for tests. Coordinates are device pixels of the whole
// virtual screen, whatever scale factor the toolkit applies.

struct Point {
    int x = 0;
    int y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

class ICursor {
public:
    virtual ~ICursor() = default;
    virtual Point GetCursorPos() = 0;
    virtual void SetCursorPos(int x, int y) = 0;
    // Blocks until the pointer has moved since the previous call, or for
    // maxMs at the most; nothing is dispatched meanwhile.
    virtual void WaitForMove(std::uint32_t maxMs) = 0;
    // Whether GetCursorPos sees the pointer over every window. Where it does
    // not (a Wayland desktop), a recording takes the position from a window
    // of our own laid over the screens, and a click cannot put the pointer
    // back.
    virtual bool PositionReadable() { return true; }
};

enum class Key { Control, V };

struct KeyEvent {
    Key key;
    bool up;
};

class IInput {
public:
    virtual ~IInput() = default;
    // One left click at the screen position, delivered to the window under
    // it; the cursor stands where it stood before afterwards where that place
    // can be read (ICursor::PositionReadable), else where it clicked. A
    // position off the screen clicks at the nearest point of its edge.
    virtual void Click(int x, int y) = 0;
    // Inserts the events in order as one batch for the window with the
    // keyboard focus. Returns how many were inserted; 0 means failure and
    // LastError() tells why.
    virtual unsigned SendKeys(const KeyEvent* events, unsigned count) = 0;
    virtual int LastError() = 0;
    virtual QString ErrorText(int code) = 0;
};

class IClipboard {
public:
    virtual ~IClipboard() = default;
    // Replaces the whole clipboard content with the text; another application
    // can read it at once. Waits first until a paste announced by ExpectPaste
    // has finished reading the previous text. Throws EClipboardError when it
    // cannot.
    virtual void SetText(const QString& text) = 0;
    virtual QString Text() = 0;
    // Announces the keystroke that pastes the current text, just before it
    // goes out: what other applications read from then on is that paste.
    virtual void ExpectPaste() = 0;
    // Blocks until that paste has finished reading, or surely will not
    // begin; nothing is dispatched meanwhile.
    virtual void WaitForPaste() = 0;
    // Whether an application has fetched the text since ExpectPaste; our own
    // reads and clipboard managers' do not count.
    virtual bool PasteFetched() = 0;
    // Blocks until an application has fetched the current text before its
    // keystroke, as a clipboard manager does with every new text, or for
    // maxMs at the most; returns whether one has. Nothing is dispatched
    // meanwhile.
    virtual bool WaitForEarlyFetch(std::uint32_t maxMs) = 0;
};

class IKeyState {
public:
    virtual ~IKeyState() = default;
    virtual bool RightControlDown() = 0;
};

// Counts the window manager's answers to one window's requests for a new
// size or place, from the moment it is made.
class IAnswerCount {
public:
    virtual ~IAnswerCount() = default;
    virtual unsigned Answers() const = 0;
    // False where the window manager lets a mere move pass in silence:
    // waiting for its answer would only stall.
    virtual bool AnswersMoves() const = 0;
};

class IWindowSystem {
public:
    virtual ~IWindowSystem() = default;
    // Null where no answers come to wait for.
    virtual std::unique_ptr<IAnswerCount> WatchAnswers(WId window) = 0;
    // The font family our windows draw their text in.
    virtual QString FontFamily() = 0;
    // Asks the window manager to make the window the active, front one.
    virtual void SetForegroundWindow(WId window) = 0;
    // The application window under the screen point, for a window manager
    // that activates windows on request; 0 where there is none (the desktop,
    // a window of another display server, no such window manager).
    virtual WId WindowAt(Point at) = 0;
    // Whether the window manager reports the window as the active one.
    virtual bool IsActiveWindow(WId window) = 0;
    // Keeps the window above ordinary windows, or gives that up, without
    // unmapping or moving it.
    virtual void SetStayOnTop(WId window, bool above) = 0;
    // The top-left corner of the primary monitor in screen coordinates; with
    // no monitor marked primary the first one's, with none known 0,0.
    virtual Point PrimaryMonitorCorner() = 0;
};

class IClock {
public:
    virtual ~IClock() = default;
    // Milliseconds since an arbitrary start, wrapping after 2^32.
    virtual std::uint32_t TickCount() = 0;
    // Blocks the calling thread; nothing is dispatched meanwhile.
    virtual void Sleep(std::uint32_t ms) = 0;
    // Waits on the user-interface thread's event loop until a message comes
    // or ms have passed, whichever is first, and handles what came. A quit
    // request is only noted. A stop (IStopSignal) counts as a message.
    virtual void WaitForMessages(std::uint32_t ms) = 0;
};

// The user's way out of a run: from Arm to Disarm the stop keys (Escape and
// Pause) are taken from every application; with the fail-safe, any move or
// key of the user's own mouse or keyboard stops too, while the input we
// synthesise never does.
class IStopSignal {
public:
    virtual ~IStopSignal() = default;
    // Forgets an earlier stop.
    virtual void Arm(bool failSafe) = 0;
    virtual void Disarm() = 0;
    // Whether a stop came since Arm.
    virtual bool Stopped() = 0;
};

class IFolders {
public:
    virtual ~IFolders() = default;
    // The folder shared application data lives in, without a trailing separator.
    virtual QString CommonAppData() = 0;
};

// The backend handed to the application object and the main window.
struct Platform {
    ICursor& cursor;
    IInput& input;
    IClipboard& clipboard;
    IKeyState& keys;
    IWindowSystem& windows;
    IClock& clock;
    IFolders& folders;
    IStopSignal& stop;
};
