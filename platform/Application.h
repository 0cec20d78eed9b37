#pragma once

#include <QMetaObject>
#include <QString>
#include <functional>
#include <memory>

class EndSignals;

// The application object: message pump, deactivate event and the default
// error handler. Every event handler runs through Dispatch, the one boundary
// where errors are caught: an error ends that handler only, is shown, and
// the message loop goes on. Needs a QApplication to exist.
class Application {
public:
    Application();
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // Handles every pending message, then returns. A quit request that
    // arrives meanwhile is only noted; it ends the main loop later.
    void ProcessMessages();

    // Runs a handler inside the error boundary; every error is caught and
    // shown, also one that is no Exception.
    void Dispatch(const std::function<void()>& handler);
    // How many handlers are running, nested ones included.
    int HandlerDepth() const { return m_depth; }

    // Shows the main window through showMain, which tells whether the window
    // is still open afterwards (a close can arrive while it is first shown),
    // and runs the message loop until it closes.
    int Run(const std::function<bool()>& showMain);

    // Raised when a window of another application becomes active.
    std::function<void()> OnDeactivate;
    // Raised when the system asks the program to end: a termination signal
    // (SIGTERM at logout, SIGHUP, SIGINT) or the session manager's request to
    // save before the session ends. The main window takes it as a close.
    std::function<void()> OnEndRequest;

    // The default error handler; tests replace ShowError with a recorder.
    void ShowException(const QString& message);
    std::function<void(const QString& text)> ShowError;

    // Runs the action once the outermost running handler has returned.
    void WhenIdle(std::function<void()> action);

private:
    int m_depth = 0;
    std::function<void()> m_whenIdle;
    // The toolkit outlives this object: it must not call back into it.
    QMetaObject::Connection m_stateChanged;
    QMetaObject::Connection m_commitData;
    std::unique_ptr<EndSignals> m_endSignals;
};
