#include "EntryDialog.h"

#include "Programs.h"

using namespace Qt::StringLiterals;

namespace e2e {

QString PositionText(int x, int y)
{
    return u"X:%1Y:%2"_s.arg(x).arg(y);
}

EntryDialog::EntryDialog(const QString& title, int left, int top)
    : AppWindow(u"zenity"_s, {u"--entry"_s, u"--title="_s + title, u"--text=Eingabe"_s}, u'^' + title + u'$')
{
    if (m_window.isEmpty())
        return;
    // Not with --sync: xdotool waits forever when its idea of the place
    // does not change. The client area lies inside the frame, if any (KWin
    // without its decoration plugin draws none). Sway moves
    // an Xwayland window only on its own command.
    const auto move = [&] {
        if (qEnvironmentVariableIsSet("SWAYSOCK"))
            programs::Run(u"swaymsg"_s, {u"[title=\"^%1$\"] move position %2 %3"_s.arg(title).arg(left).arg(top)});
        else
            Xdotool({u"windowmove"_s, m_window, QString::number(left), QString::number(top)});
    };
    const auto placed = [&] {
        m_client = WindowGeometry(m_window);
        return m_client.width > 0 && m_client.x >= left && m_client.x < left + 10 && m_client.y >= top &&
               m_client.y < top + 40;
    };
    // A busy compositor may not have taken the window in yet when the first
    // move comes; then the move is made again.
    for (int attempt = 0; attempt < 3 && !m_placed; ++attempt) {
        move();
        m_placed = WaitUntil(placed, 3000);
    }
}

QString EntryDialog::Result(int timeoutMs)
{
    if (!m_process.waitForFinished(timeoutMs) || m_process.exitCode() != 0)
        return u"(not confirmed)"_s;
    return QString::fromUtf8(m_process.readAllStandardOutput());
}

} // namespace e2e
