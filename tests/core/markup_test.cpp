#include "markup/markup.h"

#include <gtest/gtest.h>

#include <string>

namespace vx {
namespace {

// The body between the header and the closing brace.
std::string Body(const std::string& markup) {
    const std::string rtf = MarkupToRtf(markup);
    EXPECT_EQ(rtf.substr(0, kRtfHeader.size()), kRtfHeader);
    EXPECT_EQ(rtf.back(), '}');
    return rtf.substr(kRtfHeader.size(), rtf.size() - kRtfHeader.size() - 1);
}

TEST(Markup, HeaderIsFixed) {
    EXPECT_EQ(kRtfHeader.size(), 643u);
    EXPECT_TRUE(
        kRtfHeader.starts_with("{\\rtf1\\ansi\\ansicpg1252\\deftab2880\\deff0\\deflang1036{"));
    EXPECT_TRUE(kRtfHeader.ends_with("\\red255\\green255\\blue255;}\\viewkind4\\uc1\\pard\\f0 "));
    EXPECT_EQ(MarkupToRtf(""), std::string(kRtfHeader) + "}");
}

struct Case {
    const char* markup;
    const char* body;
};

class Conversion : public ::testing::TestWithParam<Case> {};

TEST_P(Conversion, Body) {
    EXPECT_EQ(Body(GetParam().markup), GetParam().body);
}

INSTANTIATE_TEST_SUITE_P(
    Tags, Conversion,
    ::testing::Values(Case{"<b>x</b>", "\\b x\\b0 "}, Case{"<i>x</i>", "\\i x\\i0 "},
                      Case{"<u>x</u>", "\\ul x\\ul0 "}, Case{"<s>x</s>", "\\strike x\\strike0 "},
                      Case{"<sup>2</sup> = ", "\\super 2\\nosupersub  = "},
                      Case{"<sub>2</sub>", "\\sub 2\\nosupersub "},
                      Case{"<arial><times><courier><symbol>", "\\f0 \\f1 \\f2 \\f3 "},
                      Case{"<te=24>", "\\fs24 "}, Case{"<TE=24>", "\\fs24 "},
                      Case{"<te=20te=>", "\\fs20 "}, Case{"<te=x>", "\\fsx "},
                      Case{"<br><tab>", "\\par \\tab "}, Case{"<B>x</B>", "\\b x\\b0 "},
                      // Unknown names, the empty one and a name with a blank vanish.
                      Case{"<b >x<>y<blink>", "xy"}, Case{"<tab >", ""}));

INSTANTIATE_TEST_SUITE_P(
    Colours, Conversion,
    ::testing::Values(
        Case{"<ce=auto><ce=automatique>", "\\cf0 \\cf0 "},
        Case{"<cf=auto><cf=automatique>", "\\highlight0 \\highlight0 "},
        Case{"<ce=noir><ce=marron><ce=vert><ce=olive>", "\\cf1 \\cf2 \\cf3 \\cf4 "},
        Case{"<ce=bleu foncé><ce=violet><ce=cyan><ce=gris foncé>", "\\cf5 \\cf6 \\cf7 \\cf8 "},
        Case{"<ce=gris clair><ce=rouge><ce=vert clair><ce=jaune>", "\\cf9 \\cf10 \\cf11 \\cf12 "},
        Case{"<ce=bleu><ce=fuchsia><ce=bleu ciel><ce=blanc>", "\\cf13 \\cf14 \\cf15 \\cf16 "},
        Case{"<cf=jaune>5<cf=auto>", "\\highlight12 5\\highlight0 "},
        Case{"<CE=Bleu Ciel>", "\\cf15 "},
        // Only A to Z are lowered: a capital É is another name.
        Case{"<ce=gris fonCÉ>", ""}, Case{"<ce=gris  foncé>", ""}, Case{"<ce=>", ""},
        Case{"<ce=orange>", ""}));

INSTANTIATE_TEST_SUITE_P(Text, Conversion,
                         ::testing::Values(
                             // Control characters vanish; line breaks and tabs need their tags.
                             Case{"a\r\nb\tc", "abc"}, Case{"a > b", "a > b"},
                             // A lone "<" swallows everything up to the next ">".
                             Case{"a < b > c", "a  c"},
                             // A tag left open at the end is still read.
                             Case{"x<b", "x\\b "}, Case{"x<", "x"},
                             // Windows-1252 characters become their single byte.
                             Case{"é°€", "\xE9\xB0\x80"},
                             // RTF specials typed by the user cannot break the document.
                             Case{"{a}\\b", "\\{a\\}\\\\b"}, Case{"<te=2}4>", "\\fs2\\}4 "},
                             // Characters outside the code page become Unicode escapes.
                             Case{"α", "\\u945?"}, Case{"\xEF\xBF\xBD", "\\u-3?"},
                             Case{"😀", "\\u-10179?\\u-8704?"},
                             // Bytes that are not UTF-8 are read as Windows-1252.
                             Case{"\xE9t\xE9", "\xE9t\xE9"},
                             // The angle brackets as text, for what a teacher typed.
                             Case{"a <lt> b<GT>", "a < b>"}, Case{"<lt>b>", "<b>"}));

TEST(Markup, ExactOutputOfTheBoldExample) {
    EXPECT_EQ(MarkupToRtf("<b>x</b>"), std::string(kRtfHeader) + "\\b x\\b0 }");
}

TEST(Markup, NulByteIsDropped) {
    EXPECT_EQ(Body(std::string("a\0b", 3)), "ab");
}

// Items as printed, in plain text: the data that answer grids and quizzes
// read.
TEST(Markup, PlainItemText) {
    const std::pair<const char*, const char*> cases[] = {
        {"7<sup>4</sup>", "7⁴"},
        {"10<sup>-12</sup>", "10⁻¹²"},
        {"2<sup>2</sup> x 3<sup></sup> x 13<sup></sup>", "2² x 3 x 13"},
        {" <cf=jaune> 8 200 000 <cf=auto>", "8 200 000"},
        {"(-3)<sup>4</sup>", "(−3)⁴"},
        {"-3<sup>4</sup>", "−3⁴"},
        {"2<sup>-3</sup> = <cf=jaune>1/8<cf=auto>", "2⁻³ = 1/8"},
        {"a<lt>b", "a<b"},
        {"6,06 × 10<sup>6</sup>", "6,06 × 10⁶"},
    };
    for (const auto& [markup, plain] : cases)
        EXPECT_EQ(PlainItemText(markup), plain) << markup;
}

} // namespace
} // namespace vx
