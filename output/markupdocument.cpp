#include "output/markupdocument.h"

#include "markup/markup.h"
#include "markup/rtfvocabulary.h"
#include "output/rtfformat.h"
#include "toolkit/text.h"

#include <QColor>
#include <QFont>
#include <QString>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextOption>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace vx {

namespace {

using rtf::CharState;
using rtf::VAlign;

// What MarkupToRtf writes into every document before the markup's own text,
// as the RTF reader takes it: tab stops every 2880 twips (\deftab2880), the
// text in font 0 (\f0) at the reader's default size.
constexpr int kSheetTabTwips = 2880;

CharState StartState() {
    CharState state;
    state.font = 0;
    return state;
}

// The style hint the RTF reader gives a font of this family word.
QFont::StyleHint HintOfFamily(std::string_view family) {
    if (family == "\\fswiss")
        return QFont::SansSerif;
    if (family == "\\froman")
        return QFont::Serif;
    if (family == "\\fmodern")
        return QFont::TypeWriter;
    if (family == "\\fscript")
        return QFont::Cursive;
    if (family == "\\fdecor")
        return QFont::Decorative;
    return QFont::AnyStyle;
}

// What a tag does to the text that follows.
enum class Op : std::uint8_t {
    Bold,
    Italic,
    Underline,
    Strike,
    VerticalAlignment,
    Font,
    Foreground,
    Highlight,
    Paragraph,
    Character, // a character of text: "<tab>", "<lt>", "<gt>"
};

struct TagAction {
    Op op;
    int value; // on or off, the alignment, the font or colour index, the character
};

struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view name) const {
        return std::hash<std::string_view>{}(name);
    }
};
using TagTable = std::unordered_map<std::string, TagAction, NameHash, std::equal_to<>>;

// Every tag with a fixed name, as the markup defines them; the size tag
// ("te=N") is read on its own.
const TagTable& FixedTags() {
    static const TagTable table = [] {
        TagTable t;
        t.emplace("b", TagAction{Op::Bold, 1});
        t.emplace("/b", TagAction{Op::Bold, 0});
        t.emplace("i", TagAction{Op::Italic, 1});
        t.emplace("/i", TagAction{Op::Italic, 0});
        t.emplace("u", TagAction{Op::Underline, 1});
        t.emplace("/u", TagAction{Op::Underline, 0});
        t.emplace("s", TagAction{Op::Strike, 1});
        t.emplace("/s", TagAction{Op::Strike, 0});
        t.emplace("sup", TagAction{Op::VerticalAlignment, static_cast<int>(VAlign::Super)});
        t.emplace("/sup", TagAction{Op::VerticalAlignment, static_cast<int>(VAlign::Normal)});
        t.emplace("sub", TagAction{Op::VerticalAlignment, static_cast<int>(VAlign::Sub)});
        t.emplace("/sub", TagAction{Op::VerticalAlignment, static_cast<int>(VAlign::Normal)});
        // The font tags, in the order of rtf::kFonts.
        constexpr std::array<std::string_view, rtf::kFonts.size()> kFontTags = {
            "arial", "times", "courier", "symbol"};
        for (std::size_t i = 0; i < kFontTags.size(); ++i)
            t.emplace(kFontTags[i], TagAction{Op::Font, static_cast<int>(i)});
        auto colour = [&t](std::string_view name, int index) {
            t.emplace("ce=" + std::string(name), TagAction{Op::Foreground, index});
            t.emplace("cf=" + std::string(name), TagAction{Op::Highlight, index});
        };
        for (std::string_view name : rtf::kAutoColourNames)
            colour(name, 0);
        for (std::size_t i = 0; i < rtf::kColours.size(); ++i)
            colour(rtf::kColours[i].name, static_cast<int>(i) + 1);
        t.emplace("br", TagAction{Op::Paragraph, 0});
        t.emplace("tab", TagAction{Op::Character, '\t'});
        t.emplace("lt", TagAction{Op::Character, '<'});
        t.emplace("gt", TagAction{Op::Character, '>'});
        return t;
    }();
    return table;
}

