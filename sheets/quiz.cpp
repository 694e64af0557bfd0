#include "sheets/quiz.h"

#include "markup/markup.h"
#include "toolkit/text.h"

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <unordered_set>

namespace vx {

namespace {

// One character of UTF-8 text: where it starts, its bytes, its value.
struct Char {
    // A view into the text given to Chars, which must outlive the list.
    std::string_view bytes;
    char32_t c;
};

std::vector<Char> Chars(std::string_view s) {
    std::vector<Char> out;
    for (std::size_t i = 0; i < s.size();) {
        const auto lead = static_cast<unsigned char>(s[i]);
        // The lead byte gives the length: 0xC3, which starts "×", is below 0xE0, so 2 bytes.
        std::size_t n = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        // A sequence cut short by the end of the text takes what is left, so the loop never reads
        // past it.
        n = std::min(n, s.size() - i);
        // The mask drops the length bits of the lead byte, and each following byte adds six bits.
        // For "×", bytes C3 97: 0xC3 & 0x1F = 3, then (3 << 6) | 0x17 = 0xD7.
        char32_t c = n == 1 ? lead : lead & (0x3F >> (n - 1));
        for (std::size_t k = 1; k < n; ++k)
            c = (c << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        out.push_back({s.substr(i, n), c});
        i += n;
    }
    return out;
}

// The plain character a superscript stands for, or 0.
char Unsuperscript(char32_t c) {
    switch (c) {
    case 0x2070:
        return '0';
    case 0x00B9:
        return '1';
    case 0x00B2:
        return '2';
    case 0x00B3:
        return '3';
    case 0x207A:
        return '+';
    case 0x207B:
        return '-';
    case 0x207D:
        return '(';
    case 0x207E:
        return ')';
    default:
        // Only 4 to 9 are contiguous in Unicode, from U+2074; 0 to 3 need cases of their own.
        return c >= 0x2074 && c <= 0x2079 ? static_cast<char>('4' + (c - 0x2074)) : 0;
    }
}

constexpr char32_t kMinus = 0x2212;
constexpr char32_t kNoBreak = 0x00A0;
constexpr char32_t kNarrowNoBreak = 0x202F;

bool IsBlank(char32_t c) {
    return c == U' ' || c == kNoBreak || c == kNarrowNoBreak;
}

bool IsDigit(char32_t c) {
    return c >= U'0' && c <= U'9';
}

// What XML 1.0 allows in a document: a control character other than the
// tab and the line ends, or U+FFFE and U+FFFF, makes the whole file
// unreadable to Moodle's parser.
bool IsXmlChar(char32_t c) {
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) ||
           (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

constexpr std::string_view kReplacement = "\xEF\xBF\xBD"; // U+FFFD

// How many of the rule's right spellings a short answer chooses from, and
// how many it lists.
constexpr std::size_t kSpellingsConsidered = 120;
constexpr std::size_t kShortAnswerForms = 40;

} // namespace

AnswerForm QuizFormOf(Kind kind, const Item& item) {
    return static_cast<int>(kind) < kKindCount ? FormOf(kind, item) : AnswerForm::Value;
}

std::string EscapeXml(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        const Utf8Char ch = DecodeUtf8(s, i);
        const std::string_view bytes = s.substr(i, ch.len);
        i += ch.len;
        if (!ch.valid) {
            out += kReplacement;
            continue;
        }
        switch (ch.cp) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            if (IsXmlChar(ch.cp))
                out += bytes;
        }
    }
    return out;
}

namespace {

// The text as the content of a CDATA section: what XML forbids left out
// and a byte that is no UTF-8 as U+FFFD, as EscapeXml does, and each "]]>"
// parted between two sections, the one sequence a section cannot hold.
std::string CData(std::string_view s) {
    std::string kept;
    kept.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        const Utf8Char ch = DecodeUtf8(s, i);
        if (!ch.valid)
            kept += kReplacement;
        else if (IsXmlChar(ch.cp))
            kept += s.substr(i, ch.len);
        i += ch.len;
    }
    std::string out = "<![CDATA[";
    for (std::size_t at = 0;;) {
        const std::size_t end = kept.find("]]>", at);
        if (end == std::string::npos) {
            out += std::string_view(kept).substr(at);
            break;
        }
        out += std::string_view(kept).substr(at, end + 2 - at);
        out += "]]><![CDATA[";
        at = end + 2;
    }
    return out + "]]>";
}

// An instruction as a question's HTML on one line, as the sheet prints it:
// each run of line ends typed or pasted into it one blank. A line end left
// in would part a GIFT question at a blank line, and a <br> would give the
// question a layout its sheet never has.
std::string InstructionHtml(std::string_view instruction) {
    return EscapeXml(OnOneLine(instruction));
}

// GIFT's special characters, each behind a backslash.
std::string EscapeGift(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (const char c : s) {
        if (c == '~' || c == '=' || c == '#' || c == '{' || c == '}' || c == ':' || c == '\\')
            out += '\\';
        out += c;
    }
    return out;
}

// In a short answer "*" matches anything; "\*" is the character.
std::string LiteralAnswer(std::string_view s) {
    std::string out;
    for (const char c : s) {
        if (c == '*')
            out += '\\';
        out += c;
    }
    return out;
}

// A mark in hundredths as Moodle reads a decimal: "1", "0.25", "0.34".
std::string Grade(int hundredths) {
    std::string text = std::to_string(hundredths / 100);
    if (const int rest = hundredths % 100; rest != 0) {
        text += '.';
        text += static_cast<char>('0' + rest / 10);
        if (rest % 10 != 0)
            text += static_cast<char>('0' + rest % 10);
    }
    return text;
}

// Counts from 0, so 2 gives "c"; a row must stay within 26 items.
std::string ItemLetter(std::size_t i) {
    return std::string(1, static_cast<char>('a' + i));
}

// The questions of the rows, one mark each.
void AddRows(QuizVersion& quiz, const std::string& prefix, Kind kind, std::string_view instruction,
             const std::vector<std::vector<Item>>& rows) {
    const std::string lead = InstructionHtml(instruction) + " : ";
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const auto& row = rows[r];
        for (std::size_t i = 0; i < row.size(); ++i) {
            QuizQuestion q;
            q.name = prefix + std::to_string(r + 1) + ItemLetter(i);
            q.html = lead + ItemHtml(row[i].q);
            q.item = row[i];
            q.form = QuizFormOf(kind, row[i]);
            quiz.questions.push_back(std::move(q));
        }
    }
}

