#pragma once

#include "Services.h"

// Millisecond tick count from the monotonic clock, immune to changes of the
// wall-clock time.
class MonotonicClock final : public IClock {
public:
    std::uint32_t TickCount() override;
    void Sleep(std::uint32_t ms) override;
};
