/*
 * Exercises the X11 backend's clicks, pointer moves and keystrokes against a live X server and
 * reads back what other clients saw. The xev witness process reports button and key events as text
 * that KeyEvents and StateAtVPress parse. ButtonWitness opens its own connection, creates windows
 * that select button events, and collects what reaches them in order. A nested Xephyr server
 * covers a two-screen Xinerama root. KeysymRemoved empties a key's mapping for one scope so that a
 * keystroke must get by without it.
 */
#include "Desktop.h"

#include <QRegularExpression>

#include <string>
#include <utility>
#include <vector>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

using desktop::BackendTest;
using desktop::kCtrlV;
using desktop::RunProgram;
using desktop::Xdotool;
using desktop::Witness;

namespace {

const QString kXevTitle = QStringLiteral("Event Tester");

// The key events xev printed, e.g. "KeyPress Control_L".
std::vector<std::string> KeyEvents(const QByteArray& xevOutput)
{
    // Matches a KeyPress or KeyRelease header line, skips two lines, then takes the keysym name
    // from the third; captures join as "KeyRelease v".
    static const QRegularExpression event(
        QStringLiteral(R"(^(KeyPress|KeyRelease) event,[^\n]*\n[^\n]*\n[^\n]*\(keysym 0x[0-9a-f]+, (\w+)\))"),
        QRegularExpression::MultilineOption);
    std::vector<std::string> events;
    for (const QRegularExpressionMatch& match : event.globalMatch(QString::fromUtf8(xevOutput)))
        events.push_back(QString(match.captured(1) + u' ' + match.captured(2)).toStdString());
    return events;
}

// The modifier state xev printed with the last press of the v key, or -1.
int StateAtVPress(const QByteArray& xevOutput)
{
    // Unlike the pattern in KeyEvents, this one also requires the third line to hold the state
    // field and the key to be v.
    static const QRegularExpression press(
        QStringLiteral(R"(^KeyPress event,[^\n]*\n[^\n]*\n\s*state 0x([0-9a-f]+), keycode \d+ \(keysym 0x76, v\))"),
        QRegularExpression::MultilineOption);
    // Each later match overwrites this, so the last v press wins; -1 remains only when no v press
    // was printed.
    int state = -1;
    for (const QRegularExpressionMatch& match : press.globalMatch(QString::fromUtf8(xevOutput)))
        state = match.captured(1).toInt(nullptr, 16);
    return state;
}

bool Pressed(Display* display, KeySym keysym)
{
    // XQueryKeymap fills 32 bytes with one bit per keycode, giving 256 keycodes.
    char keys[32] = {};
    XQueryKeymap(display, keys);
    const KeyCode code = XKeysymToKeycode(display, keysym);
    // The byte is code / 8 and the bit is code % 8; keycode 38, for instance, is bit 6 of byte 4.
    return (keys[code / 8] >> (code % 8)) & 1;
}

TEST_F(BackendTest, LeftClickLandsExactlyOnceOnAnotherApplicationsWindow)
{
    Witness xev(QStringLiteral("xev"), {QStringLiteral("-event"), QStringLiteral("button")});
    const unsigned long window = xev.WindowNamed(kXevTitle);
    ASSERT_NE(window, 0u);
    const Point center = desktop::WindowCenter(window);

    platform().input.Click(center.x, center.y);

    const QByteArray output = xev.OutputWhen([](const QByteArray& text) { return text.contains("ButtonRelease"); });
    EXPECT_EQ(output.count("ButtonPress event"), 1) << output.toStdString();
    EXPECT_EQ(output.count("ButtonRelease event"), 1) << output.toStdString();
    // The root coordinates appear once in the press line and once in the release line, so an exact
    // click shows them exactly twice.
    const QByteArray place = "root:(" + QByteArray::number(center.x) + ',' + QByteArray::number(center.y) + ')';
    EXPECT_EQ(output.count(place), 2) << output.toStdString();
    // This is xev's field for the button number, and 1 is the left button.
    EXPECT_TRUE(output.contains("button 1,")) << output.toStdString();
}

// Windows of the test's own, on a connection of their own, that note where
// each button press and release happened.
class ButtonWitness {
public:
    struct Event {
        unsigned long window;
        bool press;
        Point at;
        // Defaulted equality lets EXPECT_EQ compare whole event vectors, and PrintTo makes a
        // mismatch readable.
        friend bool operator==(const Event&, const Event&) = default;
        friend void PrintTo(const Event& event, std::ostream* stream)
        {
            *stream << (event.press ? "press" : "release") << " in 0x" << std::hex << event.window << std::dec
                    << " at ";
            PrintTo(event.at, stream);
        }
    };

