#include "output/odt.h"

#include "output/pages.h"
#include "output/zip.h"

#include <QBuffer>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTextDocument>
#include <QTextDocumentWriter>
#include <QTextFormat>
#include <QTextOption>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <algorithm>
#include <map>
#include <optional>
#include <utility>

namespace vx {

namespace {

const QString kOfficeNs = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:office:1.0");
const QString kStyleNs = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:style:1.0");
const QString kTextNs = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:text:1.0");
const QString kFoNs = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0");
const QString kSvgNs = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0");
const QString kMetaNs = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:meta:1.0");
const QString kDcNs = QStringLiteral("http://purl.org/dc/elements/1.1/");
const QString kManifestNs = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:manifest:1.0");
const QString kMimeType = QStringLiteral("application/vnd.oasis.opendocument.text");
// The version Qt's writer gives its content.
const QString kOdfVersion = QStringLiteral("1.2");

QString Mm(double mm) {
    return QString::number(mm) + QStringLiteral("mm");
}

// Qt's distances (tab stops, line heights) are in 1/96 inch.
QString Points(qreal units) {
    return QString::number(units * 72 / 96) + QStringLiteral("pt");
}

// Text as OpenDocument keeps it: a run of blanks reads as one blank unless
// all but the first are written as <text:s/>, and a blank opening the
// paragraph not at all unless written so too.
void WriteText(QXmlStreamWriter& xml, const QString& text, bool paragraphStart) {
    qsizetype i = 0;
    while (i < text.size()) {
        qsizetype j = i;
        while (j < text.size() && text[j] != QLatin1Char(' '))
            ++j;
        xml.writeCharacters(text.mid(i, j - i));
        if (j == text.size())
            break;
        qsizetype k = j;
        while (k < text.size() && text[k] == QLatin1Char(' '))
            ++k;
        int spaces = static_cast<int>(k - j);
        if (!(paragraphStart && j == 0)) {
            xml.writeCharacters(QStringLiteral(" "));
            --spaces;
        }
        if (spaces > 0) {
            xml.writeEmptyElement(kTextNs, QStringLiteral("s"));
            if (spaces > 1)
                xml.writeAttribute(kTextNs, QStringLiteral("c"), QString::number(spaces));
        }
        i = k;
    }
}

// The first family a character format names; none when it names none.
QString FamilyOf(const QTextCharFormat& format) {
    const QStringList families = format.property(QTextFormat::FontFamilies).toStringList();
    if (!families.isEmpty())
        return families.first();
    return format.property(QTextFormat::FontFamily).toString();
}

// Qt indents an element that follows another, even inside a paragraph,
// where LibreOffice would read the new line and its indent as a blank; the
// document's text itself never holds a line feed.
bool IsIndent(const QXmlStreamReader& reader) {
    return reader.tokenType() == QXmlStreamReader::Characters && reader.isWhitespace() &&
           reader.text().contains(QLatin1Char('\n'));
}

// Qt's content.xml, completed where LibreOffice reads it otherwise than Qt
// meant it. Qt names each automatic style after the index of its format in
// the document ("c12" a character format, "p10" a block format), so each
// style is completed from the format it was written from.
class ContentCompleter {
public:
    ContentCompleter(const QTextDocument& document, const QByteArray& content)
        : formats_(document.allFormats()), reader_(content), xml_(&out_) {}

    bool run(QByteArray* out);

private:
    void startElement();
    // The format the style being read was written from.
    std::optional<QTextFormat> styleFormat() const;
    void writeStart(const QXmlStreamAttributes& attributes);
    void writeEnd();
    void writeEmptyParagraphs();
    void writeAutomaticStyles();

