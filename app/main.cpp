#include "Application.h"
#include "Backend.h"
#include "TForm1.h"

#include <QApplication>
#include <cstdio>

int main(int argc, char** argv)
{
    // Opened before the toolkit, which would abort without a display.
    OpenedPlatform opened = OpenPlatform();
    if (!opened.backend) {
        std::fprintf(stderr, "orvanta: %s\n", qPrintable(opened.error));
        return 1;
    }
    for (const QString& note : opened.notes)
        std::fprintf(stderr, "orvanta: %s\n", qPrintable(note));

    QApplication toolkit(argc, argv);
    Application app;
    TForm1 form(app, opened.backend->platform());
    return app.Run([&form] {
        form.Show();
        return form.Showing();
    });
}
