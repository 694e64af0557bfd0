#include "output/rtfwriter.h"

#include "markup/rtfvocabulary.h"
#include "output/pages.h"
#include "output/rtfformat.h"
#include "toolkit/text.h"

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QHash>
#include <QList>
#include <QString>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextOption>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace vx {

namespace {

using rtf::CharState;
using rtf::VAlign;

struct FontDef {
    QString name;
    const char* family; // the RTF font family word
    int pitch;          // \fprqN, 0 for none
    int charset;
};

const char* FamilyWord(QFont::StyleHint hint) {
    switch (hint) {
    case QFont::SansSerif:
        return "\\fswiss";
    case QFont::Serif:
        return "\\froman";
    case QFont::TypeWriter:
    case QFont::Monospace:
        return "\\fmodern";
    case QFont::Cursive:
        return "\\fscript";
    case QFont::Decorative:
        return "\\fdecor";
    default:
        return "\\fnil";
    }
}

// Appends one character of text in the escapes word processors use.
class TextSink {
public:
    // afterWord: what `out` ends with is a control word that text must not
    // run into.
    TextSink(QByteArray& out, bool afterWord) : out_(out), needBlank_(afterWord) {}

    // A control word; the next literal character needs a blank before it.
    void Word(const char* word) {
        out_ += word;
        needBlank_ = true;
        afterSpace_ = false;
    }
    void Word(const char* word, int param) {
        out_ += word;
        out_ += QByteArray::number(param);
        needBlank_ = true;
        afterSpace_ = false;
    }
    void Raw(const char* bytes) {
        out_ += bytes;
        needBlank_ = false;
        afterSpace_ = false;
    }

    enum class Mode { Text, SymbolFont, FontName };

    void Text(const QString& text, Mode mode = Mode::Text) {
        const qsizetype n = text.size();
        for (qsizetype i = 0; i < n; ++i) {
            const char16_t u = text[i].unicode();
            if (QChar::isHighSurrogate(u) && i + 1 < n && text[i + 1].isLowSurrogate()) {
                Unicode(u);
                Unicode(text[++i].unicode());
                continue;
            }
            Char(u, mode);
        }
    }

private:
    void Char(char16_t u, Mode mode) {
        switch (u) {
        case '\\':
            return Raw("\\\\");
        case '{':
            return Raw("\\{");
        case '}':
            return Raw("\\}");
        case '\t':
            return Word("\\tab");
        case 0x2028:
            return Word("\\line");
        case 0x00A0:
            return Raw("\\~");
        case 0x00AD:
            return Raw("\\-");
        case 0x2011:
            return Raw("\\_");
        case 0x2029:
        case 0xFDD0:
        case 0xFDD1:
            return; // the document's own paragraph and frame marks
        default:
            break;
        }
        if (u < 0x20 || (mode == Mode::FontName && u == ';'))
            return;
        if (u < 0x80) {
            // Blanks that pad the columns of a sheet follow one another; an
            // empty group between two keeps a word processor (LibreOffice)
            // from widening such runs, and reads as nothing everywhere.
            if (u == ' ' && afterSpace_)
                out_ += "{}";
            else if (needBlank_)
                out_ += ' ';
            needBlank_ = false;
            afterSpace_ = u == ' ';
            out_ += static_cast<char>(u);
            return;
        }
        afterSpace_ = false;
        // Text in a symbol font is written byte for byte, as it was read.
        const int byte = mode != Mode::SymbolFont ? UnicodeToCp1252(u) : u <= 0xFF ? u : -1;
        if (byte >= 0) {
            static constexpr char kHex[] = "0123456789abcdef";
            out_ += "\\'";
            out_ += kHex[byte >> 4];
            out_ += kHex[byte & 15];
            needBlank_ = false;
            return;
        }
        Unicode(u);
    }

    void Unicode(char16_t u) {
        rtf::AppendUnicodeEscape(out_, u);
        needBlank_ = false;
        afterSpace_ = false;
    }

    QByteArray& out_;
    bool needBlank_;
    bool afterSpace_ = false; // the last thing written is a blank of the text
};

class Writer {
public:
    explicit Writer(const QTextDocument& document)
        : document_(document), defaultFont_(document.defaultFont()), sink_(body_, true) {
        // The markup's fonts and colours first, in their order, so that a
        // saved sheet keeps the indexes of the document it was made from.
        for (const rtf::FontEntry& f : rtf::kFonts) {
            const QString name =
                QString::fromUtf8(f.name.data(), static_cast<qsizetype>(f.name.size()));
            fontIndex_.insert(name.toCaseFolded(), static_cast<int>(fonts_.size()));
            // The family words are literals, so their text ends in a NUL.
            fonts_.append(FontDef{name, f.family.data(), f.pitch, f.charset});
        }
        for (const rtf::ColourEntry& c : rtf::kColours) {
            colours_.append(qRgb(c.red, c.green, c.blue));
            colourIndex_.insert(colours_.back(), static_cast<int>(colours_.size()));
        }
        current_.font = 0;
    }

