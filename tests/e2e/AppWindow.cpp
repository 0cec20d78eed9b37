/*
 * Starts the program, then polls xdotool until a visible window whose name matches the title
 * appears; the destructor kills the process if it is still running.
 */
#include "AppWindow.h"

#include "OrvantaProcess.h"
#include "Programs.h"

using namespace Qt::StringLiterals;

namespace e2e {

AppWindow::AppWindow(const QString& program, const QStringList& arguments, const QString& title,
                     const QProcessEnvironment& environment, int timeoutMs)
{
    programs::Start(m_process, program, arguments, environment);
    m_process.closeWriteChannel();
    WaitUntil([&] {
        // Only the first matching window id is kept; an empty answer keeps the poll going until
        // the timeout.
        m_window = Xdotool({u"search"_s, u"--onlyvisible"_s, u"--name"_s, title}).section(u'\n', 0, 0);
        return !m_window.isEmpty();
    }, timeoutMs);
}

AppWindow::~AppWindow()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

} // namespace e2e
