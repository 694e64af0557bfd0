// Looking into a QTextDocument from the RTF tests: its text with paragraphs
// as "\n", and the formatting of each character in comparable form.
#pragma once

#include <QColor>
#include <QFont>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace vx::test {

// The document's text, paragraphs joined by "\n", other characters as they
// stand (a line break stays U+2028).
inline std::string DocText(const QTextDocument& doc) {
    QStringList blocks;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        blocks << b.text();
    return blocks.join(QLatin1Char('\n')).toStdString();
}

// What the RTF carries of a character's formatting.
struct Format {
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    QTextCharFormat::VerticalAlignment valign = QTextCharFormat::AlignNormal;
    std::string family = "Arial";
    double points = 12;
    std::optional<QRgb> foreground; // none: the automatic colour
    std::optional<QRgb> highlight;  // none: no highlight

    bool operator==(const Format&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const Format& f) {
    os << "{" << (f.bold ? "b " : "") << (f.italic ? "i " : "") << (f.underline ? "u " : "")
       << (f.strike ? "s " : "") << "va" << int(f.valign) << " " << f.family << " " << f.points;
    if (f.foreground)
        os << " fg#" << std::hex << *f.foreground << std::dec;
    if (f.highlight)
        os << " bg#" << std::hex << *f.highlight << std::dec;
    return os << "}";
}

inline std::optional<QRgb> BrushColour(const QTextCharFormat& f, QTextFormat::Property p) {
    if (!f.hasProperty(p) || f.brushProperty(p).style() == Qt::NoBrush)
        return std::nullopt;
    return f.brushProperty(p).color().rgb();
}

inline Format FormatOf(const QTextCharFormat& f) {
    Format r;
    r.bold = f.fontWeight() >= QFont::DemiBold;
    r.italic = f.fontItalic();
    r.underline = f.fontUnderline();
    r.strike = f.fontStrikeOut();
    r.valign = f.verticalAlignment();
    const QStringList families = f.property(QTextFormat::FontFamilies).toStringList();
    r.family = families.isEmpty() ? std::string() : families.first().toStdString();
    r.points = f.fontPointSize();
    r.foreground = BrushColour(f, QTextFormat::ForegroundBrush);
    r.highlight = BrushColour(f, QTextFormat::BackgroundBrush);
    return r;
}

// The format of the character at document position pos.
inline Format FormatAt(const QTextDocument& doc, int pos) {
    QTextCursor c(const_cast<QTextDocument*>(&doc));
    c.setPosition(pos + 1);
    return FormatOf(c.charFormat());
}

// One entry per character (a surrogate pair counts twice), then one per
// empty paragraph for its paragraph mark.
inline std::vector<Format> AllFormats(const QTextDocument& doc) {
    std::vector<Format> out;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        if (b.length() == 1)
            out.push_back(FormatOf(b.charFormat()));
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment frag = it.fragment();
            out.insert(out.end(), frag.length(), FormatOf(frag.charFormat()));
        }
    }
    return out;
}

} // namespace vx::test
