// The words of a PDF file with their places, as poppler's pdftotext -bbox
// reads them: page by page, each word's box in points from the page's top
// left corner.
#pragma once

#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QString>

#include <vector>

namespace vx::test_support {

// Places follow the page's axes, so y0 is the top edge, y1 the bottom one, and height() comes out
// positive. PdfWords fills the fields by position: xMin, yMin, xMax, yMax, text; reordering them
// would swap coordinates without an error.
struct PdfWord {
    double x0, y0, x1, y1;
    QString text;
    double centre() const { return (y0 + y1) / 2; }
    double height() const { return y1 - y0; }
};

struct PdfPage {
    double width = 0;
    double height = 0;
    std::vector<PdfWord> words; // in pdftotext's reading order
};

inline bool HavePdfToText() {
    return !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty();
}

// A page is the text between one "<page " and the next; mid(1) drops what stands before the first.
// If pdftotext gives no output, the result is an empty list.
inline std::vector<PdfPage> PdfWords(const QString& path) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), path, QStringLiteral("-")});
    p.waitForFinished(120000);
    const QString html = QString::fromUtf8(p.readAllStandardOutput());
    // The anchor holds because the split has removed "<page ", so a piece starts with its width
    // attribute.
    static const QRegularExpression size(
        QStringLiteral("^width=\"([\\d.]+)\" height=\"([\\d.]+)\""));
    static const QRegularExpression word(
        QStringLiteral("<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" "
                       "yMax=\"([\\d.]+)\">([^<]*)</word>"));
    std::vector<PdfPage> pages;
    for (const QString& text : html.split(QStringLiteral("<page ")).mid(1)) {
        PdfPage page;
        if (const auto m = size.match(text); m.hasMatch()) {
            page.width = m.captured(1).toDouble();
            page.height = m.captured(2).toDouble();
        }
        for (auto it = word.globalMatch(text); it.hasNext();) {
            const auto m = it.next();
            QString w = m.captured(5);
            // "&amp;" is undone last: "&amp;lt;" in the output stands for the text "&lt;" and
            // would otherwise be unescaped twice, to "<".
            w.replace(QStringLiteral("&lt;"), QStringLiteral("<"))
                .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
                .replace(QStringLiteral("&quot;"), QStringLiteral("\""))
                .replace(QStringLiteral("&apos;"), QStringLiteral("'"))
                .replace(QStringLiteral("&amp;"), QStringLiteral("&"));
            page.words.push_back({m.captured(1).toDouble(), m.captured(2).toDouble(),
                                  m.captured(3).toDouble(), m.captured(4).toDouble(), w});
        }
        pages.push_back(std::move(page));
    }
    return pages;
}

// How many pixels of the first page poppler renders dark at `dpi` (drawn
// text shows), rendered as `stem`.pgm.
inline int DarkPixels(const QString& pdf, const QString& stem, int dpi) {
    QProcess p;
    // With -singlefile the output is named `stem`.pgm, without a page number, which is the name
    // loaded below.
    p.start(QStringLiteral("pdftoppm"),
            {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-gray"),
             QStringLiteral("-singlefile"), pdf, stem});
    p.waitForFinished(120000);
    // If that file cannot be loaded the image is null, its sides are 0 and the count is 0.
    const QImage page =
        QImage(stem + QStringLiteral(".pgm")).convertToFormat(QImage::Format_Grayscale8);
    int dark = 0;
    for (int y = 0; y < page.height(); ++y) {
        for (int x = 0; x < page.width(); ++x)
            dark += page.constScanLine(y)[x] < 128;
    }
    return dark;
}

} // namespace vx::test_support
