// The JSON format: a line per sheet or version on the stream, each written
// as it is made, for programs that read the items.
#include "output/jsonlines.h"

#include "output/formatwriters.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

namespace vx {

namespace {

// A number of points as JSON: whole or decimal, as short as gives it back.
void AppendPoints(std::string& out, double points) {
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, points);
    out.append(text, result.ptr);
}

// The points of one of a section's questions: of a calculation in the codes
// drawn by classes, of a row in the older ones.
double PointsPerQuestion(const VersionSection& part) {
    if (part.itemQuarters > 0)
        return part.itemQuarters / 4.0;
    return part.quarters / 4.0 / std::max(1, part.section.questions);
}

std::string VersionLine(const TestVersion& version) {
    std::string out;
    out += "{\"ref\":";
    AppendJsonString(out, version.ref);
    out += ",\"name\":";
    if (version.name.empty())
        out += "null";
    else
        AppendJsonString(out, version.name);
    out += ",\"total\":";
    AppendPoints(out, version.totalQuarters / 4.0);
    if (version.adaptation.Adapted()) {
        out += ",\"adaptation\":{\"large\":";
        out += version.adaptation.large ? "true" : "false";
        out += ",\"percent\":" + std::to_string(version.adaptation.percent) + '}';
    }
    out += ",\"sections\":[";
    for (std::size_t s = 0; s < version.sections.size(); ++s) {
        const VersionSection& part = version.sections[s];
        out += s ? ",{\"kind\":" : "{\"kind\":";
        AppendJsonString(out, KindName(part.section.kind));
        out += ",\"level\":" + std::to_string(part.section.level) + ",\"points\":";
        AppendPoints(out, PointsPerQuestion(part));
        out += ",\"instruction\":";
        AppendJsonString(out, part.instruction);
        out += ",\"items\":";
        AppendJsonItems(out, part.items);
        out += '}';
    }
    out += "]}\n";
    return out;
}

// Writes line(i) for each of `count`, each made when its turn comes.
template <typename Line>
Written WriteLines(const OutputPlace& place, std::size_t count, Line line) {
    Written written;
    for (std::size_t i = 0; i < count; ++i) {
        if (!place.stream || !place.stream->write(line(i))) {
            written.outcome = Written::Outcome::StreamFailed;
            break;
        }
    }
    return written;
}

} // namespace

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

Written WriteJsonSheets(const FormatInfo&, const SheetRun& run, const OutputPlace& place) {
    return WriteLines(place, run.sheets->size(),
                      [&run](std::size_t i) { return SheetJson(*run.kind, (*run.sheets)[i]); });
}

Written WriteJsonTests(const FormatInfo&, const TestRun& run, const OutputPlace& place) {
    VersionCursor versions(run);
    return WriteLines(place, run.refs.size(),
                      [&versions](std::size_t i) { return VersionLine(versions.at(i)); });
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
    out += "}\n";
    return out;
}

} // namespace vx