    // A null name opens the display from the environment; the Xinerama test passes the nested
    // server's name instead.
    explicit ButtonWitness(const char* display = nullptr) : m_display(XOpenDisplay(display)) {}
    ~ButtonWitness() { XCloseDisplay(m_display); }
    ButtonWitness(const ButtonWitness&) = delete;
    ButtonWitness& operator=(const ButtonWitness&) = delete;

    // A window that the window manager frames and focuses on a click, with
    // its centre; or, with `wholeScreen`, one over the whole screen that the
    // window manager leaves alone.
    std::pair<unsigned long, Point> AddWindow(bool wholeScreen = false)
    {
        XSetWindowAttributes attributes{};
        // Only button presses and releases are selected, so Events never has anything else to
        // keep.
        attributes.event_mask = ButtonPressMask | ButtonReleaseMask;
        // An override-redirect window is not framed, placed or focused by the window manager, so a
        // whole-screen one stays at 0,0 at full size.
        attributes.override_redirect = wholeScreen ? True : False;
        const Screen* screen = DefaultScreenOfDisplay(m_display);
        const Window window = XCreateWindow(m_display, DefaultRootWindow(m_display), 0, 0,
                                            wholeScreen ? WidthOfScreen(screen) : 200,
                                            wholeScreen ? HeightOfScreen(screen) : 150, 0, CopyFromParent,
                                            InputOutput, CopyFromParent, CWEventMask | CWOverrideRedirect,
                                            &attributes);
        // The input hint asks the window manager to give the window keyboard focus, which drives
        // the click-to-focus behaviour the tests rely on.
        XWMHints hints{};
        hints.flags = InputHint;
        hints.input = True;
        XSetWMHints(m_display, window, &hints);
        XMapWindow(m_display, window);
        XSync(m_display, False);
        Point center;
        // The centre is taken only once the window is viewable, after the window manager has
        // placed it; a 200×150 window's centre is 100,75 in its own coordinates, translated here
        // to root coordinates.
        desktop::WaitUntil([&] {
            XWindowAttributes now;
            if (!XGetWindowAttributes(m_display, window, &now) || now.map_state != IsViewable)
                return false;
            Window child = 0;
            XTranslateCoordinates(m_display, window, now.root, now.width / 2, now.height / 2, &center.x, &center.y,
                                  &child);
            return true;
        });
        return {window, center};
    }