// The marks of a section of the first form, whose points go equally to
// its rows and a row's equally to its items: hundredths shared among the
// rows, then each row's among its items.
std::vector<int> RowShares(int hundredths, const std::vector<std::vector<Item>>& rows) {
    const std::vector<int> perRow = SharedHundredths(hundredths, std::vector<int>(rows.size(), 1));
    std::vector<int> shares;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        for (const int share : SharedHundredths(perRow[r], std::vector<int>(rows[r].size(), 1)))
            shares.push_back(share);
    }
    return shares;
}

} // namespace

namespace {

// An item's text with each run of superscript characters between <sup> and
// </sup> as its plain characters, the rest as `escape` writes it: the same
// tag in HTML and in the sheet markup.
template <typename Escape> std::string WithSupRuns(std::string_view text, Escape&& escape) {
    std::string out;
    bool inSup = false;
    for (const Char& ch : Chars(text)) {
        const char plain = Unsuperscript(ch.c);
        if (plain && !inSup) {
            out += "<sup>";
            inSup = true;
        } else if (!plain && inSup) {
            out += "</sup>";
            inSup = false;
        }
        if (plain)
            out += plain;
        else
            out += escape(ch.bytes);
    }
    if (inSup)
        out += "</sup>";
    return out;
}

} // namespace

std::string ItemHtml(std::string_view text) {
    return WithSupRuns(text, EscapeXml);
}

std::string ItemMarkup(std::string_view text) {
    return WithSupRuns(text, EscapeMarkupText);
}