    QByteArray Run();

private:
    CharState StateOf(const QTextCharFormat& f);
    int FontIndex(const QString& family, QFont::StyleHint hint);
    int ColourIndex(const QTextCharFormat& f, QTextFormat::Property property);
    // Writes what changes from the current state to `s`; a highlight as a
    // group of its own unless `grouped` is false.
    void SwitchTo(const CharState& s, bool grouped = true);

    const QTextDocument& document_;
    const QFont defaultFont_;
    QByteArray body_;
    TextSink sink_;
    CharState current_;
    bool inGroup_ = false;      // a highlight group is open
    CharState beforeHighlight_; // the state outside it
    QList<FontDef> fonts_;
    QHash<QString, int> fontIndex_;
    QList<QRgb> colours_; // entry i is colour i + 1
    QHash<QRgb, int> colourIndex_;
};

// What a paragraph sets of its own: its tab stops (twips) and its line
// height, in percent of single spacing or, when `exact`, in twips.
struct ParagraphState {
    QList<int> tabs;
    int lineHeight = 100;
    bool exact = false;
    bool keep = false;     // its lines on one page
    bool keepNext = false; // on the page of the next paragraph
    bool operator==(const ParagraphState&) const = default;
};

ParagraphState ParagraphOf(const QTextBlock& block) {
    ParagraphState p;
    const QTextBlockFormat format = block.blockFormat();
    const auto twips = [](qreal units) {
        return std::clamp(static_cast<int>(std::lround(units * rtf::kTwipsPerTabUnit)), 0,
                          rtf::kMaxTabTwips);
    };
    for (const QTextOption::Tab& tab : format.tabPositions())
        p.tabs << twips(tab.position);
    p.keep = format.boolProperty(kKeepLinesTogether);
    p.keepNext = format.boolProperty(kKeepWithNext);
    if (format.lineHeightType() == QTextBlockFormat::ProportionalHeight) {
        p.lineHeight = static_cast<int>(std::lround(format.lineHeight()));
    } else if (format.lineHeightType() == QTextBlockFormat::FixedHeight) {
        // Line heights scale with the device as tab stops do.
        p.lineHeight = twips(format.lineHeight());
        p.exact = true;
    }
    return p;
}

QByteArray Writer::Run() {
    ParagraphState paragraph;
    for (QTextBlock block = document_.begin(); block.isValid(); block = block.next()) {
        // The paragraph's own settings, where they change: a sheet's rows
        // set the tab stops of their columns, large print its spacing.
        const ParagraphState next = ParagraphOf(block);
        if (!(next == paragraph)) {
            // A highlight group would take the paragraph's settings back
            // as it ends.
            if (inGroup_) {
                sink_.Raw("}");
                current_ = beforeHighlight_;
                inGroup_ = false;
            }
            sink_.Word("\\pard");
            for (int tab : next.tabs)
                sink_.Word("\\tx", tab);
            if (next.keep)
                sink_.Word("\\keep");
            if (next.keepNext)
                sink_.Word("\\keepn");
            if (next.exact) {
                sink_.Word("\\sl-", next.lineHeight);
                sink_.Word("\\slmult0");
            } else if (next.lineHeight != 100) {
                sink_.Word("\\sl", next.lineHeight * 240 / 100);
                sink_.Word("\\slmult1");
            }
            paragraph = next;
        }
        bool wroteText = false;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            if (!fragment.isValid() || format.objectType() != QTextFormat::NoObject)
                continue;
            SwitchTo(StateOf(format));
            sink_.Text(fragment.text(), fonts_[current_.font].charset == rtf::kSymbolCharset
                                            ? TextSink::Mode::SymbolFont
                                            : TextSink::Mode::Text);
            wroteText = true;
        }
        // The paragraph mark of an empty paragraph gives it its height. The
        // last one has no mark: what is in force as the document ends stands
        // for it, so its highlight is no group, which would end first (with
        // no text after it, no word processor reads an end of it anyway).
        if (!wroteText)
            SwitchTo(StateOf(block.charFormat()), block.next().isValid());
        if (block.next().isValid()) {
            sink_.Word("\\par");
            sink_.Raw("\r\n");
        }
    }
    if (inGroup_)
        sink_.Raw("}");

