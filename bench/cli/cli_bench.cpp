// vexalor-cli end to end, as a teacher runs it: process start, drawing,
// layout, PDF writing, files on disk. Wall time of whole runs; the goal for
// a class set (30 sheets of 40 questions, bundled) is under 3 s, for a
// graded test of a class (30 versions of 16 questions, the tests, their
// corrections and the marking grid) under 1 s, growing no faster than the
// number of versions (500 of them).
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

void BM_Cli(benchmark::State& state, const QStringList& args) {
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir out;
        state.ResumeTiming();
        QProcess p;
        p.start(QStringLiteral(VEXALOR_CLI_PATH), args + QStringList{"--out", out.path()});
        const bool finished = p.waitForFinished(120000);
        if (!finished || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
            state.SkipWithError(p.readAllStandardError().constData());
            break;
        }
    }
}

// The class set: one PDF of 30 question sheets, one of their corrections.
BENCHMARK_CAPTURE(BM_Cli, bundle_30x40_pdf,
                  QStringList{"sheet", "puiss1", "--questions", "40", "--count", "30", "--bundle",
                              "--format", "pdf"})
    ->Iterations(1)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// One sheet: mostly the cost of starting the process and its fonts.
BENCHMARK_CAPTURE(BM_Cli, one_sheet_pdf, QStringList{"sheet", "puiss1", "--format", "pdf"})
    ->Iterations(1)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// A graded test of four sections of four questions each.
QStringList TestArgs(int versions) {
    return {"test",
            "--section",
            "puiss1:2:4:1",
            "--section",
            "regles:2:4:1.5",
            "--section",
            "p10nb:2:4:1",
            "--section",
            "decomp:2:4:1.5",
            "--count",
            QString::number(versions),
            "--format",
            "pdf"};
}

BENCHMARK_CAPTURE(BM_Cli, test_30x16_pdf, TestArgs(30))
    ->Iterations(1)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

BENCHMARK_CAPTURE(BM_Cli, test_500x16_pdf, TestArgs(500))
    ->Iterations(1)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
