// The generation frame shared by the exercise kinds: the two headers,
// the numbering of the rows, the empty lines and separators between them, and
// the list of the items already on the sheet, which refuses repeats.
#pragma once

#include "sheets/rng.h"
#include "sheets/sheet.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace vx {

// Room for every item of the largest sheet: rows of at most four items.
inline constexpr std::size_t kUsedItemsCapacity = static_cast<std::size_t>(kQuestionsRange.max) * 4;

// The keys of the items accepted so far on one sheet, in the order of
// acceptance. One list serves one generation, so items of earlier sheets do
// not count.
class UsedItems {
public:
    UsedItems() { keys_.reserve(kUsedItemsCapacity); }

    // True when the key was recorded on this sheet (exact byte comparison).
    bool IsUsedItem(std::string_view key) const;

    // Records the key of an accepted item. Throws std::length_error past
    // kUsedItemsCapacity keys, which no sheet of kQuestionsRange.max rows reaches.
    void Add(std::string key);

    // The repeat rule: draws candidates until one comes up whose key is not
    // yet on the sheet, records that key and returns the candidate. `keyOf`
    // gives a candidate's key, or the empty text for a candidate refused on
    // other grounds (a key is never empty).
    template <typename Draw, typename KeyOf>
    auto DrawUnused(Draw&& draw, KeyOf&& keyOf) -> decltype(draw()) {
        for (;;) {
            auto candidate = draw();
            std::string key = keyOf(candidate);
            if (!key.empty() && !IsUsedItem(key)) {
                Add(std::move(key));
                return candidate;
            }
        }
    }

    const std::vector<std::string>& Keys() const { return keys_; }

private:
    std::vector<std::string> keys_;
};

// The question body and the correction body of one row, each ending in "<br>",
// the frame putting the number in front; and the row's items in plain text
// in the point notation (the frame writes them in the sheet's).
struct RowBodies {
    std::string question;
    std::string correction;
    std::vector<Item> items;
};

// An item from its question and answer in markup (PlainItemText of each).
Item ItemOf(std::string_view question, std::string_view answer);

// `width` hyphen-minus characters; empty for 0 or less.
std::string SeparatorLine(int width);

// "<tab>" `count` times; empty for 0 or less.
std::string TabString(int count);

// A row body in French notation: each "." between two digits becomes ",",
// each " x " becomes " × ". The items, and so the sheet's code, do not
// change; only how their numbers are written.
std::string FrenchNotation(std::string_view body);

// The decimal text of q, "°) ", then the body.
std::string NumberedRow(int q, std::string_view body);

// Appends row q of a sheet of settings.questions rows to both texts: the
// numbered bodies in the settings' notation and, unless q is the last row,
// the empty lines (question sheet only) and the separator line; and the
// row's items, in the settings' notation, to the sheet's items.
void AppendRow(Sheet& sheet, int q, const RowBodies& row, const SheetSettings& settings);

// The headers of the exercise kinds (not of the table), from the
// reference code, the title line and the instruction, which print as typed
// (a "<" in them is text, not a tag).
std::string QuestionHeader(const KindInfo& kind, std::string_view ref, std::string_view title,
                           std::string_view instruction);
std::string CorrectionHeader(const KindInfo& kind, std::string_view ref, std::string_view title,
                             std::string_view instruction);
inline std::string QuestionHeader(Kind kind, std::string_view ref, std::string_view title,
                                  std::string_view instruction) {
    return QuestionHeader(InfoOf(kind), ref, title, instruction);
}
inline std::string CorrectionHeader(Kind kind, std::string_view ref, std::string_view title,
                                    std::string_view instruction) {
    return CorrectionHeader(InfoOf(kind), ref, title, instruction);
}

} // namespace vx
