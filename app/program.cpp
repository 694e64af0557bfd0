#include "app/program.h"

#include "app/mainwindow.h"
#include "app/translations.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>

int RunVexalor(int argc, char** argv, const std::function<void(TfrmVexalor&)>& whenShown) {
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
    QApplication::setApplicationName(QStringLiteral("Vexalor"));
    QApplication::setApplicationVersion(QStringLiteral("1.2"));
    vx::InstallQtFrench(app);
    // The help file the program names but never opens.
    app.setProperty("helpFile", QStringLiteral("ZELTOVA.HLP"));

    TfrmVexalor window;
    window.show();
    if (whenShown)
        QTimer::singleShot(0, &window, [&window, &whenShown] { whenShown(window); });
    return QApplication::exec();
}
