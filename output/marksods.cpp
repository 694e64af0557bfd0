/*
 * Writes the table of marks as an OpenDocument spreadsheet whose totals are formulas.
 * RenderMarksOds has an OdsWriter stream content.xml into memory, then hands it to
 * WriteOdfPackage. A pupil's line holds the name or code, a cell per exercise, the total, the
 * scaled mark if the table has a scale, and a note for an adapted copy. Formulas name cells by
 * position, so the cells of headerRow and pupilRow, the column arithmetic and kFirstRow have to
 * change together.
 */
#include "output/marksods.h"

#include "output/odt.h"

#include <QStringList>
#include <QXmlStreamWriter>

#include <algorithm>

namespace vx {

namespace {

const QString kOfficeNs = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:office:1.0");
const QString kStyleNs = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:style:1.0");
const QString kTableNs = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:table:1.0");
const QString kTextNs = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:text:1.0");
const QString kFoNs = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0");
// The formulas' language, OpenFormula, named by the prefix of each formula.
const QString kFormulaNs = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:of:1.2");
const QString kMimeType = QStringLiteral("application/vnd.oasis.opendocument.spreadsheet");

// The first pupil's line, from 1, as the formulas name it.
constexpr int kFirstRow = 3;

// The column's letters from its index (0 is A).
QString ColumnName(std::size_t index) {
    // Base 26 without a zero digit, hence the n - 1 at each step, last letter first. Index 25
    // gives "Z"; index 28 starts at n = 29 and gives C, then n = 1 gives A, so "AC".
    QString name;
    for (std::size_t n = index + 1; n > 0; n = (n - 1) / 26)
        name.prepend(QChar(static_cast<char16_t>(u'A' + (n - 1) % 26)));
    return name;
}

QString Cell(std::size_t column, int row) {
    return QStringLiteral("[.%1%2]").arg(ColumnName(column)).arg(row);
}

// A number as formulas and values read it, with a decimal point.
QString Number(double value) {
    // QString::number ignores the system's locale, so 3.75 keeps its point on a French machine;
    // twelve significant digits drop binary rounding noise.
    return QString::number(value, 'g', 12);
}

class OdsWriter {
public:
    OdsWriter(const MarksTable& table, const FilledMarks& marks) : table_(table), marks_(marks) {}

    QByteArray content() {
        QByteArray out;
        QXmlStreamWriter xml(&out);
        // The helpers write through xml_, which points at this local writer, so they may be called
        // only while content() runs.
        xml_ = &xml;
        xml.writeStartDocument();
        xml.writeNamespace(kOfficeNs, QStringLiteral("office"));
        xml.writeNamespace(kStyleNs, QStringLiteral("style"));
        xml.writeNamespace(kTableNs, QStringLiteral("table"));
        xml.writeNamespace(kTextNs, QStringLiteral("text"));
        xml.writeNamespace(kFoNs, QStringLiteral("fo"));
        // The writer declares these namespaces on the root element that follows. No element or
        // attribute uses this last one; it is there for the "of:" prefix inside the formulas'
        // text, which the XML writer does not interpret.
        xml.writeNamespace(kFormulaNs, QStringLiteral("of"));
        xml.writeStartElement(kOfficeNs, QStringLiteral("document-content"));
        xml.writeAttribute(kOfficeNs, QStringLiteral("version"), QStringLiteral("1.2"));
        styles();
        xml.writeStartElement(kOfficeNs, QStringLiteral("body"));
        xml.writeStartElement(kOfficeNs, QStringLiteral("spreadsheet"));
        xml.writeStartElement(kTableNs, QStringLiteral("table"));
        xml.writeAttribute(kTableNs, QStringLiteral("name"), QStringLiteral("Notes"));
        column(QStringLiteral("name"), 1);
        // Leaves out the name column: four exercises and a scale give marksEnd() = 7, so six
        // columns of this width, for the four marks, the total and the scaled mark.
        column(QStringLiteral("mark"), static_cast<int>(marksEnd() - 1));
        column(QStringLiteral("note"), 1);
        titleRow();
        headerRow();
        for (std::size_t r = 0; r < table_.rows.size(); ++r)
            pupilRow(r);
        xml.writeEndElement(); // table
        xml.writeEndElement(); // spreadsheet
        xml.writeEndElement(); // body
        xml.writeEndElement(); // document-content
        xml.writeEndDocument();
        return out;
    }

private:
    std::size_t exercises() const { return table_.quarters.size(); }
    std::size_t totalColumn() const { return 1 + exercises(); }
    // Past the marks: the total and the scaled mark.
    std::size_t marksEnd() const { return totalColumn() + (table_.scale > 0 ? 2 : 1); }

