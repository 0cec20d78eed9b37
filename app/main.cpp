/*
 * Starts the program: options are read and the settings folder chosen, then the input backend is
 * opened and the main window is run. Any failure to open the backend ends the program with 1. A
 * folder given on the command line takes precedence over the default one. An input path from the
 * command line takes precedence over the settings file's.
 */
#include "Application.h"
#include "Backend.h"
#include "Program.h"
#include "TForm1.h"
#include "posix/XdgFolders.h"

#include <QApplication>
#include <cstdio>

int main(int argc, char** argv)
{
    ProgramOptions options;
    // An exit code from the option handling ends the program with that code.
    if (const std::optional<int> exitCode = PrepareProgram(argc, argv, options))
        return *exitCode;
    XdgFolders folders;
    const QString settingsFolder =
        options.settingsFolder.isEmpty() ? TForm1::DefaultSettingsFolder(folders) : options.settingsFolder;
    // Opened before the toolkit, which would abort without a display.
    OpenedPlatform opened = OpenPlatform(options.input ? *options.input : TForm1::InputPathSetting(settingsFolder));
    if (!opened.backend) {
        std::fprintf(stderr, "orvanta: %s\n", qPrintable(opened.error));
        return 1;
    }
    // Notes are printed but do not stop the start.
    for (const QString& note : opened.notes)
        std::fprintf(stderr, "orvanta: %s\n", qPrintable(note));

    QApplication toolkit(argc, argv);
    SetProgramIcon();
    Application app;
    TForm1 form(app, opened.backend->platform(), settingsFolder);
    return app.Run([&form] {
        form.Show();
        return form.Showing();
    });
}
