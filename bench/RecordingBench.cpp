// How closely a recording follows the pointer, and what it costs.
//
// Runs the real main window on the real X11 backend and records a click
// twice: once with the pointer standing still (the processor time a
// recording costs while the user hesitates), once while another connection
// warps the pointer at known moments (how long until the position field
// shows the new place; the cell is written in the same cycle, just before).
//
// Needs a display with a window manager:
//   tests/with-desktop.sh build/bench/RecordingBench

#include "Application.h"
#include "TForm1.h"
#include "X11Backend.h"

#include <QApplication>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <functional>
#include <random>
#include <thread>
#include <vector>

using namespace Qt::StringLiterals;
using Clock = std::chrono::steady_clock;

namespace {

// About as often as a common mouse reports while it moves: 125 times a second.
constexpr int Moves = 250;
constexpr int StillMs = 2000;

double cpuSeconds(clockid_t clock)
{
    timespec now{};
    clock_gettime(clock, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// Distinct pointer places, so that a text seen in the field names its move.
QString placeOf(int move)
{
    return u"X:"_s + QString::number(100 + move % 600) + u"Y:"_s + QString::number(100 + move / 600);
}

struct Moved {
    std::vector<Clock::time_point> sent = std::vector<Clock::time_point>(Moves);
    std::vector<Clock::time_point> seen = std::vector<Clock::time_point>(Moves);
    std::vector<bool> wasSeen = std::vector<bool>(Moves, false);
    std::atomic<int> count{0};
    double moverCpu = 0;
};

// Warps the pointer from a connection of its own, at random gaps so that
// the moves fall anywhere in the recording's cycle.
void movePointer(Moved& moved, const std::function<void()>& done)
{
    Display* display = XOpenDisplay(nullptr);
    const double cpuStart = cpuSeconds(CLOCK_THREAD_CPUTIME_ID);
    std::mt19937 random(42);
    std::uniform_int_distribution<int> gapUs(4000, 12000);
    for (int i = 0; i < Moves; ++i) {
        std::this_thread::sleep_for(std::chrono::microseconds(gapUs(random)));
        moved.sent[static_cast<size_t>(i)] = Clock::now();
        // Through the input devices, as a real mouse moves the pointer.
        XTestFakeMotionEvent(display, DefaultScreen(display), 100 + i % 600, 100 + i / 600, CurrentTime);
        XFlush(display);
        moved.count = i + 1;
    }
    // The last move gets time to show before the recording ends.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    moved.moverCpu = cpuSeconds(CLOCK_THREAD_CPUTIME_ID) - cpuStart;
    XCloseDisplay(display);
    done();
}

double percentile(std::vector<double> values, double p)
{
    std::sort(values.begin(), values.end());
    const auto at = static_cast<size_t>(p / 100.0 * static_cast<double>(values.size() - 1) + 0.5);
    return values[std::min(at, values.size() - 1)];
}

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir settings;
    qputenv("XDG_CONFIG_HOME", settings.path().toLocal8Bit());
    X11Backend::Opened opened = X11Backend::Open();
    if (!opened.backend) {
        std::fprintf(stderr, "RecordingBench: %s\n", qPrintable(opened.error));
        return 1;
    }
    QApplication toolkit(argc, argv);
    Application app;
    int errors = 0;
    app.ShowError = [&](const QString& text) {
        std::fprintf(stderr, "RecordingBench: error: %s\n", qPrintable(text));
        ++errors;
    };
    TForm1 form(app, opened.backend->platform());
    form.Show();
    // One row, its "Click 1" focused: the table may take focus and move its
    // current cell whenever the full view comes back.
    const Node row = form.TabelleFenster.Add();
    const auto focusTarget = [&] {
        row->SetFocused(true);
        form.TabelleFenster.SetFocusedColumn(&form.TabelleFensterClick1);
    };
    const auto stop = [&] { QMetaObject::invokeMethod(qApp, [&] { form.Btn_StopAufnahme.Click(); }, Qt::QueuedConnection); };

    // 1. Pointer still: processor time of the whole process per second.
    double stillCpu = 0;
    double stillWall = 0;
    QTimer::singleShot(0, [&] {
        const double cpu0 = cpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
        const Clock::time_point wall0 = Clock::now();
        QTimer::singleShot(StillMs, [&, cpu0, wall0] {
            stillCpu = cpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - cpu0;
            stillWall = std::chrono::duration<double>(Clock::now() - wall0).count();
            stop();
        });
    });
    focusTarget();
    form.Btn_Aufnehmen.Click();

    // 2. Pointer moving: delay from each warp to the field showing it.
    Moved moved;
    auto* field = qobject_cast<QLineEdit*>(form.EditTextAufnahmePosition.Widget());
    QObject::connect(field, &QLineEdit::textChanged, field, [&](const QString& text) {
        const Clock::time_point now = Clock::now();
        for (int i = moved.count - 1; i >= 0 && i >= moved.count - 3; --i) {
            const auto at = static_cast<size_t>(i);
            if (!moved.wasSeen[at] && text == placeOf(i)) {
                moved.seen[at] = now;
                moved.wasSeen[at] = true;
            }
        }
    });
    double movingCpu = 0;
    double movingWall = 0;
    std::thread mover;
    QTimer::singleShot(0, [&] {
        const double cpu0 = cpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
        const Clock::time_point wall0 = Clock::now();
        mover = std::thread(movePointer, std::ref(moved), [&, cpu0, wall0] {
            QMetaObject::invokeMethod(qApp, [&, cpu0, wall0] {
                movingCpu = cpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - cpu0 - moved.moverCpu;
                movingWall = std::chrono::duration<double>(Clock::now() - wall0).count();
                form.Btn_StopAufnahme.Click();
            }, Qt::QueuedConnection);
        });
    });
    focusTarget();
    form.Btn_Aufnehmen.Click();
    if (!mover.joinable()) {
        std::fprintf(stderr, "RecordingBench: the recording ended before the pointer moved\n");
        return 1;
    }
    mover.join();

    std::vector<double> delays;
    for (int i = 0; i < Moves; ++i) {
        const auto at = static_cast<size_t>(i);
        if (moved.wasSeen[at])
            delays.push_back(std::chrono::duration<double, std::milli>(moved.seen[at] - moved.sent[at]).count());
    }
    std::printf("recording, pointer still:  %.2f %% of one processor (%.3f s over %.3f s)\n",
                100.0 * stillCpu / stillWall, stillCpu, stillWall);
    std::printf("recording, pointer moving: %.2f %% of one processor (%.3f s over %.3f s, mover thread excluded)\n",
                100.0 * movingCpu / movingWall, movingCpu, movingWall);
    if (delays.empty()) {
        std::printf("no move was seen\n");
        return 1;
    }
    std::printf("pointer move to field: median %.3f ms, 99th percentile %.3f ms, max %.3f ms (%zu of %d moves seen)\n",
                percentile(delays, 50), percentile(delays, 99), percentile(delays, 100), delays.size(), Moves);
    return errors == 0 ? 0 : 1;
}
