// Answers the portal's remote-desktop dialog as a user would:
// portal-user allow|cancel|no-input. Exits 0 once the dialog took the answer.
#include "PortalDialog.h"

#include <QCoreApplication>

#include <cstdio>
#include <exception>

// Maps its first argument to a PortalAnswer and has AnswerPortalDialog apply it through a
// MutterUser. A missing or unknown argument prints the usage and exits 2. It exits 0 when the
// answer was taken. It exits 1, with a reason on stderr, when AnswerPortalDialog reports failure
// or throws a std::exception.
int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const QString what = application.arguments().value(1);
    PortalAnswer answer = PortalAnswer::Allow;
    if (what == QLatin1String("cancel"))
        answer = PortalAnswer::Cancel;
    else if (what == QLatin1String("no-input"))
        answer = PortalAnswer::ShareWithoutInput;
    else if (what != QLatin1String("allow")) {
        std::fprintf(stderr, "usage: portal-user allow|cancel|no-input\n");
        return 2;
    }
    try {
        MutterUser user;
        if (AnswerPortalDialog(user, answer))
            return 0;
        std::fprintf(stderr, "portal-user: the dialog did not show or did not take the answer\n");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "portal-user: %s\n", e.what());
    }
    return 1;
}
