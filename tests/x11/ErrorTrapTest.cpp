// X errors of our own connections under a real windowed toolkit: Qt's xcb
// platform installs its own X error handler when it starts, after ours.
// Ours must stay in force for our connections and pass the errors of other
// connections on to the handler it replaced.
#include <QApplication>
#include <QDeadlineTimer>
#include <QStringList>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <thread>

// Xlib last: its macros break Qt headers included after it.
#include "XConnection.h"

namespace {

// Opened before the toolkit starts, as the program opens its backend.
x11::DisplayPtr g_ours;

QStringList g_logged;
void Record(QtMsgType, const QMessageLogContext&, const QString& text)
{
    g_logged.append(text);
}

int g_passedOn = 0;
int CountPassedOn(Display*, XErrorEvent*)
{
    ++g_passedOn;
    return 0;
}

// Asks to map a window id that names no window: the server answers BadWindow.
void MapNoWindow(Display* display)
{
    XMapWindow(display, XAllocID(display));
}

// First: no trap has been set yet that could have put our handler back.
TEST(ErrorTrapUnderToolkit, OurUntrappedErrorsAreOursOnceTheToolkitRuns)
{
    g_logged.clear();
    const QtMessageHandler before = qInstallMessageHandler(Record);
    MapNoWindow(g_ours.get());
    XSync(g_ours.get(), False);
    qInstallMessageHandler(before);
    ASSERT_EQ(g_logged.size(), 1);
    EXPECT_TRUE(g_logged[0].startsWith(QStringLiteral("X error ignored: BadWindow"))) << g_logged[0].toStdString();
}

TEST(ErrorTrapUnderToolkit, TrapsReportTheErrorsOfOurRequestsOnEveryThread)
{
    {
        x11::ErrorTrap trap(g_ours.get());
        MapNoWindow(g_ours.get());
        EXPECT_EQ(trap.Sync(), BadWindow);
    }
    // The clipboard serves requests on a connection and a thread of its own.
    x11::DisplayPtr other = x11::OpenDisplay({});
    ASSERT_TRUE(other);
    int error = Success;
    std::thread([&] {
        x11::ErrorTrap trap(other.get());
        MapNoWindow(other.get());
        error = trap.Sync();
    }).join();
    EXPECT_EQ(error, BadWindow);
    x11::ErrorTrap trap(g_ours.get());
    XMapWindow(g_ours.get(), DefaultRootWindow(g_ours.get()));
    EXPECT_EQ(trap.Sync(), Success) << "a good request reports nothing";
}

TEST(ErrorTrapUnderToolkit, ErrorsOfOtherConnectionsGoOnToTheHandlerBeforeOurs)
{
    // Another library installs its handler over ours, for its own connection.
    XSetErrorHandler(CountPassedOn);
    Display* foreign = XOpenDisplay(nullptr);
    ASSERT_TRUE(foreign);
    {
        x11::ErrorTrap trap(g_ours.get());
        MapNoWindow(g_ours.get());
        EXPECT_EQ(trap.Sync(), BadWindow);
    }
    MapNoWindow(foreign);
    XSync(foreign, False);
    EXPECT_EQ(g_passedOn, 1);
    // Ours, untrapped: logged by us, not passed on.
    MapNoWindow(g_ours.get());
    XSync(g_ours.get(), False);
    EXPECT_EQ(g_passedOn, 1);
    XCloseDisplay(foreign);
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "xcb");
    g_ours = x11::OpenDisplay({});
    if (!g_ours) {
        std::fprintf(stderr, "ErrorTrapTest: no X display\n");
        return 1;
    }
    QApplication toolkit(argc, argv);
    QWidget window;
    window.show();
    const QDeadlineTimer deadline(10000);
    while (!(window.windowHandle() && window.windowHandle()->isExposed()) && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    g_ours.reset();
    return result;
}
