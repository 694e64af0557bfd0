// JSON text as the command line writes it: strings and the items of rows.
#pragma once

#include "sheets/sheet.h"

#include <string>
#include <string_view>
#include <vector>

namespace vx {

// A JSON string: quotes, backslashes and control characters escaped, the rest
// as UTF-8.
void AppendJsonString(std::string& out, std::string_view text);

// The items of question rows as JSON: an array of rows, each an array of
// {"q": question, "a": answer}, with "class": its class's id for an item
// drawn by classes.
void AppendJsonItems(std::string& out, const std::vector<std::vector<Item>>& rows);

// One sheet of `kind` as one line of JSON: {"kind": its command-line name,
// "ref", "question", "correction" (markup), and for an exercise kind
// "level" and "items"}, then a line feed. What it needs of the kind comes
// from its row, which the table of kinds need not hold.
std::string SheetJson(const KindInfo& kind, const Sheet& sheet);

} // namespace vx
