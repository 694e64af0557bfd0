// The .odt of a sheet read back as a word processor reads it: a zip whose
// first entry is its type, stored; a manifest naming its parts; parts that
// are well-formed XML; a body that holds the document paragraph for
// paragraph, character for character, with each character's formatting and
// each paragraph's line height, tab stops and keeping; the A4 page with its
// margins and the running line with its page fields.
#include "output/markupdocument.h"
#include "output/odt.h"
#include "output/pages.h"
#include "output/sheetlayout.h"
#include "output/zip.h"
#include "sheets/sheet.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

#include <cerrno>
#include <memory>
#include <vector>

namespace vx {
namespace {

const QString kType = QStringLiteral("application/vnd.oasis.opendocument.text");

using Attributes = QMap<QString, QString>; // by qualified name ("fo:line-height")

struct Style {
    Attributes paragraph; // <style:paragraph-properties>
    Attributes text;      // <style:text-properties>
    QStringList tabs;     // "left 21.75pt"
};

// A paragraph as a word processor reads it: blanks collapsed as
// OpenDocument says, <text:s/> as blanks, tabs, line breaks as U+2028 and
// page fields as "#"; each character's text style.
struct Paragraph {
    QString style;
    QString text;
    QStringList charStyles;
    bool footer = false;
};

struct Xml {
    bool wellFormed = false;
    std::vector<std::pair<QString, Attributes>> elements; // in order
    QMap<QString, Style> styles;
    std::vector<Paragraph> paragraphs;
    QMap<QString, QString> texts; // text of each element that holds some

    Attributes first(const QString& name) const {
        for (const auto& [n, a] : elements) {
            if (n == name)
                return a;
        }
        return {};
    }
    int count(const QString& name) const {
        int n = 0;
        for (const auto& e : elements)
            n += e.first == name;
        return n;
    }
};

Xml ReadXml(const QByteArray& bytes) {
    Xml xml;
    QXmlStreamReader r(bytes);
    QString style;
    QStringList spans;
    Paragraph* p = nullptr;
    bool footer = false;
    int field = 0;
    bool blank = false; // the last character is a collapsible blank
    const auto append = [&](QChar c, bool collapsible) {
        p->text += c;
        p->charStyles << spans.value(spans.size() - 1);
        blank = collapsible;
    };
    while (!r.atEnd()) {
        r.readNext();
        const QString name = r.qualifiedName().toString();
        if (r.isStartElement()) {
            Attributes a;
            for (const QXmlStreamAttribute& attribute : r.attributes())
                a[attribute.qualifiedName().toString()] = attribute.value().toString();
            xml.elements.emplace_back(name, a);
            if (name == "style:style")
                style = a["style:name"];
            else if (name == "style:paragraph-properties")
                xml.styles[style].paragraph = a;
            else if (name == "style:text-properties")
                xml.styles[style].text = a;
            else if (name == "style:tab-stop")
                xml.styles[style].tabs << a["style:type"] + " " + a["style:position"];
            else if (name == "style:footer")
                footer = true;
            else if (name == "text:p") {
                xml.paragraphs.push_back({a["text:style-name"], {}, {}, footer});
                p = &xml.paragraphs.back();
                blank = false;
            } else if (name == "text:span")
                spans << a["text:style-name"];
            else if (name == "text:s") {
                for (int i = 0; i < a.value("text:c", "1").toInt(); ++i)
                    append(QLatin1Char(' '), false);
            } else if (name == "text:tab")
                append(QLatin1Char('\t'), false);
            else if (name == "text:line-break")
                append(QChar(0x2028), false);
            else if (name == "text:page-number" || name == "text:page-count") {
                append(QLatin1Char('#'), false);
                ++field;
            }
        } else if (r.isEndElement()) {
            if (name == "style:style")
                style.clear();
            else if (name == "style:footer")
                footer = false;
            else if (name == "text:p")
                p = nullptr;
            else if (name == "text:span")
                spans.removeLast();
            else if (name == "text:page-number" || name == "text:page-count")
                --field;
        } else if (r.isCharacters()) {
            if (!xml.elements.empty())
                xml.texts[xml.elements.back().first] += r.text();
            if (!p || field > 0)
                continue;
            for (QChar c : r.text()) {
                if (c == QLatin1Char('\n') || c == QLatin1Char('\t') || c == QLatin1Char('\r'))
                    c = QLatin1Char(' ');
                if (c != QLatin1Char(' '))
                    append(c, false);
                else if (!blank && !p->text.isEmpty())
                    append(c, true);
            }
        }
    }
    xml.wellFormed = !r.hasError();
    return xml;
}

struct Odt {
    std::vector<ZipEntry> entries;
    QByteArray bytes;

