// How long Pause really waits and what waiting costs, and the run's own time
// per click step with "Wartezeit:" 0, beyond its waits and the 30 ms of each
// paste.
//
// Pause: series of waits of 1, 10 and 100 ms on the monotonic clock; the
// overshoot of each wait (median, 99th percentile, maximum) and the
// processor time used per second of waiting.
//
// The run: the real main window with rows of five clicks and rows without
// clicks, both with a message to paste; the difference divided by the
// number of clicks is the cost of one click step. On the recording fake
// backend (no real input, sleeps are not slept) it is the program's own
// work: cell reads, conversions, captions, log lines. With a display it is
// measured again on the X11 backend, where a step also moves the real
// pointer and clicks; there the click alone is set beside xdotool's.
//
// Paste completion: from Ctrl+V into a real GTK entry until its reads are
// over, the wait each row's paste adds at "Wartezeit:" 0.
//
// Run by hand, with or without a desktop:
//   build/bench/PlaybackBench
//   tests/with-desktop.sh build/bench/PlaybackBench

#include "Application.h"
#include "FakePlatform.h"
#include "TForm1.h"
#include "Tools/Tools.h"
#include "X11Backend.h"
#include "posix/MonotonicClock.h"

#include <QApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <vector>

using namespace Qt::StringLiterals;
using Clock = std::chrono::steady_clock;