    // The events so far, waiting until there are `count` of them.
    std::vector<Event> Events(std::size_t count)
    {
        // Events keep accumulating in m_events across calls, so the result holds everything seen
        // so far and may hold more than count.
        desktop::WaitUntil([&] {
            while (XPending(m_display)) {
                XEvent event;
                XNextEvent(m_display, &event);
                if (event.type == ButtonPress || event.type == ButtonRelease)
                    m_events.push_back({event.xbutton.window, event.type == ButtonPress,
                                        {event.xbutton.x_root, event.xbutton.y_root}});
            }
            if (m_events.size() >= count)
                return true;
            // XSync round-trips to the server so that events it has already sent are queued before
            // the next XPending check.
            XSync(m_display, False);
            return false;
        });
        return m_events;
    }

private:
    Display* m_display;
    std::vector<Event> m_events;
};

TEST_F(BackendTest, EveryReleaseLandsWhereItsPressDidAndThePointerComesBack)
{
    ButtonWitness witness;
    const auto [first, firstCenter] = witness.AddWindow();
    const auto [second, secondCenter] = witness.AddWindow();
    // Both windows are created at 0,0, so this checks that the window manager placed them apart;
    // otherwise a click could not tell them apart.
    ASSERT_NE(firstCenter, secondCenter);
    // Far from both windows, so that a release carried along by the move
    // back would show.
    const Point rest{1200, 1000};
    platform().cursor.SetCursorPos(rest.x, rest.y);

    // Two clicks into each window in turn: the first of each pair goes to a
    // window without the focus, which the window manager's click-to-focus
    // grab holds up; the second to the focused one.
    constexpr int Clicks = 60;
    std::vector<ButtonWitness::Event> expected;
    for (int i = 0; i < Clicks; ++i) {
        // Pairs alternate: i = 0 and 1 go to the first window, 2 and 3 to the second, 4 and 5 to
        // the first again.
        const bool toFirst = i / 2 % 2 == 0;
        const Point at = toFirst ? firstCenter : secondCenter;
        platform().input.Click(at.x, at.y);
        // Each click must put the pointer back where it was before the click.
        EXPECT_EQ(platform().cursor.GetCursorPos(), rest) << "after click " << i;
        for (const bool press : {true, false})
            expected.push_back({toFirst ? first : second, press, at});
    }

    // The comparison fails on any missing, extra, reordered or misplaced press or release.
    EXPECT_EQ(witness.Events(expected.size()), expected);
}

TEST_F(BackendTest, PositionsBeyondTheProtocolRangeClickAtTheScreenEdge)
{
    ButtonWitness witness;
    // A whole-screen window catches the clicks at any edge.
    const auto [window, center] = witness.AddWindow(true);
    platform().cursor.SetCursorPos(center.x, center.y);

    // In 16 bits these would be 100,200 and -100,-200.
    platform().input.Click(65636, 65736);
    platform().input.Click(-65636, -65736);

    // Positions past the bottom-right are expected at 1279,1023 and negative ones at 0,0, never at
    // a wrapped 16-bit value.
    EXPECT_EQ(witness.Events(4), (std::vector<ButtonWitness::Event>{{window, true, {1279, 1023}},
                                                                     {window, false, {1279, 1023}},
                                                                     {window, true, {0, 0}},
                                                                     {window, false, {0, 0}}}));
    // Cursor moves are expected to clamp the same way clicks do.
    platform().cursor.SetCursorPos(65636, 65736);
    EXPECT_EQ(platform().cursor.GetCursorPos(), (Point{1279, 1023}));
}

// Classic Xinerama: two X screens side by side joined into one root, on a
// nested server of the test's own.
TEST(XineramaTest, ClicksAndMovesReachTheScreenThatHoldsThePosition)
{
    // With -displayfd 1, Xephyr writes its display number and a newline to standard output once it
    // is ready to accept connections.
    Witness xephyr(QStringLiteral("Xephyr"), {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("+xinerama"),
                                              QStringLiteral("-screen"), QStringLiteral("640x480"), QStringLiteral("-screen"),
                                              QStringLiteral("640x480"), QStringLiteral("-nolisten"), QStringLiteral("tcp")});
    // Waiting for the newline means the number is complete; a colon in front makes it a display
    // name such as ":5".
    const QByteArray display =
        ':' + xephyr.OutputWhen([](const QByteArray& text) { return text.endsWith('\n'); }).trimmed();
    X11Backend::Opened opened = X11Backend::Open(display);
    ASSERT_TRUE(opened.backend) << opened.error.toStdString();
    const Platform platform = opened.backend->platform();
    ButtonWitness witness(display.constData());
    const auto [window, center] = witness.AddWindow(true);
    // Two 640×480 screens side by side make a 1280×480 root, whose centre is 640,240.
    ASSERT_EQ(center, (Point{640, 240}));

    // Across to the second screen and back, and off both to the nearest.
    const std::pair<Point, Point> moves[] = {{{100, 100}, {100, 100}}, {{1000, 200}, {1000, 200}},
                                             {{700, 400}, {700, 400}}, {{10, 470}, {10, 470}},
                                             {{2000, 100}, {1279, 100}}, {{-50, 700}, {0, 479}}};
    for (const auto& [to, landed] : moves) {
        platform.cursor.SetCursorPos(to.x, to.y);
        EXPECT_EQ(platform.cursor.GetCursorPos(), landed);
    }
    // A click on the other screen must still leave the pointer where it was before the click.
    platform.cursor.SetCursorPos(100, 100);
    platform.input.Click(1000, 200);
    EXPECT_EQ(platform.cursor.GetCursorPos(), (Point{100, 100}));
    platform.cursor.SetCursorPos(1200, 50);
    platform.input.Click(30, 40);
    EXPECT_EQ(platform.cursor.GetCursorPos(), (Point{1200, 50}));
    EXPECT_EQ(witness.Events(4), (std::vector<ButtonWitness::Event>{{window, true, {1000, 200}},
                                                                     {window, false, {1000, 200}},
                                                                     {window, true, {30, 40}},
                                                                     {window, false, {30, 40}}}));
}

class KeysTest : public BackendTest {
protected:
    // An xev window with the keyboard focus.
    unsigned long FocusedWitness(Witness& xev)
    {
        const unsigned long window = xev.WindowNamed(kXevTitle);
        Xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"),
                                        QString::number(window)});
        // Returns 0 when the focus never reaches the window, which the callers assert against.
        return desktop::WaitUntil([&] { return desktop::FocusWindow() == window; }) ? window : 0;
    }
};

TEST_F(KeysTest, CtrlVReachesTheFocusedWindowInOrder)
{
    Witness xev(QStringLiteral("xev"), {QStringLiteral("-event"), QStringLiteral("keyboard")});
    ASSERT_NE(FocusedWitness(xev), 0u);

    // SendKeys is given kCtrlV and 4, and its result must equal 4.
    EXPECT_EQ(platform().input.SendKeys(kCtrlV, 4), 4u);

    const QByteArray output = xev.OutputWhen([](const QByteArray& text) { return KeyEvents(text).size() >= 4; });
    EXPECT_EQ(KeyEvents(output),
              (std::vector<std::string>{"KeyPress Control_L", "KeyPress v", "KeyRelease v", "KeyRelease Control_L"}))
        << output.toStdString();
}