bool IsAsciiLetter(char32_t c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool IsAsciiDigit(char32_t c) {
    return c >= '0' && c <= '9';
}

// The character of one position of markup text: well-formed UTF-8, else
// the Windows-1252 character of the byte.
char32_t CharAt(std::string_view text, std::size_t pos, std::size_t* length) {
    const Utf8Char c = DecodeUtf8(text, pos);
    *length = c.len;
    return c.valid ? c.cp : Cp1252ToUnicode(static_cast<std::uint8_t>(c.cp));
}

// Fills the document through one cursor: text gathered into runs of one
// format, a run inserted at a time, a paragraph mark per "<br>". Its edits
// are those the RTF reader makes for the same markup, one for one, so the
// two documents cannot differ.
class Builder {
public:
    explicit Builder(QTextDocument* document) : document_(document), cursor_(document) {}

    void Read(std::string_view markup);

private:
    void Text(std::string_view text);
    void Tag(std::string_view name);
    void SizeTag(std::string_view name);
    void Char(char32_t cp);
    void Put(char32_t cp);
    void Switch();
    void EndParagraph();
    void Flush();
    const QTextCharFormat& FormatFor(const CharState& state);

    QTextDocument* document_;
    QTextCursor cursor_;

    CharState state_ = StartState();
    QString buffer_;
    CharState bufferState_; // as the reader starts it: no run yet
    CharState blockState_;
    bool blockStateSet_ = false;

    // The formats made so far: a sheet switches between a handful (its
    // body, exponents, the title's, highlighted answers), each kept whole,
    // so that the document's collection finds it by its kept hash.
    std::vector<std::pair<CharState, QTextCharFormat>> formats_;
};

void Builder::Read(std::string_view markup) {
    // Set while the document is empty: a change of the text option lays the
    // whole document out again.
    QTextOption option = document_->defaultTextOption();
    option.setTabStopDistance(kSheetTabTwips / rtf::kTwipsPerTabUnit);
    document_->setDefaultTextOption(option);
    cursor_.beginEditBlock();
    ForEachMarkupPiece(
        markup, [this](std::string_view text) { Text(text); },
        [this](std::string_view name) { Tag(name); });
    // The last paragraph mark takes the formatting in force at the end.
    Flush();
    if (!blockStateSet_ || !(blockState_ == state_))
        cursor_.setBlockCharFormat(FormatFor(state_));
    cursor_.endEditBlock();
}

void Builder::Text(std::string_view text) {
    for (std::size_t pos = 0; pos < text.size();) {
        // Printable ASCII (and DEL) is the same character in the code page
        // and in the symbol font: a run at a time.
        if (static_cast<unsigned char>(text[pos]) >= 0x20 &&
            static_cast<unsigned char>(text[pos]) < 0x80) {
            std::size_t end = pos + 1;
            while (end < text.size() && static_cast<unsigned char>(text[end]) >= 0x20 &&
                   static_cast<unsigned char>(text[end]) < 0x80)
                ++end;
            Switch();
            buffer_.append(QLatin1StringView(text.data() + pos, static_cast<qsizetype>(end - pos)));
            pos = end;
            continue;
        }
        std::size_t length = 1;
        Char(CharAt(text, pos, &length));
        pos += length;
    }
}

void Builder::Tag(std::string_view name) {
    const TagTable& tags = FixedTags();
    const auto it = tags.find(name);
    if (it == tags.end()) {
        if (name.substr(0, 3) == "te=")
            SizeTag(name);
        return; // an unknown tag vanishes
    }
    const TagAction action = it->second;
    switch (action.op) {
    case Op::Bold:
        state_.bold = action.value != 0;
        break;
    case Op::Italic:
        state_.italic = action.value != 0;
        break;
    case Op::Underline:
        state_.underline = action.value != 0;
        break;
    case Op::Strike:
        state_.strike = action.value != 0;
        break;
    case Op::VerticalAlignment:
        state_.valign = static_cast<VAlign>(action.value);
        break;
    case Op::Font:
        state_.font = action.value;
        break;
    case Op::Foreground:
        state_.foreground = action.value;
        break;
    case Op::Highlight:
        state_.highlight = action.value;
        break;
    case Op::Paragraph:
        EndParagraph();
        break;
    case Op::Character:
        Put(static_cast<char32_t>(action.value));
        break;
    }
}

// "<te=N>": the size is the name with every "te=" taken out, unchecked, as
// the RTF control word "\fs" runs into it. The word ends where the size
// stops being digits (an optional minus first); a letter right after "fs"
// makes another word, which sets nothing; one blank after the word is its
// delimiter; what is left of the size is text.
void Builder::SizeTag(std::string_view name) {
    std::string bytes;
    for (std::size_t pos = 0; pos < name.size();) {
        if (name.substr(pos, 3) == "te=")
            pos += 3;
        else
            bytes += name[pos++];
    }
    std::u32string size;
    for (std::size_t pos = 0; pos < bytes.size();) {
        std::size_t length = 1;
        const char32_t c = CharAt(bytes, pos, &length);
        if (c >= 0x20)
            size += c; // control characters are dropped before the word is read
        pos += length;
    }
    size += U' '; // the delimiter the markup writes after the size
    std::size_t i = 0;
    while (IsAsciiLetter(size[i]))
        ++i;
    const bool sizeWord = i == 0;
    bool hasParam = false;
    std::int64_t value = 0;
    if (IsAsciiDigit(size[i]) || (size[i] == U'-' && IsAsciiDigit(size[i + 1]))) {
        const bool negative = size[i] == U'-';
        if (negative)
            ++i;
        // Saturated past int's range, as the reader reads parameters.
        for (; IsAsciiDigit(size[i]); ++i) {
            if (value < 10'000'000'000)
                value = value * 10 + (size[i] - U'0');
        }
        value = std::min<std::int64_t>(value, INT_MAX);
        if (negative)
            value = -value;
        hasParam = true;
    }
    if (size[i] == U' ')
        ++i;
    if (sizeWord) {
        state_.halfPoints = !hasParam || value <= 0
                                ? rtf::kDefaultHalfPoints
                                : static_cast<int>(std::clamp<std::int64_t>(
                                      value, rtf::kMinHalfPoints, rtf::kMaxHalfPoints));
    }
    for (; i < size.size(); ++i)
        Char(size[i]);
}

// One character of text, as MarkupToRtf writes it and the reader takes it.
void Builder::Char(char32_t cp) {
    if (cp < 0x20)
        return;
    // The symbol font keeps the character's Windows-1252 byte: its own
    // encoding gives the glyph.
    if (cp >= 0x80 &&
        rtf::kFonts[static_cast<std::size_t>(state_.font)].charset == rtf::kSymbolCharset) {
        if (const int byte = UnicodeToCp1252(cp); byte >= 0)
            cp = static_cast<char32_t>(byte);
    }
    Put(cp);
}

void Builder::Put(char32_t cp) {
    if (cp == 0x2029) {
        EndParagraph();
        return;
    }
    // The document keeps these for its own objects and frames.
    if (cp == 0xFFFC || cp == 0xFDD0 || cp == 0xFDD1)
        cp = 0xFFFD;
    Switch();
    if (cp > 0xFFFF) {
        buffer_ += QChar(QChar::highSurrogate(cp));
        buffer_ += QChar(QChar::lowSurrogate(cp));
    } else {
        buffer_ += QChar(static_cast<char16_t>(cp));
    }
}

// Text in a format other than the run's starts a new run.
void Builder::Switch() {
    if (!(state_ == bufferState_)) {
        Flush();
        bufferState_ = state_;
    }
}

// A paragraph mark carries the formatting in force where it stands; it sets
// the height of an empty paragraph.
void Builder::EndParagraph() {
    Flush();
    const QTextCharFormat format = FormatFor(state_);
    if (!blockStateSet_ || !(blockState_ == state_))
        cursor_.setBlockCharFormat(format);
    cursor_.insertBlock(QTextBlockFormat(), format);
    blockState_ = state_;
    blockStateSet_ = true;
}

void Builder::Flush() {
    if (buffer_.isEmpty())
        return;
    cursor_.insertText(buffer_, FormatFor(bufferState_));
    buffer_.resize(0);
}

const QTextCharFormat& Builder::FormatFor(const CharState& state) {
    for (const auto& [kept, format] : formats_) {
        if (kept == state)
            return format;
    }
    // Markup that sets ever new sizes keeps only the latest formats.
    constexpr std::size_t kMaxKept = 32;
    if (formats_.size() == kMaxKept)
        formats_.clear();
    QTextCharFormat f;
    const rtf::FontEntry& font = rtf::kFonts[static_cast<std::size_t>(state.font)];
    f.setFontFamilies(
        {QString::fromUtf8(font.name.data(), static_cast<qsizetype>(font.name.size()))});
    if (const QFont::StyleHint hint = HintOfFamily(font.family); hint != QFont::AnyStyle)
        f.setFontStyleHint(hint);
    f.setFontPointSize(state.halfPoints / 2.0);
    if (state.bold)
        f.setFontWeight(QFont::Bold);
    if (state.italic)
        f.setFontItalic(true);
    if (state.underline)
        f.setFontUnderline(true);
    if (state.strike)
        f.setFontStrikeOut(true);
    if (state.valign == VAlign::Super)
        f.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
    else if (state.valign == VAlign::Sub)
        f.setVerticalAlignment(QTextCharFormat::AlignSubScript);
    // Colour 0 is the automatic one: no colour set.
    auto colour = [](int index) {
        const rtf::ColourEntry& c = rtf::kColours[static_cast<std::size_t>(index - 1)];
        return QColor(c.red, c.green, c.blue);
    };
    if (state.foreground > 0)
        f.setForeground(colour(state.foreground));
    if (state.highlight > 0)
        f.setBackground(colour(state.highlight));
    formats_.emplace_back(state, f);
    return formats_.back().second;
}

} // namespace

void ReadMarkup(std::string_view markup, QTextDocument* document) {
    if (!document)
        return;
    const bool undo = document->isUndoRedoEnabled();
    document->setUndoRedoEnabled(false); // also empties the history
    document->clear();
    Builder(document).Read(markup);
    document->setUndoRedoEnabled(undo);
    document->setModified(false);
}

std::unique_ptr<QTextDocument> MarkupDocument(const std::string& markup) {
    auto doc = std::make_unique<QTextDocument>();
    ReadMarkup(markup, doc.get());
    return doc;
}

} // namespace vx
