#pragma once

#include "Backend.h"

#include <QByteArray>
#include <QString>

#include <memory>

// The operating-system services on an X11 display. Free of Xlib headers, so
// that code built on Qt can include it.
class X11Backend final : public Backend {
public:
    struct Opened;

    // Connects to the display (an empty name means $DISPLAY). On failure the
    // result holds no backend but a text that says why.
    static Opened Open(const QByteArray& displayName = {});

    ~X11Backend() override;
    X11Backend(const X11Backend&) = delete;
    X11Backend& operator=(const X11Backend&) = delete;

    Platform platform() override;

private:
    struct Services;
    explicit X11Backend(std::unique_ptr<Services> services);

    std::unique_ptr<Services> m_services;
};

struct X11Backend::Opened {
    std::unique_ptr<X11Backend> backend;
    QString error;
};
