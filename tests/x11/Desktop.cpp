// Qt first: Xlib's macros break Qt headers included after it.
#include "Desktop.h"

#include <chrono>
#include <thread>
#include <vector>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace desktop {

namespace {

using namespace std::chrono_literals;

// Generous: parallel test desktops can load the machine heavily.
constexpr auto kPatience = 20s;

// One connection for all test windows: window ids come from it and never
// repeat, while a fresh connection could get the id of a window that the
// window manager is still busy unmanaging, and have its state cleared.
Display* WindowConnection()
{
    // Opened once on first use and never closed, so every TestWindow shares it. It is null when no
    // display can be opened.
    static Display* const display = XOpenDisplay(nullptr);
    return display;
}

unsigned long WindowFromOutput(const Result& result)
{
    // Takes the first line of the output as a window id, for example "4194311\n" gives 4194311. A
    // failed run or text that is not a number gives 0.
    return result.exitCode == 0 ? result.output.split('\n').front().trimmed().toULong() : 0;
}

} // namespace

Result Xdotool(const QStringList& arguments)
{
    return RunProgram(QStringLiteral("xdotool"), arguments);
}

bool WaitUntil(const std::function<bool()>& condition)
{
    return programs::WaitUntil(condition, kPatience);
}

unsigned long ActiveWindow()
{
    return WindowFromOutput(Xdotool({QStringLiteral("getactivewindow")}));
}

unsigned long FocusWindow()
{
    return WindowFromOutput(Xdotool({QStringLiteral("getwindowfocus"), QStringLiteral("-f")}));
}

Point WindowCenter(unsigned long window)
{
    const QByteArray shell = Xdotool({QStringLiteral("getwindowgeometry"),
                                                             QStringLiteral("--shell"), QString::number(window)})
                                 .output;
    // Filled from shell-style lines such as "X=100" and "WIDTH=320"; a key that is missing stays
    // 0.
    int values[4] = {};
    const char* names[4] = {"X=", "Y=", "WIDTH=", "HEIGHT="};
    for (const QByteArray& line : shell.split('\n')) {
        for (int i = 0; i < 4; ++i) {
            if (line.startsWith(names[i]))
                values[i] = line.mid(qstrlen(names[i])).toInt();
        }
    }
    // For X=100 and WIDTH=320 the x coordinate is 100 + 160 = 260.
    return {values[0] + values[2] / 2, values[1] + values[3] / 2};
}

QString NetWmState(unsigned long window)
{
    return QString::fromUtf8(
        RunProgram(QStringLiteral("xprop"), {QStringLiteral("-id"), QString::number(window), QStringLiteral("_NET_WM_STATE")})
            .output);
}

Witness::Witness(const QString& program, const QStringList& arguments)
{
    programs::Start(m_process, program, arguments);
}

Witness::~Witness()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        // The wait makes sure the killed process has ended before the QProcess is destroyed.
        m_process.waitForFinished();
    }
}

QByteArray Witness::OutputWhen(const std::function<bool(const QByteArray&)>& condition)
{
    WaitUntil([&] {
        // Short waits keep each poll brief. Output builds up in m_output, so the condition sees
        // everything printed since the start.
        m_process.waitForReadyRead(20);
        m_output += m_process.readAllStandardOutput();
        return condition(m_output);
    });
    // Returned even when the wait timed out, so callers have to check the condition again.
    return m_output;
}

unsigned long Witness::WindowNamed(const QString& title)
{
    unsigned long window = 0;
    WaitUntil([&] {
        // The anchors make only a full-title match count.
        window = WindowFromOutput(Xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                       QStringLiteral("--name"), u'^' + title + u'$'}));
        return window != 0;
    });
    return window;
}

Result Witness::Finish()
{
    // A program still running after the timeout gives a default Result.
    if (!m_process.waitForFinished(programs::ProcessTimeoutMs))
        return {};
    m_output += m_process.readAllStandardOutput();
    return {m_process.exitCode(), m_output};
}

TestWindow::TestWindow(const QString& title, bool mapped) : m_display(WindowConnection())
{
    m_window = XCreateSimpleWindow(m_display, DefaultRootWindow(m_display), 200, 150, 320, 240, 0, 0,
                                   WhitePixel(m_display, DefaultScreen(m_display)));
    XStoreName(m_display, m_window, title.toUtf8().constData());
    // Without the input hint window managers may refuse to focus it.
    XWMHints hints{};
    hints.flags = InputHint;
    hints.input = True;
    XSetWMHints(m_display, m_window, &hints);
    // The sync makes the window and its hints exist on the server before mapping or before callers
    // use id().
    XSync(m_display, False);
    if (mapped)
        Map();
}

TestWindow::~TestWindow()
{
    XDestroyWindow(m_display, m_window);
    XSync(m_display, False);
}

void TestWindow::Map()
{
    XMapWindow(m_display, m_window);
    XSync(m_display, False);
    // XMapWindow alone returns before the window manager has shown the window.
    WaitUntil([this] { return Viewable(); });
}

bool TestWindow::Viewable() const
{
    XWindowAttributes attributes;
    // A failed XGetWindowAttributes returns 0, which counts as not viewable.
    return XGetWindowAttributes(m_display, m_window, &attributes) && attributes.map_state == IsViewable;
}

QString TestWindow::Geometry() const
{
    XWindowAttributes attributes;
    XGetWindowAttributes(m_display, m_window, &attributes);
    int x = 0;
    int y = 0;
    Window child = 0;
    // Translating the window's origin to the root gives the on-screen position even when the
    // window manager has reparented it into a frame.
    XTranslateCoordinates(m_display, m_window, attributes.root, 0, 0, &x, &y, &child);
    return QStringLiteral("%1,%2 %3x%4").arg(x).arg(y).arg(attributes.width).arg(attributes.height);
}

void TestWindow::SetNetWmState(const QStringList& atoms)
{
    std::vector<Atom> values;
    for (const QString& name : atoms)
        values.push_back(XInternAtom(m_display, name.toLatin1().constData(), False));
    // Format 32 with an array of Atom is how Xlib expects atom lists. PropModeReplace drops any
    // earlier state.
    XChangeProperty(m_display, m_window, XInternAtom(m_display, "_NET_WM_STATE", False), XA_ATOM, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(values.data()),
                    static_cast<int>(values.size()));
    XSync(m_display, False);
}

} // namespace desktop
