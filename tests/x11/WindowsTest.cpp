/*
 * Checks the backend's window operations against a real window manager, using xprop, xdotool and
 * xrandr as independent observers. Covered are activating and raising a window, finding the
 * managed window at a point, toggling stay-on-top on shown and hidden windows, and locating the
 * primary monitor. Monitors adds xrandr monitors for one test and deletes them in its destructor.
 * HiddenStayOnTopTest runs one body over cases that either add or remove the above state before
 * the window is mapped.
 */
#include "Desktop.h"

#include <QStringList>

using desktop::BackendTest;
using desktop::NetWmState;
using desktop::RunProgram;
using desktop::Xdotool;
using desktop::TestWindow;
using desktop::WaitUntil;

namespace {

const QString kAbove = QStringLiteral("_NET_WM_STATE_ABOVE");

// The managed window at the top of the window manager's stacking order.
unsigned long TopWindow()
{
    // The last entry of the stacking list is the topmost window.
    const QByteArray stacking =
        RunProgram(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_CLIENT_LIST_STACKING")}).output;
    bool ok = false;
    // Parsed as hexadecimal; an empty list or an unparsable entry gives 0.
    const unsigned long top = stacking.split(' ').back().trimmed().toULong(&ok, 16);
    return ok ? top : 0;
}

TEST_F(BackendTest, ForegroundWindowBecomesActiveAndRaised)
{
    TestWindow ours(QStringLiteral("Orvanta main window"));
    TestWindow other(QStringLiteral("Another application"));
    Xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"),
                                    QString::number(other.id())});
    ASSERT_TRUE(WaitUntil([&] { return desktop::ActiveWindow() == other.id(); }));

    platform().windows.SetForegroundWindow(ours.id());

    EXPECT_TRUE(WaitUntil([&] { return desktop::ActiveWindow() == ours.id(); }));
    EXPECT_TRUE(WaitUntil([&] { return TopWindow() == ours.id(); }));
}

TEST_F(BackendTest, WindowAtAPointIsTheManagedOneThereAndItsActivationIsReported)
{
    TestWindow first(QStringLiteral("First target"));
    TestWindow second(QStringLiteral("Second target"));
    // Both windows move to y 300, one at x 40 and one at x 600, so their centres do not overlap.
    for (const auto& [window, x] : {std::pair{first.id(), 40}, std::pair{second.id(), 600}})
        Xdotool({QStringLiteral("windowmove"), QString::number(window), QString::number(x), QStringLiteral("300")});
    Xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(second.id())});
    // The move is asynchronous, so the test waits until the first window's centre is left of 300.
    ASSERT_TRUE(WaitUntil([&] { return desktop::WindowCenter(first.id()).x < 300; }));
    IWindowSystem& windows = platform().windows;

    // Below openbox's frame, not the frame itself.
    EXPECT_EQ(windows.WindowAt(desktop::WindowCenter(first.id())), first.id());
    EXPECT_EQ(windows.WindowAt(desktop::WindowCenter(second.id())), second.id());
    // The bottom-right corner is left uncovered by both windows, so no window should be found
    // there.
    EXPECT_EQ(windows.WindowAt({1279, 1023}), 0u) << "the bare desktop";
    EXPECT_TRUE(windows.IsActiveWindow(second.id()));
    EXPECT_FALSE(windows.IsActiveWindow(first.id()));
}

TEST_F(BackendTest, StayOnTopTogglesOnAShownWindowWithoutMovingIt)
{
    TestWindow window(QStringLiteral("Stays on top"));
    // Captured first so that each toggle can be shown not to move or resize the window.
    const QString geometry = window.Geometry();

    platform().windows.SetStayOnTop(window.id(), true);
    EXPECT_TRUE(WaitUntil([&] { return NetWmState(window.id()).contains(kAbove); })) << NetWmState(window.id()).toStdString();
    EXPECT_TRUE(window.Viewable());
    EXPECT_EQ(window.Geometry(), geometry);

    platform().windows.SetStayOnTop(window.id(), false);
    EXPECT_TRUE(WaitUntil([&] { return !NetWmState(window.id()).contains(kAbove); }));
    EXPECT_TRUE(window.Viewable());
    EXPECT_EQ(window.Geometry(), geometry);
}

