#include "Application.h"
#include "Backend.h"
#include "Program.h"
#include "TForm1.h"
#include "posix/XdgFolders.h"

#include <QApplication>
#include <cstdio>

int main(int argc, char** argv)
{
    std::optional<InputPath> input;
    if (const std::optional<int> exitCode = PrepareProgram(argc, argv, input))
        return *exitCode;
    // Opened before the toolkit, which would abort without a display.
    XdgFolders folders;
    OpenedPlatform opened = OpenPlatform(input ? *input : TForm1::InputPathSetting(folders));
    if (!opened.backend) {
        std::fprintf(stderr, "orvanta: %s\n", qPrintable(opened.error));
        return 1;
    }
    for (const QString& note : opened.notes)
        std::fprintf(stderr, "orvanta: %s\n", qPrintable(note));

    QApplication toolkit(argc, argv);
    SetProgramIcon();
    Application app;
    TForm1 form(app, opened.backend->platform());
    return app.Run([&form] {
        form.Show();
        return form.Showing();
    });
}
