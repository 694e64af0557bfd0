// WritePdf: each document on pages of its own, a blank page for an empty
// one, and nothing written when the documents or the path are wrong.
#include "output/pdf.h"

#include "output/pages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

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

} // namespace
} // namespace vx
