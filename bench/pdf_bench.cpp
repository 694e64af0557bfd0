// What writing the PDF from Qt's public text classes would cost: a paint
// engine is handed a QTextItem, whose public face gives the text and the
// font alone, so the glyphs would have to be shaped a second time
// (QTextLayout::glyphRuns) for each item painted. The class set's question
// sheets (30 of 40 questions) as one PDF, as the program writes it, and the
// same with that second shaping of every fragment of their text: the
// difference is what the private classes save.
#include "output/markupdocument.h"
#include "output/pdf.h"
#include "output/sheetlayout.h"
#include "sheets/sheet.h"

#include <QGlyphRun>
#include <QGuiApplication>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

std::vector<std::unique_ptr<QTextDocument>> ClassSet() {
    vx::SheetSettings settings;
    settings.questions = vx::kQuestionsRange.max;
    vx::Rng session(20261231);
    std::vector<std::unique_ptr<QTextDocument>> docs;
    for (int i = 0; i < 30; ++i) {
        auto doc = std::make_unique<QTextDocument>();
        vx::ReadMarkup(vx::NewSheet(vx::Kind::Puiss1, settings, session).question, doc.get());
        docs.push_back(std::move(doc));
    }
    return docs;
}

// Shapes every fragment of the documents again, as a paint engine on the
// public classes would have to.
qsizetype ShapedAgain(const std::vector<std::unique_ptr<QTextDocument>>& docs) {
    qsizetype glyphs = 0;
    for (const auto& doc : docs) {
        for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                const QTextFragment fragment = it.fragment();
                QTextLayout layout(fragment.text(), fragment.charFormat().font());
                layout.beginLayout();
                layout.createLine();
                layout.endLayout();
                for (const QGlyphRun& run : layout.glyphRuns())
                    glyphs += run.glyphIndexes().size();
            }
        }
    }
    return glyphs;
}

void BM_ClassSetPdf(benchmark::State& state, bool shapeAgain) {
    const auto docs = ClassSet();
    std::vector<const QTextDocument*> pointers;
    for (const auto& doc : docs)
        pointers.push_back(doc.get());
    for (auto _ : state) {
        QByteArray bytes;
        vx::RenderPdf(pointers, QStringLiteral("Classe"), &bytes);
        if (shapeAgain)
            benchmark::DoNotOptimize(ShapedAgain(docs));
        benchmark::DoNotOptimize(bytes.size());
    }
}

BENCHMARK_CAPTURE(BM_ClassSetPdf, private_glyphs, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ClassSetPdf, public_glyphs_shaped_again, true)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
