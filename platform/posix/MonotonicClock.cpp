#include "MonotonicClock.h"

#include "Errors.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <cerrno>
#include <cstring>
#include <cstdint>
#include <ctime>
#include <sys/timerfd.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

MonotonicClock::MonotonicClock() : m_timer(timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC))
{
    if (m_timer < 0)
        throw Exception(u"cannot create a timer descriptor: "_s + QString::fromLocal8Bit(std::strerror(errno)));
}

MonotonicClock::~MonotonicClock()
{
    m_expired.reset();
    close(m_timer);
}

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

void MonotonicClock::WaitForMessages(std::uint32_t ms)
{
    if (!m_expired) {
        m_expired = std::make_unique<QSocketNotifier>(m_timer, QSocketNotifier::Read);
        QObject::connect(m_expired.get(), &QSocketNotifier::activated, m_expired.get(), [this] {
            std::uint64_t expirations = 0;
            (void)!read(m_timer, &expirations, sizeof expirations);
        });
    }
    // Setting the timer anew also clears an expiry nobody read: a nested
    // wait's timer or one that ended after its message.
    const itimerspec deadline{{0, 0}, {static_cast<time_t>(ms / 1000u), static_cast<long>(ms % 1000u) * 1000000L}};
    timerfd_settime(m_timer, 0, &deadline, nullptr);
    // Returns once something was handled: a message, or the timer.
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}
