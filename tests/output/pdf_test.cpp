// WritePdf: each document on pages of its own, a blank page for an empty
// one, and nothing written when the documents or the path are wrong; files
// streamed into their new files hold the bytes laid out in memory.
#include "output/pdf.h"

#include "output/markupdocument.h"
#include "output/pages.h"
#include "output/pdfcanvas.h"
#include "output/sheetlayout.h"
#include "sheets/sheet.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace vx {
namespace {

QByteArray ReadFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("missing");
}

// The page objects of a PDF as Qt writes them.
int PdfPages(const QByteArray& pdf) {
    return static_cast<int>(
        QString::fromLatin1(pdf).count(QRegularExpression(QStringLiteral("/Type /Page\\b"))));
}

// A document of `lines` short paragraphs.
std::unique_ptr<QTextDocument> Lines(int lines) {
    auto doc = std::make_unique<QTextDocument>();
    QTextCursor cursor(doc.get());
    for (int i = 0; i < lines; ++i) {
        if (i > 0)
            cursor.insertBlock();
        cursor.insertText(QStringLiteral("ligne %1").arg(i + 1));
    }
    return doc;
}

TEST(WritePdf, EachDocumentStartsOnANewPage) {
    QTemporaryDir tmp;
    const auto one = Lines(3);
    const auto many = Lines(400);
    const auto empty = Lines(0);
    const int manyPages = PagedDocument(*many, A4PrintableArea()).pageCount();
    ASSERT_GT(manyPages, 1);

    const QString path = tmp.filePath("out.pdf");
    FileError error;
    ASSERT_TRUE(WritePdf(path, {one.get(), many.get(), empty.get(), one.get()},
                         QStringLiteral("P1_070319"), &error))
        << EnglishMessage(error).toStdString();
    const QByteArray pdf = ReadFile(path);
    EXPECT_TRUE(pdf.startsWith("%PDF-"));
    // 1 + the long one + a blank page for the empty one + 1.
    EXPECT_EQ(PdfPages(pdf), 1 + manyPages + 1 + 1);
    EXPECT_EQ(QDir(tmp.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"out.pdf"});
}

TEST(WritePdf, RefusedWritesLeaveTheOldFile) {
    QTemporaryDir tmp;
    const QString path = tmp.filePath("old.pdf");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old");
    }
    const auto doc = Lines(1);
    struct Case {
        QString path;
        std::vector<const QTextDocument*> docs;
    };
    const Case cases[] = {
        {path, {}},
        {path, {doc.get(), nullptr}},
        {tmp.filePath("missing/folder/x.pdf"), {doc.get()}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString() + " " + std::to_string(c.docs.size()));
        FileError error;
        EXPECT_FALSE(WritePdf(c.path, c.docs, QStringLiteral("t"), &error));
        EXPECT_EQ(error.path, QFileInfo(c.path).absoluteFilePath());
    }
    EXPECT_EQ(ReadFile(path), QByteArray("old"));
    EXPECT_EQ(QDir(tmp.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"old.pdf"});
}

// The file's date is the clock's: the same file made a second later differs
// there alone.
QByteArray Undated(QByteArray pdf) {
    static const QRegularExpression date(QStringLiteral("/CreationDate \\(D:\\d{14}Z\\)"));
    return QString::fromLatin1(pdf).replace(date, QStringLiteral("/CreationDate ()")).toLatin1();
}

// A class set written page by page into its files (a small one, within one
// piece of what the canvas gathers, and one of many pieces) holds, byte for
// byte, what RenderPdf lays out in memory for the same documents.
TEST(WriteMarkupPdfs, StreamedFilesHoldTheBytesMadeInMemory) {
    QTemporaryDir tmp;
    for (const int sheets : {1, 40}) {
        SCOPED_TRACE(sheets);
        SheetSettings settings;
        settings.questions = 40;
        Rng session(900 + static_cast<std::uint64_t>(sheets));
        MarkupPdf file;
        file.path = tmp.filePath(QStringLiteral("set%1.pdf").arg(sheets));
        file.title = QStringLiteral("Classe");
        file.side = Side::Correction;
        std::vector<std::unique_ptr<QTextDocument>> documents;
        std::vector<const QTextDocument*> docs;
        for (const std::string& ref : DrawReferences(Kind::Puiss2, sheets, session)) {
            file.sheets.push_back(GenerateSheet(Kind::Puiss2, settings, ref));
            documents.push_back(SheetDocument(file.sheets.back(), file.side));
            docs.push_back(documents.back().get());
        }
        WriteFailure failure;
        ASSERT_TRUE(WriteMarkupPdfs({file}, &failure))
            << EnglishMessage(failure.file).toStdString();
        QByteArray expected;
        ASSERT_TRUE(RenderPdf(docs, file.title, &expected));
        const QByteArray written = ReadFile(file.path);
        EXPECT_EQ(PdfPages(written), PdfPages(expected));
        EXPECT_EQ(Undated(written), Undated(expected));
        if (sheets > 1) {
            EXPECT_GT(written.size(), 4 << 16) << "fewer pieces than meant";
        }
    }
}

// A sink that takes the first `room` bytes and refuses the rest: a full
// disk.
class SmallSink final : public ByteSink {
public:
    using ByteSink::write;
    explicit SmallSink(std::size_t room) : room_(room) {}
    bool write(const char*, std::size_t size) override {
        if (refused_ || size > room_)
            return refused_ = true, false;
        room_ -= size;
        return true;
    }
    bool refused() const { return refused_; }

private:
    std::size_t room_;
    bool refused_ = false;
};

// Once its sink refuses a write, a canvas paints no more pages and its
// painter's end says the file failed.
TEST(PdfCanvas, ASinkThatRefusesStopsThePages) {
    const QPageLayout layout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(),
                             QPageLayout::Millimeter);
    for (const std::size_t room : {std::size_t{0}, std::size_t{1} << 30}) {
        SCOPED_TRACE(room);
        SmallSink sink(room);
        PdfCanvas canvas(layout, 1200, QStringLiteral("t"), QStringLiteral("Vexalor"), &sink);
        QPainter painter;
        ASSERT_TRUE(painter.begin(&canvas));
        bool paging = true;
        int pages = 0;
        for (; pages < 400 && paging; ++pages) {
            // Text the compression cannot shrink much: every page a piece.
            for (int line = 0; line < 60; ++line)
                painter.drawText(
                    QPointF(100, 100 + line * 150),
                    QString::number(std::hash<int>{}(pages * 61 + line) * 2654435761u));
            paging = canvas.newPage();
        }
        const bool ended = painter.end();
        EXPECT_EQ(ended, !sink.refused());
        EXPECT_EQ(paging, !sink.refused());
        if (sink.refused()) {
            EXPECT_LT(pages, 400);
        }
        EXPECT_TRUE(canvas.bytes().isEmpty());
    }
}

} // namespace
} // namespace vx
