#include "Tools.h"

#include "Services.h"

void Pause(IClock& clock, std::uint32_t ms, IStopSignal* stop)
{
    const std::uint32_t start = clock.TickCount();
    for (;;) {
        // Unsigned difference: a wait across the wrap of the counter lasts
        // its full time. Handlers that ran inside count as waited time.
        const std::uint32_t elapsed = clock.TickCount() - start;
        if (elapsed >= ms || (stop && stop->Stopped()))
            return;
        clock.WaitForMessages(ms - elapsed);
    }
}
