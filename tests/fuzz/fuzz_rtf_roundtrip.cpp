// A document written as RTF and read back gives the same text and, character
// for character, the same formats.
#include "output/rtfwriter.h"
#include "tests/support/rtfreader.h"

#include <QGuiApplication>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

// Four families, because two bits of the argument choose one; the first is also the starting font.
const char* const kFamilies[] = {"Arial", "Times New Roman", "Courier New", "Symbol"};
const int kSizes[] = {12, 9, 10, 11, 14, 18, 24};
const QColor kColours[] = {QColor(0, 0, 0), QColor(128, 0, 0), QColor(255, 255, 0),
                           QColor(0, 0, 255), QColor(12, 34, 56)};
// Sixteen pieces, matching the remainder that picks one. They include the characters RTF escapes,
// a tab, a no-break space and a character that takes two UTF-16 units.
const char16_t* const kPieces[] = {u"a", u"Puiss", u" ",  u"1°) ", u"é",     u"€", u"α",      u"😀",
                                   u"{", u"}",     u"\\", u"\t",   u"2 401", u"x", u"\u00a0", u"'"};

// Reads the input as a list of edits: pieces of text, paragraph breaks and
// format changes.
void BuildDocument(const std::uint8_t* data, std::size_t size, QTextDocument* doc) {
    QTextCursor cursor(doc);
    QTextCharFormat format;
    format.setFontFamilies({QString::fromLatin1(kFamilies[0])});
    format.setFontPointSize(12);
    // Two bytes make one edit, and an odd last byte is ignored. Five of the eight remainders
    // insert text, so format changes usually have text to act on.
    for (std::size_t i = 0; i + 1 < size; i += 2) {
        const std::uint8_t op = data[i], arg = data[i + 1];
        switch (op % 8) {
        case 5:
            cursor.insertBlock();
            break;
        // Changes only the format of text inserted later. An argument of 0x53 gives bold, italic,
        // superscript and, from its top two bits, Times New Roman; superscript wins when both
        // position bits are set.
        case 6:
            format.setFontWeight(arg & 1 ? QFont::Bold : QFont::Normal);
            format.setFontItalic(arg & 2);
            format.setFontUnderline(arg & 4);
            format.setFontStrikeOut(arg & 8);
            format.setVerticalAlignment(arg & 16   ? QTextCharFormat::AlignSuperScript
                                        : arg & 32 ? QTextCharFormat::AlignSubScript
                                                   : QTextCharFormat::AlignNormal);
            format.setFontFamilies({QString::fromLatin1(kFamilies[(arg >> 6) & 3])});
            break;
        // One index serves both colours. An argument of 152 gives size 18 (152 % 7 is 5) and, as
        // bits 8 and 128 are set, the fifth colour for text and background alike.
        case 7:
            format.setFontPointSize(kSizes[arg % 7]);
            if (arg & 8)
                format.setForeground(kColours[(arg >> 4) % 5]);
            else
                format.clearForeground();
            if (arg & 128)
                format.setBackground(kColours[(arg >> 4) % 5]);
            else
                format.clearBackground();
            break;
        default:
            cursor.insertText(QString::fromUtf16(kPieces[arg % 16]), format);
            break;
        }
    }
}

// Weight is reduced to bold or not, and only the first family counts. A text colour that was never
// set reads "auto", which keeps it distinct from an explicit black.
QString Describe(const QTextCharFormat& f) {
    return QStringLiteral("%1|%2|%3|%4|%5|%6|%7|%8|%9")
        .arg(f.fontWeight() >= QFont::Bold)
        .arg(f.fontItalic())
        .arg(f.fontUnderline())
        .arg(f.fontStrikeOut())
        .arg(f.verticalAlignment())
        .arg(f.fontFamilies().toStringList().value(0))
        .arg(f.fontPointSize())
        .arg(f.hasProperty(QTextFormat::ForegroundBrush) ? f.foreground().color().name()
                                                         : QStringLiteral("auto"))
        .arg(f.background().style() != Qt::NoBrush ? f.background().color().name()
                                                   : QStringLiteral("none"));
}

// Each character of the document with its format.
QStringList Characters(const QTextDocument& doc) {
    // One entry for each UTF-16 unit, so text cut into other fragments still compares equal as
    // long as its formats match; the emoji gives two entries.
    QStringList out;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QString text = it.fragment().text();
            const QString format = Describe(it.fragment().charFormat());
            for (const QChar c : text)
                out << QString(c) + QLatin1Char(':') + format;
        }
        // Marks the end of each block, so empty paragraphs count as well.
        out << QStringLiteral("<par>");
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Static, since text documents need the application for their fonts during each later run.
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    QTextDocument source;
    BuildDocument(data, size, &source);
    QTextDocument copy;
    vx::ReadRtf(vx::WriteRtf(source), &copy);
    const QStringList want = Characters(source), got = Characters(copy);
    if (want != got) {
        // Runs to the longer list's end: value gives an empty string past the shorter one, so a
        // missing character is shown as well. Only the first difference is printed, since one lost
        // character would shift all that follow.
        for (qsizetype i = 0; i < qMax(want.size(), got.size()); ++i) {
            if (want.value(i) != got.value(i)) {
                std::fprintf(stderr, "character %lld differs:\n  written %s\n  read    %s\n",
                             static_cast<long long>(i), qPrintable(want.value(i)),
                             qPrintable(got.value(i)));
                break;
            }
        }
        std::abort();
    }
    return 0;
}