    QString over(int quarters) const {
        return QStringLiteral(" / ") + PointsLabel(quarters, table_.notation);
    }

    void styles() {
        QXmlStreamWriter& xml = *xml_;
        xml.writeStartElement(kOfficeNs, QStringLiteral("automatic-styles"));
        for (const auto& [name, width] : {std::pair{QStringLiteral("name"), QStringLiteral("6cm")},
                                          {QStringLiteral("mark"), QStringLiteral("2.2cm")},
                                          {QStringLiteral("note"), QStringLiteral("9cm")}}) {
            xml.writeStartElement(kStyleNs, QStringLiteral("style"));
            xml.writeAttribute(kStyleNs, QStringLiteral("name"), name);
            xml.writeAttribute(kStyleNs, QStringLiteral("family"), QStringLiteral("table-column"));
            // Attributes written after writeEmptyElement belong to that empty element, which needs
            // no end of its own; the writeEndElement below closes the enclosing style.
            xml.writeEmptyElement(kStyleNs, QStringLiteral("table-column-properties"));
            xml.writeAttribute(kStyleNs, QStringLiteral("column-width"), width);
            xml.writeEndElement();
        }
        xml.writeStartElement(kStyleNs, QStringLiteral("style"));
        xml.writeAttribute(kStyleNs, QStringLiteral("name"), QStringLiteral("head"));
        xml.writeAttribute(kStyleNs, QStringLiteral("family"), QStringLiteral("table-cell"));
        xml.writeEmptyElement(kStyleNs, QStringLiteral("text-properties"));
        xml.writeAttribute(kFoNs, QStringLiteral("font-weight"), QStringLiteral("bold"));
        xml.writeEndElement();
        xml.writeEndElement();
    }

    void column(const QString& style, int repeated) {
        if (repeated <= 0)
            return;
        xml_->writeEmptyElement(kTableNs, QStringLiteral("table-column"));
        xml_->writeAttribute(kTableNs, QStringLiteral("style-name"), style);
        if (repeated > 1)
            xml_->writeAttribute(kTableNs, QStringLiteral("number-columns-repeated"),
                                 QString::number(repeated));
    }

    void text(const QString& value, bool head = false) {
        QXmlStreamWriter& xml = *xml_;
        xml.writeStartElement(kTableNs, QStringLiteral("table-cell"));
        if (head)
            xml.writeAttribute(kTableNs, QStringLiteral("style-name"), QStringLiteral("head"));
        // An empty value still leaves a cell, without type or paragraph, so the cells after it
        // keep their columns.
        if (!value.isEmpty()) {
            xml.writeAttribute(kOfficeNs, QStringLiteral("value-type"), QStringLiteral("string"));
            xml.writeTextElement(kTextNs, QStringLiteral("p"), value);
        }
        xml.writeEndElement();
    }

    void number(std::optional<double> value) {
        QXmlStreamWriter& xml = *xml_;
        xml.writeStartElement(kTableNs, QStringLiteral("table-cell"));
        // A missing mark stays an empty cell rather than 0: SUM skips it, and it can be told from
        // a real zero.
        if (value) {
            xml.writeAttribute(kOfficeNs, QStringLiteral("value-type"), QStringLiteral("float"));
            xml.writeAttribute(kOfficeNs, QStringLiteral("value"), Number(*value));
        }
        xml.writeEndElement();
    }

    void formula(const QString& expression) {
        QXmlStreamWriter& xml = *xml_;
        xml.writeStartElement(kTableNs, QStringLiteral("table-cell"));
        xml.writeAttribute(kTableNs, QStringLiteral("formula"),
                           QStringLiteral("of:=") + expression);
        xml.writeAttribute(kOfficeNs, QStringLiteral("value-type"), QStringLiteral("float"));
        // The stored result is 0 whatever the marks are; the figure itself comes from the
        // spreadsheet application evaluating the formula.
        xml.writeAttribute(kOfficeNs, QStringLiteral("value"), QStringLiteral("0"));
        xml.writeEndElement();
    }

