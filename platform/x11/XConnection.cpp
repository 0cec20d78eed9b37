// Qt first: Xlib's macros break Qt headers included after it.
#include <QCoreApplication>
#include <QDebug>

#include "XConnection.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <vector>

#include <X11/Xatom.h>
#include <poll.h>

namespace x11 {

int HandleError(Display* display, XErrorEvent* event);

namespace {

thread_local ErrorTrap* t_trap = nullptr;
// Set while an error is passed on, in case the handler we pass it to hands
// it back to us.
thread_local bool t_passingOn = false;

// The handler that was in force when ours was put back; never Xlib's
// default one, which ends the process.
std::atomic<XErrorHandler> g_previousHandler{nullptr};

// The connections opened by OpenDisplay.
std::mutex g_displaysMutex;
std::vector<Display*> g_displays;

bool IsOurs(Display* display)
{
    const std::lock_guard lock(g_displaysMutex);
    return std::find(g_displays.begin(), g_displays.end(), display) != g_displays.end();
}

void PutBackErrorHandler()
{
    const XErrorHandler previous = XSetErrorHandler(HandleError);
    if (previous != HandleError)
        g_previousHandler = previous;
}

Bool MatchEvent(Display*, XEvent* event, XPointer match)
{
    return (*reinterpret_cast<const EventMatch*>(match))(*event) ? True : False;
}

XPointer AsPredicateArgument(const EventMatch& match)
{
    return reinterpret_cast<XPointer>(const_cast<EventMatch*>(&match));
}

} // namespace

int HandleError(Display* display, XErrorEvent* event)
{
    for (ErrorTrap* trap = t_trap; trap; trap = trap->m_outer) {
        if (trap->m_display == display) {
            if (trap->m_error == Success)
                trap->m_error = event->error_code;
            return 0;
        }
    }
    const XErrorHandler previous = g_previousHandler;
    if (previous && !t_passingOn && !IsOurs(display)) {
        t_passingOn = true;
        const int result = previous(display, event);
        t_passingOn = false;
        return result;
    }
    qWarning().noquote() << QStringLiteral("X error ignored: %1 (request %2.%3, resource 0x%4)")
                                .arg(ErrorText(display, event->error_code))
                                .arg(event->request_code)
                                .arg(event->minor_code)
                                .arg(event->resourceid, 0, 16);
    return 0;
}

DisplayPtr OpenDisplay(const QByteArray& name)
{
    static std::once_flag once;
    std::call_once(once, [] {
        XInitThreads();
        XSetErrorHandler(HandleError);
        // Runs once the application object, and with it the toolkit's
        // platform, has started (at once if that has happened already).
        qAddPreRoutine(PutBackErrorHandler);
    });
    Display* display = XOpenDisplay(name.isEmpty() ? nullptr : name.constData());
    if (display) {
        const std::lock_guard lock(g_displaysMutex);
        g_displays.push_back(display);
    }
    return DisplayPtr(display);
}

void CloseDisplay(Display* display)
{
    // Errors that the close brings to light still count as ours.
    XCloseDisplay(display);
    const std::lock_guard lock(g_displaysMutex);
    g_displays.erase(std::find(g_displays.begin(), g_displays.end(), display));
}

ErrorTrap::ErrorTrap(Display* display) : m_display(display), m_outer(t_trap)
{
    PutBackErrorHandler();
    // Errors of requests sent before the trap belong to their own callers.
    XSync(m_display, False);
    t_trap = this;
}

ErrorTrap::~ErrorTrap()
{
    XSync(m_display, False);
    t_trap = m_outer;
}

int ErrorTrap::Sync()
{
    XSync(m_display, False);
    return m_error;
}

QString ErrorText(Display* display, int code)
{
    char text[256] = {};
    XGetErrorText(display, code, text, sizeof text);
    return QString::fromLocal8Bit(text);
}

HelperWindow::HelperWindow(Display* display)
    : m_display(display),
      m_window(XCreateSimpleWindow(display, DefaultRootWindow(display), -10, -10, 1, 1, 0, 0, 0)),
      m_timestampProperty(InternAtom(display, "_ORVANTA_TIMESTAMP"))
{
    XSelectInput(m_display, m_window, PropertyChangeMask);
}

HelperWindow::~HelperWindow()
{
    XDestroyWindow(m_display, m_window);
    XFlush(m_display);
}

Time HelperWindow::ServerTime()
{
    XChangeProperty(m_display, m_window, m_timestampProperty, XA_INTEGER, 8, PropModeAppend, nullptr, 0);
    const EventMatch match = [this](const XEvent& event) {
        return event.type == PropertyNotify && event.xproperty.window == m_window
               && event.xproperty.atom == m_timestampProperty;
    };
    XEvent event;
    XIfEvent(m_display, &event, MatchEvent, AsPredicateArgument(match));
    return event.xproperty.time;
}

QByteArray Property::bytes() const
{
    if (format != 8 || !data)
        return {};
    return QByteArray(reinterpret_cast<const char*>(data.get()), static_cast<qsizetype>(count));
}

std::vector<unsigned long> Property::longs() const
{
    if (format != 32 || !data)
        return {};
    // Xlib hands format-32 items over as C longs, whatever their wire size.
    const auto* items = reinterpret_cast<const unsigned long*>(data.get());
    return std::vector<unsigned long>(items, items + count);
}

Property ReadProperty(Display* display, Window window, Atom property, bool remove)
{
    Property result;
    unsigned long bytesAfter = 0;
    unsigned char* data = nullptr;
    const int status = XGetWindowProperty(display, window, property, 0, 0x1FFFFFFF, remove ? True : False,
                                          AnyPropertyType, &result.type, &result.format, &result.count,
                                          &bytesAfter, &data);
    result.data.reset(data);
    if (status != Success)
        return {};
    return result;
}

Atom InternAtom(Display* display, const char* name)
{
    return XInternAtom(display, name, False);
}

bool WaitForEvent(Display* display, const EventMatch& match, XEvent& event,
                  std::chrono::steady_clock::time_point deadline)
{
    using namespace std::chrono;
    for (;;) {
        if (XCheckIfEvent(display, &event, MatchEvent, AsPredicateArgument(match)))
            return true;
        const auto left = duration_cast<milliseconds>(deadline - steady_clock::now()).count();
        if (left <= 0)
            return false;
        pollfd connection{ConnectionNumber(display), POLLIN, 0};
        poll(&connection, 1, static_cast<int>(left) + 1);
    }
}

} // namespace x11
