/*
 * Turns RTF bytes, or Windows-1252 text when the RTF opening is missing, into the content of a
 * QTextDocument. The free function ReadRtf empties the document and gives the bytes to a Reader,
 * which goes through them once: braces push and pop a stack of groups, control words change the
 * state of the top group, and characters pass through Byte, Unit and Put to the text or to a
 * table. Text gathers in a buffer until the character state changes or the paragraph ends, then
 * goes in through one cursor. Fonts and colours are looked up when a format is made, so a change
 * to their tables must drop the cached format. Finish comes last: it flushes the buffer and closes
 * the edit block.
 */
#include "tests/support/rtfreader.h"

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
#include <map>
#include <string_view>
#include <vector>

namespace vx {

namespace {

using rtf::CharState;
using rtf::VAlign;

// Groups nested deeper than this share the state of the deepest one, so that
// memory stays bounded whatever the input.
constexpr std::size_t kMaxDepth = 1024;
// Bounds on what a hostile document could make grow.
constexpr int kMaxFallback = 255;
// Counted in UTF-16 units; a longer name is cut, not refused.
constexpr qsizetype kMaxFontNameLength = 256;
// Once the table is full, new indices are dropped, but a known one may still be redefined.
constexpr std::size_t kMaxFonts = 4096;
// Entries past this are dropped, and an index that points to one gets the automatic colour.
constexpr std::size_t kMaxColours = 65536;
// Parameters are read in full but saturate once past int's range.
constexpr std::int64_t kSaturation = 10'000'000'000;

// Where the characters of a group go. A nested group inherits it, so whatever stands inside a
// skipped destination is skipped as well.
enum class Dest : std::uint8_t { Text, FontTable, ColourTable, Skip };

// What an opening brace saves and a closing brace restores. OpenGroup copies the enclosing group,
// so formatting set inside braces ends with them.
struct Group {
    CharState chr;
    int uc = 1; // fallback characters after \uN
    Dest dest = Dest::Text;
};

// The style hint AnyStyle stands for no hint: FormatFor then leaves it unset.
struct FontEntry {
    QString name;
    QFont::StyleHint hint = QFont::AnyStyle;
    bool symbol = false; // \fcharset2: bytes are glyph codes, not Windows-1252
};

// What a control word does, apart from its spelling: the many underline styles all map to
// Underline, and strikedl to Strike.
enum class Word : std::uint8_t {
    Bold,
    Italic,
    Underline,
    UnderlineNone,
    Strike,
    Super,
    Sub,
    NoSuperSub,
    Font,
    FontSize,
    Colour,
    Highlight,
    Plain,
    Par,
    Line,
    Tab,
    Char, // a character given by name, such as \emdash
    Unicode,
    UnicodeSkip,
    FontTable,
    ColourTable,
    SkipDestination,
    Red,
    Green,
    Blue,
    DefaultFont,
    DefaultTab,
    Family,
    Charset,
};

// A control word without its backslash. Names are compared byte by byte, so case counts.
struct KnownWord {
    std::string_view name;
    Word word;
    int value = 0; // the character of Word::Char, the style hint of Word::Family
};

// Sorted by name for binary search.
constexpr std::array kWords = {
    KnownWord{"aftncn", Word::SkipDestination},
    KnownWord{"aftnsep", Word::SkipDestination},
    KnownWord{"aftnsepc", Word::SkipDestination},
    KnownWord{"annotation", Word::SkipDestination},
    KnownWord{"atnauthor", Word::SkipDestination},
    KnownWord{"atnid", Word::SkipDestination},
    KnownWord{"author", Word::SkipDestination},
    KnownWord{"b", Word::Bold},
    KnownWord{"blue", Word::Blue},
    KnownWord{"bullet", Word::Char, 0x2022},
    KnownWord{"buptim", Word::SkipDestination},
    KnownWord{"cf", Word::Colour},
    KnownWord{"colorschememapping", Word::SkipDestination},
    KnownWord{"colortbl", Word::ColourTable},
    KnownWord{"comment", Word::SkipDestination},
    KnownWord{"company", Word::SkipDestination},
    KnownWord{"creatim", Word::SkipDestination},
    KnownWord{"datastore", Word::SkipDestination},
    KnownWord{"deff", Word::DefaultFont},
    KnownWord{"deftab", Word::DefaultTab},
    KnownWord{"doccomm", Word::SkipDestination},
    KnownWord{"emdash", Word::Char, 0x2014},
    KnownWord{"endash", Word::Char, 0x2013},
    KnownWord{"f", Word::Font},
    KnownWord{"fbidi", Word::Family, QFont::AnyStyle},
    KnownWord{"fcharset", Word::Charset},
    KnownWord{"fdecor", Word::Family, QFont::Decorative},
    KnownWord{"filetbl", Word::SkipDestination},
    KnownWord{"fldinst", Word::SkipDestination},
    KnownWord{"fmodern", Word::Family, QFont::TypeWriter},
    KnownWord{"fnil", Word::Family, QFont::AnyStyle},
    KnownWord{"fonttbl", Word::FontTable},
    KnownWord{"footer", Word::SkipDestination},
    KnownWord{"footerf", Word::SkipDestination},
    KnownWord{"footerl", Word::SkipDestination},
    KnownWord{"footerr", Word::SkipDestination},
    KnownWord{"footnote", Word::SkipDestination},
    KnownWord{"froman", Word::Family, QFont::Serif},
    KnownWord{"fs", Word::FontSize},
    KnownWord{"fscript", Word::Family, QFont::Cursive},
    KnownWord{"fswiss", Word::Family, QFont::SansSerif},
    KnownWord{"ftech", Word::Family, QFont::AnyStyle},
    KnownWord{"ftncn", Word::SkipDestination},
    KnownWord{"ftnsep", Word::SkipDestination},
    KnownWord{"ftnsepc", Word::SkipDestination},
    KnownWord{"generator", Word::SkipDestination},
    KnownWord{"green", Word::Green},
    KnownWord{"header", Word::SkipDestination},
    KnownWord{"headerf", Word::SkipDestination},
    KnownWord{"headerl", Word::SkipDestination},
    KnownWord{"headerr", Word::SkipDestination},
    KnownWord{"highlight", Word::Highlight},
    KnownWord{"i", Word::Italic},
    KnownWord{"info", Word::SkipDestination},
    KnownWord{"keywords", Word::SkipDestination},
    KnownWord{"latentstyles", Word::SkipDestination},
    KnownWord{"ldblquote", Word::Char, 0x201C},
    KnownWord{"line", Word::Line},
    KnownWord{"listoverridetable", Word::SkipDestination},
    KnownWord{"listtable", Word::SkipDestination},
    KnownWord{"lquote", Word::Char, 0x2018},
    KnownWord{"nonshppict", Word::SkipDestination},
    KnownWord{"nosupersub", Word::NoSuperSub},
    KnownWord{"objdata", Word::SkipDestination},
    KnownWord{"object", Word::SkipDestination},
    KnownWord{"operator", Word::SkipDestination},
    KnownWord{"par", Word::Par},
    KnownWord{"pict", Word::SkipDestination},
    KnownWord{"plain", Word::Plain},
    KnownWord{"printim", Word::SkipDestination},
    KnownWord{"private", Word::SkipDestination},
    KnownWord{"rdblquote", Word::Char, 0x201D},
    KnownWord{"red", Word::Red},
    KnownWord{"revtbl", Word::SkipDestination},
    KnownWord{"revtim", Word::SkipDestination},
    KnownWord{"rquote", Word::Char, 0x2019},
    KnownWord{"rsidtbl", Word::SkipDestination},
    KnownWord{"rxe", Word::SkipDestination},
    KnownWord{"strike", Word::Strike},
    KnownWord{"strikedl", Word::Strike},
    KnownWord{"stylesheet", Word::SkipDestination},
    KnownWord{"sub", Word::Sub},
    KnownWord{"subject", Word::SkipDestination},
    KnownWord{"super", Word::Super},
    KnownWord{"tab", Word::Tab},
    KnownWord{"tc", Word::SkipDestination},
    KnownWord{"themedata", Word::SkipDestination},
    KnownWord{"title", Word::SkipDestination},
    KnownWord{"txe", Word::SkipDestination},
    KnownWord{"u", Word::Unicode},
    KnownWord{"uc", Word::UnicodeSkip},
    KnownWord{"ul", Word::Underline},
    KnownWord{"uld", Word::Underline},
    KnownWord{"uldash", Word::Underline},
    KnownWord{"uldashd", Word::Underline},
    KnownWord{"uldashdd", Word::Underline},
    KnownWord{"uldb", Word::Underline},
    KnownWord{"ulhwave", Word::Underline},
    KnownWord{"ulldash", Word::Underline},
    KnownWord{"ulnone", Word::UnderlineNone},
    KnownWord{"ulth", Word::Underline},
    KnownWord{"ulthd", Word::Underline},
    KnownWord{"ulthdash", Word::Underline},
    KnownWord{"ulthdashd", Word::Underline},
    KnownWord{"ulthdashdd", Word::Underline},
    KnownWord{"ulthldash", Word::Underline},
    KnownWord{"ululdbwave", Word::Underline},
    KnownWord{"ulw", Word::Underline},
    KnownWord{"ulwave", Word::Underline},
    KnownWord{"xe", Word::SkipDestination},
    KnownWord{"xmlnstbl", Word::SkipDestination},
};

// FindWord's binary search would silently miss words if an entry stood out of order; this stops
// the build instead. A prefix sorts before its longer forms, as footer before footerf.
static_assert(std::is_sorted(kWords.begin(), kWords.end(),
                             [](const KnownWord& a, const KnownWord& b) {
                                 return a.name < b.name;
                             }));

// Returns null for a word the table lacks. For "parx" the search stops at "pict", the first name
// not below it, and the comparison of names then rejects it.
const KnownWord* FindWord(std::string_view name) {
    const auto it =
        std::lower_bound(kWords.begin(), kWords.end(), name,
                         [](const KnownWord& w, std::string_view n) { return w.name < n; });
    return it != kWords.end() && it->name == name ? &*it : nullptr;
}

// Filled at the first call and kept, so that decoding a byte is a plain array lookup.
const std::array<char32_t, 256>& Cp1252Table() {
    static const std::array<char32_t, 256> table = [] {
        std::array<char32_t, 256> t{};
        for (int b = 0; b < 256; ++b)
            t[b] = Cp1252ToUnicode(static_cast<std::uint8_t>(b));
        return t;
    }();
    return table;
}

// ASCII only, whatever the locale, so an accented byte right after a control word ends its name.
bool IsLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Gives 0 to 15 for a hex digit in either case, and -1 for anything else.
int HexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

// Builds the document through one cursor. Text is gathered into runs of one
// format and inserted a run at a time.
class Reader {
public:
    // The document must not be null and must outlive the reader, which keeps the pointer and a
    // cursor on it.
    explicit Reader(QTextDocument* document) : document_(document), cursor_(document) {}

