/*
 * Answers the options that need no window, then stops if there is no display, and only after that
 * builds the application object, the window and the signal watcher and runs the event loop. The
 * order matters: QApplication ends the process itself when it cannot reach a display, so whatever
 * must work without one comes before it. The locals go in reverse order at the end, so the window
 * is destroyed before the application object it depends on.
 */
#include "app/program.h"

#include "app/mainwindow.h"
#include "app/translations.h"
#include "app/unixsignals.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>
#include <cstring>
#include <initializer_list>

namespace {

const char kUsage[] =
    "Usage: vexalor [OPTION]\n"
    "\n"
    "Exercise sheets on powers for mathematics teachers (\"Feuilles d'exercices sur\n"
    "les puissances\"): opens the window, in French, where one click draws a sheet\n"
    "and its correction, to edit, print, preview and save as RTF or PDF.\n"
    "\n"
    "The settings are kept in a file beside the program, named like it with \".ini\",\n"
    "so that a copy on a USB stick or in a folder of one's own takes them along,\n"
    "when the program's folder may be written or already holds that file. An\n"
    "installed program (in /usr/bin or another folder of the system's programs)\n"
    "never keeps them beside itself, even when run by root: it keeps each user's\n"
    "settings in that user's configuration folder, as Vexalor/vexalor.ini under\n"
    "$XDG_CONFIG_HOME (by default ~/.config), as does a copy in a folder it may not\n"
    "write. The preview pages go to the working folder, or to Vexalor under\n"
    "$XDG_CACHE_HOME (by default ~/.cache) when that folder may not be written or\n"
    "when the program was started from the application menu in the home folder;\n"
    "closing removes them.\n"
    "\n"
    "The class lists and, for each class, the codes of the test versions last\n"
    "written with each pupil's name are kept in the user's own data folder,\n"
    "Vexalor/classes under $XDG_DATA_HOME (by default ~/.local/share), readable by\n"
    "that user alone, and never in the settings file, even a portable copy's.\n"
    "\n"
    "SIGTERM, SIGINT (Ctrl+C) and SIGHUP close the window as its close box does,\n"
    "without asking about hand edits: the settings are saved, the edits lost.\n"
    "\n"
    "Options:\n"
    "  --from-menu    Started from the application menu (the desktop entry\n"
    "                 passes it).\n"
    "  -h, --help     Show this help.\n"
    "  -v, --version  Show the version.\n"
    "\n"
    "Sheets without a window: vexalor-cli (see vexalor-cli --help).\n";

// Compares whole arguments from argv[1] on, so a joined form such as "-hv" matches nothing, and an
// argument that no call asks for is passed over without a message.
bool HasArgument(int argc, char** argv, std::initializer_list<const char*> names) {
    for (int i = 1; i < argc; ++i) {
        for (const char* name : names) {
            if (std::strcmp(argv[i], name) == 0)
                return true;
        }
    }
    return false;
}

} // namespace

// Help wins when help and version are both given. The status is 0 for either, 1 without a display,
// and otherwise 0 or what the event loop returns.
int RunVexalor(int argc, char** argv, const std::function<void(TfrmVexalor&)>& whenShown) {
    // Answered without a display: the manual page is made from them.
    if (HasArgument(argc, argv, {"-h", "--help"})) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (HasArgument(argc, argv, {"-v", "--version"})) {
        std::printf("vexalor %s\n", VEXALOR_VERSION);
        return 0;
    }
    const bool fromMenu = HasArgument(argc, argv, {"--from-menu"});
    // A variable set to an empty string counts as unset. QT_QPA_PLATFORM alone is enough to go on,
    // since Qt's offscreen platform, for example, needs neither of the other two.
    const bool noDisplay = qEnvironmentVariableIsEmpty("DISPLAY") &&
                           qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
                           qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
    if (noDisplay) {
        std::fputs("vexalor: no display to show the window on (neither DISPLAY nor WAYLAND_DISPLAY "
                   "is set); make sheets without a window with vexalor-cli, for example: "
                   "vexalor-cli sheet puiss1 --questions 20 --format pdf\n",
                   stderr);
        return 1;
    }
    QApplication app(argc, argv);
    // Qt names its per-application folders after this, so it is set before the window is made.
    QApplication::setApplicationName(QStringLiteral("Vexalor"));
    QApplication::setApplicationVersion(QStringLiteral(VEXALOR_VERSION));
    // Ties the window to its desktop entry (icon and name in docks, the
    // application id on Wayland).
    QGuiApplication::setDesktopFileName(QStringLiteral(VEXALOR_APP_ID));
    vx::InstallQtFrench(app);
    // The help file the program names but never opens.
    app.setProperty("helpFile", QStringLiteral("ZELTOVA.HLP"));

    TfrmVexalor window;
    window.setStartedFromMenu(fromMenu);
    // Asked to end by the system, the program closes its window as the
    // teacher would, and the settings are saved.
    vx::TerminationSignals termination;
    // True before exec() when the signal came during show(). A close at that point cannot stop a
    // loop that has not begun: exec() would then wait with no window left to end it.
    bool ended = false;
    QObject::connect(&termination, &vx::TerminationSignals::received, &window, [&] {
        ended = true;
        window.closeOnSignal();
    });
    window.show();
    // Ended while showing: a message the start had to show (an unreadable
    // settings file) was open when the signal came.
    if (ended)
        return 0;
    // The zero timer fires once the event loop runs, hence after show() has returned. Holding
    // whenShown by reference works because exec() runs inside this call, while the caller's
    // function still exists.
    if (whenShown)
        QTimer::singleShot(0, &window, [&window, &whenShown] { whenShown(window); });
    return QApplication::exec();
}
