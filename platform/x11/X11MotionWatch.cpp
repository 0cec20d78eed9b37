#include "X11MotionWatch.h"

#include <X11/extensions/XInput2.h>

#include <cerrno>
#include <chrono>
#include <poll.h>
#include <unistd.h>

X11MotionWatch::X11MotionWatch(x11::DisplayPtr display) : m_display(std::move(display))
{
    int event = 0;
    int error = 0;
    int major = 2;
    int minor = 0;
    if (!m_display || !XQueryExtension(m_display.get(), "XInputExtension", &m_opcode, &event, &error) ||
        XIQueryVersion(m_display.get(), &major, &minor) != Success || pipe(m_wake) != 0) {
        m_display.reset();
        return;
    }
    unsigned char bits[XIMaskLen(XI_RawMotion)] = {};
    XISetMask(bits, XI_RawMotion);
    XIEventMask mask{XIAllMasterDevices, sizeof(bits), bits};
    XISelectEvents(m_display.get(), DefaultRootWindow(m_display.get()), &mask, 1);
    XFlush(m_display.get());
    m_thread = std::thread(&X11MotionWatch::run, this);
}

X11MotionWatch::~X11MotionWatch()
{
    if (m_thread.joinable()) {
        const char stop = 0;
        (void)!write(m_wake[1], &stop, 1);
        m_thread.join();
    }
    for (int fd : m_wake)
        if (fd >= 0)
            close(fd);
}

void X11MotionWatch::run()
{
    Display* display = m_display.get();
    pollfd fds[2] = {{ConnectionNumber(display), POLLIN, 0}, {m_wake[0], POLLIN, 0}};
    for (;;) {
        bool moved = false;
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            moved |= event.xcookie.type == GenericEvent && event.xcookie.extension == m_opcode &&
                     event.xcookie.evtype == XI_RawMotion;
        }
        if (moved) {
            const std::lock_guard lock(m_mutex);
            ++m_moves;
            m_moved.notify_all();
        }
        if (poll(fds, 2, -1) < 0 && errno != EINTR)
            return;
        if (fds[1].revents)
            return;
    }
}

void X11MotionWatch::WaitForMove(std::uint32_t maxMs)
{
    std::unique_lock lock(m_mutex);
    m_moved.wait_for(lock, std::chrono::milliseconds(maxMs), [this] { return m_moves != m_seen; });
    m_seen = m_moves;
}
