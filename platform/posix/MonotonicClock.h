#pragma once

#include "Services.h"

#include <memory>

class QSocketNotifier;

// Millisecond tick count from the monotonic clock, immune to changes of the
// wall-clock time. Waits for messages on a timer descriptor: its deadline is
// exact to the microsecond, where the toolkit's own timers round up to the
// next millisecond.
class MonotonicClock final : public IClock {
public:
    // Throws Exception when the system has no timer descriptor to spare.
    MonotonicClock();
    ~MonotonicClock() override;
    MonotonicClock(const MonotonicClock&) = delete;
    MonotonicClock& operator=(const MonotonicClock&) = delete;

    std::uint32_t TickCount() override;
    void Sleep(std::uint32_t ms) override;
    // Call on the user-interface thread only.
    void WaitForMessages(std::uint32_t ms) override;

private:
    int m_timer;
    // Made on the first wait: the toolkit exists by then.
    std::unique_ptr<QSocketNotifier> m_expired;
};
