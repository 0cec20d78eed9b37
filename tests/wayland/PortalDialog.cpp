#include "PortalDialog.h"

#include "Programs.h"

#include <QColor>
#include <QPoint>

namespace {
// Places relative to the monitor's middle, where mutter centres the dialog.
const QPoint kMiddle(800, 500);
const QPoint kShare = kMiddle + QPoint(212, -128);
const QPoint kCancel = kMiddle + QPoint(-210, -128);
const QPoint kSwitch = kMiddle + QPoint(188, 70);
// Inside the switch's track: grey while off, the accent colour while on.
const QPoint kSwitchTrack = kMiddle + QPoint(170, 70);

bool IsAccent(const QImage& screen, QPoint at)
{
    const QColor c = screen.pixelColor(at);
    return c.blue() > 200 && c.red() < 100;
}

bool SwitchOn(MutterUser& user)
{
    return IsAccent(user.Screenshot(), kSwitchTrack);
}
}

bool PortalDialogShows(const QImage& screen)
{
    // The blue "Share" button on the dialog's light body.
    return IsAccent(screen, kShare) && screen.pixelColor(kMiddle).lightness() > 200;
}

bool AnswerPortalDialog(MutterUser& user, PortalAnswer answer, int patienceMs)
{
    using namespace std::chrono;
    if (!programs::WaitUntil([&] { return PortalDialogShows(user.Screenshot()); }, milliseconds(patienceMs)))
        return false;
    if (answer == PortalAnswer::Cancel) {
        user.Click(kCancel.x(), kCancel.y());
    } else {
        if (answer == PortalAnswer::Allow) {
            user.Click(kSwitch.x(), kSwitch.y());
            if (!programs::WaitUntil([&] { return SwitchOn(user); }, seconds(5)))
                return false;
        }
        user.Click(kShare.x(), kShare.y());
    }
    return programs::WaitUntil([&] { return !PortalDialogShows(user.Screenshot()); }, seconds(10));
}
