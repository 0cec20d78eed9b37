#pragma once

// Xlib plumbing shared by the X11 services. Include after any Qt header:
// Xlib defines macros (None, Bool, Status, ...) that clash with Qt names.

#include <QByteArray>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

#include <X11/Xlib.h>

namespace x11 {

void CloseDisplay(Display* display);
struct DisplayCloser {
    void operator()(Display* display) const { CloseDisplay(display); }
};
using DisplayPtr = std::unique_ptr<Display, DisplayCloser>;

// Opens a connection (an empty name means $DISPLAY). Installs our error
// handler first: Xlib's default one would end the whole process on an error
// that a single failed request should only report. Null when it fails.
//
// The handler is process-wide, and a toolkit that starts later (Qt's xcb
// platform) installs its own over it. Ours is put back once the toolkit has
// started and whenever an ErrorTrap is set; errors of connections that are
// not ours go on to the handler it replaced.
DisplayPtr OpenDisplay(const QByteArray& name);

// Collects the X errors that this thread's requests on `display` cause while
// the trap lives. Errors on our connections that nobody traps are logged and
// otherwise ignored.
class ErrorTrap {
public:
    explicit ErrorTrap(Display* display);
    ~ErrorTrap();
    ErrorTrap(const ErrorTrap&) = delete;
    ErrorTrap& operator=(const ErrorTrap&) = delete;

    // Waits until the server has handled every request sent so far; the code
    // of the first error seen since the trap was set, or Success.
    int Sync();

private:
    friend int HandleError(Display*, XErrorEvent*);
    Display* m_display;
    int m_error = Success;
    ErrorTrap* m_outer;
};

QString ErrorText(Display* display, int code);

// An unmapped 1x1 window of our own: selection owner, selection requestor,
// and the place to obtain server timestamps from.
class HelperWindow {
public:
    explicit HelperWindow(Display* display);
    ~HelperWindow();
    HelperWindow(const HelperWindow&) = delete;
    HelperWindow& operator=(const HelperWindow&) = delete;

    Window id() const { return m_window; }
    // The server's current time, read from the PropertyNotify that a
    // zero-length append to one of our properties causes. ICCCM wants real
    // timestamps for selection and activation requests, not CurrentTime.
    Time ServerTime();

private:
    Display* m_display;
    Window m_window;
    Atom m_timestampProperty;
};

struct FreeDeleter {
    void operator()(unsigned char* data) const { XFree(data); }
};

// One window property as XGetWindowProperty returns it.
struct Property {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    std::unique_ptr<unsigned char, FreeDeleter> data;

    bool exists() const { return type != 0; }
    QByteArray bytes() const;
    // The items of a format-32 property (atoms, windows, cardinals).
    std::vector<unsigned long> longs() const;
};

// Reads the whole property; with `remove` the server deletes it after the
// read (the acknowledgement step of INCR transfers).
Property ReadProperty(Display* display, Window window, Atom property, bool remove = false);

Atom InternAtom(Display* display, const char* name);

using EventMatch = std::function<bool(const XEvent&)>;

// Takes the first event that matches from the queue, waiting for the server
// up to the deadline; other events stay queued. False on timeout.
bool WaitForEvent(Display* display, const EventMatch& match, XEvent& event,
                  std::chrono::steady_clock::time_point deadline);

} // namespace x11
