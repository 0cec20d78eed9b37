#include "X11Windows.h"

#include "X11AnswerWatch.h"
#include "posix/WindowFont.h"

#include <algorithm>
#include <memory>
#include <vector>

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xrandr.h>

namespace {

// _NET_WM_STATE actions and the source indication "pager": window managers
// honour requests from pagers (the user's direct wish) without the
// focus-stealing checks they apply to applications.
constexpr long kStateRemove = 0;
constexpr long kStateAdd = 1;
constexpr long kSourcePager = 2;

} // namespace

X11Windows::X11Windows(Display* display)
    : m_display(display),
      m_helper(display),
      m_activeWindow(x11::InternAtom(display, "_NET_ACTIVE_WINDOW")),
      m_supported(x11::InternAtom(display, "_NET_SUPPORTED")),
      m_wmState(x11::InternAtom(display, "WM_STATE")),
      m_netWmState(x11::InternAtom(display, "_NET_WM_STATE")),
      m_above(x11::InternAtom(display, "_NET_WM_STATE_ABOVE"))
{
}

std::unique_ptr<IAnswerCount> X11Windows::WatchAnswers(WId window)
{
    return X11AnswerWatch::Watch(window);
}

QString X11Windows::FontFamily()
{
    return TahomaFamily();
}

void X11Windows::SetForegroundWindow(WId window)
{
    const auto target = static_cast<Window>(window);
    SendToWindowManager(target, m_activeWindow, kSourcePager, static_cast<long>(m_helper.ServerTime()), 0, 0);
    XRaiseWindow(m_display, target);
    XSync(m_display, False);
}

WId X11Windows::WindowAt(Point at)
{
    if (!ActivationSupported())
        return 0;
    // Down the window tree along the point to the window the window manager
    // manages: below its frame, if it draws one, above the application's
    // own subwindows.
    x11::ErrorTrap trap(m_display);
    const Window root = DefaultRootWindow(m_display);
    Window window = root;
    for (;;) {
        Window child = 0;
        int x = 0;
        int y = 0;
        if (!XTranslateCoordinates(m_display, root, window, at.x, at.y, &x, &y, &child) || child == 0)
            return 0;
        if (x11::ReadProperty(m_display, child, m_wmState).exists())
            return trap.Sync() == Success ? child : 0;
        window = child;
    }
}

bool X11Windows::IsActiveWindow(WId window)
{
    const std::vector<unsigned long> active =
        x11::ReadProperty(m_display, DefaultRootWindow(m_display), m_activeWindow).longs();
    return !active.empty() && active.front() == window;
}

bool X11Windows::ActivationSupported()
{
    const std::vector<unsigned long> supported =
        x11::ReadProperty(m_display, DefaultRootWindow(m_display), m_supported).longs();
    return std::find(supported.begin(), supported.end(), m_activeWindow) != supported.end();
}

void X11Windows::SetStayOnTop(WId window, bool above)
{
    const auto target = static_cast<Window>(window);
    if (Managed(target)) {
        SendToWindowManager(target, m_netWmState, above ? kStateAdd : kStateRemove, static_cast<long>(m_above), 0,
                            kSourcePager);
    } else {
        // A withdrawn window's state is a plain property that the window
        // manager reads when the window gets mapped.
        std::vector<unsigned long> states = x11::ReadProperty(m_display, target, m_netWmState).longs();
        std::erase(states, m_above);
        if (above)
            states.push_back(m_above);
        XChangeProperty(m_display, target, m_netWmState, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(states.data()), static_cast<int>(states.size()));
    }
    XSync(m_display, False);
}

Point X11Windows::PrimaryMonitorCorner()
{
    int eventBase = 0;
    int errorBase = 0;
    if (!XRRQueryExtension(m_display, &eventBase, &errorBase))
        return {};
    int count = 0;
    const std::unique_ptr<XRRMonitorInfo, void (*)(XRRMonitorInfo*)> monitors(
        XRRGetMonitors(m_display, DefaultRootWindow(m_display), True, &count), XRRFreeMonitors);
    if (!monitors || count < 1)
        return {};
    const XRRMonitorInfo* const begin = monitors.get();
    const XRRMonitorInfo* const end = begin + count;
    const XRRMonitorInfo* primary = std::find_if(begin, end, [](const XRRMonitorInfo& m) { return m.primary; });
    if (primary == end)
        primary = begin;
    return {primary->x, primary->y};
}

bool X11Windows::Managed(Window window)
{
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(m_display, window, &attributes))
        return false;
    if (attributes.map_state != IsUnmapped)
        return true;
    const std::vector<unsigned long> state = x11::ReadProperty(m_display, window, m_wmState).longs();
    return !state.empty() && state.front() != WithdrawnState;
}

void X11Windows::SendToWindowManager(Window window, Atom message, long l0, long l1, long l2, long l3)
{
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = message;
    event.xclient.format = 32;
    event.xclient.data.l[0] = l0;
    event.xclient.data.l[1] = l1;
    event.xclient.data.l[2] = l2;
    event.xclient.data.l[3] = l3;
    XSendEvent(m_display, DefaultRootWindow(m_display), False, SubstructureRedirectMask | SubstructureNotifyMask,
               &event);
}
