#include "MonotonicClock.h"

#include <cerrno>
#include <ctime>

std::uint32_t MonotonicClock::TickCount()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const auto ms = static_cast<std::uint64_t>(now.tv_sec) * 1000u + static_cast<std::uint64_t>(now.tv_nsec) / 1000000u;
    return static_cast<std::uint32_t>(ms);
}

void MonotonicClock::Sleep(std::uint32_t ms)
{
    timespec rest{static_cast<time_t>(ms / 1000u), static_cast<long>(ms % 1000u) * 1000000L};
    // A signal must not cut the wait short.
    while (nanosleep(&rest, &rest) == -1 && errno == EINTR) {
    }
}
