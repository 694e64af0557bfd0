// The program exactly as it starts, reporting on standard output the moment
// its window is shown: "shown <resident KiB>", then closing.
#include "app/mainwindow.h"
#include "app/program.h"

#include <QFile>

#include <cstdio>

int main(int argc, char** argv) {
    const QString settings = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    return RunVexalor(argc, argv, [&settings](TfrmVexalor& window) {
        QFile status(QStringLiteral("/proc/self/status"));
        QByteArray rss = "0";
        if (status.open(QIODevice::ReadOnly)) {
            for (const QByteArray& line : status.readAll().split('\n'))
                if (line.startsWith("VmRSS:"))
                    rss = line.mid(6).trimmed().split(' ').value(0);
        }
        std::printf("shown %s\n", rss.constData());
        std::fflush(stdout);
        if (!settings.isEmpty())
            window.setSettingsPath(settings);
        window.close();
    });
}
