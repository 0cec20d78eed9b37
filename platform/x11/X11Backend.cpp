#include "X11Backend.h"

// Qt first: Xlib's macros break Qt headers included after it.
#include "Errors.h"
#include "posix/MonotonicClock.h"
#include "posix/XdgFolders.h"

#include <QtGlobal>

#include "X11Clipboard.h"
#include "X11MotionWatch.h"
#include "X11Services.h"
#include "X11Windows.h"
#include "X11StopSignal.h"

#include <X11/extensions/XTest.h>

struct X11Backend::Services {
    explicit Services(x11::DisplayPtr mainDisplay, x11::DisplayPtr clipboardOwner, x11::DisplayPtr clipboardReader,
                      x11::DisplayPtr motionWatch, x11::DisplayPtr stopKeys)
        : display(std::move(mainDisplay)),
          motion(std::move(motionWatch)),
          cursor(display.get(), motion),
          input(display.get(), cursor),
          keys(display.get()),
          windows(display.get()),
          clipboard(std::move(clipboardOwner), std::move(clipboardReader)),
          stop(std::move(stopKeys))
    {
    }

    x11::DisplayPtr display;
    X11MotionWatch motion;
    X11Cursor cursor;
    X11Input input;
    X11KeyState keys;
    X11Windows windows;
    X11Clipboard clipboard;
    MonotonicClock clock;
    XdgFolders folders;
    X11StopSignal stop;
};

X11Backend::Opened X11Backend::Open(const QByteArray& displayName)
{
    x11::DisplayPtr display = x11::OpenDisplay(displayName);
    if (!display) {
        const QByteArray name = displayName.isEmpty() ? qgetenv("DISPLAY") : displayName;
        return {nullptr, name.isEmpty() ? QStringLiteral("cannot open X display: DISPLAY is not set")
                                        : QStringLiteral("cannot open X display \"%1\"").arg(QString::fromLocal8Bit(name))};
    }
    // The other connections go to the very server the first one reached.
    const QByteArray resolvedName(DisplayString(display.get()));
    int eventBase = 0;
    int errorBase = 0;
    int major = 0;
    int minor = 0;
    if (!XTestQueryExtension(display.get(), &eventBase, &errorBase, &major, &minor))
        return {nullptr, QStringLiteral("the X display \"%1\" lacks the XTEST extension needed to send clicks and keys")
                             .arg(QString::fromLocal8Bit(resolvedName))};
    x11::DisplayPtr clipboardOwner = x11::OpenDisplay(resolvedName);
    x11::DisplayPtr clipboardReader = x11::OpenDisplay(resolvedName);
    x11::DisplayPtr motionWatch = x11::OpenDisplay(resolvedName);
    x11::DisplayPtr stopKeys = x11::OpenDisplay(resolvedName);
    if (!clipboardOwner || !clipboardReader || !motionWatch || !stopKeys)
        return {nullptr, QStringLiteral("cannot open further connections to X display \"%1\"")
                             .arg(QString::fromLocal8Bit(resolvedName))};
    try {
        return {std::unique_ptr<X11Backend>(new X11Backend(std::make_unique<Services>(
                    std::move(display), std::move(clipboardOwner), std::move(clipboardReader), std::move(motionWatch),
                    std::move(stopKeys)))),
                {}};
    } catch (const Exception& error) {
        return {nullptr, error.Message()};
    }
}

X11Backend::X11Backend(std::unique_ptr<Services> services) : m_services(std::move(services)) {}

X11Backend::~X11Backend() = default;

Platform X11Backend::platform()
{
    Services& s = *m_services;
    return {s.cursor, s.input, s.clipboard, s.keys, s.windows, s.clock, s.folders, s.stop};
}
