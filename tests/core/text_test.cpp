/*
 * Checks the byte offset at which UTF-8 validation reports the first fault, and the conversions
 * between Windows-1252 bytes, Unicode and UTF-8.
 */
#include "toolkit/text.h"

#include <gtest/gtest.h>

namespace vx {
namespace {

TEST(Utf8, FirstInvalidByte) {
    EXPECT_EQ(FirstInvalidUtf8("abc é 😀"), std::nullopt);
    EXPECT_EQ(FirstInvalidUtf8("ab\xE9"), 2u);
    EXPECT_EQ(FirstInvalidUtf8("\xC0\xAF"), 0u);           // overlong "/"
    EXPECT_EQ(FirstInvalidUtf8("x\xED\xA0\x80"), 1u);      // surrogate
    EXPECT_EQ(FirstInvalidUtf8("xy\xF4\x90\x80\x80"), 2u); // above U+10FFFF
    EXPECT_EQ(FirstInvalidUtf8("abc\xE2\x82"), 3u);        // truncated
}

TEST(Cp1252, RoundTripsEveryByte) {
    for (int b = 0; b < 256; ++b) {
        const char32_t cp = Cp1252ToUnicode(static_cast<std::uint8_t>(b));
        // The loop includes the five bytes that Windows-1252 leaves undefined, so these too need
        // code points of their own.
        ASSERT_EQ(UnicodeToCp1252(cp), b) << b;
    }
    EXPECT_EQ(Cp1252ToUnicode(0x80), U'€');
    EXPECT_EQ(Cp1252ToUnicode(0xE9), U'é');
    EXPECT_EQ(UnicodeToCp1252(U'α'), -1);
    EXPECT_EQ(Cp1252ToUtf8("\xE9t\xE9 \x80"), "été €");
}

} // namespace
} // namespace vx
