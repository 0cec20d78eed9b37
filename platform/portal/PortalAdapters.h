#pragma once

#include "Services.h"

// The window manager of Xwayland, seen from the portal path: a real click
// through the portal has already moved the compositor's keyboard focus, and
// Xwayland knows nothing of the Wayland windows that may lie above its own,
// so no window under a click is named for activation (it would be an X11
// window hidden below the target, and the paste would go there).
class PortalWindows final : public IWindowSystem {
public:
    explicit PortalWindows(IWindowSystem& xwayland) : m_xwayland(xwayland) {}

    std::unique_ptr<IAnswerCount> WatchAnswers(WId window) override { return m_xwayland.WatchAnswers(window); }
    QString FontFamily() override { return m_xwayland.FontFamily(); }
    void SetForegroundWindow(WId window) override { m_xwayland.SetForegroundWindow(window); }
    WId WindowAt(Point) override { return 0; }
    bool IsActiveWindow(WId window) override { return m_xwayland.IsActiveWindow(window); }
    void SetStayOnTop(WId window, bool above) override { m_xwayland.SetStayOnTop(window, above); }
    Point PrimaryMonitorCorner() override { return m_xwayland.PrimaryMonitorCorner(); }

private:
    IWindowSystem& m_xwayland;
};

// The X11 clipboard as Wayland windows get it: GNOME's compositor offers a
// new X11 text to them once it has fetched the text as their clipboard
// manager; a keystroke that overtakes that pastes the text before.
class PortalClipboard final : public IClipboard {
public:
    explicit PortalClipboard(IClipboard& xwayland) : m_xwayland(xwayland) {}

    void SetText(const QString& text) override
    {
        m_xwayland.SetText(text);
        // Where no compositor fetches early, this costs the bound once a row.
        m_xwayland.WaitForEarlyFetch(kCompositorFetchMs);
    }
    QString Text() override { return m_xwayland.Text(); }
    void ExpectPaste() override { m_xwayland.ExpectPaste(); }
    void WaitForPaste() override { m_xwayland.WaitForPaste(); }
    bool PasteFetched() override { return m_xwayland.PasteFetched(); }
    bool WaitForEarlyFetch(std::uint32_t maxMs) override { return m_xwayland.WaitForEarlyFetch(maxMs); }

private:
    // Room for a compositor under load; it fetches within milliseconds.
    static constexpr std::uint32_t kCompositorFetchMs = 1000;
    IClipboard& m_xwayland;
};

// The stop keys of Xwayland without the fail-safe: the portal's pointer
// reaches Xwayland as the user's own does, so the two cannot be told apart
// and the run's own clicks would stop it.
class PortalStopSignal final : public IStopSignal {
public:
    explicit PortalStopSignal(IStopSignal& xwayland) : m_xwayland(xwayland) {}

    void Arm(bool) override { m_xwayland.Arm(false); }
    void Disarm() override { m_xwayland.Disarm(); }
    bool Stopped() override { return m_xwayland.Stopped(); }

private:
    IStopSignal& m_xwayland;
};
