// The window's own figures, offscreen: a click on each generator button at
// the largest settings until both panes hold the new sheet and the window has
// repainted; a sheet made again from its code, the same way; the versions of
// a class set from the dialog's OK until both PDF files are written; the
// progress dialog of a class set of 500 (how long it goes unpainted, how soon
// Cancel takes effect); the preview of the largest question sheet; the start
// of the program until its window is shown, with its memory; the files of a
// graded test for a class, as "Écrire les PDF" writes them.
#include "app/levelbutton.h"
#include "app/mainwindow.h"
#include "app/numberfield.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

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

void BM_Click(benchmark::State& state, const char* button, int level) {
    auto window = LargestSettingsWindow();
    window->findChild<LevelButton*>(QStringLiteral("btnNiveau"))->setValue(level);
    // A kind without a button is the first entry of the "…" menu.
    auto* b = window->findChild<QPushButton*>(QLatin1String(button));
    QAction* entry =
        b ? nullptr
          : window->findChild<QToolButton*>(QStringLiteral("btnPlus"))->menu()->actions().front();
    for (auto _ : state) {
        if (b)
            b->click();
        else
            entry->trigger();
        // Until the window has painted the new sheet.
        window->repaint();
        QCoreApplication::processEvents();
    }
}

// "Refaire une feuille depuis son code", answered at once.
void BM_Remake(benchmark::State& state) {
    auto window = LargestSettingsWindow();
    window->services().runDialog = [](QDialog& dialog) {
        dialog.findChild<QLineEdit*>(QStringLiteral("edtCode"))
            ->setText(QStringLiteral("P1_976804"));
        dialog.accept();
        return dialog.result();
    };
    for (auto _ : state) {
        window->actRefaireTriggered();
        window->repaint();
        QCoreApplication::processEvents();
    }
}

// A window with the largest Puiss 1 sheet on screen whose "Versions pour la
// classe" asks for `count` versions, saved in `dir`; errors go to `error`.
std::unique_ptr<TfrmVexalor> VersionsWindow(const QTemporaryDir& dir, int count, QString* error) {
    auto window = LargestSettingsWindow();
    window->findChild<NumberField*>(QStringLiteral("spInterligne"))->setValue(1);
    window->findChild<NumberField*>(QStringLiteral("spSepar"))->setValue(160);
    window->findChild<QPushButton*>(QStringLiteral("btnPuiss1"))->click();
    auto& s = window->services();
    s.runDialog = [count](QDialog& dialog) {
        dialog.findChild<QSpinBox*>(QStringLiteral("spVersions"))->setValue(count);
        dialog.accept();
        return dialog.result();
    };
    s.savePdfName = [&dir](QWidget*, const QString&) {
        return dir.filePath(QStringLiteral("classe.pdf"));
    };
    s.showError = [error](QWidget*, const QString& message) { *error = message; };
    return window;
}

// "Versions pour la classe": 30 versions of 40 questions, from the OK of the
// versions dialog to both files on disk; the save dialog answers at once.
void BM_Versions(benchmark::State& state) {
    QTemporaryDir dir;
    QString error;
    auto window = VersionsWindow(dir, 30, &error);
    window->services().progress = [](QWidget*, const QString&) -> vx::Progress { return {}; };
    for (auto _ : state) {
        window->actVersionsTriggered();
        if (!error.isEmpty()) {
            state.SkipWithError(error.toUtf8().constData());
            break;
        }
    }
}

// When the progress dialog and its bar paint, in ms since `clock` started.
// The dialog counts as shown once it is, or once its minimum duration has
// passed since it was made, whichever comes first: a dialog that is due but
// cannot show itself is a frozen window too.
class PaintLog : public QObject {
public:
    explicit PaintLog(const QElapsedTimer& clock) : clock_(clock) {}
    void watch(QProgressDialog* dialog) {
        due_ = now() + dialog->minimumDuration();
        dialog->installEventFilter(this);
        if (auto* bar = dialog->findChild<QProgressBar*>())
            bar->installEventFilter(this);
    }
    bool watched() const { return due_ >= 0; }

    // The longest time the shown dialog went without painting, up to `end`.
    double longestGap(double end) const {
        double last = shown_ >= 0 ? std::min(shown_, due_) : due_;
        double gap = 0;
        for (double t : paints_) {
            gap = std::max(gap, t - last);
            last = std::max(last, t);
        }
        return std::max(gap, end - last);
    }
    int paints() const { return static_cast<int>(paints_.size()); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && shown_ < 0 && qobject_cast<QProgressDialog*>(watched))
            shown_ = now();
        else if (event->type() == QEvent::Paint)
            paints_.push_back(now());
        return false;
    }

private:
    double now() const { return clock_.nsecsElapsed() / 1e6; }

    const QElapsedTimer& clock_;
    double due_ = -1;
    double shown_ = -1;
    std::vector<double> paints_;
};