    // The input must begin with an opening brace: it pushes the first group, which Top() needs
    // from then on.
    void ReadRtf(std::string_view in);
    void ReadPlain(std::string_view in);

private:
    // Needs a group on the stack. Past kMaxDepth it is the deepest one kept.
    Group& Top() { return stack_.back(); }

    const char* ControlWord(const char* p, const char* end);
    void ControlSymbol(char c);
    void DoWord(const KnownWord& w, bool hasParam, int param);
    void OpenGroup();
    void CloseGroup();

    void Byte(unsigned char b);
    void Unit(char32_t cp);
    void Put(char32_t cp);
    void PutText(char32_t cp);
    static bool IsPlainText(char c);
    // A run of IsPlainText characters into the text.
    void PutAscii(const char* run, qsizetype length);
    void EndParagraph();
    void Flush();
    void Finish();

    void SetTabStops(int twips);
    void CommitFont();
    void CommitColour();
    const FontEntry* FontFor(int index) const;
    bool InSymbolFont();
    QTextCharFormat FormatFor(const CharState& state);

    QTextDocument* document_;
    QTextCursor cursor_;

    std::vector<Group> stack_;
    std::size_t overflow_ = 0; // groups opened past kMaxDepth, still to close
    // Set when the outermost group closes; the loop of ReadRtf then stops.
    bool done_ = false;
    int skip_ = 0;             // fallback characters still to skip after \uN
    char32_t pendingHigh_ = 0; // high surrogate waiting for its low half

