#pragma once

#include "Services.h"

#include <QStringList>
#include <functional>

// A backend that records every call, in order, as one line of text, and lets
// a test set what the "system" answers.
class FakePlatform final : public ICursor,
                           public IInput,
                           public IClipboard,
                           public IKeyState,
                           public IWindowSystem,
                           public IClock,
                           public IFolders,
                           public IStopSignal {
public:
    FakePlatform();

    Platform platform();

    // Every call so far, e.g. "SetCursorPos 10 20", "Click 10 20",
    // "SetText Hallo", "ExpectPaste", "SendKeys Ctrl+ V+ V- Ctrl-", "WaitForPaste",
    // "Sleep 1".
    QStringList calls;

    // What the fake system does.
    Point cursor;
    bool positionReadable = true;
    bool rightControlDown = false;
    unsigned keysAccepted = 4; // what SendKeys reports as inserted
    int lastError = 0;
    QString clipboardText;
    QString appDataFolder;
    std::uint32_t ticks = 0;
    WId windowAt = 0; // what WindowAt answers
    Point primaryMonitorCorner; // what PrimaryMonitorCorner answers
    int activeAfter = 0; // negative: never active
    bool pasteFetched = true; // what PasteFetched answers

    // Between Arm and Disarm, and with which fail-safe setting.
    bool armed = false;
    bool armedFailSafe = false;
    // The user's stop: a test sets it while a run goes on (from onCall).
    bool stopped = false;
    // Thrown from SetText when set.
    std::function<void()> clipboardFailure;
    // Runs once after each recorded call (a test can react to a step).
    std::function<void(const QString&)> onCall;

    Point GetCursorPos() override;
    void SetCursorPos(int x, int y) override;
    // No real pointer moves here: the wait lasts its whole (fake) time.
    void WaitForMove(std::uint32_t maxMs) override;
    bool PositionReadable() override { return positionReadable; }
    // The cursor stays where it is, as after a real click.
    void Click(int x, int y) override;
    unsigned SendKeys(const KeyEvent* events, unsigned count) override;
    int LastError() override;
    QString ErrorText(int code) override;
    void SetText(const QString& text) override;
    QString Text() override;
    void ExpectPaste() override;
    void WaitForPaste() override;
    // A question, not a request to the system: not recorded.
    bool PasteFetched() override;
    // Someone has always fetched at once here.
    bool WaitForEarlyFetch(std::uint32_t maxMs) override;
    bool RightControlDown() override;
    void SetForegroundWindow(WId window) override;
    WId WindowAt(Point at) override;
    // False for the next activeAfter questions, then true.
    bool IsActiveWindow(WId window) override;
    void SetStayOnTop(WId window, bool above) override;
    Point PrimaryMonitorCorner() override;
    // Not requests to the system: not recorded. No window manager answers here.
    std::unique_ptr<IAnswerCount> WatchAnswers(WId window) override;
    QString FontFamily() override;
    // The fake time moves only when the program sleeps.
    std::uint32_t TickCount() override;
    void Sleep(std::uint32_t ms) override;
    // Records "Wait n"; the time moves by n unless a stop came meanwhile
    // (from onCall), then the messages that came meanwhile are handled.
    void WaitForMessages(std::uint32_t ms) override;
    QString CommonAppData() override;
    // Not recorded as calls: see armed and stopped.
    void Arm(bool failSafe) override;
    void Disarm() override;
    bool Stopped() override;

private:
    void record(const QString& call);
};
