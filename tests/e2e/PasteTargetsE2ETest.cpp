// Ten rows over five windows of real applications nobody here wrote: a
// Chromium page with a text area, a Qt 5 editor, a GTK 4 editor and GTK 3
// text fields. Each window must end up holding exactly its own rows'
// messages, in order, read back from the application itself, at any wait
// time: the next row's message must not reach the clipboard while the
// previous window is still pasting.
#include "PlaybackFixture.h"

#include "TestText.h"

#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

struct Place {
    int x;
    int y;
    int width;
    int height;
};

// A real application whose text field the rows click into and paste into.
class TargetApp : public e2e::AppWindow {
public:
    // Starts the program, waits for its window named by `title` (a regular
    // expression) and moves it to `place`; sizes it too unless the place's
    // size is 0. Rows click at the fraction `spotX` of its client area's
    // width, `spotY` pixels below its top: inside the text field, behind any
    // text the test pastes there.
    TargetApp(const QString& program, const QStringList& arguments, const QString& title, Place place, double spotX,
              int spotY, const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment())
        : AppWindow(program, arguments, title, environment, 60000), m_spotX(spotX), m_spotY(spotY)
    {
        if (m_window.isEmpty())
            return;
        // Not with --sync: xdotool waits forever when its idea of the place
        // does not change.
        if (place.width > 0)
            e2e::Xdotool({u"windowsize"_s, m_window, QString::number(place.width), QString::number(place.height)});
        e2e::Xdotool({u"windowmove"_s, m_window, QString::number(place.x), QString::number(place.y)});
        e2e::WaitUntil([&] {
            m_client = e2e::WindowGeometry(m_window);
            return std::abs(m_client.x - place.x) < 20 && std::abs(m_client.y - place.y) < 40
                   && (place.width == 0
                       || (std::abs(m_client.width - place.width) < 20 && std::abs(m_client.height - place.height) < 20));
        }, 10000);
    }

    bool Shown() const { return !m_window.isEmpty() && m_client.width > 0; }

    // The row's click spot; two rows into one window click 20 pixels apart,
    // so that they never make a double-click, whatever the wait.
    QString Spot(int visit) const
    {
        const auto [x, y] = SpotAt(visit);
        return e2e::PositionText(x, y);
    }

    // Everything in the text field, copied out as a user does (select all,
    // copy), and then deleted for the next run.
    QString TakeText()
    {
        e2e::Xdotool({u"windowactivate"_s, m_window});
        e2e::WaitUntil([&] { return e2e::Xdotool({u"getactivewindow"_s}) == m_window; });
        const auto [x, y] = SpotAt(0);
        const QString copied = e2e::CopyAllAt(x, y);
        e2e::Xdotool({u"key"_s, u"Delete"_s});
        return copied;
    }

private:
    std::pair<int, int> SpotAt(int visit) const
    {
        return {m_client.x + static_cast<int>(m_client.width * m_spotX) + 20 * visit, m_client.y + m_spotY};
    }

    e2e::Geometry m_client;
    double m_spotX;
    int m_spotY;
};

