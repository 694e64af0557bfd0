/*
 * Turns a sheet into one JSON object by appending to a single string. SheetJson lays out the keys
 * and hands that string to AppendJsonItems for the rows; both send their text values through
 * AppendJsonString, which quotes and escapes them. Keys are literals, written already quoted.
 */
#include "sheets/json.h"

#include <cstdio>

namespace vx {

void AppendJsonString(std::string& out, std::string_view text) {
    out += '"';
    for (const char c : text) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                char escape[8];
                std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned char>(c));
                out += escape;
            } else {
                out += c;
            }
        }
    }
    out += '"';
}

void AppendJsonItems(std::string& out, const std::vector<std::vector<Item>>& rows) {
    out += '[';
    for (std::size_t r = 0; r < rows.size(); ++r) {
        // The comma precedes each row but the first, since JSON allows no trailing one; an empty
        // row gives [].
        out += r ? ",[" : "[";
        for (std::size_t i = 0; i < rows[r].size(); ++i) {
            out += i ? ",{\"q\":" : "{\"q\":";
            AppendJsonString(out, rows[r][i].q);
            out += ",\"a\":";
            AppendJsonString(out, rows[r][i].a);
            // The class an item was drawn from, for the codes drawn by
            // classes: outside tools check a set's fairness from it.
            if (!rows[r][i].cls.empty()) {
                out += ",\"class\":";
                AppendJsonString(out, rows[r][i].cls);
            }
            out += '}';
        }
        out += ']';
    }
    out += ']';
}

std::string SheetJson(const KindInfo& kind, const Sheet& sheet) {
    std::string out;
    out += "{\"kind\":";
    AppendJsonString(out, kind.name);
    out += ",\"ref\":";
    AppendJsonString(out, sheet.ref);
    out += ",\"question\":";
    AppendJsonString(out, sheet.question);
    out += ",\"correction\":";
    AppendJsonString(out, sheet.correction);
    if (IsExercise(kind)) {
        out += ",\"level\":" + std::to_string(sheet.level) + ",\"items\":";
        AppendJsonItems(out, sheet.items);
    }
    // Line breaks inside values are escaped, so this one ends the object's only line.
    out += "}\n";
    return out;
}

} // namespace vx
