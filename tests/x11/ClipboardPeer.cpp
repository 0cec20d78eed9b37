/*
 * Acts as a separate X client on its own connection and a 1x1 unmapped window, asking the
 * CLIPBOARD owner for conversions into the window's PEER_CLIPBOARD property and reading the
 * answers back. Read sends a request and waits through AwaitRead; SendRead and AwaitRead split
 * these two steps so the request can be sent while the server is grabbed. Every wait goes through
 * NextEvent with a deadline, and events that a call does not take stay queued for later calls.
 * ServerTime gets a server timestamp from a property change. BecomeClipboardManager and
 * KeepTextOfExitingOwner answer an exiting owner's SAVE_TARGETS request.
 */
#include "ClipboardPeer.h"

#include <QByteArrayList>

#include <poll.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace desktop {

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// How long Read, ServerTime and AbandonIncrementalRead wait for the other client or the server to
// answer.
constexpr auto kAnswerPatience = 5s;

// Takes the first event of `type` for `window` from the queue, waiting for
// the server until the deadline.
bool NextEvent(Display* display, Window window, int type, XEvent& event, Clock::time_point deadline)
{
    // The queue is checked before polling, because events Xlib has already read from the socket
    // would never make it readable again.
    for (;;) {
        if (XCheckTypedWindowEvent(display, window, type, &event))
            return true;
        // Rounded up, so 0.3 ms left still polls for 1 ms; only a deadline already reached ends
        // the wait.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0)
            return false;
        pollfd source{ConnectionNumber(display), POLLIN, 0};
        poll(&source, 1, static_cast<int>(left.count()));
        // Moves whatever arrived on the socket into Xlib's queue for the next check, which also
        // covers a poll that timed out.
        XEventsQueued(display, QueuedAfterReading);
    }
}

} // namespace

ClipboardPeer::ClipboardPeer() : m_display(XOpenDisplay(nullptr))
{
    m_window = XCreateSimpleWindow(m_display, DefaultRootWindow(m_display), 0, 0, 1, 1, 0, 0, 0);
    // PropertyChangeMask is what lets ServerTime receive PropertyNotify; SelectionNotify is sent
    // to the window whatever its mask.
    XSelectInput(m_display, m_window, PropertyChangeMask);
    XSync(m_display, False);
}

ClipboardPeer::~ClipboardPeer()
{
    XDestroyWindow(m_display, m_window);
    XCloseDisplay(m_display);
}

unsigned long ClipboardPeer::Intern(const char* name)
{
    return XInternAtom(m_display, name, False);
}

QByteArray ClipboardPeer::Read(const char* target, unsigned long time)
{
    // Clears anything an earlier answer left, so the property this read sees holds only the new
    // answer.
    XDeleteProperty(m_display, m_window, Intern("PEER_CLIPBOARD"));
    // A `time` of 0 is CurrentTime.
    XConvertSelection(m_display, Intern("CLIPBOARD"), Intern(target), Intern("PEER_CLIPBOARD"), m_window, time);
    XFlush(m_display);
    return AwaitRead(kAnswerPatience);
}

void ClipboardPeer::SendRead(const char* target)
{
    XConvertSelection(m_display, Intern("CLIPBOARD"), Intern(target), Intern("PEER_CLIPBOARD"), m_window, CurrentTime);
    XFlush(m_display);
}

QByteArray ClipboardPeer::AwaitRead(std::chrono::milliseconds patience)
{
    XEvent event;
    if (!NextEvent(m_display, m_window, SelectionNotify, event, Clock::now() + patience))
        return "(no answer)";
    if (event.xselection.property == None)
        return "(refused)";
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    // The length is counted in 32-bit units, so up to 64 MiB are read. Passing True deletes the
    // property as it is read.
    XGetWindowProperty(m_display, m_window, event.xselection.property, 0, 1 << 24, True, AnyPropertyType, &type,
                       &format, &count, &after, &data);
    QByteArray result;
    // Atom lists such as the TARGETS answer come back as an array of Atom. Their names are joined
    // one per line, for example "TARGETS\nUTF8_STRING".
    if (type == XA_ATOM) {
        QByteArrayList names;
        for (unsigned long i = 0; i < count; ++i) {
            char* name = XGetAtomName(m_display, reinterpret_cast<const Atom*>(data)[i]);
            names.append(name);
            XFree(name);
        }
        result = names.join('\n');
    } else if (data) {
        // `count` counts items; for 8-bit text it equals the byte count.
        result = QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(count));
    }
    XFree(data);
    return result;
}

unsigned long ClipboardPeer::ServerTime()
{
    // Appending zero bytes changes nothing, but the server still sends a PropertyNotify that
    // carries its current time.
    XChangeProperty(m_display, m_window, Intern("PEER_TIME"), XA_STRING, 8, PropModeAppend, nullptr, 0);
    XFlush(m_display);
    XEvent event;
    for (;;) {
        if (!NextEvent(m_display, m_window, PropertyNotify, event, Clock::now() + kAnswerPatience))
            return CurrentTime;
        // Skips other property events, such as the deletions made by AwaitRead. Returns
        // CurrentTime (0) when none arrives in time.
        if (event.xproperty.atom == Intern("PEER_TIME"))
            return event.xproperty.time;
    }
}

bool ClipboardPeer::AbandonIncrementalRead()
{
    SendRead("UTF8_STRING");
    XEvent event;
    if (!NextEvent(m_display, m_window, SelectionNotify, event, Clock::now() + kAnswerPatience)
        || event.xselection.property == None)
        return false;
    // Only looks at the type: deleting the property would ask for the first
    // chunk.
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    // A length of 0 returns the type without reading or deleting any data.
    XGetWindowProperty(m_display, m_window, event.xselection.property, 0, 0, False, AnyPropertyType, &type, &format,
                       &count, &after, &data);
    XFree(data);
    return type == Intern("INCR");
}

void ClipboardPeer::GrabServer()
{
    XGrabServer(m_display);
    // The sync ensures the grab or release has taken effect on the server before the caller goes
    // on.
    XSync(m_display, False);
}

void ClipboardPeer::UngrabServer()
{
    XUngrabServer(m_display);
    XSync(m_display, False);
}

void ClipboardPeer::BecomeClipboardManager()
{
    XSetSelectionOwner(m_display, Intern("CLIPBOARD_MANAGER"), m_window, CurrentTime);
    XSync(m_display, False);
}

QByteArray ClipboardPeer::KeepTextOfExitingOwner(bool confirm, std::chrono::milliseconds patience)
{
    const auto deadline = Clock::now() + patience;
    XEvent event;
    do {
        // Requests for other targets are taken off the queue and dropped unanswered.
        if (!NextEvent(m_display, m_window, SelectionRequest, event, deadline))
            return {};
    } while (event.xselectionrequest.target != Intern("SAVE_TARGETS"));
    const XSelectionRequestEvent request = event.xselectionrequest;
    // The exiting owner is still serving CLIPBOARD, so the text is fetched before the request is
    // confirmed.
    const QByteArray text = Read("UTF8_STRING");
    if (confirm) {
        XEvent reply{};
        reply.xselection.type = SelectionNotify;
        reply.xselection.requestor = request.requestor;
        reply.xselection.selection = request.selection;
        reply.xselection.target = request.target;
        reply.xselection.property = request.property;
        reply.xselection.time = request.time;
        // The reply repeats the request's property, which reports success. With an empty event
        // mask it goes to the client that created the requestor window.
        XSendEvent(m_display, request.requestor, False, NoEventMask, &reply);
        XSync(m_display, False);
    }
    return text;
}

} // namespace desktop
