#include "Desktop.h"

#include <QRegularExpression>

#include <string>
#include <vector>

#include <X11/Xlib.h>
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
    static const QRegularExpression event(
        QStringLiteral(R"(^(KeyPress|KeyRelease) event,[^\n]*\n[^\n]*\n[^\n]*\(keysym 0x[0-9a-f]+, (\w+)\))"),
        QRegularExpression::MultilineOption);
    std::vector<std::string> events;
    for (const QRegularExpressionMatch& match : event.globalMatch(QString::fromUtf8(xevOutput)))
        events.push_back(QString(match.captured(1) + u' ' + match.captured(2)).toStdString());
    return events;
}

TEST_F(BackendTest, LeftClickLandsExactlyOnceOnAnotherApplicationsWindow)
{
    Witness xev(QStringLiteral("xev"), {QStringLiteral("-event"), QStringLiteral("button")});
    const unsigned long window = xev.WindowNamed(kXevTitle);
    ASSERT_NE(window, 0u);
    const Point center = desktop::WindowCenter(window);

    platform().cursor.SetCursorPos(center.x, center.y);
    platform().input.LeftButton(true);
    platform().input.LeftButton(false);

    const QByteArray output = xev.OutputWhen([](const QByteArray& text) { return text.contains("ButtonRelease"); });
    EXPECT_EQ(output.count("ButtonPress event"), 1) << output.toStdString();
    EXPECT_EQ(output.count("ButtonRelease event"), 1) << output.toStdString();
    const QByteArray place = "root:(" + QByteArray::number(center.x) + ',' + QByteArray::number(center.y) + ')';
    EXPECT_EQ(output.count(place), 2) << output.toStdString();
    EXPECT_TRUE(output.contains("button 1,")) << output.toStdString();
}

class KeysTest : public BackendTest {
protected:
    // An xev window with the keyboard focus.
    unsigned long FocusedWitness(Witness& xev)
    {
        const unsigned long window = xev.WindowNamed(kXevTitle);
        Xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"),
                                        QString::number(window)});
        return desktop::WaitUntil([&] { return desktop::FocusWindow() == window; }) ? window : 0;
    }
};

TEST_F(KeysTest, CtrlVReachesTheFocusedWindowInOrder)
{
    Witness xev(QStringLiteral("xev"), {QStringLiteral("-event"), QStringLiteral("keyboard")});
    ASSERT_NE(FocusedWitness(xev), 0u);

    EXPECT_EQ(platform().input.SendKeys(kCtrlV, 4), 4u);

    const QByteArray output = xev.OutputWhen([](const QByteArray& text) { return KeyEvents(text).size() >= 4; });
    EXPECT_EQ(KeyEvents(output),
              (std::vector<std::string>{"KeyPress Control_L", "KeyPress v", "KeyRelease v", "KeyRelease Control_L"}))
        << output.toStdString();
}

// Takes a keysym out of the keyboard map for one scope, as a layout without
// it would.
class KeysymRemoved {
public:
    explicit KeysymRemoved(KeySym keysym) : m_display(XOpenDisplay(nullptr))
    {
        m_code = XKeysymToKeycode(m_display, keysym);
        KeySym* original = XGetKeyboardMapping(m_display, m_code, 1, &m_perCode);
        m_original.assign(original, original + m_perCode);
        XFree(original);
        std::vector<KeySym> none(static_cast<std::size_t>(m_perCode), NoSymbol);
        XChangeKeyboardMapping(m_display, m_code, m_perCode, none.data(), 1);
        XSync(m_display, False);
    }
    ~KeysymRemoved()
    {
        XChangeKeyboardMapping(m_display, m_code, m_perCode, m_original.data(), 1);
        XCloseDisplay(m_display);
    }
    KeysymRemoved(const KeysymRemoved&) = delete;
    KeysymRemoved& operator=(const KeysymRemoved&) = delete;

    bool Pressed(KeySym keysym) const
    {
        char keys[32] = {};
        XQueryKeymap(m_display, keys);
        const KeyCode code = XKeysymToKeycode(m_display, keysym);
        return (keys[code / 8] >> (code % 8)) & 1;
    }

private:
    Display* m_display;
    KeyCode m_code = 0;
    int m_perCode = 0;
    std::vector<KeySym> m_original;
};

TEST_F(KeysTest, KeyMissingFromTheKeyboardMapFailsWithoutSendingAnything)
{
    Witness xev(QStringLiteral("xev"), {QStringLiteral("-event"), QStringLiteral("keyboard")});
    ASSERT_NE(FocusedWitness(xev), 0u);
    // A first keystroke while the key exists: the layout changes later, as
    // when the user switches it while the program runs.
    ASSERT_EQ(platform().input.SendKeys(kCtrlV, 4), 4u);
    xev.OutputWhen([](const QByteArray& text) { return KeyEvents(text).size() >= 4; });
    KeysymRemoved noV(XK_v);

    EXPECT_EQ(platform().input.SendKeys(kCtrlV, 4), 0u);

    const int error = platform().input.LastError();
    EXPECT_NE(error, 0);
    EXPECT_TRUE(platform().input.ErrorText(error).endsWith(u" v")) << platform().input.ErrorText(error).toStdString();
    EXPECT_FALSE(noV.Pressed(XK_Control_L));
    EXPECT_EQ(KeyEvents(xev.OutputWhen([](const QByteArray&) { return true; })).size(), 4u);
}

} // namespace
