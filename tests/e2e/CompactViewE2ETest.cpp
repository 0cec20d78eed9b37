// The real program's compact view and stay-on-top style under openbox, with
// xdotool clicks on the real buttons and xprop / xwininfo as witnesses.
#include "OrvantaProcess.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

#include <optional>
#include <ostream>

using namespace Qt::StringLiterals;
using e2e::Geometry;

namespace {

const QString kAbove = u"_NET_WM_STATE_ABOVE"_s;
// The client area the full view is designed for; controls anchored to the
// bottom keep their distance to its bottom edge.
constexpr int DesignClientHeight = 474;

QString Text(int value)
{
    return QString::number(value);
}

// Where the window lies in the window manager's stacking order, bottom
// first; -1 when it is not listed.
qsizetype StackIndex(const QString& window)
{
    const QString stacking = e2e::Run(u"xprop"_s, {u"-root"_s, u"_NET_CLIENT_LIST_STACKING"_s});
    const QStringList ids = stacking.section(u'#', 1).split(u',', Qt::SkipEmptyParts);
    for (qsizetype i = 0; i < ids.size(); ++i) {
        bool ok = false;
        if (ids[i].trimmed().toULong(&ok, 16) == window.toULong() && ok)
            return i;
    }
    return -1;
}

// The window's title. Qt never leaves a title empty: for an empty caption
// it writes the program's name into _NET_WM_NAME, and only WM_NAME stays
// empty.
QString Title(const QString& window)
{
    const QString name = e2e::WindowName(window);
    if (name != u"orvanta"_s)
        return name;
    const QString wmName = e2e::Run(u"xprop"_s, {u"-id"_s, window, u"WM_NAME"_s}).section(u'=', 1).trimmed();
    return wmName == u"\"\""_s ? QString() : wmName;
}

bool Viewable(const QString& window)
{
    return e2e::Run(u"xwininfo"_s, {u"-id"_s, window}).contains(u"Map State: IsViewable"_s);
}

class CompactViewE2E : public testing::Test {
protected:
    void Start()
    {
        Window = Orvanta.Start();
        ASSERT_FALSE(Window.isEmpty());
    }

    void WriteSettings(const QByteArray& ini)
    {
        QDir().mkpath(Orvanta.SettingsFolder());
        QFile file(Orvanta.SettingsFolder() + u"Einstellungen.ini"_s);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(ini);
    }

    void Click(int x, int y)
    {
        e2e::Xdotool({u"mousemove"_s, u"--window"_s, Window, Text(x), Text(y), u"click"_s, u"1"_s});
    }

    // A control of the full view anchored left and bottom.
    void ClickAtBottom(int x, int y)
    {
        Click(x, y + e2e::WindowGeometry(Window).height - DesignClientHeight);
    }

    Geometry Frame() const { return e2e::FrameGeometry(Window); }

    // Presses "Minimieren" and waits for the compact window with its title.
    void Minimieren(const QString& title = {})
    {
        ClickAtBottom(32 + 37, 443 + 12);
        const bool compact = e2e::WaitUntil([&] {
            const Geometry client = e2e::WindowGeometry(Window);
            return client.width == 140 && client.height == 324;
        });
        EXPECT_TRUE(compact) << "client area " << testing::PrintToString(e2e::WindowGeometry(Window));
        EXPECT_TRUE(e2e::WaitUntil([&] { return Title(Window) == title; })) << Title(Window).toStdString();
    }

    // Presses "Maximieren" and waits until the window has the frame it had.
    void Maximieren(const Geometry& expected)
    {
        Click(30 + 40, 115 + 12);
        EXPECT_TRUE(e2e::WaitUntil([&] { return e2e::WindowName(Window) == u"Orvanta V0.2"_s; }))
            << e2e::WindowName(Window).toStdString();
        e2e::WaitUntil([&] { return Frame() == expected; }, 2000);
        EXPECT_EQ(Frame(), expected);
    }

    void ClickStayOnTop() { ClickAtBottom(592 + 8, 327 + 9); }