namespace {

double ProcessCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

double MsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double Percentile(std::vector<double> values, double p)
{
    std::sort(values.begin(), values.end());
    return values[static_cast<size_t>(p * static_cast<double>(values.size() - 1))];
}

void BenchPause()
{
    MonotonicClock clock;
    std::printf("Pause(n): overshoot beyond n in ms (goals: median <= 0.2, p99 <= 1), processor time while waiting "
                "(goal: <= 0.5 %% of a core)\n");
    std::vector<double> all;
    double cpuAll = 0;
    double wallAll = 0;
    for (const auto& [ms, count] : {std::pair{1u, 300}, std::pair{10u, 300}, std::pair{100u, 50}}) {
        std::vector<double> overshoot;
        const double cpuStart = ProcessCpuSeconds();
        const Clock::time_point seriesStart = Clock::now();
        for (int i = 0; i < count; ++i) {
            const Clock::time_point start = Clock::now();
            Pause(clock, ms);
            overshoot.push_back(MsSince(start) - ms);
        }
        const double cpu = ProcessCpuSeconds() - cpuStart;
        const double wall = MsSince(seriesStart) / 1000.0;
        std::printf("  n = %3u ms, %3d waits: median %+.3f, p99 %+.3f, max %+.3f; %.2f %% of a core\n", ms, count,
                    Percentile(overshoot, 0.5), Percentile(overshoot, 0.99),
                    *std::max_element(overshoot.begin(), overshoot.end()), cpu / wall * 100.0);
        all.insert(all.end(), overshoot.begin(), overshoot.end());
        cpuAll += cpu;
        wallAll += wall;
    }
    std::printf("  all %zu waits: median %+.3f, p99 %+.3f; %.2f %% of a core\n", all.size(), Percentile(all, 0.5),
                Percentile(all, 0.99), cpuAll / wallAll * 100.0);
}

void FillTable(TForm1& form, int rows, bool withClicks)
{
    form.TabelleFenster.Clear();
    const TreeListColumn* clicks[] = {&form.TabelleFensterClick1, &form.TabelleFensterClick2,
                                      &form.TabelleFensterClick3, &form.TabelleFensterClick4,
                                      &form.TabelleFensterClick5};
    for (int i = 0; i < rows; ++i) {
        const Node row = form.TabelleFenster.Add();
        SetCellText(row, form.TabelleFensterNummer, QString::number(i + 1));
        if (withClicks) {
            // A corner of the screen where a click does no harm.
            for (int c = 0; c < 5; ++c)
                SetCellText(row, *clicks[c], u"X:%1Y:%2"_s.arg(1270 - c).arg(1010));
        }
        SetCellText(row, form.TabelleFensterNachricht, u"Angebot: %P Euro, Zeile "_s + QString::number(i + 1));
        SetCellBool(row, form.TabelleFensterAktiv, true);
    }
}

// Milliseconds of one run over the table, the fastest of `repeats`.
double TimeRun(TForm1& form, int repeats, const std::function<void()>& beforeRun)
{
    double best = 1e300;
    for (int i = 0; i < repeats; ++i) {
        form.MemoDebug.Clear();
        beforeRun();
        const Clock::time_point start = Clock::now();
        form.Btn_Start.Click();
        best = std::min(best, MsSince(start));
    }
    return best;
}

struct RunCost {
    double perClickUs;
    double perRowWithoutClicksUs;
};

RunCost BenchRun(TForm1& form, int rows, int repeats, const std::function<void()>& beforeRun)
{
    form.EditSpinWartezeit.SetValue(0);
    FillTable(form, rows, false);
    // Every measured run then begins with an earlier text on the clipboard,
    // so that on X11 each row's paste waits alike for its predecessor.
    TimeRun(form, 1, beforeRun);
    const double withoutClicks = TimeRun(form, repeats, beforeRun);
    FillTable(form, rows, true);
    const double withClicks = TimeRun(form, repeats, beforeRun);
    return {(withClicks - withoutClicks) * 1000.0 / (rows * 5), withoutClicks * 1000.0 / rows};
}

void BenchRunOnFake(Application& app, const QString& folder)
{
    FakePlatform fake;
    fake.appDataFolder = folder;
    TForm1 form(app, fake.platform());
    constexpr int Rows = 1000;
    const RunCost cost = BenchRun(form, Rows, 5, [&] { fake.calls.clear(); });
    std::printf("Run on the fake backend, %d rows, fastest of 5 runs:\n"
                "  %.1f us per click step; %.1f us per row for the rest (paste step without its 30 ms sleep, "
                "price, captions, log)\n",
                Rows, cost.perClickUs, cost.perRowWithoutClicksUs);
}

void BenchRunOnX11(Application& app, const Platform& x11, const QString& folder)
{
    // Real input, pointer and windows; the clipboard and the clock of the
    // fake, so that no paste waits a second for a reader that never comes
    // and no sleep blurs the clicks' share.
    FakePlatform fake;
    fake.appDataFolder = folder;
    const Platform platform{x11.cursor, x11.input, fake, x11.keys, x11.windows, fake, x11.folders, x11.stop};
    TForm1 form(app, platform);
    constexpr int Rows = 20;
    const RunCost cost = BenchRun(form, Rows, 5, [&] { fake.calls.clear(); });
    std::printf("Run on the X11 backend, %d rows, fastest of 5 runs:\n"
                "  %.1f us per click step (read the pointer, move, press, release, move back, with the\n"
                "  program's captions and log line); %.1f us per row for the rest (clipboard and sleeps faked)\n",
                Rows, cost.perClickUs, cost.perRowWithoutClicksUs);
}

// The click alone, ours against xdotool's same step on the same desktop:
// both click 100 times at a spot where a click does no harm, the pointer
// resting elsewhere; xdotool runs all steps in one process. Fastest of 5.
void BenchClickAgainstXdotool(const Platform& platform)
{
    constexpr int Steps = 100;
    constexpr int Repeats = 5;
    const Point spot{1270, 1010};
    platform.cursor.SetCursorPos(600, 500);
    double ours = 1e300;
    for (int r = 0; r < Repeats; ++r) {
        const Clock::time_point start = Clock::now();
        for (int i = 0; i < Steps; ++i)
            platform.input.Click(spot.x, spot.y);
        ours = std::min(ours, MsSince(start) * 1000.0 / Steps);
    }
    QStringList arguments;
    for (int i = 0; i < Steps; ++i) {
        arguments << u"mousemove"_s << QString::number(spot.x) << QString::number(spot.y) << u"click"_s
                  << u"--delay"_s << u"0"_s << u"1"_s << u"mousemove"_s << u"restore"_s;
    }
    double theirs = 1e300;
    for (int r = 0; r < Repeats; ++r) {
        QProcess xdotool;
        const Clock::time_point start = Clock::now();
        xdotool.start(u"xdotool"_s, arguments);
        if (!xdotool.waitForFinished(60000) || xdotool.exitCode() != 0) {
            std::printf("Click step: %.1f us; xdotool did not run\n", ours);
            return;
        }
        theirs = std::min(theirs, MsSince(start) * 1000.0 / Steps);
    }
    std::printf("Click step alone, %d steps, fastest of %d: ours %.1f us, xdotool %.1f us "
                "(mousemove X Y click --delay 0 1 mousemove restore)\n",
                Steps, Repeats, ours, theirs);
}

// Paste completion: the time from Ctrl+V until the application that got it
// has finished reading (its reads plus the settle time), into a real GTK
// entry, the fastest and the median of 20 pastes.
void BenchPasteCompletion(const Platform& platform)
{
    QProcess zenity;
    zenity.start(u"zenity"_s, {u"--entry"_s, u"--title=Orvanta bench paste"_s});
    QString window;
    for (int i = 0; i < 200 && window.isEmpty(); ++i) {
        QProcess search;
        search.start(u"xdotool"_s, {u"search"_s, u"--onlyvisible"_s, u"--name"_s, u"^Orvanta bench paste$"_s});
        search.waitForFinished();
        window = QString::fromUtf8(search.readAllStandardOutput()).section(u'\n', 0, 0);
        if (window.isEmpty())
            QThread::msleep(50);
    }
    if (window.isEmpty()) {
        std::printf("Paste completion: zenity did not show its window; not measured.\n");
        return;
    }
    QProcess::execute(u"xdotool"_s, {u"windowactivate"_s, u"--sync"_s, window});
    const KeyEvent keys[] = {{Key::Control, false}, {Key::V, false}, {Key::V, true}, {Key::Control, true}};
    std::vector<double> completion;
    for (int i = 0; i < 20; ++i) {
        platform.clipboard.SetText(u"Zeile "_s + QString::number(i));
        platform.clipboard.ExpectPaste();
        const Clock::time_point start = Clock::now();
        platform.input.SendKeys(keys, 4);
        platform.clipboard.WaitForPaste();
        completion.push_back(MsSince(start));
    }
    zenity.kill();
    zenity.waitForFinished();
    std::printf("Paste completion into a GTK entry, 20 pastes: fastest %.1f ms, median %.1f ms per row\n"
                "  (from Ctrl+V until the reads have paused for the settle time)\n",
                *std::min_element(completion.begin(), completion.end()), Percentile(completion, 0.5));
}

} // namespace

int main(int argc, char** argv)
{
    // The settings the windows load and save go to a folder of their own.
    QTemporaryDir folder;
    qputenv("XDG_CONFIG_HOME", folder.path().toLocal8Bit());
    X11Backend::Opened x11;
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    else
        x11 = X11Backend::Open();

    QApplication toolkit(argc, argv);
    Application app;
    app.ShowError = [](const QString& text) { std::fprintf(stderr, "error: %s\n", qPrintable(text)); };

    BenchPause();
    BenchRunOnFake(app, folder.path());
    if (x11.backend) {
        BenchRunOnX11(app, x11.backend->platform(), folder.path());
        BenchClickAgainstXdotool(x11.backend->platform());
        BenchPasteCompletion(x11.backend->platform());
    } else
        std::printf("No X display: the X11 backend was not measured.\n");
    return 0;
}
