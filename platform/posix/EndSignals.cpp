#include "posix/EndSignals.h"

#include <QSocketNotifier>

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr std::array EndSignalNumbers = {SIGTERM, SIGHUP, SIGINT};

// Where the handler writes; lock-free, so the handler may read it.
std::atomic<int> g_wakeFd{-1};
static_assert(std::atomic<int>::is_always_lock_free);

extern "C" void NoteEndSignal(int signalNumber)
{
    const int savedErrno = errno;
    const int fd = g_wakeFd.load();
    if (fd >= 0) {
        const char byte = char(signalNumber);
        // A full pipe already holds a request; nothing is lost.
        [[maybe_unused]] const ssize_t written = ::write(fd, &byte, 1);
    }
    errno = savedErrno;
}

} // namespace

struct EndSignals::Saved {
    int wakeFd = -1;
    std::array<struct sigaction, EndSignalNumbers.size()> actions{};
};

EndSignals::EndSignals(std::function<void()> onSignal)
    : m_onSignal(std::move(onSignal)), m_saved(std::make_unique<Saved>())
{
    if (::pipe2(m_pipe, O_NONBLOCK | O_CLOEXEC) != 0)
        return;
    m_saved->wakeFd = g_wakeFd.exchange(m_pipe[1]);
    struct sigaction action {};
    action.sa_handler = NoteEndSignal;
    sigemptyset(&action.sa_mask);
    // System calls of the loop go on after the handler instead of failing.
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < EndSignalNumbers.size(); ++i) {
        ::sigaction(EndSignalNumbers[i], &action, &m_saved->actions[i]);
        // Ignored when we started (nohup, a background job of a script): so
        // it stays, as whoever started us wanted.
        if (m_saved->actions[i].sa_handler == SIG_IGN)
            ::sigaction(EndSignalNumbers[i], &m_saved->actions[i], nullptr);
    }
    m_notifier = std::make_unique<QSocketNotifier>(m_pipe[0], QSocketNotifier::Read);
    QObject::connect(m_notifier.get(), &QSocketNotifier::activated, m_notifier.get(), [this] {
        char bytes[64];
        while (::read(m_pipe[0], bytes, sizeof bytes) > 0) {
        }
        m_onSignal();
    });
}

EndSignals::~EndSignals()
{
    if (m_pipe[0] < 0)
        return;
    for (std::size_t i = 0; i < EndSignalNumbers.size(); ++i)
        ::sigaction(EndSignalNumbers[i], &m_saved->actions[i], nullptr);
    g_wakeFd = m_saved->wakeFd;
    m_notifier.reset();
    ::close(m_pipe[0]);
    ::close(m_pipe[1]);
}