    // Text not yet in the document, all of it in the format of bufferState_.
    QString buffer_;
    CharState bufferState_;
    // The state in force at the end of the document, which Finish gives to the last paragraph.
    CharState endState_;
    // The state whose format the current block got when it was inserted. It saves setting the same
    // format again, and means nothing until blockStateSet_ is true.
    CharState blockState_;
    bool blockStateSet_ = false;

    // A map, not a vector, because the indices come from the file and may be sparse.
    std::map<int, FontEntry> fonts_;
    int deff_ = 0;
    // The index of the font table entry being read, or -1 while none is open; CommitFont then
    // stores nothing.
    int entryIndex_ = -1;
    QFont::StyleHint entryHint_ = QFont::AnyStyle;
    bool entrySymbol_ = false;
    QString entryName_;
    // Whether the font last asked about is a symbol font. Stale as soon as the font table or the
    // default font changes.
    int symbolCacheFont_ = -1;
    bool symbolCache_ = false;
    bool symbolCacheValid_ = false;

    // The position is the index that \cf and \highlight use; an invalid QColor stands for the
    // automatic colour.
    std::vector<QColor> colours_;
    int red_ = 0, green_ = 0, blue_ = 0;
    // Tells an empty entry, which is automatic, from a black one written as \red0\green0\blue0.
    bool colourSet_ = false;