    const QList<QTextFormat> formats_;
    QXmlStreamReader reader_;
    QByteArray out_;
    QXmlStreamWriter xml_;
    QString styleName_; // of the automatic style being read
    // Qt writes its automatic styles in the order of a hash, which changes
    // from run to run: they are kept, each as the elements it is made of,
    // and written in the order of their names, so that the same document
    // gives the same file.
    struct Element {
        bool start;
        QString ns;
        QString name;
        QXmlStreamAttributes attributes;
    };
    std::map<std::pair<QString, int>, std::vector<Element>> automaticStyles_;
    bool inAutomaticStyles_ = false;
    std::vector<Element>* style_ = nullptr; // the elements of the style being read
    // A <text:tab/> read but not yet written: Qt writes one before each line
    // break (for justified text), a character the document does not hold,
    // which a teacher editing the sheet would find in its rows.
    bool tabHeld_ = false;
    int depth_ = 0;      // of the elements open
    int bodyDepth_ = -1; // of the body's paragraphs, once the body is open
    // A paragraph of the body read whose end may follow at once (an empty
    // paragraph), and the empty paragraphs read since the last that was
    // not: those at the end of the document are left out, as PagedDocument
    // gives them no page, where LibreOffice would print a page for them.
    std::optional<QXmlStreamAttributes> paragraphHeld_;
    std::vector<QXmlStreamAttributes> emptyParagraphs_;
    bool bodyWritten_ = false; // a paragraph of the body is written
};

bool ContentCompleter::run(QByteArray* out) {
    while (!reader_.atEnd()) {
        const QXmlStreamReader::TokenType token = reader_.readNext();
        if (token == QXmlStreamReader::Invalid)
            break;
        if (IsIndent(reader_))
            continue;
        const bool start = token == QXmlStreamReader::StartElement;
        const bool end = token == QXmlStreamReader::EndElement;
        const bool text = reader_.namespaceUri() == kTextNs;
        if (end)
            --depth_;
        if (paragraphHeld_) {
            const QXmlStreamAttributes attributes = *paragraphHeld_;
            paragraphHeld_.reset();
            if (end) {
                emptyParagraphs_.push_back(attributes);
                continue;
            }
            writeEmptyParagraphs();
            xml_.writeStartElement(kTextNs, QStringLiteral("p"));
            xml_.writeAttributes(attributes);
            bodyWritten_ = true;
        }
        if (tabHeld_) {
            if (end && text && reader_.name() == u"tab")
                continue; // the held tab's own end
            tabHeld_ = false;
            if (!(start && text && reader_.name() == u"line-break"))
                xml_.writeEmptyElement(kTextNs, QStringLiteral("tab"));
        }
        if (start && text && reader_.name() == u"p" && depth_ == bodyDepth_) {
            paragraphHeld_ = reader_.attributes();
            ++depth_;
            continue;
        }
        if (bodyDepth_ >= 0) {
            if (end && depth_ < bodyDepth_) {
                // The body ends: its last empty paragraphs are left out, but
                // for one if it has no other.
                if (!bodyWritten_ && !emptyParagraphs_.empty())
                    emptyParagraphs_.resize(1);
                else
                    emptyParagraphs_.clear();
                bodyDepth_ = -1;
            }
            writeEmptyParagraphs();
        }
        switch (token) {
        case QXmlStreamReader::StartElement:
            if (reader_.namespaceUri() == kOfficeNs && reader_.name() == u"text")
                bodyDepth_ = depth_ + 1;
            ++depth_;
            startElement();
            break;
        case QXmlStreamReader::EndElement:
            writeEnd();
            break;
        case QXmlStreamReader::Characters:
            if (!style_)
                xml_.writeCurrentToken(reader_);
            break;
        default:
            xml_.writeCurrentToken(reader_);
        }
    }
    if (reader_.hasError())
        return false;
    *out = std::move(out_);
    return true;
}

void ContentCompleter::writeEnd() {
    const bool style = reader_.namespaceUri() == kStyleNs && reader_.name() == u"style";
    if (style_) {
        style_->push_back({false, {}, {}, {}});
        if (style) {
            style_ = nullptr;
            styleName_.clear();
        }
        return;
    }
    if (inAutomaticStyles_ && reader_.namespaceUri() == kOfficeNs &&
        reader_.name() == u"automatic-styles") {
        writeAutomaticStyles();
        inAutomaticStyles_ = false;
    }
    xml_.writeEndElement();
}

void ContentCompleter::writeAutomaticStyles() {
    for (const auto& [key, elements] : automaticStyles_) {
        for (const Element& e : elements) {
            if (e.start) {
                xml_.writeStartElement(e.ns, e.name);
                xml_.writeAttributes(e.attributes);
            } else {
                xml_.writeEndElement();
            }
        }
    }
    automaticStyles_.clear();
}

void ContentCompleter::writeEmptyParagraphs() {
    for (const QXmlStreamAttributes& attributes : emptyParagraphs_) {
        xml_.writeEmptyElement(kTextNs, QStringLiteral("p"));
        xml_.writeAttributes(attributes);
        bodyWritten_ = true;
    }
    emptyParagraphs_.clear();
}

std::optional<QTextFormat> ContentCompleter::styleFormat() const {
    static const QRegularExpression name(QStringLiteral("^[cp](\\d+)$"));
    const QRegularExpressionMatch m = name.match(styleName_);
    if (!m.hasMatch())
        return std::nullopt;
    const qsizetype index = m.captured(1).toInt();
    if (index < 0 || index >= formats_.size())
        return std::nullopt;
    return formats_[index];
}

void ContentCompleter::writeStart(const QXmlStreamAttributes& attributes) {
    if (style_) {
        style_->push_back(
            {true, reader_.namespaceUri().toString(), reader_.name().toString(), attributes});
        return;
    }
    // Declared first, so that the element's own name takes its prefix.
    for (const QXmlStreamNamespaceDeclaration& d : reader_.namespaceDeclarations())
        xml_.writeNamespace(d.namespaceUri().toString(), d.prefix().toString());
    xml_.writeStartElement(reader_.namespaceUri().toString(), reader_.name().toString());
    for (const QXmlStreamAttribute& a : attributes)
        xml_.writeAttribute(a.namespaceUri().toString(), a.name().toString(), a.value().toString());
}

void ContentCompleter::startElement() {
    const QStringView ns = reader_.namespaceUri();
    const QStringView name = reader_.name();
    if (ns == kOfficeNs && name == u"automatic-styles")
        inAutomaticStyles_ = true;
    if (ns == kStyleNs && name == u"style") {
        styleName_ = reader_.attributes().value(kStyleNs, QStringLiteral("name")).toString();
        if (inAutomaticStyles_) {
            // "c12" after "c9": by family, then by number.
            static const QRegularExpression numbered(QStringLiteral("^(\\D*)(\\d+)$"));
            const QRegularExpressionMatch m = numbered.match(styleName_);
            const auto key = m.hasMatch() ? std::pair(m.captured(1), m.captured(2).toInt())
                                          : std::pair(styleName_, -1);
            style_ = &automaticStyles_[key];
            style_->clear();
        }
        writeStart(reader_.attributes());
        return;
    }
    if (ns == kTextNs && name == u"tab") {
        tabHeld_ = true;
        return;
    }
    const std::optional<QTextFormat> format = styleFormat();
    if (ns == kStyleNs && name == u"paragraph-properties" && format && format->isBlockFormat()) {
        QXmlStreamAttributes attributes;
        for (const QXmlStreamAttribute& a : reader_.attributes()) {
            // Qt writes every line height as style:line-height, which is no
            // attribute LibreOffice knows: fo:line-height is, a percentage
            // for a proportional height, a length for an exact one.
            if (a.namespaceUri() == kStyleNs && a.name() == u"line-height")
                attributes.append(kFoNs, QStringLiteral("line-height"), a.value().toString());
            else if (!(a.namespaceUri() == kFoNs && a.name() == u"keep-together"))
                attributes.append(a);
        }
        // A row of several lines stays on one page, as PagedDocument keeps
        // it; and Qt's own "keep lines together" is "always", not "true".
        if (format->boolProperty(kKeepLinesTogether) ||
            format->boolProperty(QTextFormat::BlockNonBreakableLines))
            attributes.append(kFoNs, QStringLiteral("keep-together"), QStringLiteral("always"));
        // A test's heading stays with its first row.
        if (format->boolProperty(kKeepWithNext))
            attributes.append(kFoNs, QStringLiteral("keep-with-next"), QStringLiteral("always"));
        writeStart(attributes);
        return;
    }
    if (ns == kStyleNs && name == u"tab-stop") {
        // A sheet's stops are delimiter stops whose delimiter never occurs,
        // which Qt lays out as left stops; Qt writes them as "char" stops
        // without a character, which LibreOffice would not read as left.
        QXmlStreamAttributes attributes = reader_.attributes();
        if (attributes.value(kStyleNs, QStringLiteral("type")) == u"char" &&
            !attributes.hasAttribute(kStyleNs, QStringLiteral("char"))) {
            QXmlStreamAttributes left;
            for (const QXmlStreamAttribute& a : attributes) {
                if (a.namespaceUri() == kStyleNs && a.name() == u"type")
                    left.append(kStyleNs, QStringLiteral("type"), QStringLiteral("left"));
                else
                    left.append(a);
            }
            attributes = left;
        }
        writeStart(attributes);
        return;
    }
    if (ns == kStyleNs && name == u"text-properties" && format && format->isCharFormat()) {
        // Qt 6.4 names no font but its own default ("Sans") for text whose
        // format lists its families: each character's family is written
        // here from its format. Text that names none takes the default
        // style's, as in the saved RTF, whatever the application's font.
        QXmlStreamAttributes attributes;
        for (const QXmlStreamAttribute& a : reader_.attributes()) {
            if (!(a.namespaceUri() == kFoNs && a.name() == u"font-family"))
                attributes.append(a);
        }
        const QString family = FamilyOf(format->toCharFormat());
        if (!family.isEmpty())
            attributes.append(kFoNs, QStringLiteral("font-family"), family);
        writeStart(attributes);
        return;
    }
    writeStart(reader_.attributes());
}

void WriteNamespaces(QXmlStreamWriter& xml) {
    xml.writeNamespace(kOfficeNs, QStringLiteral("office"));
    xml.writeNamespace(kStyleNs, QStringLiteral("style"));
    xml.writeNamespace(kTextNs, QStringLiteral("text"));
    xml.writeNamespace(kFoNs, QStringLiteral("fo"));
    xml.writeNamespace(kSvgNs, QStringLiteral("svg"));
}

// The page and the defaults every paragraph starts from: the page of our PDF
// sheets, and the running line of a sheet as the PDF paints it.
QByteArray Styles(const QTextDocument& document) {
    QByteArray out;
    QXmlStreamWriter xml(&out);
    xml.writeStartDocument();
    WriteNamespaces(xml);
    xml.writeStartElement(kOfficeNs, QStringLiteral("document-styles"));
    xml.writeAttribute(kOfficeNs, QStringLiteral("version"), kOdfVersion);

    const QString title = document.metaInformation(QTextDocument::DocumentTitle);
    const double textWidth = kA4WidthMm - 2 * kSheetMarginMm;

    xml.writeStartElement(kOfficeNs, QStringLiteral("styles"));
    xml.writeStartElement(kStyleNs, QStringLiteral("default-style"));
    xml.writeAttribute(kStyleNs, QStringLiteral("family"), QStringLiteral("paragraph"));
    xml.writeEmptyElement(kStyleNs, QStringLiteral("paragraph-properties"));
    xml.writeAttribute(kStyleNs, QStringLiteral("tab-stop-distance"),
                       Points(document.defaultTextOption().tabStopDistance()));
    xml.writeAttribute(kStyleNs, QStringLiteral("writing-mode"), QStringLiteral("lr-tb"));
    // As the saved RTF has them (\f0\fs24, \deflang1036).
    xml.writeEmptyElement(kStyleNs, QStringLiteral("text-properties"));
    xml.writeAttribute(kFoNs, QStringLiteral("font-family"), QStringLiteral("Arial"));
    xml.writeAttribute(kFoNs, QStringLiteral("font-size"), QStringLiteral("12pt"));
    xml.writeAttribute(kFoNs, QStringLiteral("language"), QStringLiteral("fr"));
    xml.writeAttribute(kFoNs, QStringLiteral("country"), QStringLiteral("FR"));
    xml.writeEndElement(); // default-style
    xml.writeStartElement(kStyleNs, QStringLiteral("style"));
    xml.writeAttribute(kStyleNs, QStringLiteral("name"), QStringLiteral("Standard"));
    xml.writeAttribute(kStyleNs, QStringLiteral("family"), QStringLiteral("paragraph"));
    xml.writeAttribute(kStyleNs, QStringLiteral("class"), QStringLiteral("text"));
    xml.writeEndElement();
    if (!title.isEmpty()) {
        // The running line: 8-point Arial at the foot of its band, as the
        // PDF paints it: a line as high as the band puts the type at its
        // bottom; "k/n" against the right edge.
        xml.writeStartElement(kStyleNs, QStringLiteral("style"));
        xml.writeAttribute(kStyleNs, QStringLiteral("name"), QStringLiteral("Footer"));
        xml.writeAttribute(kStyleNs, QStringLiteral("family"), QStringLiteral("paragraph"));
        xml.writeAttribute(kStyleNs, QStringLiteral("parent-style-name"),
                           QStringLiteral("Standard"));
        xml.writeAttribute(kStyleNs, QStringLiteral("class"), QStringLiteral("extra"));
        xml.writeStartElement(kStyleNs, QStringLiteral("paragraph-properties"));
        xml.writeAttribute(kFoNs, QStringLiteral("line-height"), Mm(kRunningLineMm));
        xml.writeStartElement(kStyleNs, QStringLiteral("tab-stops"));
        xml.writeEmptyElement(kStyleNs, QStringLiteral("tab-stop"));
        xml.writeAttribute(kStyleNs, QStringLiteral("position"), Mm(textWidth));
        xml.writeAttribute(kStyleNs, QStringLiteral("type"), QStringLiteral("right"));
        xml.writeEndElement(); // tab-stops
        xml.writeEndElement(); // paragraph-properties
        xml.writeEmptyElement(kStyleNs, QStringLiteral("text-properties"));
        xml.writeAttribute(kFoNs, QStringLiteral("font-family"), QStringLiteral("Arial"));
        xml.writeAttribute(kFoNs, QStringLiteral("font-size"),
                           QString::number(kRunningLinePoints) + QStringLiteral("pt"));
        xml.writeEndElement(); // style
    }
    xml.writeEndElement(); // styles

    xml.writeStartElement(kOfficeNs, QStringLiteral("automatic-styles"));
    xml.writeStartElement(kStyleNs, QStringLiteral("page-layout"));
    xml.writeAttribute(kStyleNs, QStringLiteral("name"), QStringLiteral("A4"));
    xml.writeEmptyElement(kStyleNs, QStringLiteral("page-layout-properties"));
    xml.writeAttribute(kFoNs, QStringLiteral("page-width"), Mm(kA4WidthMm));
    xml.writeAttribute(kFoNs, QStringLiteral("page-height"), Mm(kA4HeightMm));
    xml.writeAttribute(kStyleNs, QStringLiteral("print-orientation"), QStringLiteral("portrait"));
    for (const char* side : {"margin-top", "margin-bottom", "margin-left", "margin-right"})
        xml.writeAttribute(kFoNs, QLatin1String(side), Mm(kSheetMarginMm));
    if (!title.isEmpty()) {
        // The band of the running line, at the foot of the text area: the
        // text keeps the height it has on our PDF's pages.
        xml.writeStartElement(kStyleNs, QStringLiteral("footer-style"));
        xml.writeEmptyElement(kStyleNs, QStringLiteral("header-footer-properties"));
        xml.writeAttribute(kSvgNs, QStringLiteral("height"), Mm(kRunningLineMm));
        xml.writeAttribute(kFoNs, QStringLiteral("margin-top"), Mm(0));
        xml.writeEndElement(); // footer-style
    }
    xml.writeEndElement(); // page-layout
    xml.writeEndElement(); // automatic-styles

    xml.writeStartElement(kOfficeNs, QStringLiteral("master-styles"));
    xml.writeStartElement(kStyleNs, QStringLiteral("master-page"));
    xml.writeAttribute(kStyleNs, QStringLiteral("name"), QStringLiteral("Standard"));
    xml.writeAttribute(kStyleNs, QStringLiteral("page-layout-name"), QStringLiteral("A4"));
    if (!title.isEmpty()) {
        xml.writeStartElement(kStyleNs, QStringLiteral("footer"));
        xml.writeStartElement(kTextNs, QStringLiteral("p"));
        xml.writeAttribute(kTextNs, QStringLiteral("style-name"), QStringLiteral("Footer"));
        WriteText(xml, title, true);
        xml.writeEmptyElement(kTextNs, QStringLiteral("tab"));
        xml.writeTextElement(kTextNs, QStringLiteral("page-number"), QStringLiteral("1"));
        xml.writeCharacters(QStringLiteral("/"));
        xml.writeTextElement(kTextNs, QStringLiteral("page-count"), QStringLiteral("1"));
        xml.writeEndElement(); // p
        xml.writeEndElement(); // footer
    }
    xml.writeEndElement(); // master-page
    xml.writeEndElement(); // master-styles
    xml.writeEndElement(); // document-styles
    xml.writeEndDocument();
    return out;
}

QByteArray Meta(const QTextDocument& document) {
    QByteArray out;
    QXmlStreamWriter xml(&out);
    xml.writeStartDocument();
    xml.writeNamespace(kOfficeNs, QStringLiteral("office"));
    xml.writeNamespace(kMetaNs, QStringLiteral("meta"));
    xml.writeNamespace(kDcNs, QStringLiteral("dc"));
    xml.writeStartElement(kOfficeNs, QStringLiteral("document-meta"));
    xml.writeAttribute(kOfficeNs, QStringLiteral("version"), kOdfVersion);
    xml.writeStartElement(kOfficeNs, QStringLiteral("meta"));
    xml.writeTextElement(kMetaNs, QStringLiteral("generator"), QStringLiteral("Vexalor"));
    const QString title = document.metaInformation(QTextDocument::DocumentTitle);
    if (!title.isEmpty())
        xml.writeTextElement(kDcNs, QStringLiteral("title"), title);
    xml.writeEndElement(); // meta
    xml.writeEndElement(); // document-meta
    xml.writeEndDocument();
    return out;
}

QByteArray Manifest(const QString& mimeType, const std::vector<ZipEntry>& files) {
    QByteArray out;
    QXmlStreamWriter xml(&out);
    xml.writeStartDocument();
    xml.writeNamespace(kManifestNs, QStringLiteral("manifest"));
    xml.writeStartElement(kManifestNs, QStringLiteral("manifest"));
    xml.writeAttribute(kManifestNs, QStringLiteral("version"), kOdfVersion);
    const auto entry = [&](const QString& path, const QString& type) {
        xml.writeEmptyElement(kManifestNs, QStringLiteral("file-entry"));
        xml.writeAttribute(kManifestNs, QStringLiteral("full-path"), path);
        xml.writeAttribute(kManifestNs, QStringLiteral("media-type"), type);
    };
    entry(QStringLiteral("/"), mimeType);
    for (const ZipEntry& file : files)
        entry(file.name, QStringLiteral("text/xml"));
    xml.writeEndElement();
    xml.writeEndDocument();
    return out;
}

} // namespace

bool RenderOdt(const QTextDocument& document, QByteArray* bytes) {
    QByteArray qtOdt;
    {
        QBuffer buffer(&qtOdt);
        buffer.open(QIODevice::WriteOnly);
        QTextDocumentWriter writer(&buffer, "odf");
        if (!writer.write(&document))
            return false;
    }
    std::vector<ZipEntry> qtEntries;
    if (!ReadZip(qtOdt, &qtEntries))
        return false;
    const auto content = std::find_if(qtEntries.begin(), qtEntries.end(), [](const ZipEntry& e) {
        return e.name == QLatin1String("content.xml");
    });
    if (content == qtEntries.end())
        return false;
    QByteArray completed;
    if (!ContentCompleter(document, content->data).run(&completed))
        return false;

    return WriteOdfPackage(kMimeType,
                           {{QStringLiteral("content.xml"), completed},
                            {QStringLiteral("styles.xml"), Styles(document)},
                            {QStringLiteral("meta.xml"), Meta(document)}},
                           bytes);
}

bool WriteOdfPackage(const QString& mimeType, const std::vector<ZipEntry>& files,
                     QByteArray* bytes) {
    // The type first and stored, so that it can be read at a fixed place.
    std::vector<ZipEntry> entries;
    entries.push_back({QStringLiteral("mimetype"), mimeType.toLatin1(), false});
    entries.insert(entries.end(), files.begin(), files.end());
    entries.push_back({QStringLiteral("META-INF/manifest.xml"), Manifest(mimeType, files)});
    return WriteZip(entries, bytes);
}

bool WriteOdtFiles(const std::vector<OdtFile>& files, FileError* error) {
    std::vector<FileBytes> made;
    made.reserve(files.size());
    for (const OdtFile& file : files) {
        QByteArray bytes;
        if (!file.document || !RenderOdt(*file.document, &bytes)) {
            if (error)
                *error = {QFileInfo(file.path).absoluteFilePath(), FileError::Step::Write,
                          kLayoutFailed};
            return false;
        }
        made.emplace_back(file.path, std::move(bytes));
    }
    return WriteFilesAtomically(made, error);
}

} // namespace vx
