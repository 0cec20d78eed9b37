#pragma once

#include "XConnection.h"

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

// Learns of every pointer motion anywhere on the screen (XInput 2 raw
// motion, on a connection and thread of its own), so that a recording can
// rest until the pointer really moves instead of polling it.
class X11MotionWatch {
public:
    // Without XInput 2 on the display the watch sees nothing, and a wait
    // simply lasts its whole time.
    explicit X11MotionWatch(x11::DisplayPtr display);
    ~X11MotionWatch();
    X11MotionWatch(const X11MotionWatch&) = delete;
    X11MotionWatch& operator=(const X11MotionWatch&) = delete;

    // Returns once the pointer has moved since the previous call, or after
    // maxMs, whichever comes first.
    void WaitForMove(std::uint32_t maxMs);

private:
    void run();

    x11::DisplayPtr m_display;
    int m_opcode = 0;
    int m_wake[2] = {-1, -1};
    std::mutex m_mutex;
    std::condition_variable m_moved;
    std::uint64_t m_moves = 0;
    std::uint64_t m_seen = 0;
    std::thread m_thread;
};
