// Codes printed on sheets and tests before items were drawn by classes: each
// must give, for ever, the items it gave then. The table was written once
// from the program of that time; a change to any drawer of the first form
// shows here as the code whose items moved.
#include "sheets/evaluation.h"
#include "sheets/sheet.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace vx {
namespace {

std::string RowsText(const std::vector<std::vector<Item>>& rows) {
    std::string out;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        if (r)
            out += '|';
        for (std::size_t i = 0; i < rows[r].size(); ++i) {
            if (i)
                out += ';';
            out += rows[r][i].q + "=" + rows[r][i].a;
        }
    }
    return out;
}

struct Row {
    std::string what;
    std::string code;
    std::string items;
};

std::vector<Row> ReadTable() {
    std::ifstream in(VEXALOR_FIRST_FORM_CODES);
    std::vector<Row> rows;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line.front() == '#')
            continue;
        std::istringstream fields(line);
        Row row;
        std::getline(fields, row.what, '\t');
        std::getline(fields, row.code, '\t');
        std::getline(fields, row.items);
        rows.push_back(row);
    }
    return rows;
}

std::string ItemsOfCode(const Row& row) {
    if (row.what == "test") {
        const auto parsed = ParseTestReference(row.code);
        if (!parsed)
            return "not a test's code";
        TestPlan plan = PlanOfReference(*parsed);
        plan.notation = Notation::Point;
        const TestVersion version = GenerateTest(plan, row.code);
        std::string out;
        for (std::size_t s = 0; s < version.sections.size(); ++s)
            out += (s ? "#" : "") + RowsText(version.sections[s].items);
        return out;
    }
    const auto parsed = ParseReference(row.code);
    if (!parsed)
        return "not a sheet's code";
    SheetSettings settings;
    settings.questions = std::stoi(row.what.substr(row.what.find(' ') + 1));
    return RowsText(GenerateSheet(parsed->kind, settings, parsed->ref).items);
}

TEST(FirstFormCodes, GiveTheItemsTheyGaveWhenPrinted) {
    const std::vector<Row> table = ReadTable();
    ASSERT_GE(table.size(), 70U) << "the table of codes was not found";
    for (const Row& row : table)
        EXPECT_EQ(ItemsOfCode(row), row.items) << row.code;
}

TEST(FirstFormCodes, StayOfTheFirstForm) {
    for (const Row& row : ReadTable()) {
        if (row.what != "test")
            continue;
        const auto parsed = ParseTestReference(row.code);
        ASSERT_TRUE(parsed) << row.code;
        EXPECT_EQ(parsed->form, TestForm::Rows) << row.code;
        EXPECT_EQ(parsed->ref, row.code);
    }
}

} // namespace
} // namespace vx
