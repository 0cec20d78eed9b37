#include "Tools.h"

#include "Application.h"
#include "Services.h"

void Pause(Application& app, IClock& clock, std::uint32_t ms)
{
    const std::uint32_t start = clock.TickCount();
    // Unsigned difference: a wait across the wrap of the counter lasts its full time.
    while (static_cast<std::uint32_t>(clock.TickCount() - start) < ms) {
        app.ProcessMessages();
        clock.Sleep(1);
    }
}