// Reads the answer once and gives up at the first character that doesn't fit: "1/8" stops at the
// slash, "10³" at the superscript. A sign is taken only before anything else.
std::optional<std::string> NumericAnswer(std::string_view answer) {
    std::string number;
    bool digits = false;
    bool point = false;
    const std::vector<Char> chars = Chars(answer);
    for (std::size_t i = 0; i < chars.size(); ++i) {
        const char32_t c = chars[i].c;
        if ((c == kMinus || c == U'-') && number.empty()) {
            number += '-';
        } else if (IsDigit(c)) {
            number += static_cast<char>(c);
            digits = true;
        } else if ((c == U',' || c == U'.') && digits && !point && i + 1 < chars.size() &&
                   IsDigit(chars[i + 1].c)) {
            number += '.';
            // From here on a second comma or point is refused, but blanks between digits are still
            // skipped, so "0,002 7" gives "0.0027".
            point = true;
        } else if (IsBlank(c) && digits && i + 1 < chars.size() && IsDigit(chars[i + 1].c)) {
            // a blank between digit groups
        } else {
            return std::nullopt;
        }
    }
    // Refuses an empty answer or a lone minus sign.
    if (!digits)
        return std::nullopt;
    return number;
}

std::vector<std::string> ShortAnswerForms(const QuizQuestion& question) {
    // The rule ranks its spellings by how near they stand to the printed
    // one, the printed signs first; a pupil types on a keyboard, which has
    // no "−", "×" or superscripts. Of the rule's first spellings, the
    // printed one, then those of the keyboard's characters alone, then the
    // others, each group in the rule's order, as many as Moodle's list
    // keeps sane (a quiz of 500 versions stays within an upload).
    std::vector<std::string> ranked =
        RightSpellings(question.item, question.form, kSpellingsConsidered);
    if (!ranked.empty())
        std::stable_partition(ranked.begin() + 1, ranked.end(), [](const std::string& s) {
            return std::ranges::all_of(s,
                                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
        });
    std::vector<std::string> forms(ranked.begin(),
                                   ranked.begin() + std::min(ranked.size(), kShortAnswerForms));
    // An answer the rule cannot read (a kind's own text) is still asked as
    // printed: a short answer without an answer does not import.
    if (forms.empty())
        forms.push_back(question.item.a);
    return forms;
}

std::string_view QuizInstruction(const KindInfo& kind, std::string_view sheetInstruction) {
    return sheetInstruction == kDefaultInstruction || sheetInstruction == DefaultInstruction(kind)
               ? TestInstruction(kind)
               : sheetInstruction;
}

std::vector<int> SharedHundredths(int total, const std::vector<int>& weights) {
    std::int64_t sum = 0;
    for (const int w : weights)
        sum += w;
    std::vector<int> shares(weights.size(), 0);
    if (sum <= 0)
        return shares;
    std::vector<std::int64_t> remainders(weights.size());
    std::int64_t given = 0;
    for (std::size_t k = 0; k < weights.size(); ++k) {
        const std::int64_t exact = static_cast<std::int64_t>(total) * weights[k];
        shares[k] = static_cast<int>(exact / sum);
        remainders[k] = exact % sum;
        given += shares[k];
    }
    std::vector<std::size_t> order(weights.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return remainders[a] > remainders[b]; });
    for (std::size_t i = 0; given < total && i < order.size(); ++i, ++given)
        ++shares[order[i]];
    return shares;
}

bool AskedAsNumber(const QuizQuestion& question) {
    if (question.form != AnswerForm::Value)
        return false;
    const std::optional<std::string> number = NumericAnswer(question.item.a);
    return number && number->find('.') == std::string::npos;
}

std::string_view QuizInstruction(Kind kind, std::string_view sheetInstruction) {
    return QuizInstruction(InfoOf(kind), sheetInstruction);
}

QuizVersion QuizOfSheet(const Sheet& sheet, std::string_view instruction) {
    QuizVersion quiz;
    quiz.category = "Vexalor/" + sheet.ref;
    // One mark an item, as every item counts alike on a sheet.
    AddRows(quiz, sheet.ref + " ", sheet.kind, instruction, sheet.items);
    return quiz;
}

