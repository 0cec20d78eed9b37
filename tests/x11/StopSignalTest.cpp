// The stop keys and the fail-safe against a real X server: what stops a run,
// what does not, and that a stop ends a wait at once.
#include "Desktop.h"
#include "Tools/Tools.h"
#include "UserPointer.h"
#include "posix/MonotonicClock.h"

#include <QElapsedTimer>
#include <QThread>

#include <cstdlib>
#include <thread>

using desktop::BackendTest;
using desktop::Witness;
using desktop::Xdotool;
using namespace Qt::StringLiterals;

namespace {

class StopSignalTest : public BackendTest {
protected:
    IStopSignal& stop() { return platform().stop; }

    // A stop that did not come within this time is taken as none.
    bool StaysUnstopped()
    {
        QThread::msleep(300);
        return !stop().Stopped();
    }
};

TEST_F(StopSignalTest, EitherStopKeyStopsAlsoWithLocksOnAndWhenSynthetic)
{
    for (const QString& key : {u"Escape"_s, u"Pause"_s, u"Escape"_s}) {
        SCOPED_TRACE(key.toStdString());
        stop().Arm(false);
        EXPECT_FALSE(stop().Stopped());
        Xdotool({u"key"_s, key});
        EXPECT_TRUE(desktop::WaitUntil([&] { return stop().Stopped(); }));
        stop().Disarm();
        // The next pass with Caps Lock on.
        Xdotool({u"key"_s, u"Caps_Lock"_s});
    }
}

TEST_F(StopSignalTest, WhileArmedTheKeyIsOursAndAfterwardsItReachesTheFocusedWindowAgain)
{
    Witness xev(u"xev"_s, {u"-event"_s, u"keyboard"_s});
    const unsigned long window = xev.WindowNamed(u"Event Tester"_s);
    ASSERT_NE(window, 0u);
    Xdotool({u"windowfocus"_s, u"--sync"_s, QString::number(window)});
    stop().Arm(false);
    Xdotool({u"key"_s, u"Escape"_s});
    ASSERT_TRUE(desktop::WaitUntil([&] { return stop().Stopped(); }));
    stop().Disarm();
    Xdotool({u"key"_s, u"Escape"_s});
    // Press and release of the second stroke only; the first was ours.
    const QByteArray output = xev.OutputWhen([](const QByteArray& text) { return text.count("Escape") >= 2; });
    EXPECT_EQ(output.count("keysym 0xff1b, Escape"), 2) << output.toStdString();
}

TEST_F(StopSignalTest, FailSafeStopsOnTheUsersPointerButNeverOnSyntheticInput)
{
    const QString device = userpointer::DeviceName();
    if (device.isEmpty())
        GTEST_SKIP() << "this X server has no pointer device besides XTEST's";
    for (const bool failSafe : {true, false}) {
        SCOPED_TRACE(failSafe ? "fail-safe on" : "fail-safe off");
        stop().Arm(failSafe);
        // Our own click, and xdotool's motion, keys and click: all XTEST.
        platform().input.Click(300, 300);
        platform().cursor.SetCursorPos(310, 305);
        Xdotool({u"mousemove"_s, u"200"_s, u"200"_s, u"key"_s, u"a"_s, u"click"_s, u"1"_s});
        EXPECT_TRUE(StaysUnstopped());
        ASSERT_TRUE(userpointer::Move(15, 10)) << device.toStdString();
        if (failSafe)
            EXPECT_TRUE(desktop::WaitUntil([&] { return stop().Stopped(); })) << device.toStdString();
        else
            EXPECT_TRUE(StaysUnstopped());
        stop().Disarm();
    }
    // Disarmed, the user's hand is free.
    stop().Arm(true);
    stop().Disarm();
    ASSERT_TRUE(userpointer::Move(-15, -10));
    EXPECT_TRUE(StaysUnstopped());
}

TEST_F(StopSignalTest, AStopEndsAWaitAtOnce)
{
    MonotonicClock clock;
    stop().Arm(true);
    // The key comes from another thread while the wait blocks.
    std::thread presser([] {
        QThread::msleep(50);
        EXPECT_EQ(std::system("xdotool key Escape"), 0);
    });
    QElapsedTimer timer;
    timer.start();
    Pause(clock, 600000, &stop());
    // Ten minutes asked for: far less means the stop was not missed.
    EXPECT_LT(timer.elapsed(), 60000);
    EXPECT_TRUE(stop().Stopped());
    presser.join();
    stop().Disarm();
}

} // namespace
