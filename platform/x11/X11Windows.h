#pragma once

#include "Services.h"
#include "XConnection.h"

// Requests to the window manager and what it reports, on the UI thread's X
// connection.
class X11Windows final : public IWindowSystem {
public:
    explicit X11Windows(Display* display);
    std::unique_ptr<IAnswerCount> WatchAnswers(WId window) override;
    QString FontFamily() override;
    void SetForegroundWindow(WId window) override;
    WId WindowAt(Point at) override;
    bool IsActiveWindow(WId window) override;
    void SetStayOnTop(WId window, bool above) override;
    Point PrimaryMonitorCorner() override;

private:
    // Whether the window manager has taken the window over, i.e. it is
    // mapped or iconified rather than withdrawn.
    bool Managed(Window window);
    bool ActivationSupported();
    void SendToWindowManager(Window window, Atom message, long l0, long l1, long l2, long l3);

    Display* m_display;
    x11::HelperWindow m_helper;
    Atom m_activeWindow;
    Atom m_supported;
    Atom m_wmState;
    Atom m_netWmState;
    Atom m_above;
};