QuizVersion QuizOfTest(const TestVersion& version) {
    QuizVersion quiz;
    quiz.category = "Vexalor/" + version.ref;
    for (std::size_t k = 0; k < version.sections.size(); ++k) {
        const VersionSection& part = version.sections[k];
        const std::size_t first = quiz.questions.size();
        AddRows(quiz, version.ref + " " + std::to_string(k + 1) + ".", part.section.kind,
                QuizInstruction(part.section.kind, part.instruction), part.items);
        // Drawn by classes, every calculation has points of its own, the
        // same for all: a shorter last row does not make its items worth
        // more. In the first form a third of a point has no decimal:
        // hundredths shared by largest remainders add up to the section's
        // points, and so to the total.
        const std::vector<int> shares =
            part.itemQuarters > 0
                ? std::vector<int>(quiz.questions.size() - first, part.itemQuarters * 25)
                : RowShares(part.quarters * 25, part.items);
        for (std::size_t q = first; q < quiz.questions.size(); ++q)
            quiz.questions[q].hundredths = shares[q - first];
    }
    return quiz;
}

namespace {

constexpr std::string_view kMoodleXmlHead = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<quiz>\n";
constexpr std::string_view kMoodleXmlTail = "</quiz>\n";

} // namespace

std::string MoodleXmlVersion(const QuizVersion& version) {
    std::string xml;
    xml += "  <question type=\"category\">\n    <category><text>$course$/" +
           EscapeXml(version.category) + "</text></category>\n  </question>\n";
    for (const QuizQuestion& q : version.questions) {
        const std::optional<std::string> number =
            AskedAsNumber(q) ? NumericAnswer(q.item.a) : std::nullopt;
        xml += number ? "  <question type=\"numerical\">\n" : "  <question type=\"shortanswer\">\n";
        xml += "    <name><text>" + EscapeXml(q.name) + "</text></name>\n";
        xml +=
            "    <questiontext format=\"html\"><text>" + CData(q.html) + "</text></questiontext>\n";
        xml += "    <generalfeedback format=\"html\"><text></text></generalfeedback>\n";
        xml += "    <defaultgrade>" + Grade(q.hundredths) + "</defaultgrade>\n";
        xml += "    <penalty>0.3333333</penalty>\n    <hidden>0</hidden>\n";
        if (number) {
            xml += "    <answer fraction=\"100\" format=\"moodle_auto_format\"><text>" + *number +
                   "</text><feedback format=\"html\"><text></text></feedback>"
                   "<tolerance>0</tolerance></answer>\n";
            xml += "    <unitgradingtype>0</unitgradingtype>\n"
                   "    <unitpenalty>0.1000000</unitpenalty>\n"
                   "    <showunits>3</showunits>\n    <unitsleft>0</unitsleft>\n";
        } else {
            xml += "    <usecase>0</usecase>\n";
            for (const std::string& form : ShortAnswerForms(q)) {
                xml += "    <answer fraction=\"100\" format=\"moodle_auto_format\"><text>" +
                       EscapeXml(LiteralAnswer(form)) +
                       "</text><feedback format=\"html\"><text></text></feedback></answer>\n";
            }
        }
        xml += "  </question>\n";
    }
    return xml;
}

std::string GiftVersion(const QuizVersion& version) {
    std::string gift;
    gift += "$CATEGORY: $course$/" + version.category + "\n\n";
    for (const QuizQuestion& q : version.questions) {
        gift += "::" + EscapeGift(q.name) + "::[html]" + EscapeGift(q.html) + "{";
        if (AskedAsNumber(q)) {
            gift += "#" + *NumericAnswer(q.item.a) + ":0";
        } else {
            bool first = true;
            for (const std::string& form : ShortAnswerForms(q)) {
                gift += first ? "=" : " =";
                gift += EscapeGift(LiteralAnswer(form));
                first = false;
            }
        }
        gift += "}\n\n";
    }
    return gift;
}

const QuizFormat& MoodleXmlFormat() {
    static constexpr QuizFormat format{kMoodleXmlHead, MoodleXmlVersion, kMoodleXmlTail};
    return format;
}

const QuizFormat& GiftFormat() {
    static constexpr QuizFormat format{{}, GiftVersion, {}};
    return format;
}

std::string QuizFile(const QuizFormat& format, const std::vector<QuizVersion>& versions) {
    std::string out(format.head);
    for (const QuizVersion& version : versions)
        out += format.version(version);
    out += format.tail;
    return out;
}

std::string MoodleXml(const std::vector<QuizVersion>& versions) {
    return QuizFile(MoodleXmlFormat(), versions);
}

std::string Gift(const std::vector<QuizVersion>& versions) {
    return QuizFile(GiftFormat(), versions);
}

} // namespace vx