    e2e::OrvantaProcess Orvanta;
    QString Window;
};

struct ReturnCase {
    const char* name;
    // The user's move and size of the full window before "Minimieren".
    std::optional<Geometry> fullBefore;
    // The user's move of the compact window before "Maximieren".
    std::optional<Geometry> compactMove;
};

class ReturnE2E : public CompactViewE2E, public testing::WithParamInterface<ReturnCase> {};

TEST_P(ReturnE2E, MaximierenGivesBackTheFormerFrameEveryTime)
{
    const ReturnCase& c = GetParam();
    // Partly beyond the right screen edge (1280 wide), where openbox pushes
    // a growing window back onto the screen.
    WriteSettings("[Hauptfenster]\nHeight=462\nTop=100\nLeft=350\n");
    ASSERT_NO_FATAL_FAILURE(Start());
    if (c.fullBefore) {
        e2e::Xdotool({u"windowsize"_s, u"--sync"_s, Window, Text(c.fullBefore->width), Text(c.fullBefore->height)});
        e2e::Xdotool({u"windowmove"_s, u"--sync"_s, Window, Text(c.fullBefore->x), Text(c.fullBefore->y)});
    }
    const Geometry full = Frame();
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        Minimieren();
        const Geometry compact = Frame();
        EXPECT_EQ(compact.x, full.x) << "the top-left corner stays";
        EXPECT_EQ(compact.y, full.y);
        if (c.compactMove) {
            e2e::Xdotool({u"windowmove"_s, u"--sync"_s, Window, Text(c.compactMove->x), Text(c.compactMove->y)});
            ASSERT_NE(Frame().x, full.x) << "the compact window moved";
        }
        Maximieren(full);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ReturnE2E,
                         testing::Values(ReturnCase{"untouched", {}, {}},
                                         ReturnCase{"compactMoved", {}, Geometry{600, 500, 0, 0}},
                                         ReturnCase{"fullMovedAndSized", Geometry{40, 60, 700, 380}, {}}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(CompactViewE2E, CompactTitleIsTheTypedProfileName)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    ClickAtBottom(451 + 40, 447 + 10);
    e2e::Xdotool({u"key"_s, u"ctrl+a"_s});
    e2e::Xdotool({u"type"_s, u"Kunde Nord"_s});
    const Geometry full = Frame();

    Minimieren(u"Kunde Nord"_s);
    Maximieren(full);
}

TEST_F(CompactViewE2E, RestartsNeitherMoveNorGrowTheWindow)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    e2e::Xdotool({u"windowmove"_s, u"--sync"_s, Window, u"200"_s, u"150"_s});
    const Geometry moved = Frame();
    for (int start = 0; start < 2; ++start) {
        ASSERT_TRUE(Orvanta.CloseAndWait());
        ASSERT_NO_FATAL_FAILURE(Start());
        EXPECT_EQ(Frame(), moved) << "start " << start;
    }

    // Closed in the compact view, it comes back as the full view with the
    // compact window's height and the design width.
    Minimieren();
    const Geometry compact = Frame();
    ASSERT_TRUE(Orvanta.CloseAndWait());
    ASSERT_NO_FATAL_FAILURE(Start());
    EXPECT_EQ(Frame(), (Geometry{moved.x, moved.y, moved.width, compact.height}));
    EXPECT_EQ(e2e::WindowName(Window), u"Orvanta  V0.0.3"_s);
}

TEST_F(CompactViewE2E, TickedBoxKeepsOtherWindowsBelowInBothViews)
{
    // A tick stored by an earlier session holds from the first show.
    WriteSettings("[Checkboxen]\nCheck_ImmerImVordergrund=1\n");
    ASSERT_NO_FATAL_FAILURE(Start());
    EXPECT_TRUE(e2e::WaitUntil([&] { return e2e::NetWmState(Window).contains(kAbove); }))
        << e2e::NetWmState(Window).toStdString();

    QProcess other;
    other.start(u"zenity"_s, {u"--info"_s, u"--title=Fremdes Fenster"_s, u"--text=Andere Anwendung"_s});
    const QString otherWindow =
        e2e::Xdotool({u"search"_s, u"--sync"_s, u"--onlyvisible"_s, u"--name"_s, u"^Fremdes Fenster$"_s});
    ASSERT_FALSE(otherWindow.isEmpty());
    const auto raiseOther = [&] {
        e2e::Xdotool({u"windowactivate"_s, u"--sync"_s, otherWindow});
        e2e::Xdotool({u"windowraise"_s, otherWindow});
        QProcess::execute(u"sleep"_s, {u"0.2"_s});
    };
    const auto staysAbove = [&](const char* view) {
        raiseOther();
        EXPECT_TRUE(e2e::NetWmState(Window).contains(kAbove)) << view;
        EXPECT_GT(StackIndex(Window), StackIndex(otherWindow)) << view;
        EXPECT_TRUE(Viewable(Window)) << view;
    };

    staysAbove("full view");
    const Geometry full = Frame();
    Minimieren();
    staysAbove("compact view");
    Maximieren(full);
    staysAbove("full view again");

    // Cleared: at once an ordinary window, in place and still shown.
    ClickStayOnTop();
    EXPECT_TRUE(e2e::WaitUntil([&] { return !e2e::NetWmState(Window).contains(kAbove); }))
        << e2e::NetWmState(Window).toStdString();
    raiseOther();
    EXPECT_LT(StackIndex(Window), StackIndex(otherWindow));
    EXPECT_TRUE(Viewable(Window));
    EXPECT_EQ(Frame(), full);

    // Ticked again by the user.
    ClickStayOnTop();
    EXPECT_TRUE(e2e::WaitUntil([&] { return e2e::NetWmState(Window).contains(kAbove); }));
    staysAbove("ticked by a click");
    EXPECT_EQ(Frame(), full);

    other.kill();
    other.waitForFinished();
}

} // namespace
