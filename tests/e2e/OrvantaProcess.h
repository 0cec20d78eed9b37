#pragma once

// The real orvanta binary on the test desktop, with a settings folder of its
// own, and xdotool / xprop as independent witnesses of what it does.

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <ostream>

namespace e2e {

// Runs a program to its end; its standard output, trimmed.
QString Run(const QString& program, const QStringList& arguments);
QString Xdotool(const QStringList& arguments);
// Polls until the condition holds, for at most the given time.
bool WaitUntil(const std::function<bool()>& condition, int timeoutMs = 5000);

struct Geometry {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    friend bool operator==(const Geometry&, const Geometry&) = default;
};
// Readable test failures: WIDTHxHEIGHT+X+Y.
inline void PrintTo(const Geometry& g, std::ostream* out)
{
    *out << g.width << 'x' << g.height << '+' << g.x << '+' << g.y;
}
// Client area of a window in root coordinates.
Geometry WindowGeometry(const QString& window);
// The outer frame the window manager draws around the window.
Geometry FrameGeometry(const QString& window);
QString WindowName(const QString& window);
// The window's _NET_WM_STATE atoms as xprop prints them.
QString NetWmState(const QString& window);
// The pointer position as xdotool reports it.
std::pair<int, int> PointerPosition();
// Everything in the text field at the place, copied out as a user does:
// click into it, select all, copy.
QString CopyAllAt(int x, int y);

class OrvantaProcess {
public:
    // The settings folder is a fresh temporary one unless configHome is given.
    explicit OrvantaProcess(const QString& configHome = {});
    ~OrvantaProcess();
    OrvantaProcess(const OrvantaProcess&) = delete;
    OrvantaProcess& operator=(const OrvantaProcess&) = delete;

    // Starts the program and waits until its main window is mapped; returns
    // the window id, or an empty text when none appeared.
    QString Start(const QStringList& arguments = {});
    QString Window() const { return m_window; }
    QString ConfigHome() const { return m_configHome; }
    QString SettingsFolder() const { return m_configHome + u"/Orvanta/"; }
    // Closes the window as the user does and waits for the program to end.
    bool CloseAndWait();
    void Kill();
    QProcess& Process() { return m_process; }

private:
    QTemporaryDir m_dir;
    QString m_configHome;
    QProcess m_process;
    QString m_window;
};

} // namespace e2e