// "Versions pour la classe" with 500 versions of the largest Puiss 1 sheet
// and the window's own progress dialog. A first run lays out the whole set
// and reports the longest time the shown dialog went without painting
// (paint_gap_ms); a second one presses Cancel one second after the dialog
// is made and reports the time from then until the action returns
// (cancel_ms): a Cancel pressed while the window does not read its events
// waits like a teacher's click would. Beside them, how many times the
// dialog painted and the longest time the window went without reading its
// events (event_gap_ms). The figure timed is the whole first run.
void BM_ProgressDialog(benchmark::State& state) {
    constexpr int kVersions = 500;
    constexpr int kCancelAfterMs = 1000;
    QTemporaryDir dir;
    QString error;
    auto window = VersionsWindow(dir, kVersions, &error);
    auto& s = window->services();
    const auto realProgress = s.progress;
    QElapsedTimer clock;
    std::unique_ptr<PaintLog> log;
    bool cancel = false;
    double cancelAt = -1;
    struct {
        double last = -1;
        double gap = 0;
    } events;
    s.progress = [&](QWidget* parent, const QString& label) -> vx::Progress {
        vx::Progress progress = realProgress(parent, label);
        auto* dialog = parent->findChild<QProgressDialog*>();
        if (!dialog)
            return progress;
        log->watch(dialog);
        // Each call runs the window's events: the longest time between two
        // is how long the window went deaf, whatever the dialog showed.
        progress = [progress, &clock, &events](int done, int total) {
            const double now = clock.nsecsElapsed() / 1e6;
            if (events.last >= 0)
                events.gap = std::max(events.gap, now - events.last);
            const bool goOn = progress(done, total);
            events.last = clock.nsecsElapsed() / 1e6;
            return goOn;
        };
        if (cancel) {
            cancelAt = clock.nsecsElapsed() / 1e6 + kCancelAfterMs;
            QTimer::singleShot(kCancelAfterMs, Qt::PreciseTimer, dialog, [dialog] {
                if (auto* button = dialog->findChild<QPushButton*>())
                    button->click();
            });
        }
        return progress;
    };
    double gap = 0;
    double cancelled = 0;
    int paints = 0;
    for (auto _ : state) {
        // The whole set.
        cancel = false;
        log = std::make_unique<PaintLog>(clock);
        events.last = -1;
        clock.start();
        window->actVersionsTriggered();
        const double end = clock.nsecsElapsed() / 1e6;
        if (!error.isEmpty() || !log->watched()) {
            state.SkipWithError(error.isEmpty() ? "the progress dialog was never shown"
                                                : error.toUtf8().constData());
            return;
        }
        state.SetIterationTime(end / 1000);
        gap = std::max(gap, log->longestGap(end));
        paints = log->paints();

        // Cancelled after a second.
        cancel = true;
        cancelAt = -1;
        log = std::make_unique<PaintLog>(clock);
        events.last = -1;
        QFile::remove(dir.filePath(QStringLiteral("classe.pdf")));
        clock.start();
        window->actVersionsTriggered();
        const double returned = clock.nsecsElapsed() / 1e6;
        if (!error.isEmpty() || cancelAt < 0 || returned < cancelAt ||
            QFile::exists(dir.filePath(QStringLiteral("classe.pdf")))) {
            state.SkipWithError("the versions were not cancelled");
            return;
        }
        cancelled = std::max(cancelled, returned - cancelAt);
    }
    state.counters["paint_gap_ms"] = gap;
    state.counters["cancel_ms"] = cancelled;
    state.counters["paints"] = paints;
    state.counters["event_gap_ms"] = events.gap;
}

// "Écrire les PDF" of "Composer une évaluation…": `state.range(0)` versions
// of a test of four sections of four questions (Puiss 1, Règles de calcul,
// Puiss10 -> Nb, Décomposition, at the standard level), from the button to
// the tests, their corrections and the marking grid on disk, through the
// window's own code; the progress answers at once.
void BM_Evaluation(benchmark::State& state) {
    QTemporaryDir dir;
    QString error;
    auto window = std::make_unique<TfrmVexalor>();
    window->setSettingsPath(QDir::temp().filePath(QStringLiteral("vexalor-bench.ini")));
    window->show();
    auto& s = window->services();
    s.progress = [](QWidget*, const QString&) -> vx::Progress { return {}; };
    s.showError = [&error](QWidget*, const QString& message) { error = message; };
    vx::TestComposition composition;
    composition.test.sections.clear();
    const std::pair<vx::Kind, int> sections[] = {
        {vx::Kind::Puiss1, 4}, {vx::Kind::Regles, 6}, {vx::Kind::P10Nb, 4}, {vx::Kind::Decomp, 6}};
    for (const auto& [kind, quarters] : sections) {
        vx::TestSection section;
        section.kind = kind;
        section.questions = 4;
        section.quarters = quarters;
        composition.test.sections.push_back(section);
    }
    composition.versions = static_cast<int>(state.range(0));
    composition.folder = dir.path();
    for (auto _ : state) {
        if (!window->writeEvaluation(composition, window.get())) {
            state.SkipWithError(error.isEmpty() ? "nothing written" : error.toUtf8().constData());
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

BENCHMARK_CAPTURE(BM_Click, puiss1_level1, "btnPuiss1", 1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Click, puiss1, "btnPuiss1", 2)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Click, puiss1_level3, "btnPuiss1", 3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Click, puiss2_level1, "btnPuiss2", 1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Click, puiss2, "btnPuiss2", 2)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Click, puiss2_level3, "btnPuiss2", 3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Click, decomp_level1, "btnDecomp", 1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Click, decomp, "btnDecomp", 2)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Click, decomp_level3, "btnDecomp", 3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Click, p10nb_level1, "btnPuiss2Nb", 1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Click, p10nb, "btnPuiss2Nb", 2)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Click, p10nb_level3, "btnPuiss2Nb", 3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Click, nbp10_level1, "btnNb2Puiss", 1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Click, nbp10, "btnNb2Puiss", 2)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Click, nbp10_level3, "btnNb2Puiss", 3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Click, regles_level1, "", 1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Click, regles, "", 2)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Click, regles_level3, "", 3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Click, table9999, "btnTable", 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Remake)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Versions)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProgressDialog)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Evaluation)->Arg(30)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Evaluation)->Arg(500)->Iterations(1)->Unit(benchmark::kMillisecond);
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
