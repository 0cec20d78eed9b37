/*
 * Connects the toolkit's deactivation and session-end signals, and the process's end signals, to
 * the OnDeactivate and OnEndRequest handlers. Each one that is set runs through Dispatch, which
 * catches whatever it throws and shows the message through ShowError. Dispatch also keeps a
 * nesting depth, so that an action handed to WhenIdle runs only after the outermost handler has
 * returned. Run shows the main window first and enters the message loop only if it is still open.
 */
#include "Application.h"

#include "Errors.h"
#include "posix/EndSignals.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QSessionManager>

#include <utility>

Application::Application()
{
    ShowError = [](const QString& text) {
        QMessageBox box(QMessageBox::Critical, QApplication::applicationDisplayName(), text, QMessageBox::Ok);
        box.exec();
    };
    // The handler is checked at each change rather than at connect time, so OnDeactivate can be
    // set after construction.
    m_stateChanged = QObject::connect(qApp, &QGuiApplication::applicationStateChanged, qApp, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationInactive && OnDeactivate)
            Dispatch(OnDeactivate);
    });
    const auto endRequested = [this] {
        if (OnEndRequest)
            Dispatch(OnEndRequest);
    };
    // At logout: the session manager asks first, then sends SIGTERM to
    // whatever still runs.
    m_commitData = QObject::connect(qApp, &QGuiApplication::commitDataRequest, qApp,
                                    [endRequested](QSessionManager&) { endRequested(); });
    // EndSignals is given the same callback as the session manager's request, so both paths reach
    // OnEndRequest through Dispatch.
    m_endSignals = std::make_unique<EndSignals>(endRequested);
}

Application::~Application()
{
    // Both lambdas capture this, and qApp outlives this object, so they must be cut here.
    QObject::disconnect(m_stateChanged);
    QObject::disconnect(m_commitData);
}

void Application::ProcessMessages()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void Application::ShowException(const QString& message)
{
    // A full stop is added only when it is missing: "Datei fehlt" becomes "Datei fehlt." and
    // "Fertig." stays as it is.
    ShowError(message.endsWith(u'.') ? message : message + u'.');
}

namespace {
// Counts a running handler for as long as it runs, however it ends.
class Running {
public:
    explicit Running(int& depth) : m_depth(depth) { ++m_depth; }
    ~Running() { --m_depth; }
    Running(const Running&) = delete;
    Running& operator=(const Running&) = delete;

private:
    int& m_depth;
};
} // namespace

void Application::Dispatch(const std::function<void()>& handler)
{
    {
        // The guard brings the depth back down even if ShowException itself throws.
        const Running running(m_depth);
        try {
            handler();
        } catch (const Exception& e) {
            ShowException(e.Message());
        } catch (const std::exception& e) {
            ShowException(QString::fromLocal8Bit(e.what()));
        } catch (...) {
            ShowException(QStringLiteral("Unbekannter Fehler"));
        }
    }
    // Only the outermost Dispatch reaches depth 0, so a nested one leaves the action to its
    // caller. The exchange empties the slot before the call, so the action runs once and may queue
    // a new one.
    if (m_depth == 0 && m_whenIdle)
        std::exchange(m_whenIdle, nullptr)();
}

void Application::WhenIdle(std::function<void()> action)
{
    // Any earlier action that has not yet run is replaced; only the latest is kept.
    m_whenIdle = std::move(action);
}

int Application::Run(const std::function<bool()>& showMain)
{
    // Closed while it was being shown: the quit came before the loop ran.
    if (!showMain())
        return 0;
    return QApplication::exec();
}