    QByteArray out;
    out.reserve(body_.size() + 1024);
    const double tab = document_.defaultTextOption().tabStopDistance();
    const int tabTwips = std::clamp(static_cast<int>(std::lround(tab * rtf::kTwipsPerTabUnit)), 1,
                                    rtf::kMaxTabTwips);
    out += "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1036\\deftab";
    out += QByteArray::number(tabTwips);
    out += "{\\fonttbl";
    for (qsizetype i = 0; i < fonts_.size(); ++i) {
        const FontDef& font = fonts_[i];
        out += "{\\f" + QByteArray::number(i) + font.family;
        if (font.pitch)
            out += "\\fprq" + QByteArray::number(font.pitch);
        out += "\\fcharset" + QByteArray::number(font.charset);
        TextSink(out, true).Text(font.name, TextSink::Mode::FontName);
        out += ";}";
    }
    out += "}{\\colortbl ;";
    for (QRgb rgb : colours_) {
        out += "\\red" + QByteArray::number(qRed(rgb)) + "\\green" +
               QByteArray::number(qGreen(rgb)) + "\\blue" + QByteArray::number(qBlue(rgb)) + ';';
    }
    // The page: A4 and its margins, in twips.
    const auto twips = [](double mm) { return QByteArray::number(std::lround(mm * 1440 / 25.4)); };
    out += "}\\paperw" + twips(kA4WidthMm) + "\\paperh" + twips(kA4HeightMm);
    for (const char* side : {"\\margl", "\\margr", "\\margt"})
        out += side + twips(kSheetMarginMm);
    const QString title = document_.metaInformation(QTextDocument::DocumentTitle);
    if (title.isEmpty()) {
        out += "\\margb" + twips(kSheetMarginMm);
    } else {
        // A sheet's running line, as its PDF has it: the title and "k/n" in
        // the foot of the page's text area, which the text leaves free.
        out += "\\margb" + twips(kSheetMarginMm + kRunningLineMm) + "\\footery" +
               twips(kSheetMarginMm);
        out += "{\\footer\\pard\\plain\\tqr\\tx" + twips(kA4WidthMm - 2 * kSheetMarginMm) +
               "\\f0\\fs" + QByteArray::number(std::lround(kRunningLinePoints * 2));
        TextSink(out, true).Text(title);
        out += "\\tab{\\field{\\*\\fldinst PAGE}{\\fldrslt 1}}/{\\field{\\*\\fldinst NUMPAGES}"
               "{\\fldrslt 1}}\\par}";
    }
    out += "\\viewkind4\\uc1\\pard\\plain\\f0\\fs24"; // the body's sink knows it ends in a word
    out += body_;
    out += '}';
    return out;
}

CharState Writer::StateOf(const QTextCharFormat& f) {
    CharState s;
    QString family;
    const QStringList families = f.property(QTextFormat::FontFamilies).toStringList();
    if (!families.isEmpty())
        family = families.first();
    if (family.isEmpty())
        family = f.property(QTextFormat::FontFamily).toString();
    if (family.isEmpty())
        family = defaultFont_.family();
    const auto hint =
        f.hasProperty(QTextFormat::FontStyleHint) ? f.fontStyleHint() : QFont::AnyStyle;
    s.font = FontIndex(family, hint);

    double points = 0;
    if (f.hasProperty(QTextFormat::FontPointSize))
        points = f.fontPointSize();
    else if (f.hasProperty(QTextFormat::FontPixelSize))
        points = f.intProperty(QTextFormat::FontPixelSize) * 0.75;
    else if (defaultFont_.pointSizeF() > 0)
        points = defaultFont_.pointSizeF();
    else
        points = defaultFont_.pixelSize() * 0.75;
    s.halfPoints = points > 0 ? std::clamp(static_cast<int>(std::lround(points * 2)),
                                           rtf::kMinHalfPoints, rtf::kMaxHalfPoints)
                              : rtf::kDefaultHalfPoints;

    s.bold = (f.hasProperty(QTextFormat::FontWeight) ? f.fontWeight() : defaultFont_.weight()) >=
             QFont::DemiBold;
    s.italic = f.hasProperty(QTextFormat::FontItalic) ? f.fontItalic() : defaultFont_.italic();
    if (f.hasProperty(QTextFormat::TextUnderlineStyle))
        s.underline = f.underlineStyle() != QTextCharFormat::NoUnderline;
    else if (f.hasProperty(QTextFormat::FontUnderline))
        s.underline = f.boolProperty(QTextFormat::FontUnderline);
    else
        s.underline = defaultFont_.underline();
    s.strike =
        f.hasProperty(QTextFormat::FontStrikeOut) ? f.fontStrikeOut() : defaultFont_.strikeOut();
    switch (f.verticalAlignment()) {
    case QTextCharFormat::AlignSuperScript:
        s.valign = VAlign::Super;
        break;
    case QTextCharFormat::AlignSubScript:
        s.valign = VAlign::Sub;
        break;
    default:
        s.valign = VAlign::Normal;
    }
    s.foreground = ColourIndex(f, QTextFormat::ForegroundBrush);
    s.highlight = ColourIndex(f, QTextFormat::BackgroundBrush);
    return s;
}

