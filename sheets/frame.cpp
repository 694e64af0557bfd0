#include "sheets/frame.h"

#include "markup/markup.h"
#include "toolkit/commune.h"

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
    if (keys_.size() >= kUsedItemsCapacity)
        throw std::length_error("UsedItems: more items than the largest sheet holds");
    keys_.push_back(std::move(key));
}

std::string SeparatorLine(int width) {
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

std::string FrenchNotation(std::string_view body, std::vector<ByteRange>& items) {
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    std::string out;
    out.reserve(body.size() + 8);
    // Where each byte of the body went, and its end.
    std::vector<std::size_t> moved(items.empty() ? 0 : body.size() + 1);
    for (std::size_t i = 0; i < body.size(); ++i) {
        if (!moved.empty())
            moved[i] = out.size();
        const char c = body[i];
        if (c == '.' && i > 0 && i + 1 < body.size() && digit(body[i - 1]) && digit(body[i + 1])) {
            out += ',';
        } else if (c == ' ' && body.substr(i, 3) == " x ") {
            out += " × ";
            if (!moved.empty())
                moved[i + 1] = moved[i + 2] = out.size() - 1;
            i += 2;
        } else {
            out += c;
        }
    }
    if (!moved.empty()) {
        moved[body.size()] = out.size();
        for (ByteRange& item : items)
            item = {moved[item.from], moved[item.to]};
    }
    return out;
}

std::string FrenchNotation(std::string_view body) {
    std::vector<ByteRange> none;
    return FrenchNotation(body, none);
}

void AppendItem(std::string& body, std::vector<ByteRange>& items, std::string_view item) {
    items.push_back({body.size(), body.size() + item.size()});
    body += item;
}

void PadCell(std::string& body, std::size_t cellStart, int width) {
    const auto have = static_cast<long long>(CharCount(std::string_view(body).substr(cellStart)));
    if (have < width)
        body.append(static_cast<std::size_t>(width - have), ' ');
}

SideWriter::SideWriter(std::string& markup, std::vector<SheetLine>& lines)
    : markup_(markup), lines_(lines) {
    if (lines_.empty())
        lines_.push_back({LineRole::Blank, 0, 0, 0, {}});
}

void SideWriter::SetSection(int section) {
    section_ = section;
    if (lines_.back().role == LineRole::Blank && lines_.back().begin == markup_.size())
        lines_.back().section = section;
}

void SideWriter::Mark(LineRole role) {
    lines_.back().role = role;
    lines_.back().section = section_;
}

void SideWriter::Append(std::string_view piece, LineRole role) {
    constexpr std::string_view kBreak = "<br>";
    std::size_t pos = 0;
    while (pos < piece.size()) {
        const std::size_t br = piece.find(kBreak, pos);
        if (br != pos)
            Mark(role); // something of the piece on this line
        if (br == std::string_view::npos) {
            markup_ += piece.substr(pos);
            return;
        }
        if (br == pos && pos > 0)
            Mark(role); // an empty line inside the piece
        markup_ += piece.substr(pos, br + kBreak.size() - pos);
        pos = br + kBreak.size();
        lines_.push_back({LineRole::Blank, markup_.size(), section_, 0, {}});
    }
}

void SideWriter::AppendRow(std::string_view row, std::size_t numberBytes,
                           const std::vector<ByteRange>& items) {
    SheetLine& line = lines_.back();
    const std::size_t rowStart = markup_.size();
    const std::string_view before = std::string_view(markup_).substr(line.begin);
    const int lead = DocumentLength(before);
    line.numberEnd = lead + DocumentLength(row.substr(0, numberBytes));
    line.items.clear();
    for (const ByteRange& item : items) {
        const int start = lead + DocumentLength(row.substr(0, item.from));
        const int end = start + DocumentLength(row.substr(item.from, item.to - item.from));
        line.items.push_back({start, end, rowStart + item.from, rowStart + item.to});
    }
    Append(row, LineRole::Row);
}

void SideWriter::AppendLines(std::string_view markup, const std::vector<SheetLine>& lines) {
    const std::size_t base = markup_.size();
    const int lead = DocumentLength(std::string_view(markup_).substr(lines_.back().begin));
    for (std::size_t i = 0; i < lines.size(); ++i) {
        SheetLine line = lines[i];
        line.begin += base;
        line.section = section_;
        for (ItemSpan& item : line.items) {
            item.from += base;
            item.to += base;
        }
        if (i > 0) {
            lines_.push_back(std::move(line));
            continue;
        }
        if (line.role == LineRole::Blank)
            continue;
        // What the line being written holds already comes before.
        line.begin = lines_.back().begin;
        line.numberEnd += lead;
        for (ItemSpan& item : line.items) {
            item.start += lead;
            item.end += lead;
        }
        lines_.back() = std::move(line);
    }
    markup_ += markup;
}

SideWriter WriterOf(Sheet& sheet, Side side) {
    return side == Side::Question ? SideWriter(sheet.question, sheet.questionLines)
                                  : SideWriter(sheet.correction, sheet.correctionLines);
}

void NoSuchLevel(Kind kind, int level) {
    throw std::logic_error("level " + std::to_string(level) + " of " + std::string(KindName(kind)) +
                           " does not exist (levels are 1 to 3)");
}

Item ItemOf(std::string_view question, std::string_view answer) {
    return {PlainItemText(question), PlainItemText(answer)};
}

namespace {

// The row's body, numbered, in the settings' notation, on its side.
void WriteRow(SideWriter writer, int q, std::string_view body, std::vector<ByteRange> items,
              const SheetSettings& settings) {
    const std::string number = NumberedRow(q, {});
    const std::size_t numberBytes = number.size() - 1; // "12°)" without its blank
    if (settings.notation == Notation::French) {
        const std::string french = FrenchNotation(body, items);
        for (ByteRange& item : items)
            item = {item.from + number.size(), item.to + number.size()};
        writer.AppendRow(number + french, numberBytes, items);
        return;
    }
    for (ByteRange& item : items)
        item = {item.from + number.size(), item.to + number.size()};
    writer.AppendRow(number + std::string(body), numberBytes, items);
}

} // namespace

void AppendRow(Sheet& sheet, int q, const RowBodies& row, const SheetSettings& settings) {
    std::vector<Item> items = row.items;
    WriteRow(WriterOf(sheet, Side::Question), q, row.question, row.questionItems, settings);
    WriteRow(WriterOf(sheet, Side::Correction), q, row.correction, row.correctionItems, settings);
    if (settings.notation == Notation::French) {
        for (Item& item : items) {
            item.q = FrenchNotation(item.q);
            item.a = FrenchNotation(item.a);
        }
    }
    sheet.items.push_back(std::move(items));
    if (q >= settings.questions)
        return;
    const std::string separator = SeparatorLine(settings.separator) + "<br>";
    SideWriter question = WriterOf(sheet, Side::Question);
    for (int i = 0; i < settings.spacing; ++i)
        question.Append("<br>", LineRole::Blank);
    question.Append(separator, LineRole::Separator);
    WriterOf(sheet, Side::Correction).Append(separator, LineRole::Separator);
}

std::string QuestionHeader(const KindInfo& kind, std::string_view ref, std::string_view title,
                           std::string_view instruction) {
    const HeaderPieces& pieces = kind.header;
    std::string out = "<te=24>";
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
    out += "</u></b><br><br>";
    out += EscapeMarkupText(instruction);
    out += kind.header.bodyStart;
    return out;
}

} // namespace vx