    QByteArray part(const QString& name) const {
        for (const ZipEntry& e : entries) {
            if (e.name == name)
                return e.data;
        }
        return {};
    }
};

Odt Render(const QTextDocument& document) {
    Odt odt;
    EXPECT_TRUE(RenderOdt(document, &odt.bytes));
    EXPECT_TRUE(ReadZip(odt.bytes, &odt.entries));
    return odt;
}

double Pt(const QString& length) {
    EXPECT_TRUE(length.endsWith("pt")) << length.toStdString();
    return length.chopped(2).toDouble();
}

// The documents of sheets: every kind of exercise at every level, its
// questions and its correction, at normal and large print; and the table.
struct Made {
    std::string name;
    std::unique_ptr<QTextDocument> document;
};

std::vector<Made> Sheets() {
    std::vector<Made> made;
    SheetSettings settings;
    settings.questions = 12;
    settings.bound = 500;
    for (const KindInfo& info : Kinds()) {
        for (int level = kLevelRange.min; level <= kLevelRange.max; ++level) {
            if (!IsExercise(info.kind) && level != kLevelStandard)
                continue;
            settings.level = level;
            const Sheet sheet = GenerateSheet(info.kind, settings,
                                              ReferencePrefix(info.kind, level) +
                                                  (IsExercise(info.kind) ? "551204" : "500"));
            for (const bool large : {false, true}) {
                for (const bool correction : {false, true}) {
                    if (correction && !IsExercise(info.kind))
                        continue;
                    made.push_back(
                        {sheet.ref + (large ? " large" : "") + (correction ? " correction" : ""),
                         SheetDocument(sheet, correction ? Side::Correction : Side::Question,
                                       SheetStyle{large})});
                }
            }
        }
    }
    return made;
}

TEST(Odt, IsAZipWithItsTypeFirstStoredAndAManifestOfWellFormedParts) {
    const auto sheet =
        SheetDocument(GenerateSheet(Kind::Puiss1, {}, "P1_551204"), Side::Correction);
    const auto plain = MarkupDocument("<b>x</b>");
    for (const QTextDocument* document : {sheet.get(), plain.get()}) {
        const Odt odt = Render(*document);
        ASSERT_FALSE(odt.entries.empty());
        // Where a reader looks for the type without unzipping: the first
        // entry, stored, with no extra field.
        EXPECT_EQ(odt.bytes.mid(30, 8), "mimetype");
        EXPECT_EQ(odt.bytes.mid(38, kType.size()), kType.toLatin1());
        EXPECT_EQ(odt.entries[0], (ZipEntry{"mimetype", kType.toLatin1(), false}));

        const Xml manifest = ReadXml(odt.part("META-INF/manifest.xml"));
        ASSERT_TRUE(manifest.wellFormed);
        QMap<QString, QString> listed;
        for (const auto& [name, a] : manifest.elements) {
            if (name == "manifest:file-entry")
                listed[a["manifest:full-path"]] = a["manifest:media-type"];
        }
        EXPECT_EQ(listed, (QMap<QString, QString>{{"/", kType},
                                                  {"content.xml", "text/xml"},
                                                  {"styles.xml", "text/xml"},
                                                  {"meta.xml", "text/xml"}}));
        for (const QString& part : listed.keys()) {
            if (part != "/") {
                EXPECT_TRUE(ReadXml(odt.part(part)).wellFormed) << part.toStdString();
            }
        }
        QByteArray again;
        ASSERT_TRUE(RenderOdt(*document, &again));
        EXPECT_EQ(again, odt.bytes) << "the same document gives the same bytes";
    }
}

// The body read back is the document: its text (no-break blanks, tabs, line
// breaks, runs of blanks), each character's font, size, raising, weight,
// underline and highlight, and each paragraph's exact line height, left tab
// stops and keeping, for every kind of sheet. Only the empty paragraphs at
// the end are left out, as our PDF gives them no page.
TEST(Odt, BodyHoldsTheDocumentParagraphForParagraph) {
    for (const Made& made : Sheets()) {
        SCOPED_TRACE(made.name);
        const QTextDocument& doc = *made.document;
        const Xml content = ReadXml(Render(doc).part("content.xml"));
        ASSERT_TRUE(content.wellFormed);
        EXPECT_EQ(content.count("style:line-height"), 0);
        std::vector<QTextBlock> blocks;
        for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
            blocks.push_back(b);
        while (blocks.size() > 1 && blocks.back().length() <= 1)
            blocks.pop_back();
        ASSERT_EQ(content.paragraphs.size(), blocks.size());
        for (std::size_t i = 0; i < blocks.size(); ++i) {
            const QTextBlock& block = blocks[i];
            const Paragraph& p = content.paragraphs[i];
            ASSERT_EQ(p.text.toStdString(), block.text().toStdString()) << "paragraph " << i;

            const QTextBlockFormat bf = block.blockFormat();
            const Style& ps = content.styles[p.style];
            ASSERT_EQ(bf.lineHeightType(), QTextBlockFormat::FixedHeight);
            EXPECT_NEAR(Pt(ps.paragraph["fo:line-height"]), bf.lineHeight() * 0.75, 1e-3);
            QStringList tabs;
            for (const QTextOption::Tab& tab : bf.tabPositions())
                tabs << QStringLiteral("left %1pt").arg(tab.position * 0.75);
            EXPECT_EQ(ps.tabs, tabs);
            EXPECT_EQ(ps.paragraph.value("fo:keep-together"),
                      bf.boolProperty(kKeepLinesTogether) ? "always" : "");

            for (auto it = block.begin(); !it.atEnd(); ++it) {
                const QTextFragment f = it.fragment();
                const QTextCharFormat cf = f.charFormat();
                const qsizetype at = f.position() - block.position();
                const Attributes& t = content.styles[p.charStyles.value(at)].text;
                SCOPED_TRACE(f.text().toStdString());
                EXPECT_EQ(t["fo:font-family"], cf.fontFamilies().toStringList().value(0));
                EXPECT_NEAR(Pt(t["fo:font-size"]), cf.fontPointSize(), 1e-6);
                EXPECT_EQ(t.value("style:text-position").startsWith("super"),
                          cf.verticalAlignment() == QTextCharFormat::AlignSuperScript);
                EXPECT_EQ(t.value("fo:font-weight") == "bold", cf.fontWeight() >= QFont::Bold);
                EXPECT_EQ(t.value("style:text-underline-style", "none") != "none",
                          cf.fontUnderline());
                EXPECT_EQ(t.value("fo:background-color"),
                          cf.hasProperty(QTextFormat::BackgroundBrush)
                              ? cf.background().color().name()
                              : QString());
                for (qsizetype k = at; k < at + f.length(); ++k)
                    ASSERT_EQ(p.charStyles.value(k), p.charStyles.value(at)) << k;
            }
        }
    }
}

// A4, margins of 10 mm, the default tab stops of the document, and for a
// sheet the band of the running line at the foot of the text area, holding
// the title, a tab to the right edge, and "k/n" from the page fields.
TEST(Odt, PageIsA4WithItsMarginsAndASheetItsRunningLine) {
    const auto sheet =
        SheetDocument(GenerateSheet(Kind::Puiss1, {}, "P1_551204"), Side::Correction);
    const auto plain = MarkupDocument("<b>x</b>");
    for (const QTextDocument* document : {sheet.get(), plain.get()}) {
        const QString title = document->metaInformation(QTextDocument::DocumentTitle);
        SCOPED_TRACE(title.toStdString());
        const Odt odt = Render(*document);
        const Xml styles = ReadXml(odt.part("styles.xml"));
        const Attributes page = styles.first("style:page-layout-properties");
        for (const auto& [attribute, value] :
             std::vector<std::pair<QString, QString>>{{"fo:page-width", "210mm"},
                                                      {"fo:page-height", "297mm"},
                                                      {"fo:margin-top", "10mm"},
                                                      {"fo:margin-bottom", "10mm"},
                                                      {"fo:margin-left", "10mm"},
                                                      {"fo:margin-right", "10mm"}})
            EXPECT_EQ(page[attribute], value) << attribute.toStdString();
        // The default style is the one style without a name.
        EXPECT_NEAR(Pt(styles.styles[""].paragraph["style:tab-stop-distance"]),
                    document->defaultTextOption().tabStopDistance() * 0.75, 1e-3);
        const Xml meta = ReadXml(odt.part("meta.xml"));
        EXPECT_EQ(meta.texts.value("dc:title"), title);

        std::vector<Paragraph> footers;
        for (const Paragraph& p : styles.paragraphs) {
            if (p.footer)
                footers.push_back(p);
        }
        if (title.isEmpty()) {
            EXPECT_TRUE(footers.empty());
            EXPECT_EQ(styles.count("style:footer-style"), 0);
            continue;
        }
        EXPECT_EQ(title, "P1_551204 - Corrigé");
        ASSERT_EQ(footers.size(), 1u);
        EXPECT_EQ(footers[0].text, title + "\t#/#");
        EXPECT_EQ(styles.count("text:page-number"), 1);
        EXPECT_EQ(styles.count("text:page-count"), 1);
        const Attributes band = styles.first("style:header-footer-properties");
        EXPECT_EQ(band["svg:height"], "5mm");
        EXPECT_EQ(band["fo:margin-top"], "0mm");
        const Style& running = styles.styles[footers[0].style];
        EXPECT_EQ(running.tabs, QStringList{"right 190mm"});
        EXPECT_EQ(running.text["fo:font-size"], "8pt");
        EXPECT_EQ(running.text["fo:font-family"], "Arial");
    }
}

// A title prints as it stands in the running line and the properties:
// blanks at its start and in runs, and XML's own characters.
TEST(Odt, TitleKeepsEveryCharacter) {
    for (const QString title : {"P1_070319", " devant", "a  b   c", "a & b <c> \"d\""}) {
        SCOPED_TRACE(title.toStdString());
        QTextDocument doc;
        doc.setPlainText("x");
        doc.setMetaInformation(QTextDocument::DocumentTitle, title);
        const Odt odt = Render(doc);
        const Xml styles = ReadXml(odt.part("styles.xml"));
        ASSERT_TRUE(styles.wellFormed);
        ASSERT_FALSE(styles.paragraphs.empty());
        EXPECT_EQ(styles.paragraphs.back().text, title + "\t#/#");
        EXPECT_EQ(ReadXml(odt.part("meta.xml")).texts.value("dc:title"), title);
    }
}

QByteArray Contents(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("missing");
}

// A sheet and its correction are written together or not at all, and the
// failure names the file and the reason.
TEST(Odt, FilesAreWrittenAllOrNothing) {
    QTemporaryDir dir;
    const auto doc = SheetDocument(GenerateSheet(Kind::Puiss1, {}, "P1_551204"), Side::Question);
    const QString sheet = dir.filePath("P1_551204.odt");
    const QString correction = dir.filePath("P1_551204_Cor.odt");
    {
        QFile old(sheet);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("the sheet of last week");
    }
    ASSERT_TRUE(QDir(dir.path()).mkdir("P1_551204_Cor.odt"));
    FileError error;
    EXPECT_FALSE(WriteOdtFiles({{sheet, doc.get()}, {correction, doc.get()}}, &error));
    EXPECT_EQ(error.path, QFileInfo(correction).absoluteFilePath());
    EXPECT_EQ(error.code, EISDIR);
    EXPECT_EQ(Contents(sheet), "the sheet of last week");

    ASSERT_TRUE(QDir(dir.path()).rmdir("P1_551204_Cor.odt"));
    EXPECT_FALSE(WriteOdtFiles({{sheet, doc.get()}, {correction, nullptr}}, &error));
    EXPECT_EQ(error.code, kLayoutFailed);
    EXPECT_EQ(error.path, QFileInfo(correction).absoluteFilePath());
    EXPECT_EQ(Contents(sheet), "the sheet of last week");
    EXPECT_FALSE(QFile::exists(correction));

    ASSERT_TRUE(WriteOdtFiles({{sheet, doc.get()}, {correction, doc.get()}}, &error));
    QByteArray expected;
    ASSERT_TRUE(RenderOdt(*doc, &expected));
    EXPECT_EQ(Contents(sheet), expected);
    EXPECT_EQ(Contents(correction), expected);
}

} // namespace
} // namespace vx