int Writer::FontIndex(const QString& family, QFont::StyleHint hint) {
    if (family.isEmpty())
        return 0;
    const QString key = family.toCaseFolded();
    const auto it = fontIndex_.constFind(key);
    if (it != fontIndex_.constEnd())
        return it.value();
    const int index = static_cast<int>(fonts_.size());
    fonts_.append(FontDef{family, FamilyWord(hint), 0, 0});
    fontIndex_.insert(key, index);
    return index;
}

// 0, the automatic colour, for no brush or a fully transparent one.
int Writer::ColourIndex(const QTextCharFormat& f, QTextFormat::Property property) {
    if (!f.hasProperty(property))
        return 0;
    const QBrush brush = f.brushProperty(property);
    if (brush.style() == Qt::NoBrush || brush.color().alpha() == 0)
        return 0;
    const QRgb rgb = brush.color().rgb(); // opaque: RTF has no transparency
    const auto it = colourIndex_.constFind(rgb);
    if (it != colourIndex_.constEnd())
        return it.value();
    colours_.append(rgb);
    const int index = static_cast<int>(colours_.size());
    colourIndex_.insert(rgb, index);
    return index;
}

void Writer::SwitchTo(const CharState& s, bool grouped) {
    CharState& c = current_;
    // A highlight ends with its group, which also takes back whatever else
    // changed inside it.
    if (inGroup_ && (s.highlight != c.highlight || !grouped)) {
        sink_.Raw("}");
        c = beforeHighlight_;
        inGroup_ = false;
    }
    if (s.highlight != c.highlight) {
        if (grouped && s.highlight != 0) {
            sink_.Raw("{");
            beforeHighlight_ = c;
            inGroup_ = true;
        }
        sink_.Word("\\highlight", s.highlight);
        c.highlight = s.highlight;
    }
    if (s.bold != c.bold)
        sink_.Word(s.bold ? "\\b" : "\\b0");
    if (s.italic != c.italic)
        sink_.Word(s.italic ? "\\i" : "\\i0");
    if (s.underline != c.underline)
        sink_.Word(s.underline ? "\\ul" : "\\ulnone");
    if (s.strike != c.strike)
        sink_.Word(s.strike ? "\\strike" : "\\strike0");
    if (s.valign != c.valign) {
        sink_.Word(s.valign == VAlign::Super ? "\\super"
                   : s.valign == VAlign::Sub ? "\\sub"
                                             : "\\nosupersub");
    }
    if (s.font != c.font)
        sink_.Word("\\f", s.font);
    if (s.halfPoints != c.halfPoints)
        sink_.Word("\\fs", s.halfPoints);
    if (s.foreground != c.foreground)
        sink_.Word("\\cf", s.foreground);
    c = s;
}

} // namespace

QByteArray WriteRtf(const QTextDocument& document) {
    return Writer(document).Run();
}

QByteArray WritePlainText(const QTextDocument& document) {
    QByteArray out;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        if (block != document.begin())
            out += "\r\n";
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid() || fragment.charFormat().objectType() != QTextFormat::NoObject)
                continue;
            const QString text = fragment.text();
            for (qsizetype i = 0; i < text.size(); ++i) {
                const char16_t u = text[i].unicode();
                if (QChar::isHighSurrogate(u) && i + 1 < text.size() &&
                    text[i + 1].isLowSurrogate()) {
                    out += '?'; // one character, one question mark
                    ++i;
                } else if (u == 0x2028) {
                    out += "\r\n";
                } else if (u == 0x00A0) {
                    // The blanks that keep an item on one line are plain
                    // blanks in a text file.
                    out += ' ';
                } else if (u == '\t' || u >= 0x20) {
                    const int byte = UnicodeToCp1252(u);
                    out += byte >= 0 ? static_cast<char>(byte) : '?';
                }
            }
        }
    }
    return out;
}

} // namespace vx
