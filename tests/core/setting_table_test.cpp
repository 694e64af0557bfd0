// The table of sheet settings, which the window and the command line read:
// each row reaches its own field of SheetSettings and no other, and names
// what no other row names.
#include "sheets/setting_table.h"

#include <gtest/gtest.h>

#include <set>

namespace vx {
namespace {

// Every field a row reaches, as text, so that rows of any type compare.
std::vector<std::string> Fields(const SheetSettings& settings) {
    std::vector<std::string> fields;
    for (const SheetSettingInfo& info : SheetSettingTable()) {
        if (info.number)
            fields.push_back(std::to_string(info.number(settings)));
        else if (info.text)
            fields.push_back(settings.*info.text);
        else
            fields.emplace_back();
    }
    return fields;
}

// A copied row that reads or writes its neighbour's field would give the
// window's control the wrong setting, silently.
TEST(SettingTable, EachRowReachesItsOwnFieldAlone) {
    const std::vector<std::string> design = Fields(SheetSettings{});
    const auto table = SheetSettingTable();
    for (std::size_t i = 0; i < table.size(); ++i) {
        const SheetSettingInfo& info = table[i];
        SCOPED_TRACE(std::string(info.option));
        std::vector<SheetSettings> changed;
        if (info.setNumber) {
            // Both ends, so that one of them differs from the field's start.
            for (const int value : {info.range.min, info.range.max}) {
                SheetSettings s;
                info.setNumber(s, value);
                EXPECT_EQ(info.number(s), value);
                changed.push_back(s);
            }
        } else if (info.text) {
            SheetSettings s;
            s.*info.text = "autre texte";
            changed.push_back(s);
        } else {
            // Large print is a matter of layout, out of SheetSettings.
            EXPECT_EQ(info.id, SettingId::Large);
            continue;
        }
        bool differs = false;
        for (const SheetSettings& s : changed) {
            const std::vector<std::string> fields = Fields(s);
            for (std::size_t j = 0; j < table.size(); ++j) {
                if (j != i) {
                    EXPECT_EQ(fields[j], design[j]) << "moved " << table[j].option;
                }
            }
            differs = differs || fields[i] != design[i];
        }
        EXPECT_TRUE(differs);
    }
}

TEST(SettingTable, NamesAreUniqueAndDesignValuesFit) {
    std::set<std::string_view> controls, keys, options;
    for (const SheetSettingInfo& info : SheetSettingTable()) {
        SCOPED_TRACE(std::string(info.option));
        EXPECT_TRUE(controls.insert(info.control).second);
        EXPECT_TRUE(keys.insert(info.storedKey).second);
        EXPECT_TRUE(options.insert(info.option).second);
        EXPECT_FALSE(info.control.empty() || info.storedKey.empty() || info.option.empty() ||
                     info.help.empty());
        EXPECT_EQ(&SettingOf(info.id), &info);
        switch (info.type) {
        case SettingType::Whole:
            EXPECT_LE(info.range.min, info.range.value);
            EXPECT_LE(info.range.value, info.range.max);
            EXPECT_FALSE(info.valueName.empty());
            break;
        case SettingType::Switch:
            EXPECT_EQ(info.range.min, 0);
            EXPECT_EQ(info.range.max, 1);
            // Named on the command line, or given alone.
            EXPECT_EQ(info.valueName.empty(), info.choices[0].empty());
            break;
        case SettingType::Text:
            EXPECT_TRUE(info.text);
            break;
        }
    }
}

} // namespace
} // namespace vx
