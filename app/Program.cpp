#include "Program.h"

#include "Version.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QIcon>

#include <cstdio>

using namespace Qt::StringLiterals;

std::optional<int> PrepareProgram(int argc, char** argv, ProgramOptions& options)
{
    // The binary's name, which Qt writes into WM_CLASS and into an empty
    // window title; the window captions themselves are the program's own.
    QCoreApplication::setApplicationName(u"orvanta"_s);
    QCoreApplication::setApplicationVersion(QString::fromLatin1(kVersion));
    QCoreApplication::setOrganizationName(u"Orvanta"_s);
    // The menu entry's name, by which Wayland compositors and desktop portals
    // match windows to it; X window managers match WM_CLASS to the entry's
    // StartupWMClass instead.
    QGuiApplication::setDesktopFileName(QString::fromLatin1(kDesktopId));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        u"Sends a prepared message into other applications' windows by replaying recorded mouse clicks."_s);
    // Our own help and version options: Qt's would add --help-all for toolkit
    // options that this parser, running before the toolkit, does not accept.
    const QCommandLineOption help({u"h"_s, u"help"_s}, u"Shows this help and exits."_s);
    const QCommandLineOption version({u"v"_s, u"version"_s}, u"Shows the version and exits."_s);
    // "-platform" is one unknown option, not eight unknown letters.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption inputPath(u"input"_s,
                                       u"On a Wayland desktop, sends clicks and key strokes through the desktop's "
                                       "remote-desktop portal (portal) or only to X11 windows through Xwayland "
                                       "(xwayland). Without it the settings file decides, else the portal is "
                                       "taken where the desktop offers one."_s,
                                       u"portal|xwayland"_s);
    const QCommandLineOption settingsFolder(u"settings-folder"_s,
                                            u"Keeps the settings, the window table and the profiles in this folder "
                                            "instead of $XDG_CONFIG_HOME/Orvanta (~/.config/Orvanta)."_s,
                                            u"folder"_s);
    parser.addOption(help);
    parser.addOption(version);
    parser.addOption(inputPath);
    parser.addOption(settingsFolder);

    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    QString error;
    if (!parser.parse(arguments))
        error = parser.errorText();
    else if (!parser.positionalArguments().isEmpty())
        error = u"Unexpected argument '"_s + parser.positionalArguments().first() + u"'."_s;
    else if (parser.isSet(inputPath)) {
        const QString value = parser.value(inputPath);
        if (value == u"portal"_s)
            options.input = InputPath::Portal;
        else if (value == u"xwayland"_s)
            options.input = InputPath::Xwayland;
        else
            error = u"Unknown input path '"_s + value + u"': portal or xwayland."_s;
    }
    if (error.isEmpty() && parser.isSet(settingsFolder)) {
        const QString folder = parser.value(settingsFolder);
        if (folder.isEmpty())
            error = u"The settings folder must not be empty."_s;
        else
            options.settingsFolder = QDir::cleanPath(QDir(folder).absolutePath()) + u'/';
    }
    if (!error.isEmpty()) {
        std::fprintf(stderr, "orvanta: %s\nTry 'orvanta --help'.\n", qPrintable(error));
        return 2;
    }
    if (parser.isSet(help)) {
        // Without an application object Qt cannot name the program itself.
        std::fputs(qPrintable(parser.helpText().replace(u"<executable_name>"_s, u"orvanta"_s)), stdout);
        return 0;
    }
    if (parser.isSet(version)) {
        std::printf("orvanta %s\n", kVersion);
        return 0;
    }
    return std::nullopt;
}

void SetProgramIcon()
{
    // One picture per size, rendered from the scalable icon at build time.
    const QDir folder(u":/icons"_s);
    QIcon icon;
    for (const QString& name : folder.entryList(QDir::Files))
        icon.addFile(folder.filePath(name));
    QApplication::setWindowIcon(icon);
}
