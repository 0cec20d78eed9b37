#pragma once

// Helpers for tests on the desktop that tests/with-desktop.sh provides:
// other programs as witnesses and plain X windows as targets. Free of Xlib
// headers so that tests can include Qt and gtest freely.

#include "Programs.h"
#include "TestText.h"
#include "X11Backend.h"

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>

struct _XDisplay;

inline void PrintTo(const Point& point, std::ostream* stream)
{
    *stream << point.x << ',' << point.y;
}

namespace desktop {

using programs::Result;
// Runs a program to its end, feeding it `input`.
inline Result RunProgram(const QString& program, const QStringList& arguments, const QByteArray& input = {})
{
    return programs::Run(program, arguments, input);
}

Result Xdotool(const QStringList& arguments);

// Polls until the condition holds, for at most twenty seconds.
bool WaitUntil(const std::function<bool()>& condition);

// The window `xdotool getactivewindow` reports, 0 if none.
unsigned long ActiveWindow();
// The window holding the keyboard focus as `xdotool getwindowfocus` sees it.
unsigned long FocusWindow();
// The middle of a window in root coordinates, per `xdotool getwindowgeometry`.
Point WindowCenter(unsigned long window);
// The atoms of _NET_WM_STATE as `xprop` prints them.
QString NetWmState(unsigned long window);

// A program that keeps running beside the test, e.g. xev; ended with the
// object.
class Witness {
public:
    Witness(const QString& program, const QStringList& arguments);
    ~Witness();
    Witness(const Witness&) = delete;
    Witness& operator=(const Witness&) = delete;

    // Everything printed so far, waiting until it fulfils the condition.
    QByteArray OutputWhen(const std::function<bool(const QByteArray&)>& condition);
    // The top-level window it shows with this title, mapped and managed by
    // the window manager; 0 if none appears.
    unsigned long WindowNamed(const QString& title);
    // Waits for the program to end; its exit code and all it printed.
    Result Finish();

private:
    QProcess m_process;
    QByteArray m_output;
};

// A plain X window of the test itself.
class TestWindow {
public:
    explicit TestWindow(const QString& title, bool mapped = true);
    ~TestWindow();
    TestWindow(const TestWindow&) = delete;
    TestWindow& operator=(const TestWindow&) = delete;

    unsigned long id() const { return m_window; }
    // Maps the window and waits until the window manager shows it.
    void Map();
    bool Viewable() const;
    // Position of the top-left corner and size, relative to the root window.
    QString Geometry() const;
    void SetNetWmState(const QStringList& atoms);

private:
    _XDisplay* m_display;
    unsigned long m_window;
};

inline constexpr KeyEvent kCtrlV[] = {{Key::Control, false}, {Key::V, false}, {Key::V, true}, {Key::Control, true}};

// A test with the backend open on the test desktop.
class BackendTest : public testing::Test {
protected:
    void SetUp() override
    {
        X11Backend::Opened opened = X11Backend::Open();
        ASSERT_TRUE(opened.backend) << opened.error.toStdString();
        m_backend = std::move(opened.backend);
    }

    Platform platform() { return m_backend->platform(); }

    std::unique_ptr<X11Backend> m_backend;
};

} // namespace desktop
