// Any markup read straight into a document gives the document its RTF gives
// (MarkupToRtf, then ReadRtf): the same blocks, text, fragments and formats,
// and the same formats held, in the same order.
#include "markup/markup.h"
#include "output/markupdocument.h"
#include "tests/support/rtfreader.h"

#include <QGuiApplication>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

// The message goes out before abort, which the fuzzer reports as a crash and for which it keeps
// the input. A block of -1 stands for a difference in the document as a whole.
[[noreturn]] void Differs(const char* what, int block) {
    std::fprintf(stderr, "%s differs (block %d)\n", what, block);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    // Qt reads the platform when the application is built, so this must come first; offscreen
    // needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Static, so that it outlives this function and serves all later inputs.
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view markup(reinterpret_cast<const char*>(data), size);
    QTextDocument direct;
    vx::ReadMarkup(markup, &direct);
    QTextDocument trip;
    vx::ReadRtf(QByteArray::fromStdString(vx::MarkupToRtf(markup)), &trip);
    if (direct.defaultTextOption().tabStopDistance() != trip.defaultTextOption().tabStopDistance())
        Differs("the tab stop distance", -1);
    // Must precede the loop below, which tests only a for its end and counts on b having as many
    // blocks.
    if (direct.blockCount() != trip.blockCount())
        Differs("the block count", -1);
    int index = 0;
    for (QTextBlock a = direct.begin(), b = trip.begin(); a.isValid();
         a = a.next(), b = b.next(), ++index) {
        if (a.text() != b.text())
            Differs("the text", index);
        if (a.blockFormat() != b.blockFormat() || a.charFormat() != b.charFormat())
            Differs("the block's formats", index);
        QTextBlock::iterator ia = a.begin(), ib = b.begin();
        // Stops at the shorter block's end; the check after it catches fragments left over on
        // either side.
        for (; !ia.atEnd() && !ib.atEnd(); ++ia, ++ib) {
            if (ia.fragment().position() != ib.fragment().position() ||
                ia.fragment().length() != ib.fragment().length())
                Differs("a fragment", index);
            if (ia.fragment().charFormat() != ib.fragment().charFormat())
                Differs("a fragment's format", index);
        }
        if (!ia.atEnd() || !ib.atEnd())
            Differs("the fragment count", index);
    }
    // The lists are compared in order, so the same formats created in another sequence also count
    // as a difference.
    if (direct.allFormats() != trip.allFormats())
        Differs("the formats held", -1);
    return 0;
}
