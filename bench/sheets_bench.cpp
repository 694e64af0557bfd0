// One click of each generator at its largest settings: draw the code, build
// both sheets, convert both to RTF. The goal is well under a millisecond.
#include "markup/markup.h"
#include "sheets/sheet.h"

#include <benchmark/benchmark.h>

namespace {

// 40 questions, 5 empty lines, separators of 200, the table up to 9999.
vx::SheetSettings LargestSettings() {
    vx::SheetSettings settings;
    settings.questions = vx::kQuestionsRange.max;
    settings.spacing = vx::kSpacingRange.max;
    settings.separator = vx::kSeparatorRange.max;
    settings.bound = vx::kBoundRange.max;
    return settings;
}

void BM_Sheet(benchmark::State& state, vx::Kind kind) {
    const vx::SheetSettings settings = LargestSettings();
    vx::Rng session(20240601);
    for (auto _ : state) {
        const vx::Sheet sheet = vx::NewSheet(kind, settings, session);
        std::string question = vx::MarkupToRtf(sheet.question);
        std::string correction = vx::MarkupToRtf(sheet.correction);
        benchmark::DoNotOptimize(question);
        benchmark::DoNotOptimize(correction);
    }
}

// The generation alone, without the conversion to RTF.
void BM_Markup(benchmark::State& state, vx::Kind kind) {
    const vx::SheetSettings settings = LargestSettings();
    vx::Rng session(20240601);
    for (auto _ : state) {
        vx::Sheet sheet = vx::NewSheet(kind, settings, session);
        benchmark::DoNotOptimize(sheet);
    }
}

BENCHMARK_CAPTURE(BM_Markup, puiss1, vx::Kind::Puiss1)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Markup, p10nb, vx::Kind::P10Nb)->Unit(benchmark::kMicrosecond);

BENCHMARK_CAPTURE(BM_Sheet, puiss1, vx::Kind::Puiss1)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Sheet, puiss2, vx::Kind::Puiss2)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Sheet, regles, vx::Kind::Regles)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Sheet, decomp, vx::Kind::Decomp)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Sheet, p10nb, vx::Kind::P10Nb)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Sheet, nbp10, vx::Kind::NbP10)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Sheet, table9999, vx::Kind::Table)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