    // The last format made and the state it was made for. It also rests on the tables and the
    // default font, so changing one of them must clear the flag.
    bool cacheValid_ = false;
    CharState cachedState_;
    QTextCharFormat cachedFormat_;
};

void Reader::ReadRtf(std::string_view in) {
    SetTabStops(rtf::kDefaultTabTwips);
    cursor_.beginEditBlock();
    const char* p = in.data();
    const char* const end = p + in.size();
    while (p < end && !done_) {
        const char c = *p++;
        switch (c) {
        case '{':
            OpenGroup();
            break;
        case '}':
            CloseGroup();
            break;
        case '\\':
            p = ControlWord(p, end);
            break;
        case '\r':
        case '\n':
            break; // line ends in the file are not text
        case '\t':
            // Counted here because Unit, unlike Byte, does not look at the fallback still to skip.
            if (skip_ > 0)
                --skip_;
            else
                Unit('\t'); // a word processor takes a raw tab for \tab
            break;
        default:
            // Most of a sheet is plain ASCII text: taken a run at a time.
            if (IsPlainText(c) && skip_ == 0 && pendingHigh_ == 0 && Top().dest == Dest::Text) {
                // The character c is already consumed, hence the step back. The run needs no
                // skipping, decoding or surrogate pairing, which is why the test above sends
                // everything else through Byte.
                const char* const run = p - 1;
                while (p < end && IsPlainText(*p))
                    ++p;
                PutAscii(run, p - run);
            } else {
                Byte(static_cast<unsigned char>(c));
            }
        }
    }
    // The input ended with groups still open, so CloseGroup never recorded the final state.
    if (!stack_.empty())
        endState_ = Top().chr;
    Finish();
}

// Printable ASCII other than the RTF specials: the same character in the
// code page and in a symbol font, and nothing the text filter drops.
bool Reader::IsPlainText(char c) {
    return c >= 0x20 && c < 0x7F && c != '\\' && c != '{' && c != '}';
}

void Reader::PutAscii(const char* run, qsizetype length) {
    const CharState& state = Top().chr;
    // Flush formats with bufferState_, so the old text must go out before the new state is taken
    // over.
    if (!(state == bufferState_)) {
        Flush();
        bufferState_ = state;
    }
    buffer_.append(QLatin1StringView(run, length));
}

void Reader::ReadPlain(std::string_view in) {
    SetTabStops(rtf::kDefaultTabTwips);
    cursor_.beginEditBlock();
    // As deff_ is still 0, FontFor gives this font for an index that is not in the map.
    fonts_[0] = FontEntry{QStringLiteral("Arial"), QFont::SansSerif};
    // Byte and EndParagraph read the state through Top(), so plain text needs a group too.
    stack_.push_back(Group{});
    for (std::size_t i = 0; i < in.size(); ++i) {
        const char c = in[i];
        // CR LF counts as one line end, a lone CR or LF as one as well: "a", CR LF, LF, "b" gives
        // three paragraphs, the middle one empty.
        if (c == '\r' || c == '\n') {
            EndParagraph();
            if (c == '\r' && i + 1 < in.size() && in[i + 1] == '\n')
                ++i;
        } else {
            Byte(static_cast<unsigned char>(c));
        }
    }
    endState_ = Top().chr;
    Finish();
}

// p is just past the backslash. Returns the position after the control word
// or symbol and its delimiter.
const char* Reader::ControlWord(const char* p, const char* end) {
    // A lone backslash at the very end is dropped.
    if (p == end)
        return p;
    if (!IsLetter(*p)) {
        const char c = *p++;
        if (c != '\'') {
            ControlSymbol(c);
            return p;
        }
        if (end - p >= 2) {
            const int hi = HexValue(p[0]);
            const int lo = HexValue(p[1]);
            if (hi >= 0 && lo >= 0) {
                // For \'e9 the digits are 14 and 9, giving 233, which is é in Windows-1252. Going
                // through Byte makes the escape count as one fallback character and keeps it raw
                // in a symbol font.
                Byte(static_cast<unsigned char>(hi * 16 + lo));
                return p + 2;
            }
        }
        return p; // a broken escape is dropped; what follows is read as usual
    }
    const char* const start = p;
    while (p < end && IsLetter(*p))
        ++p;
    const std::string_view name(start, static_cast<std::size_t>(p - start));
    bool hasParam = false;
    int param = 0;
    // A hyphen belongs to the word only when a digit follows: in \b-x it stays text.
    if (p < end && (IsDigit(*p) || (*p == '-' && end - p >= 2 && IsDigit(p[1])))) {
        const bool negative = *p == '-';
        if (negative)
            ++p;
        std::int64_t value = 0;
        for (; p < end && IsDigit(*p); ++p) {
            // Digits past the limit are still consumed, or they would turn up as text. The value
            // stays below 100,000,000,000, far from overflowing 64 bits.
            if (value < kSaturation)
                value = value * 10 + (*p - '0');
        }
        // Limiting the size before the sign is applied keeps both signs within int.
        value = std::min<std::int64_t>(value, INT_MAX);
        param = static_cast<int>(negative ? -value : value);
        hasParam = true;
    }
    // Just one space is the delimiter; a second one is text.
    if (p < end && *p == ' ')
        ++p;
    // Handled before the fallback count and the word table, because the data may hold braces and
    // backslashes that must not be read as RTF, even inside a fallback.
    if (name == "bin") {
        // Raw binary data follows: skip it whatever it holds.
        const std::int64_t n = hasParam ? std::max(param, 0) : 0;
        // A count larger than what is left stops at the end of the input.
        p += std::min<std::int64_t>(n, end - p);
        if (skip_ > 0)
            --skip_;
        return p;
    }
    if (skip_ > 0) {
        --skip_; // a control word in the fallback of \uN counts as one character
        return p;
    }
    // An unknown word does nothing by itself, and the text after it is read as usual.
    if (const KnownWord* w = FindWord(name))
        DoWord(*w, hasParam, param);
    return p;
}

// Takes the character after the backslash when it is neither a letter nor an apostrophe. Within a
// fallback the whole symbol counts as one character.
void Reader::ControlSymbol(char c) {
    if (skip_ > 0) {
        --skip_;
        return;
    }
    switch (c) {
    case '{':
    case '}':
    case '\\':
        Unit(static_cast<unsigned char>(c));
        break;
    case '~':
        Unit(0x00A0); // no-break space
        break;
    case '-':
        Unit(0x00AD); // optional hyphen
        break;
    case '_':
        Unit(0x2011); // non-breaking hyphen
        break;
    case '*':
        // Holds until the group closes, for known destinations too, since DoWord ignores words
        // while skipping.
        Top().dest = Dest::Skip; // a destination this reader may not know
        break;
    case '\r':
    // An escaped line end is a paragraph end. With CR LF the CR ends the paragraph, and the main
    // loop then ignores the LF.
    case '\n':
        if (Top().dest == Dest::Text)
            EndParagraph();
        break;
    default:
        break;
    }
}

// Works in three stages: words that act in whatever destination is not skipped, then those of the
// font and colour tables, and last the formatting of text. Each table stage returns, so that \f
// inside the font table names an entry and leaves the text's font alone.
void Reader::DoWord(const KnownWord& w, bool hasParam, int param) {
    Group& g = Top();
    if (g.dest == Dest::Skip)
        return;
    // A toggle is on without a number or with one other than zero: \b and \b1 set bold, \b0 clears
    // it.
    const bool on = !hasParam || param != 0;
    switch (w.word) {
    case Word::FontTable:
        g.dest = Dest::FontTable;
        entryIndex_ = -1;
        entryName_.clear();
        return;
    case Word::ColourTable:
        g.dest = Dest::ColourTable;
        colourSet_ = false;
        red_ = green_ = blue_ = 0;
        return;
    case Word::SkipDestination:
        g.dest = Dest::Skip;
        return;
    case Word::DefaultFont:
        // Only the index is kept, so the word may come before the font table. What was cached may
        // rest on the old default.
        deff_ = param;
        cacheValid_ = false;
        symbolCacheValid_ = false;
        return;
    case Word::DefaultTab:
        if (param > 0)
            SetTabStops(std::min(param, rtf::kMaxTabTwips));
        return;
    case Word::UnicodeSkip:
        // Kept in the group, so the enclosing count comes back at the closing brace.
        g.uc = std::clamp(param, 0, kMaxFallback);
        return;
    case Word::Unicode: {
        const std::int64_t v = param < 0 ? std::int64_t{param} + 65536 : param;
        Unit(v >= 0 && v <= 0xFFFF ? static_cast<char32_t>(v) : char32_t{0xFFFD});
        skip_ = g.uc;
        return;
    }
    case Word::Char:
        Unit(static_cast<char32_t>(w.value));
        return;
    default:
        break;
    }
    if (g.dest == Dest::FontTable) {
        if (w.word == Word::Font) {
            // Saves an entry that lacked its semicolon. After a semicolon the index is already -1,
            // so nothing is stored twice.
            CommitFont();
            entryIndex_ = param;
        } else if (w.word == Word::Family) {
            entryHint_ = static_cast<QFont::StyleHint>(w.value);
        } else if (w.word == Word::Charset) {
            entrySymbol_ = param == 2;
        }
        return;
    }
    if (g.dest == Dest::ColourTable) {
        const int component = std::clamp(param, 0, 255);
        if (w.word == Word::Red)
            red_ = component, colourSet_ = true;
        else if (w.word == Word::Green)
            green_ = component, colourSet_ = true;
        else if (w.word == Word::Blue)
            blue_ = component, colourSet_ = true;
        return;
    }
    CharState& s = g.chr;
    switch (w.word) {
    case Word::Bold:
        s.bold = on;
        break;
    case Word::Italic:
        s.italic = on;
        break;
    case Word::Underline:
        s.underline = on;
        break;
    case Word::UnderlineNone:
        s.underline = false;
        break;
    case Word::Strike:
        s.strike = on;
        break;
    case Word::Super:
        s.valign = VAlign::Super;
        break;
    case Word::Sub:
        s.valign = VAlign::Sub;
        break;
    case Word::NoSuperSub:
        s.valign = VAlign::Normal;
        break;
    case Word::Font:
        s.font = std::max(param, 0);
        break;
    case Word::FontSize:
        // The size is in half points, so \fs25 asks for 12.5 points. A missing, zero or negative
        // size gives the default rather than the minimum.
        s.halfPoints = !hasParam || param <= 0
                           ? rtf::kDefaultHalfPoints
                           : std::clamp(param, rtf::kMinHalfPoints, rtf::kMaxHalfPoints);
        break;
    case Word::Colour:
        s.foreground = std::max(param, 0);
        break;
    case Word::Highlight:
        s.highlight = std::max(param, 0);
        break;
    case Word::Plain:
        // Resets the character state alone; the fallback count and the destination stay.
        s = CharState{};
        break;
    case Word::Par:
        EndParagraph();
        break;
    case Word::Line:
        // The line separator, which QTextDocument shows as a line break within the paragraph.
        Unit(0x2028);
        break;
    case Word::Tab:
        Unit('\t');
        break;
    default:
        break;
    }
}

void Reader::OpenGroup() {
    // A brace ends the fallback, even when fewer characters than announced were found.
    skip_ = 0;
    if (stack_.size() >= kMaxDepth) {
        // Counted so that braces still match: after 1026 openings the count is 2, and the first
        // two closings only bring it back to 0.
        ++overflow_;
        return;
    }
    const Group g = stack_.empty() ? Group{} : stack_.back();
    stack_.push_back(g);
}

void Reader::CloseGroup() {
    skip_ = 0;
    if (overflow_ > 0) {
        --overflow_;
        return;
    }
    if (stack_.empty()) {
        done_ = true;
        return;
    }
    if (Top().dest == Dest::FontTable)
        CommitFont(); // an entry whose name lacks its ";"
    // Read before the pop, while the outermost group still exists.
    if (stack_.size() == 1)
        endState_ = Top().chr;
    stack_.pop_back();
    done_ = stack_.empty(); // what follows the document's closing brace is not read
}

void Reader::Byte(unsigned char b) {
    if (skip_ > 0) {
        --skip_;
        return;
    }
    // A rich-text control keeps the bytes of a symbol font as they are; the
    // font's own encoding gives them their glyphs.
    Unit(Top().dest == Dest::Text && InSymbolFont() ? b : Cp1252Table()[b]);
}

bool Reader::InSymbolFont() {
    const int font = Top().chr.font;
    // Asked for each text byte that PutAscii does not take, hence the cache on the font index.
    if (!symbolCacheValid_ || symbolCacheFont_ != font) {
        const FontEntry* entry = FontFor(font);
        symbolCache_ = entry && entry->symbol;
        symbolCacheFont_ = font;
        symbolCacheValid_ = true;
    }
    return symbolCache_;
}

// One UTF-16 code unit or character: pairs surrogates, replaces lone ones.
void Reader::Unit(char32_t cp) {
    if (cp >= 0xD800 && cp <= 0xDBFF) {
        // Two high halves in a row: the first has lost its partner and is replaced, the second
        // waits in turn.
        if (pendingHigh_)
            Put(0xFFFD);
        pendingHigh_ = cp;
        return;
    }
    if (cp >= 0xDC00 && cp <= 0xDFFF) {
        if (!pendingHigh_) {
            Put(0xFFFD);
            return;
        }
        // For 0xD83D and 0xDE00: 0x10000 + 0xF400 + 0x200 = 0x1F600.
        cp = 0x10000 + ((pendingHigh_ - 0xD800) << 10) + (cp - 0xDC00);
        pendingHigh_ = 0;
        Put(cp);
        return;
    }
    if (pendingHigh_) {
        pendingHigh_ = 0;
        Put(0xFFFD);
    }
    Put(cp);
}

void Reader::Put(char32_t cp) {
    switch (Top().dest) {
    case Dest::Text:
        PutText(cp);
        break;
    case Dest::FontTable:
        // The semicolon ends an entry and is not part of the name.
        if (cp == ';')
            CommitFont();
        else if (cp >= 0x20 && entryName_.size() < kMaxFontNameLength)
            entryName_ += QString::fromUcs4(&cp, 1);
        break;
    case Dest::ColourTable:
        // Other characters between the colours, such as blanks, mean nothing.
        if (cp == ';')
            CommitColour();
        break;
    case Dest::Skip:
        break;
    }
}

void Reader::PutText(char32_t cp) {
    // Control characters other than the tab are dropped.
    if (cp < 0x20 && cp != '\t')
        return;
    // The paragraph separator cannot stay inside a block, so it ends the paragraph as \par does.
    if (cp == 0x2029) {
        EndParagraph();
        return;
    }
    // The document keeps these for its own objects and frames.
    if (cp == 0xFFFC || cp == 0xFDD0 || cp == 0xFDD1)
        cp = 0xFFFD;
    const CharState& state = Top().chr;
    if (!(state == bufferState_)) {
        Flush();
        bufferState_ = state;
    }
    if (cp > 0xFFFF) {
        buffer_ += QChar(QChar::highSurrogate(cp));
        buffer_ += QChar(QChar::lowSurrogate(cp));
    } else {
        buffer_ += QChar(static_cast<char16_t>(cp));
    }
}

// A paragraph mark carries the formatting in force where it stands; it sets
// the height of an empty paragraph, as in a word processor.
void Reader::EndParagraph() {
    // A high surrogate cannot pair across a paragraph end, so its replacement goes into the
    // paragraph being closed.
    if (pendingHigh_) {
        pendingHigh_ = 0;
        PutText(0xFFFD);
    }
    // Before insertBlock, or the text would land in the next paragraph.
    Flush();
    const CharState& state = Top().chr;
    const QTextCharFormat format = FormatFor(state);
    // Skipped when the block was inserted with this very state. The first block was not inserted
    // here, so it gets its format at the first mark.
    if (!blockStateSet_ || !(blockState_ == state))
        cursor_.setBlockCharFormat(format);
    cursor_.insertBlock(QTextBlockFormat(), format);
    blockState_ = state;
    blockStateSet_ = true;
}

void Reader::Flush() {
    if (buffer_.isEmpty())
        return;
    cursor_.insertText(buffer_, FormatFor(bufferState_));
    // Keeps the allocated memory for the next run.
    buffer_.resize(0);
}

void Reader::Finish() {
    // The stack is empty once the document has closed, and PutText needs a group; a surrogate
    // still waiting then is dropped.
    if (pendingHigh_ && !stack_.empty() && Top().dest == Dest::Text) {
        pendingHigh_ = 0;
        PutText(0xFFFD);
    }
    Flush();
    // The last paragraph has no mark of its own and takes the state at the end of the document.
    if (!blockStateSet_ || !(blockState_ == endState_))
        cursor_.setBlockCharFormat(FormatFor(endState_));
    cursor_.endEditBlock();
}

// Changing the text option lays the whole document out again: done at once,
// while the document is still empty or nearly so (\deftab is in the header).
void Reader::SetTabStops(int twips) {
    QTextOption option = document_->defaultTextOption();
    const double distance = twips / rtf::kTwipsPerTabUnit;
    if (option.tabStopDistance() != distance) {
        option.setTabStopDistance(distance);
        document_->setDefaultTextOption(option);
    }
}

void Reader::CommitFont() {
    const QString name = entryName_.trimmed();
    // An entry without an index or a name is not stored, so text that uses it falls back to the
    // default font.
    if (entryIndex_ >= 0 && !name.isEmpty() &&
        (fonts_.size() < kMaxFonts || fonts_.count(entryIndex_))) {
        fonts_[entryIndex_] = FontEntry{name, entryHint_, entrySymbol_};
        cacheValid_ = false;
        symbolCacheValid_ = false;
    }
    // Reset even when nothing was stored, so that the next entry inherits no hint, symbol flag or
    // name.
    entryIndex_ = -1;
    entryHint_ = QFont::AnyStyle;
    entrySymbol_ = false;
    entryName_.clear();
}

void Reader::CommitColour() {
    // The lone semicolon that usually opens the table thus fills position 0, and in
    // {\colortbl;\red255;} the index 1 is red.
    if (colours_.size() < kMaxColours)
        colours_.push_back(colourSet_ ? QColor(red_, green_, blue_) : QColor());
    colourSet_ = false;
    red_ = green_ = blue_ = 0;
    cacheValid_ = false;
}

// The font of a \f index; the default font for one the table lacks.
const FontEntry* Reader::FontFor(int index) const {
    auto it = fonts_.find(index);
    if (it == fonts_.end())
        it = fonts_.find(deff_);
    // Null when the default font is missing too; the format then names no family.
    return it == fonts_.end() ? nullptr : &it->second;
}

QTextCharFormat Reader::FormatFor(const CharState& state) {
    if (cacheValid_ && cachedState_ == state)
        return cachedFormat_;
    QTextCharFormat f;
    if (const FontEntry* font = FontFor(state.font)) {
        f.setFontFamilies({font->name});
        if (font->hint != QFont::AnyStyle)
            f.setFontStyleHint(font->hint);
    }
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
    // Entry 0 is the automatic colour whatever the table holds.
    auto colour = [this](int index) {
        // An index past the table gives an invalid colour, and the caller then sets none.
        return index > 0 && static_cast<std::size_t>(index) < colours_.size() ? colours_[index]
                                                                              : QColor();
    };
    if (const QColor c = colour(state.foreground); c.isValid())
        f.setForeground(c);
    if (const QColor c = colour(state.highlight); c.isValid())
        f.setBackground(c);
    cachedState_ = state;
    cachedFormat_ = f;
    cacheValid_ = true;
    return f;
}

} // namespace

void ReadRtf(const QByteArray& rtf, QTextDocument* document) {
    if (!document)
        return;
    // Remembered to be put back at the end, since the history is switched off while the document
    // is filled.
    const bool undo = document->isUndoRedoEnabled();
    document->setUndoRedoEnabled(false); // also empties the history
    document->clear();
    const std::string_view in(rtf.constData(), static_cast<std::size_t>(rtf.size()));
    std::size_t start = 0;
    while (start < in.size() && IsBlank(in[start]))
        ++start;
    {
        // The inner scope destroys the reader and its cursor before the undo setting is restored.
        Reader reader(document);
        // Leading blanks are passed over for this test, but plain text keeps them: ReadPlain gets
        // the whole input.
        if (in.substr(start, 5) == "{\\rtf")
            reader.ReadRtf(in.substr(start));
        else
            reader.ReadPlain(in);
    }
    document->setUndoRedoEnabled(undo);
    // Filling the document marked it as changed; a document just read counts as unmodified.
    document->setModified(false);
}

} // namespace vx
