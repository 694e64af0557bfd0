// The window's own figures, offscreen: a click on each generator button at
// the largest settings until both panes hold the new sheet and the window has
// repainted; a sheet made again from its code, the same way; the versions of
// a class set from the dialog's OK until both PDF files are written; the
// preview of the largest question sheet; the start of the program until its
// window is shown, with its memory.
#include "app/mainwindow.h"
#include "app/numberfield.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

std::unique_ptr<TfrmVexalor> LargestSettingsWindow() {
    auto window = std::make_unique<TfrmVexalor>();
    window->setSettingsPath(QDir::temp().filePath(QStringLiteral("vexalor-bench.ini")));
    window->show();
    window->findChild<NumberField*>(QStringLiteral("spMaxQuest"))->setValue(40);
    window->findChild<NumberField*>(QStringLiteral("spInterligne"))->setValue(5);
    window->findChild<NumberField*>(QStringLiteral("spSepar"))->setValue(200);
    window->findChild<NumberField*>(QStringLiteral("spMaxPremier"))->setValue(9999);
    QCoreApplication::processEvents();
    return window;
}

void BM_Click(benchmark::State& state, const char* button) {
    auto window = LargestSettingsWindow();
    auto* b = window->findChild<QPushButton*>(QLatin1String(button));
    for (auto _ : state) {
        b->click();
        // Until the window has painted the new sheet.
        window->repaint();
        QCoreApplication::processEvents();
    }
}

// "Refaire une feuille depuis son code", answered at once.
void BM_Remake(benchmark::State& state) {
    auto window = LargestSettingsWindow();
    window->services().askText = [](QWidget*, const QString&, const QString&) {
        return QStringLiteral("P1_976804");
    };
    for (auto _ : state) {
        window->actRefaireTriggered();
        window->repaint();
        QCoreApplication::processEvents();
    }
}

// "Versions pour la classe": 30 versions of 40 questions, from the OK of the
// number box to both files on disk; the save dialog answers at once.
void BM_Versions(benchmark::State& state) {
    QTemporaryDir dir;
    auto window = LargestSettingsWindow();
    window->findChild<NumberField*>(QStringLiteral("spInterligne"))->setValue(1);
    window->findChild<NumberField*>(QStringLiteral("spSepar"))->setValue(160);
    window->findChild<QPushButton*>(QStringLiteral("btnPuiss1"))->click();
    auto& s = window->services();
    s.askNumber = [](QWidget*, const QString&, const QString&, int, int, int) {
        return std::optional<int>(30);
    };
    s.savePdfName = [&dir](QWidget*, const QString&) {
        return dir.filePath(QStringLiteral("classe.pdf"));
    };
    s.progress = [](QWidget*, const QString&) -> vx::Progress { return {}; };
    QString error;
    s.showError = [&error](QWidget*, const QString& message) { error = message; };
    for (auto _ : state) {
        window->actVersionsTriggered();
        if (!error.isEmpty()) {
            state.SkipWithError(error.toUtf8().constData());
            break;
        }
    }
}

void BM_Preview(benchmark::State& state) {
    QTemporaryDir dir;
    const QString old = QDir::currentPath();
    QDir::setCurrent(dir.path());
    auto window = LargestSettingsWindow();
    window->findChild<QPushButton*>(QStringLiteral("btnPuiss1"))->click();
    auto* preview = window->findChild<QPushButton*>(QStringLiteral("btnApercu"));
    for (auto _ : state) {
        preview->click();
        QCoreApplication::processEvents();
    }
    window.reset();
    QDir::setCurrent(old);
}

// Spawns the program, which reports as soon as its window is shown; the
// figure is the wall time from the spawn to that report. A probe that never
// reports makes the benchmark fail, with what the probe said: no figure.
void BM_Start(benchmark::State& state) {
    QTemporaryDir dir;
    double rssMb = 0;
    for (auto _ : state) {
        QProcess probe;
        QElapsedTimer timer;
        timer.start();
        probe.start(QStringLiteral(VEXALOR_START_PROBE), {dir.filePath(QStringLiteral("s.ini"))});
        const bool reported = probe.waitForReadyRead(30000);
        const double seconds = timer.nsecsElapsed() / 1e9;
        state.SetIterationTime(seconds);
        const QList<QByteArray> words = probe.readAllStandardOutput().trimmed().split(' ');
        if (!probe.waitForFinished(30000))
            probe.kill();
        bool isNumber = false;
        rssMb = words.value(1).toDouble(&isNumber) / 1024.0;
        if (!reported || words.value(0) != "shown" || !isNumber || rssMb <= 0) {
            const QByteArray said = probe.readAllStandardError().simplified().left(300);
            state.SkipWithError(
                ("the start probe did not report its window (" + said + ")").constData());
            return; // no figure, no memory counter
        }
    }
    state.counters["rss_mb"] = rssMb;
}

BENCHMARK_CAPTURE(BM_Click, puiss1, "btnPuiss1")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Click, puiss2, "btnPuiss2")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Click, decomp, "btnDecomp")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Click, p10nb, "btnPuiss2Nb")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Click, nbp10, "btnNb2Puiss")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Click, table9999, "btnTable")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Remake)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Versions)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Preview)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Start)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
