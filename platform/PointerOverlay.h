#pragma once

#include "Services.h"

#include <QList>
#include <QPointer>
#include <QRect>
#include <functional>

class Application;
class QWidget;

// See-through windows of our own over every screen, for recording where the
// pointer's place over other windows cannot be read (a Wayland desktop): over
// them the toolkit reports it. A click on them picks the place, Escape
// cancels. Each event runs inside the application's error boundary.
class PointerOverlay {
public:
    struct Events {
        std::function<void(Point)> moved;
        std::function<void(Point)> clicked;
        std::function<void()> cancelled;
    };

    PointerOverlay(Application& app, Events events);
    ~PointerOverlay();
    PointerOverlay(const PointerOverlay&) = delete;
    PointerOverlay& operator=(const PointerOverlay&) = delete;

    // Shows the windows; keepFree (screen pixels, our recording panel) stays
    // uncovered, so that its stop button can still be clicked.
    void Show(const QRect& keepFree);
    // The window over each screen, for tests.
    const QList<QPointer<QWidget>>& Windows() const { return m_windows; }

private:
    Application& m_app;
    Events m_events;
    QList<QPointer<QWidget>> m_windows;
};
