#pragma once

#include <functional>
#include <memory>

class QSocketNotifier;

// Turns the signals that ask a program to end (SIGTERM from a session or
// service manager at logout, SIGHUP when the terminal goes, SIGINT from
// Ctrl+C) into a call on the thread of the event loop. The signal handler
// only writes to a pipe, which is all a handler may safely do; the loop
// reads it and calls onSignal. A signal that was ignored when the watch
// began stays ignored; the actions before the watch are put back when it
// goes.
class EndSignals {
public:
    explicit EndSignals(std::function<void()> onSignal);
    ~EndSignals();
    EndSignals(const EndSignals&) = delete;
    EndSignals& operator=(const EndSignals&) = delete;

private:
    struct Saved;
    std::function<void()> m_onSignal;
    int m_pipe[2] = {-1, -1};
    std::unique_ptr<Saved> m_saved;
    std::unique_ptr<QSocketNotifier> m_notifier;
};
