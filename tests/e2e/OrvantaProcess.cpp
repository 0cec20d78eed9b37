#include "OrvantaProcess.h"

#include "Programs.h"

#include <QProcessEnvironment>

using namespace Qt::StringLiterals;

namespace e2e {

QString Run(const QString& program, const QStringList& arguments)
{
    return QString::fromUtf8(programs::Run(program, arguments).output).trimmed();
}

QString Xdotool(const QStringList& arguments)
{
    return Run(u"xdotool"_s, arguments);
}

bool WaitUntil(const std::function<bool()>& condition, int timeoutMs)
{
    return programs::WaitUntil(condition, std::chrono::milliseconds(timeoutMs));
}

namespace {
int valueAfter(const QString& text, const QString& key)
{
    for (const QString& line : text.split(u'\n'))
        if (line.trimmed().startsWith(key))
            return line.trimmed().mid(key.size()).toInt();
    return 0;
}
} // namespace

Geometry WindowGeometry(const QString& window)
{
    // The place from xwininfo: xdotool adds the window's offset inside the
    // window manager's frame once more.
    const QString info = Run(u"xwininfo"_s, {u"-id"_s, window});
    const QString shell = Xdotool({u"getwindowgeometry"_s, u"--shell"_s, window});
    return {valueAfter(info, u"Absolute upper-left X:"_s), valueAfter(info, u"Absolute upper-left Y:"_s),
            valueAfter(shell, u"WIDTH="_s), valueAfter(shell, u"HEIGHT="_s)};
}

Geometry FrameGeometry(const QString& window)
{
    // _NET_FRAME_EXTENTS: left, right, top, bottom.
    const QString extents = Run(u"xprop"_s, {u"-id"_s, window, u"_NET_FRAME_EXTENTS"_s});
    const QStringList parts = extents.section(u'=', 1).split(u',');
    Geometry g = WindowGeometry(window);
    if (parts.size() == 4) {
        const int left = parts[0].trimmed().toInt(), right = parts[1].trimmed().toInt();
        const int top = parts[2].trimmed().toInt(), bottom = parts[3].trimmed().toInt();
        g = {g.x - left, g.y - top, g.width + left + right, g.height + top + bottom};
    }
    return g;
}

QString WindowName(const QString& window)
{
    return Xdotool({u"getwindowname"_s, window});
}

QString NetWmState(const QString& window)
{
    return Run(u"xprop"_s, {u"-id"_s, window, u"_NET_WM_STATE"_s});
}

std::pair<int, int> PointerPosition()
{
    const QString shell = Xdotool({u"getmouselocation"_s, u"--shell"_s});
    return {valueAfter(shell, u"X="_s), valueAfter(shell, u"Y="_s)};
}

QString CopyAllAt(int x, int y)
{
    Xdotool({u"mousemove"_s, QString::number(x), QString::number(y)});
    Xdotool({u"click"_s, u"1"_s});
    // A marker on the clipboard tells the copy apart from what was there.
    const QByteArray marker = "(nothing copied)";
    programs::Run(u"xclip"_s, {u"-i"_s, u"-selection"_s, u"clipboard"_s}, marker);
    Xdotool({u"key"_s, u"ctrl+a"_s});
    Xdotool({u"key"_s, u"ctrl+c"_s});
    QByteArray copied = marker;
    WaitUntil([&] {
        copied = programs::Run(u"xclip"_s, {u"-o"_s, u"-selection"_s, u"clipboard"_s}).output;
        return copied != marker;
    });
    return QString::fromUtf8(copied);
}

OrvantaProcess::OrvantaProcess(const QString& configHome)
    : m_configHome(configHome.isEmpty() ? m_dir.path() : configHome)
{
}

OrvantaProcess::~OrvantaProcess()
{
    Kill();
}

QString OrvantaProcess::Start(const QStringList& arguments)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"XDG_CONFIG_HOME"_s, m_configHome);
    env.remove(u"QT_QPA_PLATFORM"_s);
    m_process.setProcessEnvironment(env);
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start(QStringLiteral(ORVANTA_BINARY), arguments);
    if (!m_process.waitForStarted(5000))
        return {};
    const QString pid = QString::number(m_process.processId());
    // A window of an earlier start must not count.
    m_window.clear();
    WaitUntil([&] {
        const QStringList windows = Xdotool({u"search"_s, u"--onlyvisible"_s, u"--pid"_s, pid}).split(u'\n', Qt::SkipEmptyParts);
        // The program's only top-level window with a title of its own.
        for (const QString& w : windows)
            if (!WindowName(w).isEmpty() || windows.size() == 1)
                m_window = w;
        return !m_window.isEmpty();
    }, 10000);
    if (m_window.isEmpty())
        return {};
    // Once mapped, the program still fits its outer size to the frame the
    // window manager draws: wait until the frame holds still.
    Geometry last = FrameGeometry(m_window);
    int unchanged = 0;
    WaitUntil([&] {
        const Geometry now = FrameGeometry(m_window);
        unchanged = now == last ? unchanged + 1 : 0;
        last = now;
        return unchanged >= 5;
    });
    return m_window;
}

bool OrvantaProcess::CloseAndWait()
{
    if (m_window.isEmpty())
        return false;
    // Through the window manager's close, as the user's close box does.
    Xdotool({u"windowactivate"_s, u"--sync"_s, m_window});
    // Through XTEST: with --window xdotool falls back to a synthetic event
    // whenever the focus is elsewhere for a moment, and that the window
    // manager never sees.
    Xdotool({u"key"_s, u"alt+F4"_s});
    return m_process.waitForFinished(10000);
}

void OrvantaProcess::Kill()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

} // namespace e2e
