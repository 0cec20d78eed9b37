#pragma once

#include "Services.h"
#include "XConnection.h"

#include <atomic>
#include <map>
#include <thread>

// The stop keys and the fail-safe on a connection and thread of their own.
// The thread reads the key presses that the grab brings and, with the
// fail-safe, XInput 2 raw events, whose source device tells the user's
// mouse and keyboard from the XTEST devices our synthetic input comes from.
// A stop wakes the user-interface thread by posting it an empty message.
class X11StopSignal final : public IStopSignal {
public:
    // Without XInput 2 on the display the fail-safe sees nothing; the stop
    // keys still work.
    explicit X11StopSignal(x11::DisplayPtr display);
    ~X11StopSignal() override;
    X11StopSignal(const X11StopSignal&) = delete;
    X11StopSignal& operator=(const X11StopSignal&) = delete;

    // Called on the user-interface thread.
    void Arm(bool failSafe) override;
    void Disarm() override;
    bool Stopped() override;

private:
    void run();
    void grabKeys(bool grab);
    void selectRawEvents(bool select);
    bool fromUser(const XEvent& event);
    bool isXTestDevice(int device);
    void stop();
    void wakeThread();

    x11::DisplayPtr m_display;
    int m_xiOpcode = -1;
    Atom m_xtestDevice = 0;
    unsigned m_lockMasks[4] = {};
    int m_wake[2] = {-1, -1};
    std::atomic<bool> m_armed{false};
    std::atomic<bool> m_failSafe{false};
    std::atomic<bool> m_stopped{false};
    // Set when the devices may have changed since the thread last looked.
    std::atomic<bool> m_devicesChanged{true};
    // Whether a device is an XTEST one, by id; on the thread only.
    std::map<int, bool> m_xtest;
    std::thread m_thread;
};
