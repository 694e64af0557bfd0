/*
 * Builds the two parallel texts of an exercise sheet, questions and correction, as markup strings.
 * Each text opens with its header, then AppendRow adds one row to both at a time, so rows must be
 * given in ascending order. Notation is applied only at that last step: bodies and items arrive
 * with decimal points and are rewritten as they are appended.
 */
#include "sheets/frame.h"

#include "markup/markup.h"

#include <stdexcept>

namespace vx {

bool UsedItems::IsUsedItem(std::string_view key) const {
    for (const std::string& k : keys_) {
        if (k == key)
            return true;
    }
    return false;
}

void UsedItems::Add(std::string key) {
    // Tested before the push, so a full list is left unchanged. Repeats are not refused here: the
    // caller asks IsUsedItem first, as DrawUnused does.
    if (keys_.size() >= kUsedItemsCapacity)
        throw std::length_error("UsedItems: more items than the largest sheet holds");
    keys_.push_back(std::move(key));
}

std::string SeparatorLine(int width) {
    // The sign test must come before the cast, which would turn a negative width into a huge
    // length.
    return width > 0 ? std::string(static_cast<std::size_t>(width), '-') : std::string();
}

std::string TabString(int count) {
    std::string out;
    for (int i = 0; i < count; ++i)
        out += "<tab>";
    return out;
}

std::string NumberedRow(int q, std::string_view body) {
    std::string out = std::to_string(q);
    out += "°) ";
    out += body;
    return out;
}

std::string FrenchNotation(std::string_view body) {
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    std::string out;
    out.reserve(body.size() + 8);
    for (std::size_t i = 0; i < body.size(); ++i) {
        const char c = body[i];
        // Both neighbours must be digits, so "2.5" becomes "2,5" while a full stop ending a
        // sentence stays.
        if (c == '.' && i > 0 && i + 1 < body.size() && digit(body[i - 1]) && digit(body[i + 1])) {
            out += ',';
        } else if (c == ' ' && body.substr(i, 3) == " x ") {
            out += " × ";
            // With the loop's own increment, this passes the three characters matched.
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

void NoSuchLevel(Kind kind, int level) {
    throw std::logic_error("level " + std::to_string(level) + " of " + std::string(KindName(kind)) +
                           " does not exist (levels are 1 to 3)");
}

Item ItemOf(std::string_view question, std::string_view answer) {
    return {PlainItemText(question), PlainItemText(answer)};
}

void AppendRow(Sheet& sheet, int q, const RowBodies& row, const SheetSettings& settings) {
    std::vector<Item> items = row.items;
    if (settings.notation == Notation::French) {
        sheet.question += NumberedRow(q, FrenchNotation(row.question));
        sheet.correction += NumberedRow(q, FrenchNotation(row.correction));
        for (Item& item : items) {
            item.q = FrenchNotation(item.q);
            item.a = FrenchNotation(item.a);
        }
    } else {
        sheet.question += NumberedRow(q, row.question);
        sheet.correction += NumberedRow(q, row.correction);
    }
    // Stored before the early return below, so the last row's items are kept too.
    sheet.items.push_back(std::move(items));
    if (q >= settings.questions)
        return;
    // The line break stays even at width 0. With spacing 2 and separator 3, the questions get
    // "<br><br>---<br>" and the correction "---<br>".
    const std::string separator = SeparatorLine(settings.separator) + "<br>";
    for (int i = 0; i < settings.spacing; ++i)
        sheet.question += "<br>";
    sheet.question += separator;
    sheet.correction += separator;
}

std::string QuestionHeader(const KindInfo& kind, std::string_view ref, std::string_view title,
                           std::string_view instruction) {
    const HeaderPieces& pieces = kind.header;
    std::string out = "<te=24>";
    // Unlike the title and instruction, the reference goes in unescaped, so it must hold no markup
    // characters.
    out += ref;
    out += " - <b><u>";
    out += EscapeMarkupText(title);
    out += pieces.questionTitleClose;
    out += EscapeMarkupText(instruction);
    out += pieces.bodyStart;
    return out;
}

std::string CorrectionHeader(const KindInfo& kind, std::string_view ref, std::string_view title,
                             std::string_view instruction) {
    std::string out = "<te=24>";
    out += ref;
    out += " - Corrigé - <b><u>";
    out += EscapeMarkupText(title);
    // The title's closing is fixed here; only the question header takes it from the kind.
    out += "</u></b><br><br>";
    out += EscapeMarkupText(instruction);
    out += kind.header.bodyStart;
    return out;
}

} // namespace vx
