/*
 * A test double implementing every platform interface in one object, whose platform() hands out
 * references to itself for each. Most calls are logged as text in calls, and onCall can react to
 * each as it is logged, so tests compare the exact sequence of operations. A simulated tick
 * counter advances only through Sleep, WaitForMove and WaitForMessages. Public fields set what the
 * queries return.
 */
#include "FakePlatform.h"

#include "posix/WindowFont.h"

#include <QCoreApplication>

FakePlatform::FakePlatform() = default;

Platform FakePlatform::platform()
{
    // The eight references go in the order of Platform's fields.
    return Platform{*this, *this, *this, *this, *this, *this, *this, *this};
}

void FakePlatform::record(const QString& call)
{
    calls.append(call);
    if (onCall)
        onCall(call);
}

Point FakePlatform::GetCursorPos()
{
    record(QStringLiteral("GetCursorPos"));
    return cursor;
}

void FakePlatform::SetCursorPos(int x, int y)
{
    cursor = {x, y};
    record(QStringLiteral("SetCursorPos %1 %2").arg(x).arg(y));
}

void FakePlatform::WaitForMove(std::uint32_t maxMs)
{
    ticks += maxMs;
    record(QStringLiteral("WaitForMove %1").arg(maxMs));
}

void FakePlatform::Click(int x, int y)
{
    record(QStringLiteral("Click %1 %2").arg(x).arg(y));
}

unsigned FakePlatform::SendKeys(const KeyEvent* events, unsigned count)
{
    QString line = QStringLiteral("SendKeys");
    for (unsigned i = 0; i < count; ++i)
        line += (events[i].key == Key::Control ? u" Ctrl" : u" V") + QString(events[i].up ? u'-' : u'+');
    record(line);
    // Returns keysAccepted whatever count is; setting it to 0 simulates a failure with lastError.
    return keysAccepted;
}

int FakePlatform::LastError()
{
    return lastError;
}

QString FakePlatform::ErrorText(int code)
{
    return QStringLiteral("Fehler %1").arg(code);
}

void FakePlatform::SetText(const QString& text)
{
    // Logged before the failure hook, so a failing call still appears; if the hook throws, the old
    // text stays.
    record(u"SetText " + text);
    if (clipboardFailure)
        clipboardFailure();
    clipboardText = text;
}

QString FakePlatform::Text()
{
    return clipboardText;
}

void FakePlatform::ExpectPaste()
{
    record(QStringLiteral("ExpectPaste"));
}

void FakePlatform::WaitForPaste()
{
    record(QStringLiteral("WaitForPaste"));
}

bool FakePlatform::PasteFetched()
{
    return pasteFetched;
}

bool FakePlatform::WaitForEarlyFetch(std::uint32_t maxMs)
{
    record(QStringLiteral("WaitForEarlyFetch %1").arg(maxMs));
    // Always reports a fetch, and the simulated clock does not advance.
    return true;
}

bool FakePlatform::RightControlDown()
{
    return rightControlDown;
}

void FakePlatform::SetForegroundWindow(WId)
{
    record(QStringLiteral("SetForegroundWindow"));
}

void FakePlatform::SetStayOnTop(WId, bool above)
{
    record(above ? QStringLiteral("SetStayOnTop on") : QStringLiteral("SetStayOnTop off"));
}

WId FakePlatform::WindowAt(Point at)
{
    record(QStringLiteral("WindowAt %1 %2").arg(at.x).arg(at.y));
    return windowAt;
}

Point FakePlatform::PrimaryMonitorCorner()
{
    return primaryMonitorCorner;
}

bool FakePlatform::IsActiveWindow(WId window)
{
    record(QStringLiteral("IsActiveWindow %1").arg(window));
    // activeAfter counts calls to fail first: 2 gives false, false, then true; a negative value
    // gives false for good.
    if (activeAfter == 0)
        return true;
    if (activeAfter > 0)
        --activeAfter;
    return false;
}

std::unique_ptr<IAnswerCount> FakePlatform::WatchAnswers(WId)
{
    // Null means no window-manager answers to wait for.
    return nullptr;
}

QString FakePlatform::FontFamily()
{
    return TahomaFamily();
}

std::uint32_t FakePlatform::TickCount()
{
    return ticks;
}

void FakePlatform::Sleep(std::uint32_t ms)
{
    ticks += ms;
    record(QStringLiteral("Sleep %1").arg(ms));
}

QString FakePlatform::CommonAppData()
{
    return appDataFolder;
}

void FakePlatform::WaitForMessages(std::uint32_t ms)
{
    const bool stoppedBefore = Stopped();
    record(QStringLiteral("Wait %1").arg(ms));
    // A stop that comes during the wait ends it at once.
    if (stoppedBefore || !Stopped())
        ticks += ms;
    // Posted events are delivered first, then pending ones processed, so deferred work runs within
    // the simulated wait.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

void FakePlatform::Arm(bool failSafe)
{
    armed = true;
    armedFailSafe = failSafe;
    // A stop set before Arm is forgotten here.
    stopped = false;
}

void FakePlatform::Disarm()
{
    armed = false;
}

bool FakePlatform::Stopped()
{
    // Outside Arm to Disarm no stop is reported, even if stopped is set.
    return armed && stopped;
}
