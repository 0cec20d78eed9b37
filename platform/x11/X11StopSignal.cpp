// Qt first: Xlib's macros break Qt headers included after it.
#include "Errors.h"

#include <QCoreApplication>

#include "X11StopSignal.h"

#include <X11/extensions/XInput2.h>
#include <X11/keysym.h>

#include <cerrno>
#include <poll.h>
#include <unistd.h>

namespace {

constexpr char kQuit = 'q';
constexpr char kLook = 'l';
constexpr KeySym kStopKeys[] = {XK_Escape, XK_Pause};

// The modifier NumLock sets, 0 when no key is NumLock.
unsigned NumLockMask(Display* display)
{
    const KeyCode numLock = XKeysymToKeycode(display, XK_Num_Lock);
    XModifierKeymap* map = XGetModifierMapping(display);
    unsigned mask = 0;
    for (int modifier = 0; modifier < 8 && numLock != 0; ++modifier)
        for (int k = 0; k < map->max_keypermod; ++k)
            if (map->modifiermap[modifier * map->max_keypermod + k] == numLock)
                mask = 1u << modifier;
    XFreeModifiermap(map);
    return mask;
}

} // namespace

X11StopSignal::X11StopSignal(x11::DisplayPtr display) : m_display(std::move(display))
{
    if (pipe(m_wake) != 0)
        throw Exception(QStringLiteral("cannot create a pipe for the stop keys' thread"));
    int event = 0;
    int error = 0;
    // 2.2: raw events come also while another client grabs the device, as
    // the window manager does for a click into an inactive window.
    int major = 2;
    int minor = 2;
    if (XQueryExtension(m_display.get(), "XInputExtension", &m_xiOpcode, &event, &error) &&
        XIQueryVersion(m_display.get(), &major, &minor) == Success)
        m_xtestDevice = x11::InternAtom(m_display.get(), "XTEST Device");
    else
        m_xiOpcode = -1;
    m_thread = std::thread(&X11StopSignal::run, this);
}

X11StopSignal::~X11StopSignal()
{
    if (m_thread.joinable()) {
        (void)!write(m_wake[1], &kQuit, 1);
        m_thread.join();
    }
    for (int fd : m_wake)
        if (fd >= 0)
            close(fd);
}

void X11StopSignal::Arm(bool failSafe)
{
    m_stopped = false;
    m_failSafe = failSafe && m_xiOpcode >= 0;
    m_devicesChanged = true;
    m_armed = true;
    grabKeys(true);
    if (m_failSafe)
        selectRawEvents(true);
    XSync(m_display.get(), False);
    // Events that the sync read into the queue are the thread's to handle.
    wakeThread();
}

void X11StopSignal::Disarm()
{
    m_armed = false;
    grabKeys(false);
    if (m_failSafe)
        selectRawEvents(false);
    XSync(m_display.get(), False);
    wakeThread();
}

bool X11StopSignal::Stopped()
{
    return m_stopped;
}

void X11StopSignal::grabKeys(bool grab)
{
    Display* display = m_display.get();
    const Window root = DefaultRootWindow(display);
    const unsigned numLock = NumLockMask(display);
    // A grab matches the modifiers exactly: each lock that may be on needs a
    // grab of its own.
    for (const KeySym keysym : kStopKeys) {
        const KeyCode code = XKeysymToKeycode(display, keysym);
        if (code == 0)
            continue;
        for (const unsigned locks : {0u, unsigned{LockMask}, numLock, LockMask | numLock}) {
            if (grab)
                XGrabKey(display, code, locks, root, False, GrabModeAsync, GrabModeAsync);
            else
                XUngrabKey(display, code, locks, root);
        }
    }
}

void X11StopSignal::selectRawEvents(bool select)
{
    unsigned char raw[XIMaskLen(XI_LASTEVENT)] = {};
    unsigned char hierarchy[XIMaskLen(XI_LASTEVENT)] = {};
    if (select) {
        XISetMask(raw, XI_RawMotion);
        XISetMask(raw, XI_RawKeyPress);
        XISetMask(raw, XI_RawButtonPress);
        XISetMask(hierarchy, XI_HierarchyChanged);
    }
    XIEventMask masks[] = {{XIAllMasterDevices, sizeof(raw), raw}, {XIAllDevices, sizeof(hierarchy), hierarchy}};
    XISelectEvents(m_display.get(), DefaultRootWindow(m_display.get()), masks, 2);
}

void X11StopSignal::run()
{
    Display* display = m_display.get();
    pollfd fds[2] = {{ConnectionNumber(display), POLLIN, 0}, {m_wake[0], POLLIN, 0}};
    for (;;) {
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if (m_armed && (event.type == KeyPress || (m_failSafe && fromUser(event))))
                stop();
        }
        if (poll(fds, 2, -1) < 0 && errno != EINTR)
            return;
        if (fds[1].revents) {
            char command = 0;
            if (read(m_wake[0], &command, 1) != 1 || command == kQuit)
                return;
        }
    }
}

bool X11StopSignal::fromUser(const XEvent& event)
{
    XGenericEventCookie cookie = event.xcookie;
    if (cookie.type != GenericEvent || cookie.extension != m_xiOpcode || !XGetEventData(m_display.get(), &cookie))
        return false;
    bool user = false;
    if (cookie.evtype == XI_HierarchyChanged) {
        m_devicesChanged = true;
    } else if (cookie.evtype == XI_RawMotion || cookie.evtype == XI_RawKeyPress ||
               cookie.evtype == XI_RawButtonPress) {
        user = !isXTestDevice(static_cast<const XIRawEvent*>(cookie.data)->sourceid);
    }
    XFreeEventData(m_display.get(), &cookie);
    return user;
}

bool X11StopSignal::isXTestDevice(int device)
{
    if (m_devicesChanged.exchange(false))
        m_xtest.clear();
    const auto known = m_xtest.find(device);
    if (known != m_xtest.end())
        return known->second;
    // The server marks the devices it feeds XTEST requests through; a master
    // created later (xinput create-master) gets XTEST devices of its own.
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    bool xtest = false;
    if (XIGetProperty(m_display.get(), device, m_xtestDevice, 0, 1, False, AnyPropertyType, &type, &format, &count,
                      &after, &data) == Success) {
        xtest = type != 0 && count > 0 && data[0] != 0;
        XFree(data);
    }
    m_xtest[device] = xtest;
    return xtest;
}

void X11StopSignal::stop()
{
    if (m_stopped.exchange(true))
        return;
    // Wakes the user-interface thread out of its wait for messages.
    if (QCoreApplication* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, [] {}, Qt::QueuedConnection);
}

void X11StopSignal::wakeThread()
{
    (void)!write(m_wake[1], &kLook, 1);
}
