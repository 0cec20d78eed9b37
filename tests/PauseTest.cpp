// The responsive wait: on the fake clock, which moves only when the wait
// waits, and on the real one, whose wait blocks in the event loop.
#include "Application.h"
#include "FakePlatform.h"
#include "Tools/Tools.h"
#include "posix/MonotonicClock.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <gtest/gtest.h>

#include <limits>

using namespace Qt::StringLiterals;

namespace {

TEST(PauseTest, WaitsItsFullTimeInOneWaitAlsoAcrossTheWrap)
{
    constexpr std::uint32_t max = std::numeric_limits<std::uint32_t>::max();
    const std::pair<std::uint32_t, std::uint32_t> cases[] = {{0, 0}, {0, 1}, {0, 25}, {max - 3, 10}, {max, 2},
                                                             {max - 3, 0}, {5, max}};
    for (const auto& [start, ms] : cases) {
        SCOPED_TRACE(testing::Message() << "start " << start << ", " << ms << " ms");
        FakePlatform fake;
        fake.ticks = start;
        Pause(fake, ms);
        EXPECT_EQ(fake.calls, ms == 0 ? QStringList{} : QStringList{u"Wait %1"_s.arg(ms)});
        EXPECT_EQ(fake.ticks, static_cast<std::uint32_t>(start + ms));
    }
}

TEST(PauseTest, HandlesMessagesInsideTheWaitButNoneForZero)
{
    FakePlatform fake;
    int dispatched = 0;
    const auto post = [&] { QMetaObject::invokeMethod(qApp, [&] { ++dispatched; }, Qt::QueuedConnection); };

    post();
    Pause(fake, 0);
    EXPECT_EQ(dispatched, 0);
    QCoreApplication::processEvents();
    ASSERT_EQ(dispatched, 1);

    // Pending before the wait, and posted while it waits.
    post();
    fake.onCall = [&](const QString&) { post(); };
    Pause(fake, 3);
    EXPECT_EQ(dispatched, 3);
}

TEST(PauseTest, AStopEndsTheWaitAtOnceOnlyWhereTheWaitListensForIt)
{
    FakePlatform fake;
    fake.Arm(true);
    fake.onCall = [&](const QString& call) {
        if (call == u"Wait 50"_s)
            fake.stopped = true;
    };
    Pause(fake, 50, &fake);
    EXPECT_EQ(fake.ticks, 0u);
    EXPECT_EQ(fake.calls, QStringList{u"Wait 50"_s});

    // A wait that is no run's ignores it (a recording's), and one that
    // starts after the stop does not wait at all.
    fake.calls.clear();
    fake.onCall = {};
    Pause(fake, 20);
    EXPECT_EQ(fake.calls, QStringList{u"Wait 20"_s});
    fake.calls.clear();
    Pause(fake, 20, &fake);
    EXPECT_TRUE(fake.calls.isEmpty());
}

class RealPauseTest : public ::testing::Test {
protected:
    // Milliseconds that Pause took.
    qint64 TimedPause(std::uint32_t ms, IStopSignal* stop = nullptr)
    {
        QElapsedTimer timer;
        timer.start();
        Pause(clock, ms, stop);
        return timer.elapsed();
    }

    MonotonicClock clock;
};

TEST_F(RealPauseTest, HandlersRunInsideAndAQuitRequestDoesNotShortenTheWait)
{
    int dispatched = 0;
    qint64 waited = 0;
    QTimer::singleShot(0, qApp, [&] {
        QTimer::singleShot(5, qApp, [&] { ++dispatched; });
        QTimer::singleShot(10, qApp, [] { QCoreApplication::quit(); });
        QTimer::singleShot(20, qApp, [&] { ++dispatched; });
        waited = TimedPause(80);
    });
    // The request is only noted: the main loop ends after the wait.
    QTimer::singleShot(5000, qApp, [] { QCoreApplication::exit(1); });
    EXPECT_EQ(QCoreApplication::exec(), 0);
    // Less one for the whole milliseconds that the tick counter and the
    // timer here count in; a wait ended by the quit would last 10.
    EXPECT_GE(waited, 79);
    EXPECT_EQ(dispatched, 2);
}

TEST_F(RealPauseTest, AStopThatComesAsAMessageEndsALongWait)
{
    FakePlatform stop;
    stop.Arm(true);
    QTimer::singleShot(20, qApp, [&] { stop.stopped = true; });
    // Far below the ten minutes asked for: the stop was not missed.
    EXPECT_LT(TimedPause(600000, &stop), 60000);
}

TEST_F(RealPauseTest, AWaitInsideAHandlerInsideAWaitKeepsBothLengths)
{
    qint64 inner = 0;
    QTimer::singleShot(5, qApp, [&] { inner = TimedPause(40); });
    const qint64 outer = TimedPause(20);
    EXPECT_GE(inner, 39);
    // The outer wait's time passed during the inner one: it ends with it.
    EXPECT_GE(outer, 44);
}

} // namespace
