// The quiz formats (Moodle XML, GIFT): one file of every sheet or version,
// each a category of its own, made from the items as drawn.
#include "output/formatwriters.h"

namespace vx {

namespace {

// The quiz file at `path` of `count` versions, each made by version(i) when
// its turn comes and written before the next is made.
Written WriteQuizFile(const FormatInfo& format, const QString& path, std::size_t count,
                      const std::function<QuizVersion(std::size_t i)>& version) {
    const QuizFormat& quiz = format.quiz();
    std::uint64_t size = 0;
    const auto put = [&size](ByteSink& sink, std::string_view bytes) {
        size += bytes.size();
        return sink.write(bytes);
    };
    Written written = WriteInTurn({path}, [&](std::size_t, ByteSink& sink) {
        if (!put(sink, quiz.head))
            return false;
        for (std::size_t i = 0; i < count; ++i) {
            if (!put(sink, quiz.version(version(i))))
                return false;
        }
        return put(sink, quiz.tail);
    });
    written.quizBytes = size;
    return written;
}

} // namespace

// REF.EXT, or FIRST-LAST.EXT for several sheets.
Written WriteQuizSheets(const FormatInfo& format, const SheetRun& run, const OutputPlace& place) {
    const std::vector<Sheet>& sheets = *run.sheets;
    return WriteQuizFile(
        format, PathIn(place, QString::fromStdString(BundleName(sheets)), ExtensionOf(format)),
        sheets.size(), [&](std::size_t i) {
            return QuizOfSheet(sheets[i], QuizInstruction(*run.kind, run.instruction));
        });
}

// NAME.EXT, NAME the first and last codes or the one code.
Written WriteQuizTests(const FormatInfo& format, const TestRun& run, const OutputPlace& place) {
    VersionCursor versions(run);
    return WriteQuizFile(
        format,
        PathIn(place, QString::fromStdString(BundleName(run.refs.front(), run.refs.back())),
               ExtensionOf(format)),
        run.refs.size(), [&versions](std::size_t i) { return QuizOfTest(versions.at(i)); });
}

} // namespace vx
