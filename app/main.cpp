#include "Application.h"
#include "TForm1.h"
#include "X11Backend.h"

#include <QApplication>
#include <cstdio>

int main(int argc, char** argv)
{
    const bool wayland = IsWaylandSession();
    // Synthetic input and the global cursor exist only through Xwayland.
    if (wayland)
        qputenv("QT_QPA_PLATFORM", "xcb");
    // Opened before the toolkit, which would abort without a display.
    X11Backend::Opened opened = X11Backend::Open();
    if (!opened.backend) {
        std::fprintf(stderr, "orvanta: %s\n", qPrintable(opened.error));
        return 1;
    }
    if (wayland)
        std::fprintf(stderr, "orvanta: Wayland session: running through Xwayland; clicks, key strokes and the "
                             "cursor position reach only X11 (Xwayland) windows, not Wayland windows.\n");

    QApplication toolkit(argc, argv);
    Application app;
    TForm1 form(app, opened.backend->platform());
    return app.Run(form);
}
