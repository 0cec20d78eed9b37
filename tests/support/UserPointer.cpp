/*
 * Each call opens its own display connection, looks for the first enabled slave pointer that does
 * not carry the "XTEST Device" property, and Move sends relative motion through XTEST's request
 * for extension devices to that very device, so the server sees it as coming from that device
 * rather than from an XTEST one.
 */
#include "UserPointer.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XInput.h>
#include <X11/extensions/XInput2.h>
#include <X11/extensions/XTest.h>

#include <memory>

namespace userpointer {

namespace {

// The deleter closes the connection on every return path, early returns included.
struct DisplayCloser {
    void operator()(Display* display) const { XCloseDisplay(display); }
};
using DisplayPtr = std::unique_ptr<Display, DisplayCloser>;

bool IsXTestDevice(Display* display, int device)
{
    const Atom property = XInternAtom(display, "XTEST Device", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    // Reads one item of the property; a failed read, or a device without the property (type 0),
    // counts as not XTEST.
    if (XIGetProperty(display, device, property, 0, 1, False, AnyPropertyType, &type, &format, &count, &after,
                      &data) != Success)
        return false;
    const bool xtest = type != 0 && count > 0 && data[0] != 0;
    XFree(data);
    return xtest;
}

// The first slave pointer that is no XTEST device, -1 if none.
int FindDevice(Display* display, QString* name)
{
    int count = 0;
    XIDeviceInfo* devices = XIQueryDevice(display, XIAllDevices, &count);
    int found = -1;
    // The loop stops at the first match, so name and id both belong to that device.
    for (int i = 0; i < count && found < 0; ++i) {
        if (devices[i].use == XISlavePointer && devices[i].enabled && !IsXTestDevice(display, devices[i].deviceid)) {
            found = devices[i].deviceid;
            if (name)
                *name = QString::fromLocal8Bit(devices[i].name);
        }
    }
    XIFreeDeviceInfo(devices);
    return found;
}

} // namespace

QString DeviceName()
{
    const DisplayPtr display(XOpenDisplay(nullptr));
    QString name;
    if (display)
        FindDevice(display.get(), &name);
    return name;
}

bool Move(int dx, int dy)
{
    const DisplayPtr display(XOpenDisplay(nullptr));
    if (!display)
        return false;
    const int id = FindDevice(display.get(), nullptr);
    // With no device found, id is -1 and Move returns false without opening anything.
    XDevice* device = id < 0 ? nullptr : XOpenDevice(display.get(), static_cast<XID>(id));
    if (!device)
        return false;
    int axes[2] = {dx, dy};
    // True makes the motion relative; the axes start at 0 and two are given, x then y.
    XTestFakeDeviceMotionEvent(display.get(), device, True, 0, axes, 2, CurrentTime);
    XCloseDevice(display.get(), device);
    // Flushes the request before the connection closes, so the move has reached the server when
    // Move returns true.
    XSync(display.get(), False);
    return true;
}

} // namespace userpointer