TEST_F(KeysTest, ModifiersTheUserHoldsAreLeftOutOfThePasteAndHeldAgainAfterIt)
{
    Witness xev(QStringLiteral("xev"), {QStringLiteral("-event"), QStringLiteral("keyboard")});
    ASSERT_NE(FocusedWitness(xev), 0u);
    // Shift_L is held down here as if by the user, and stays down through the paste.
    Xdotool({QStringLiteral("keydown"), QStringLiteral("Shift_L")});

    EXPECT_EQ(platform().input.SendKeys(kCtrlV, 4), 4u);

    const QByteArray output = xev.OutputWhen([](const QByteArray& text) { return StateAtVPress(text) >= 0; });
    const int state = StateAtVPress(output);
    // At the v press Control must be in the modifier state and the user's Shift must not.
    EXPECT_TRUE(state & ControlMask) << output.toStdString();
    EXPECT_FALSE(state & ShiftMask) << output.toStdString();
    Display* display = XOpenDisplay(nullptr);
    // A separate connection reads the server's keymap to check that Shift is held again after the
    // paste.
    EXPECT_TRUE(Pressed(display, XK_Shift_L));
    XCloseDisplay(display);
    // Releases Shift so that later tests do not start with it held.
    Xdotool({QStringLiteral("keyup"), QStringLiteral("Shift_L")});
}

// Takes a keysym out of the keyboard map for one scope, as a layout without
// it would.
class KeysymRemoved {
public:
    explicit KeysymRemoved(KeySym keysym) : m_display(XOpenDisplay(nullptr))
    {
        // Only the first keycode carrying the keysym is emptied, and all m_perCode symbols of its
        // row are replaced.
        m_code = XKeysymToKeycode(m_display, keysym);
        KeySym* original = XGetKeyboardMapping(m_display, m_code, 1, &m_perCode);
        m_original.assign(original, original + m_perCode);
        XFree(original);
        std::vector<KeySym> none(static_cast<std::size_t>(m_perCode), NoSymbol);
        // Overwriting the whole row with NoSymbol makes the keysym unreachable from that keycode
        // at any shift level.
        XChangeKeyboardMapping(m_display, m_code, m_perCode, none.data(), 1);
        XSync(m_display, False);
    }
    ~KeysymRemoved()
    {
        // Restores the saved row so that later tests see the original layout.
        XChangeKeyboardMapping(m_display, m_code, m_perCode, m_original.data(), 1);
        XCloseDisplay(m_display);
    }
    KeysymRemoved(const KeysymRemoved&) = delete;
    KeysymRemoved& operator=(const KeysymRemoved&) = delete;

    // The global qualifier reaches the free function rather than this member of the same name.
    bool Pressed(KeySym keysym) const { return ::Pressed(m_display, keysym); }

private:
    Display* m_display;
    KeyCode m_code = 0;
    int m_perCode = 0;
    std::vector<KeySym> m_original;
};

TEST_F(KeysTest, KeyMissingFromTheKeyboardMapIsBoundToASpareKeyForTheKeystroke)
{
    Witness xev(QStringLiteral("xev"), {QStringLiteral("-event"), QStringLiteral("keyboard")});
    ASSERT_NE(FocusedWitness(xev), 0u);
    // A first keystroke while the key exists: the layout changes later, as
    // when the user switches it while the program runs.
    ASSERT_EQ(platform().input.SendKeys(kCtrlV, 4), 4u);
    // The first stroke's output is drained so that the second stroke's events start at index 4.
    xev.OutputWhen([](const QByteArray& text) { return KeyEvents(text).size() >= 4; });
    KeysymRemoved noV(XK_v);

    EXPECT_EQ(platform().input.SendKeys(kCtrlV, 4), 4u);

    const QByteArray output = xev.OutputWhen([](const QByteArray& text) { return KeyEvents(text).size() >= 8; });
    const std::vector<std::string> events = KeyEvents(output);
    EXPECT_EQ(std::vector<std::string>(events.begin() + 4, events.end()),
              (std::vector<std::string>{"KeyPress Control_L", "KeyPress v", "KeyRelease v", "KeyRelease Control_L"}))
        << output.toStdString();
    EXPECT_TRUE(StateAtVPress(output) & ControlMask) << output.toStdString();
    // After the stroke, Control must not be left held on the server.
    EXPECT_FALSE(noV.Pressed(XK_Control_L));
}

} // namespace