    void titleRow() {
        QStringList line{FileTitle(table_.title, QStringLiteral("Relevé de notes"))};
        if (!table_.className.isEmpty())
            line << QStringLiteral("Classe : ") + table_.className;
        if (!table_.date.isEmpty())
            line << QStringLiteral("Date : ") + table_.date;
        if (!table_.codeHead.isEmpty())
            line << QStringLiteral("Code : ") + table_.codeHead;
        xml_->writeStartElement(kTableNs, QStringLiteral("table-row"));
        text(line.join(QStringLiteral(" - ")), true);
        xml_->writeEndElement();
    }

    void headerRow() {
        xml_->writeStartElement(kTableNs, QStringLiteral("table-row"));
        const bool named = std::any_of(table_.rows.begin(), table_.rows.end(),
                                       [](const MarksRow& r) { return !r.name.isEmpty(); });
        text(named ? QStringLiteral("Élève") : QStringLiteral("Version"), true);
        for (std::size_t k = 0; k < exercises(); ++k)
            text(ExerciseLabel(k) + over(table_.quarters[k]), true);
        text(QStringLiteral("Total") + over(table_.totalQuarters), true);
        if (table_.scale > 0)
            text(QStringLiteral("Note / %1").arg(table_.scale), true);
        if (table_.anyAdapted())
            text(QStringLiteral("Copie adaptée"), true);
        xml_->writeEndElement();
    }

    void pupilRow(std::size_t r) {
        const MarksRow& row = table_.rows[r];
        const int line = kFirstRow + static_cast<int>(r);
        xml_->writeStartElement(kTableNs, QStringLiteral("table-row"));
        text(row.name.isEmpty() ? row.code : row.name);
        for (std::size_t k = 0; k < exercises(); ++k) {
            // The marks may have fewer lines or exercises than the table, or none at all; the
            // cells they lack are left empty.
            const bool filled = r < marks_.size() && k < marks_[r].size();
            number(filled ? marks_[r][k] : std::nullopt);
        }
        const QString total = Cell(totalColumn(), line);
        formula(QStringLiteral("SUM(%1:%2)")
                    .arg(Cell(1, line).chopped(1), Cell(exercises(), line).mid(1)));
        // Dividing by the row's own maximum puts an adapted copy on the common scale: 12 points on
        // a copy of 60 quarters, which is 15 points, give 12*20/15 = 16 on a scale of 20. The max
        // keeps the divisor above zero, and OpenFormula separates arguments with a semicolon.
        if (table_.scale > 0) {
            // On the copy's own total, to two decimals as school software
            // takes marks.
            formula(QStringLiteral("ROUND(%1*%2/%3;2)")
                        .arg(total, QString::number(table_.scale),
                             Number(std::max(1, row.totalQuarters) / 4.0)));
        }
        // The header shows the table's maxima, which an adapted copy may not share, so its own are
        // spelled out here. The cell comes last, so other lines can omit it without shifting
        // anything.
        if (row.adapted) {
            QStringList maxima;
            for (std::size_t k = 0; k < row.quarters.size(); ++k)
                maxima << ExerciseLabel(k) + over(row.quarters[k]);
            maxima << QStringLiteral("Total") + over(row.totalQuarters);
            text(QStringLiteral("oui : ") + maxima.join(QStringLiteral(", ")));
        }
        xml_->writeEndElement();
    }

    const MarksTable& table_;
    const FilledMarks& marks_;
    QXmlStreamWriter* xml_ = nullptr;
};

} // namespace

bool RenderMarksOds(const MarksTable& table, QByteArray* bytes, const FilledMarks& marks) {
    // Without a pupil there is no spreadsheet: the call fails and leaves `bytes` as it was.
    if (table.rows.empty())
        return false;
    return WriteOdfPackage(
        kMimeType, {{QStringLiteral("content.xml"), OdsWriter(table, marks).content()}}, bytes);
}

} // namespace vx
