// A sheet's document from its markup, before Qt lays its text out: the part
// of every click, preview, print and PDF page that is ours. Read straight
// from the markup (ReadMarkup, as the program does) and through the RTF
// round trip it replaced (MarkupToRtf, then ReadRtf), side by side in one
// process, so that the two compare fairly on a busy machine; each alone and
// followed by LayOutSheet. Both sheets of a click, 40 questions.
#include "markup/markup.h"
#include "output/markupdocument.h"
#include "output/sheetlayout.h"
#include "sheets/sheet.h"
#include "tests/support/rtfreader.h"

#include <QGuiApplication>
#include <QTextDocument>

#include <benchmark/benchmark.h>

namespace {

enum class Way { Direct, RoundTrip };

void Read(Way way, const std::string& markup, QTextDocument* doc) {
    if (way == Way::Direct)
        vx::ReadMarkup(markup, doc);
    else
        vx::ReadRtf(QByteArray::fromStdString(vx::MarkupToRtf(markup)), doc);
}

void BM_Document(benchmark::State& state, vx::Kind kind, Way way, bool layOut) {
    vx::SheetSettings settings;
    settings.questions = vx::kQuestionsRange.max;
    settings.bound = vx::kBoundRange.max;
    settings.notation = vx::Notation::French;
    vx::Rng session(20261216);
    // A few sheets drawn beforehand, their blanks joined as SheetDocument
    // joins them: only the reading and the layout are timed.
    struct Drawn {
        vx::Sheet sheet;
        vx::Side side;
        std::string markup;
    };
    std::vector<Drawn> drawn;
    for (int i = 0; i < 8; ++i) {
        const vx::Sheet sheet = vx::NewSheet(kind, settings, session);
        for (const vx::Side side : {vx::Side::Question, vx::Side::Correction}) {
            if (!sheet.Markup(side).empty())
                drawn.push_back({sheet, side, vx::JoinedMarkup(sheet, side)});
        }
    }
    std::size_t next = 0;
    for (auto _ : state) {
        for (int side = 0; side < 2; ++side) {
            const Drawn& d = drawn[next++ % drawn.size()];
            QTextDocument doc;
            Read(way, d.markup, &doc);
            if (layOut)
                vx::LayOutSheet(&doc, d.sheet, d.side, {});
            benchmark::DoNotOptimize(doc.characterCount());
        }
    }
}

#define VX_DOCUMENT(name, kind)                                                                    \
    BENCHMARK_CAPTURE(BM_Document, name##_direct, kind, Way::Direct, false)                        \
        ->Unit(benchmark::kMicrosecond);                                                           \
    BENCHMARK_CAPTURE(BM_Document, name##_rtf, kind, Way::RoundTrip, false)                        \
        ->Unit(benchmark::kMicrosecond);                                                           \
    BENCHMARK_CAPTURE(BM_Document, name##_direct_laid_out, kind, Way::Direct, true)                \
        ->Unit(benchmark::kMicrosecond);                                                           \
    BENCHMARK_CAPTURE(BM_Document, name##_rtf_laid_out, kind, Way::RoundTrip, true)                \
        ->Unit(benchmark::kMicrosecond)

VX_DOCUMENT(puiss1, vx::Kind::Puiss1);
VX_DOCUMENT(regles, vx::Kind::Regles);
VX_DOCUMENT(p10nb, vx::Kind::P10Nb);
VX_DOCUMENT(table9999, vx::Kind::Table);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