// Monitors set with xrandr for one test, removed again at its end; the
// server then restores the one monitor of the whole screen.
class Monitors {
public:
    // Each spec as `xrandr --setmonitor` takes it: name, geometry, output.
    explicit Monitors(const QList<QStringList>& specs)
    {
        for (const QStringList& spec : specs) {
            EXPECT_EQ(RunProgram(QStringLiteral("xrandr"), QStringList{QStringLiteral("--setmonitor")} + spec).exitCode, 0);
            // A leading '*' marks the primary monitor for xrandr, while --delmonitor takes the
            // bare name, so "*B" is stored as "B".
            m_names.append(spec[0].startsWith(u'*') ? spec[0].mid(1) : spec[0]);
        }
    }
    ~Monitors()
    {
        for (const QString& name : m_names)
            RunProgram(QStringLiteral("xrandr"), {QStringLiteral("--delmonitor"), name});
    }

private:
    QStringList m_names;
};

TEST_F(BackendTest, PrimaryMonitorCornerIsThatOfTheMonitorMarkedPrimary)
{
    IWindowSystem& windows = platform().windows;
    EXPECT_EQ(windows.PrimaryMonitorCorner(), (Point{0, 0})) << "the whole screen";

    // Xvfb marks a monitor primary only when it takes over the screen's output.
    const Monitors monitors({{QStringLiteral("A"), QStringLiteral("640/150x1024/300+0+0"), QStringLiteral("none")},
                             {QStringLiteral("*B"), QStringLiteral("640/150x724/200+640+300"), QStringLiteral("screen")}});
    // B's geometry ends in +640+300, which is its top-left corner.
    EXPECT_EQ(windows.PrimaryMonitorCorner(), (Point{640, 300}));
}

// The states a hidden window carries before the call, and whether the call turns stay-on-top on or
// off.
struct HiddenCase {
    QStringList initialStates;
    bool above;
};

class HiddenStayOnTopTest : public BackendTest, public testing::WithParamInterface<HiddenCase> {};

TEST_P(HiddenStayOnTopTest, HoldsOnceTheWindowIsShown)
{
    const HiddenCase& hidden = GetParam();
    const QString skipTaskbar = QStringLiteral("_NET_WM_STATE_SKIP_TASKBAR");
    // Created unmapped, so the window manager is not managing it when the state is changed.
    TestWindow window(QStringLiteral("Hidden window"), false);
    window.SetNetWmState(hidden.initialStates);

    platform().windows.SetStayOnTop(window.id(), hidden.above);

    EXPECT_FALSE(window.Viewable());
    // While the window is hidden, the change must show up directly in the window's own state list.
    EXPECT_EQ(NetWmState(window.id()).contains(kAbove), hidden.above);
    EXPECT_TRUE(NetWmState(window.id()).contains(skipTaskbar)) << "other states stay";
    window.Map();
    // After mapping, the window manager must keep the state that was set while the window was
    // hidden.
    EXPECT_TRUE(WaitUntil([&] { return NetWmState(window.id()).contains(kAbove) == hidden.above; }));
    EXPECT_TRUE(NetWmState(window.id()).contains(skipTaskbar));
}

INSTANTIATE_TEST_SUITE_P(
    States, HiddenStayOnTopTest,
    testing::Values(HiddenCase{{QStringLiteral("_NET_WM_STATE_SKIP_TASKBAR")}, true},
                    HiddenCase{{QStringLiteral("_NET_WM_STATE_SKIP_TASKBAR"), QStringLiteral("_NET_WM_STATE_ABOVE")},
                               false}));

} // namespace