// The five targets live through both wait times: Chromium alone takes
// seconds to start.
struct Targets {
    Targets()
    {
        QFile page(dir.filePath(u"ziel.html"_s));
        page.open(QIODevice::WriteOnly);
        page.write("<!doctype html><title>Ziel Chromium</title>"
                   "<style>html,body{margin:0;height:100%}textarea{box-sizing:border-box;width:100%;height:100%}"
                   "</style><textarea></textarea>");
        page.close();
        for (const QString& file : {u"Ziel-Qt.txt"_s, u"Ziel-GTK4.txt"_s}) {
            QFile empty(dir.filePath(file));
            empty.open(QIODevice::WriteOnly);
        }
        // Settings of their own, and no session of an earlier run restored.
        QProcessEnvironment gtk = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_CACHE_HOME"})
            gtk.insert(QString::fromLatin1(name), dir.filePath(QString::fromLatin1(name)));
        gtk.insert(u"GSETTINGS_BACKEND"_s, u"memory"_s);
        gtk.insert(u"GDK_BACKEND"_s, u"x11"_s);

        apps.push_back(std::make_unique<TargetApp>(
            u"chromium"_s,
            QStringList{u"--no-sandbox"_s, u"--disable-gpu"_s, u"--no-first-run"_s,
                        u"--disable-background-networking"_s, u"--disable-component-update"_s, u"--disable-sync"_s,
                        u"--user-data-dir="_s + dir.filePath(u"chromium"_s), u"--window-position=0,560"_s,
                        u"--window-size=520,300"_s, u"file://"_s + dir.filePath(u"ziel.html"_s)},
            u"^Ziel Chromium"_s, Place{0, 560, 520, 300}, 0.4, 240));
        apps.push_back(std::make_unique<TargetApp>(u"featherpad"_s,
                                                   QStringList{u"--standalone"_s, dir.filePath(u"Ziel-Qt.txt"_s)},
                                                   u"Ziel-Qt.txt"_s, Place{540, 560, 520, 340}, 0.4, 190, gtk));
        apps.push_back(std::make_unique<TargetApp>(
            u"gnome-text-editor"_s,
            QStringList{u"--standalone"_s, u"--ignore-session"_s, dir.filePath(u"Ziel-GTK4.txt"_s)},
            u"^Ziel-GTK4.txt"_s, Place{1080, 560, 500, 300}, 0.4, 200, gtk));
        apps.push_back(std::make_unique<TargetApp>(
            u"zenity"_s,
            QStringList{u"--text-info"_s, u"--editable"_s, u"--title=Ziel GTK3 Text"_s, u"--width=520"_s,
                        u"--height=280"_s},
            u"^Ziel GTK3 Text$"_s, Place{0, 920, 520, 280}, 0.4, 150, gtk));
        apps.push_back(std::make_unique<TargetApp>(
            u"zenity"_s,
            QStringList{u"--entry"_s, u"--title=Ziel GTK3 Feld"_s, u"--text=Eingabe"_s, u"--width=520"_s}, u"^Ziel GTK3 Feld$"_s,
            // The entry is one line high, below the prompt.
            Place{540, 960, 0, 0}, 0.7, 53, gtk));
    }

    QTemporaryDir dir;
    std::vector<std::unique_ptr<TargetApp>> apps;
};

class PasteTargets : public e2e::PlaybackE2E, public ::testing::WithParamInterface<int> {
protected:
    static void SetUpTestSuite() { targets = new Targets; }
    static void TearDownTestSuite()
    {
        delete targets;
        targets = nullptr;
    }

    static Targets* targets;
};

Targets* PasteTargets::targets = nullptr;

TEST_P(PasteTargets, EveryWindowHoldsExactlyItsOwnRowsMessagesInOrder)
{
    const int waitMs = GetParam();
    for (const auto& app : targets->apps)
        ASSERT_TRUE(app->Shown());
    // The end of the run shows in a dialog that the last row confirms.
    e2e::EntryDialog end(u"Ende"_s, 1100, 60);
    ASSERT_TRUE(end.Shown());

    const int windows = static_cast<int>(targets->apps.size());
    ListRows rows;
    std::vector<QString> expected(windows);
    for (int row = 1; row <= 2 * windows; ++row) {
        const int window = (row - 1) % windows;
        const QString number = u"%1"_s.arg(row, 2, 10, QChar(u'0'));
        // The GTK 3 text view gets two lines per row, with the CR LF line
        // breaks that the memo and the files keep.
        const bool lines = window == 3;
        const QString message = lines ? u"Zeile %1 bei %2ms\r\nzweite Zeile %1\r\n"_s.arg(number).arg(waitMs)
                                      : u"Zeile %1 bei %2ms;"_s.arg(number).arg(waitMs);
        rows.push_back(Row(number, targets->apps[window]->Spot((row - 1) / windows), {}, message));
        expected[window] += QString(message).replace(u"\r\n"_s, u"\n"_s);
    }
    rows.push_back(Row(u"Ende"_s, end.Entry(), end.Ok(), u"fertig"_s));
    WriteSettings(rows, waitMs);
    ASSERT_FALSE(orvanta.Start().isEmpty());

    PressStart();
    EXPECT_EQ(end.Result(60000), u"fertig\n"_s);
    for (int window = 0; window < windows; ++window)
        EXPECT_EQ(targets->apps[window]->TakeText(), expected[window]) << "window " << window + 1;
    EXPECT_TRUE(orvanta.CloseAndWait());
}

INSTANTIATE_TEST_SUITE_P(WaitTimes, PasteTargets, ::testing::Values(0, 100),
                         [](const ::testing::TestParamInfo<int>& wait) { return u"Wartezeit%1"_s.arg(wait.param).toStdString(); });

} // namespace
