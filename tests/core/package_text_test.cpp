// What the package and the AppStream metadata say about the kinds, against
// the table of kinds: a kind added to the table and not to the descriptions
// (or the other way round) fails here, with the text to change named.
#include "sheets/kinds.h"

#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace vx {
namespace {

std::string ReadSource(const std::string& path) {
    std::ifstream in(std::string(VEXALOR_SOURCE_DIR) + "/" + path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Every run of blanks and line ends as one blank, as a reader sees the text.
std::string Flowed(const std::string& text) {
    std::string out;
    for (const char c : text) {
        const bool blank = c == ' ' || c == '\n' || c == '\t';
        if (!blank)
            out += c;
        else if (!out.empty() && out.back() != ' ')
            out += ' ';
    }
    return out;
}

std::vector<std::string_view> ExerciseDescriptions() {
    std::vector<std::string_view> descriptions;
    for (const KindInfo& info : Kinds()) {
        if (IsExercise(info))
            descriptions.push_back(info.description);
    }
    return descriptions;
}

// The texts of the elements that open with `open` ("<li>"), in order.
std::vector<std::string> Elements(const std::string& xml, const std::string& open,
                                  const std::string& close) {
    std::vector<std::string> texts;
    for (std::size_t at = xml.find(open); at != std::string::npos; at = xml.find(open, at)) {
        at += open.size();
        texts.push_back(xml.substr(at, xml.find(close, at) - at));
    }
    return texts;
}

// How the descriptions count the kinds, in English and in French.
struct CountWords {
    std::string_view english;
    std::string_view french;
};
constexpr std::array<CountWords, 5> kCounts = {
    {{"Five", "Cinq"}, {"Six", "Six"}, {"Seven", "Sept"}, {"Eight", "Huit"}, {"Nine", "Neuf"}}};

const CountWords& CountOf(std::size_t kinds) {
    return kCounts.at(kinds - 5);
}

TEST(PackageText, MetadataListsEveryExerciseKind) {
    const std::string xml = ReadSource("packaging/org.vexalor.Vexalor.metainfo.xml.in");
    ASSERT_FALSE(xml.empty());
    const std::vector<std::string_view> kinds = ExerciseDescriptions();
    const std::vector<std::string> english = Elements(xml, "<li>", "</li>");
    ASSERT_EQ(english.size(), kinds.size());
    for (std::size_t k = 0; k < kinds.size(); ++k)
        EXPECT_EQ(english[k], kinds[k]);
    EXPECT_EQ(Elements(xml, "<li xml:lang=\"fr\">", "</li>").size(), kinds.size());
    const CountWords& count = CountOf(kinds.size());
    EXPECT_NE(xml.find("<p>" + std::string(count.english) + " kinds of exercise"),
              std::string::npos);
    EXPECT_NE(xml.find("<p xml:lang=\"fr\">" + std::string(count.french) + " types d'exercices"),
              std::string::npos);
}

TEST(PackageText, PackageDescriptionNamesEveryExerciseKind) {
    const std::string cmake = ReadSource("packaging/CMakeLists.txt");
    const std::size_t start = cmake.find("set(CPACK_PACKAGE_DESCRIPTION\n");
    ASSERT_NE(start, std::string::npos);
    const std::string description = Flowed(cmake.substr(start, cmake.find("\")", start) - start));
    const std::vector<std::string_view> kinds = ExerciseDescriptions();
    EXPECT_NE(description.find(std::string(CountOf(kinds.size()).english) + " kinds of exercise"),
              std::string::npos);
    for (const std::string_view kind : kinds)
        EXPECT_NE(description.find(kind), std::string::npos) << kind;
}

} // namespace
} // namespace vx
