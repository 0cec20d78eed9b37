/*
 * Tests X11Backend on an X server. Open must give an error text, not a backend, for unreachable
 * displays and for a server without XTEST. The cursor's set and get positions are checked against
 * xdotool, a separate client, and WaitForMove must end when another client moves the pointer.
 * RightControlDown is checked while keys are held. ScopedEnv sets or unsets DISPLAY for one case
 * and then puts back its earlier state.
 */
#include "Desktop.h"

#include <QtGlobal>

#include <chrono>
#include <optional>
#include <thread>

// Xlib last: its macros break Qt headers included after it.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

using desktop::BackendTest;
using desktop::RunProgram;
using desktop::Xdotool;

namespace {

// Sets an environment variable (or removes it, given nullopt) for one scope.
class ScopedEnv {
public:
    // The earlier value is saved before Apply changes it; an unset variable is saved as nullopt,
    // so it is removed again on exit.
    ScopedEnv(const char* name, const std::optional<QByteArray>& value)
        : m_name(name), m_saved(qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt)
    {
        Apply(value);
    }
    ~ScopedEnv() { Apply(m_saved); }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    void Apply(const std::optional<QByteArray>& value)
    {
        if (value)
            qputenv(m_name, *value);
        else
            qunsetenv(m_name);
    }

    // Only the pointer is kept, so the name must outlive the object, as the literals passed here
    // do.
    const char* m_name;
    std::optional<QByteArray> m_saved;
};

// displayVariable is DISPLAY for the case, with nullopt meaning unset; displayName goes to Open.
// The expected texts show that an empty name falls back to DISPLAY.
struct OpenFailure {
    std::optional<QByteArray> displayVariable;
    QByteArray displayName;
    QString expectedText;
};

class OpenFailureTest : public testing::TestWithParam<OpenFailure> {};

TEST_P(OpenFailureTest, ReportsWhyInsteadOfCrashing)
{
    const OpenFailure& failure = GetParam();
    ScopedEnv display("DISPLAY", failure.displayVariable);

    X11Backend::Opened opened = X11Backend::Open(failure.displayName);

    EXPECT_FALSE(opened.backend);
    EXPECT_EQ(opened.error, failure.expectedText);
}

// The first case has an empty name with DISPLAY=":4242" and quotes that value. The second has
// neither a name nor DISPLAY. The third has the name ":4243" with DISPLAY unset and quotes the
// name.
INSTANTIATE_TEST_SUITE_P(
    Displays, OpenFailureTest,
    testing::Values(OpenFailure{QByteArray(":4242"), {}, QStringLiteral("cannot open X display \":4242\"")},
                    OpenFailure{std::nullopt, {}, QStringLiteral("cannot open X display: DISPLAY is not set")},
                    OpenFailure{std::nullopt, ":4243", QStringLiteral("cannot open X display \":4243\"")}));

TEST(OpenTest, ServerWithoutXtestIsRefused)
{
    // A second server of our own, started without the extension; it writes
    // its display number to stdout once it accepts connections.
    desktop::Witness server(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"),
                                                     QStringLiteral("-extension"), QStringLiteral("XTEST"),
                                                     QStringLiteral("-nolisten"), QStringLiteral("tcp")});
    // -displayfd 1 writes the display number and a newline once the server is ready. Output such
    // as "5\n" becomes "5", and Open then gets ":5".
    const QByteArray number = server.OutputWhen([](const QByteArray& text) { return text.endsWith('\n'); }).trimmed();
    ASSERT_FALSE(number.isEmpty());

    X11Backend::Opened opened = X11Backend::Open(':' + number);

    EXPECT_FALSE(opened.backend);
    EXPECT_TRUE(opened.error.contains(u"lacks the XTEST extension")) << opened.error.toStdString();
}

class CursorTest : public BackendTest, public testing::WithParamInterface<Point> {};

TEST_P(CursorTest, MovesThePointerThatOthersSee)
{
    const Point target = GetParam();

    platform().cursor.SetCursorPos(target.x, target.y);

    EXPECT_EQ(platform().cursor.GetCursorPos(), target);
    // With --shell, xdotool prints X= and Y= first and further lines after them, hence the
    // startsWith check. For Point{640,512} the output starts with "X=640\nY=512\n".
    const QByteArray witness =
        Xdotool({QStringLiteral("getmouselocation"), QStringLiteral("--shell")}).output;
    const QByteArray expected = "X=" + QByteArray::number(target.x) + "\nY=" + QByteArray::number(target.y) + '\n';
    EXPECT_TRUE(witness.startsWith(expected))
        << witness.toStdString();
}

// Corners of the 1280x1024 test screen included: off-by-one or scaled
// coordinates show there first.
INSTANTIATE_TEST_SUITE_P(Points, CursorTest,
                         testing::Values(Point{0, 0}, Point{1279, 1023}, Point{640, 512}, Point{17, 901}));

TEST_F(BackendTest, CursorPositionFollowsOtherClientsMovingThePointer)
{
    // xdotool moves the pointer from its own connection, so the backend learns of the move only by
    // asking the server.
    Xdotool({QStringLiteral("mousemove"), QStringLiteral("321"), QStringLiteral("234")});

    EXPECT_EQ(platform().cursor.GetCursorPos(), (Point{321, 234}));
}

TEST_F(BackendTest, WaitForMoveEndsWhenAnotherClientMovesThePointer)
{
    // The pointer still: the wait lasts its time and returns.
    platform().cursor.WaitForMove(50);
    // Another client moves it through the input devices, as a mouse does,
    // while we wait a very long time.
    std::thread mover([] {
        // The delay lets the 60-second wait begin before the motion is sent.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        // A separate connection, opened from DISPLAY like the backend's, so the motion comes from
        // another client.
        Display* display = XOpenDisplay(nullptr);
        XTestFakeMotionEvent(display, DefaultScreen(display), 400, 300, CurrentTime);
        XCloseDisplay(display);
    });
    const auto start = std::chrono::steady_clock::now();
    platform().cursor.WaitForMove(60000);
    const auto waited = std::chrono::steady_clock::now() - start;
    mover.join();
    // 30 seconds is far below the 60000 ms wait, so only the motion can have ended it early.
    EXPECT_LT(waited, std::chrono::seconds(30)) << "the move did not end the wait";
    EXPECT_EQ(platform().cursor.GetCursorPos(), (Point{400, 300}));
}

struct HeldKey {
    QString keysym;
    bool rightControl;
};

class KeyStateTest : public BackendTest, public testing::WithParamInterface<HeldKey> {};

TEST_P(KeyStateTest, TellsWhetherRightControlIsHeld)
{
    const QString keysym = GetParam().keysym;
    ASSERT_FALSE(platform().keys.RightControlDown());

    // The state is read while the key is down, and the key is released before any check, so a
    // later case starts with nothing held.
    Xdotool({QStringLiteral("keydown"), keysym});
    const bool down = platform().keys.RightControlDown();
    Xdotool({QStringLiteral("keyup"), keysym});

    EXPECT_EQ(down, GetParam().rightControl);
    EXPECT_FALSE(platform().keys.RightControlDown());
}

// Only Control_R counts; Control_L and Shift_R are held keys that must read as false.
INSTANTIATE_TEST_SUITE_P(Keys, KeyStateTest,
                         testing::Values(HeldKey{QStringLiteral("Control_R"), true},
                                         HeldKey{QStringLiteral("Control_L"), false},
                                         HeldKey{QStringLiteral("Shift_R"), false}));

} // namespace
