// The responsive wait on the fake clock, which moves only when the wait
// sleeps: a wait of n ms is exactly n sleeps of 1 ms.
#include "Application.h"
#include "FakePlatform.h"
#include "Tools/Tools.h"

#include <QCoreApplication>
#include <QTimer>
#include <gtest/gtest.h>

#include <limits>

using namespace Qt::StringLiterals;

namespace {

QStringList Sleeps(int count)
{
    QStringList calls;
    for (int i = 0; i < count; ++i)
        calls.append(u"Sleep 1"_s);
    return calls;
}

TEST(PauseTest, WaitsItsFullTimeInSleepsOfOneMillisecondAlsoAcrossTheWrap)
{
    constexpr std::uint32_t max = std::numeric_limits<std::uint32_t>::max();
    const std::pair<std::uint32_t, std::uint32_t> cases[] = {{0, 0}, {0, 1}, {0, 25}, {max - 3, 10}, {max, 2},
                                                             {max - 3, 0}};
    for (const auto& [start, ms] : cases) {
        SCOPED_TRACE(testing::Message() << "start " << start << ", " << ms << " ms");
        Application app;
        FakePlatform fake;
        fake.ticks = start;
        Pause(app, fake, ms);
        EXPECT_EQ(fake.calls, Sleeps(static_cast<int>(ms)));
    }
}

TEST(PauseTest, DispatchesPendingMessagesBeforeEverySleepButNoneForZero)
{
    Application app;
    FakePlatform fake;
    int dispatched = 0;
    const auto post = [&] { QMetaObject::invokeMethod(qApp, [&] { ++dispatched; }, Qt::QueuedConnection); };

    post();
    Pause(app, fake, 0);
    EXPECT_EQ(dispatched, 0);
    QCoreApplication::processEvents();
    ASSERT_EQ(dispatched, 1);

    // A message posted during a sleep is handled before the next one.
    QStringList seen;
    fake.onCall = [&](const QString&) {
        seen.append(QString::number(dispatched));
        post();
    };
    post();
    Pause(app, fake, 3);
    EXPECT_EQ(seen, (QStringList{u"2"_s, u"3"_s, u"4"_s}));
    fake.onCall = {};
    QCoreApplication::processEvents(); // the last one, before `dispatched` goes
}

TEST(PauseTest, QuitRequestedDuringTheWaitDoesNotShortenIt)
{
    Application app;
    FakePlatform fake;
    fake.onCall = [&](const QString&) {
        if (fake.calls.size() == 10)
            QCoreApplication::quit();
    };
    QTimer::singleShot(0, qApp, [&] { Pause(app, fake, 50); });
    // The request is only noted: the main loop ends after the wait.
    QTimer::singleShot(5000, qApp, [] { QCoreApplication::exit(1); });
    EXPECT_EQ(QCoreApplication::exec(), 0);
    EXPECT_EQ(fake.calls, Sleeps(50));
}

} // namespace
