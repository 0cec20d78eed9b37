// What keeping the window list costs: saving and loading 10,000 rows, and
// the start of the main window with 1,000 rows until it is shown.
//
// The main window runs on the fake OS services (cursor, clipboard, input are
// not involved) with the toolkit on whatever platform Qt is given; on a
// desktop the show includes the window manager taking the window in:
//   tests/with-desktop.sh build/bench/PersistenceBench

#include "Application.h"
#include "FakePlatform.h"
#include "ListFile.h"
#include "TForm1.h"

#include <QApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int WindowColumns = 8;
constexpr int Repeats = 7;

ListRows WindowRows(int count)
{
    ListRows rows;
    rows.reserve(size_t(count));
    for (int i = 0; i < count; ++i)
        rows.push_back({QString::number(i + 1), u"X:1024Y:768"_s, u"X:-300Y:40"_s, u"X:15Y:1000"_s, std::nullopt,
                        std::nullopt, u"Guten Tag, der Preis ist %P Euro. Zeile %1"_s.arg(i), u"True"_s});
    return rows;
}

// Median and fastest of several runs, in milliseconds.
void Measure(const char* what, const std::function<void()>& prepare, const std::function<void()>& run)
{
    std::vector<double> ms;
    for (int i = 0; i < Repeats; ++i) {
        prepare();
        const auto start = Clock::now();
        run();
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    std::sort(ms.begin(), ms.end());
    std::printf("%-58s median %8.2f ms   fastest %8.2f ms\n", what, ms[ms.size() / 2], ms.front());
}

} // namespace

int main(int argc, char** argv)
{
    QApplication toolkit(argc, argv);
    QTemporaryDir dir;
    FakePlatform fake;
    fake.appDataFolder = dir.path();
    const QString folder = dir.path() + u"/Orvanta/"_s;
    const QString windowList = folder + u"FensterPositionen.txt"_s;
    Application app;
    app.ShowError = [](const QString& text) { std::fprintf(stderr, "error: %s\n", qPrintable(text)); };
    std::printf("Qt platform: %s\n", qPrintable(QGuiApplication::platformName()));

    const ListRows rows = WindowRows(10000);
    auto form = std::make_unique<TForm1>(app, fake.platform());
    form->TabelleFenster.SetRows(rows);
    const auto nothing = [] {};
    Measure("10,000 rows: table to list file (Rows + SaveListFile)", nothing,
            [&] { SaveListFile(windowList, WindowColumns, form->TabelleFenster.Rows()); });
    std::printf("  list file size: %lld bytes\n", static_cast<long long>(QFileInfo(windowList).size()));
    Measure("10,000 rows: list file to table (LoadListFile + SetRows)", [&] { form->TabelleFenster.Clear(); },
            [&] { form->TabelleFenster.SetRows(LoadListFile(windowList, WindowColumns)); });
    Measure("10,000 rows: SaveSettings (close request)", nothing, [&] {
        bool canClose = false;
        form->FormCloseQuery(canClose);
    });
    form.reset();
    Measure("10,000 rows: window created (LoadSettings + SaveSettings)", [&] { form.reset(); },
            [&] { form = std::make_unique<TForm1>(app, fake.platform()); });
    if (form->TabelleFenster.Count() != 10000)
        std::fprintf(stderr, "error: %d rows loaded\n", form->TabelleFenster.Count());
    form.reset();

    SaveListFile(windowList, WindowColumns, WindowRows(1000));
    Measure("1,000 rows: window created and shown", [&] { form.reset(); }, [&] {
        form = std::make_unique<TForm1>(app, fake.platform());
        form->Show();
    });
    form.reset();
    return 0;
}
