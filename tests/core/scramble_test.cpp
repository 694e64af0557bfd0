/*
 * Checks a rotation of single bytes and a rotation of whole texts, where the position and the key
 * set how far each byte turns. With the flag false odd positions turn left and even ones right,
 * and the flag true undoes that. The caption of the window is then read back as plain text.
 */
#include "toolkit/scramble.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace vx {
namespace {

TEST(RotateByte, RotatesRightModulo8) {
    EXPECT_EQ(RotateByte(0x01, 1), 0x80);
    EXPECT_EQ(RotateByte(0x80, -1), 0x01);
    EXPECT_EQ(RotateByte(0x81, 4), 0x18);
    for (int b = 0; b < 256; ++b) {
        // Multiples of 8, negative ones too, are full turns: 800 is 100 of them.
        for (int n : {0, 8, 16, -8, 800}) {
            ASSERT_EQ(RotateByte(static_cast<std::uint8_t>(b), n), b);
        }
        // Right by 3 equals left by 5, since 3 + 5 = 8.
        ASSERT_EQ(RotateByte(static_cast<std::uint8_t>(b), 3),
                  RotateByte(static_cast<std::uint8_t>(b), -5));
    }
}

TEST(RotateText, EmptyTextStaysEmpty) {
    for (const char* key : {"", "a", "Kx"}) {
        EXPECT_EQ(RotateText("", key, true), "");
        EXPECT_EQ(RotateText("", key, false), "");
    }
}

TEST(RotateText, EmptyKeyRotatesByThePosition) {
    // Position 1 left by 1, 2 right by 2, 3 left by 3, ..., 8 unchanged.
    const std::string text(8, '\x01');
    const std::string out = RotateText(text, "", false);
    EXPECT_EQ(static_cast<unsigned char>(out[0]), 0x02);
    EXPECT_EQ(static_cast<unsigned char>(out[1]), 0x40);
    EXPECT_EQ(static_cast<unsigned char>(out[2]), 0x08);
    EXPECT_EQ(static_cast<unsigned char>(out[3]), 0x10);
    EXPECT_EQ(static_cast<unsigned char>(out[7]), 0x01);
}

TEST(RotateText, KeyRepeatsAndUsesItsSum) {
    // Key "\x01\x07": S = 8, amounts 9 = 1 and 15 = 7 (mod 8), repeating.
    const std::string key("\x01\x07", 2);
    const std::string out = RotateText(std::string(3, '\x01'), key, false);
    EXPECT_EQ(static_cast<unsigned char>(out[0]), 0x02); // odd: left by 1
    EXPECT_EQ(static_cast<unsigned char>(out[1]), 0x02); // even: right by 7
    EXPECT_EQ(static_cast<unsigned char>(out[2]), 0x02); // key from its start again
    // k + S a multiple of 8 keeps the byte.
    EXPECT_EQ(RotateText("A", std::string("\x00\x04\x04", 3), false), "A");
}

TEST(RotateText, FlagTrueThenFalseGivesTheTextBack) {
    std::mt19937 engine(12345);
    for (int round = 0; round < 2000; ++round) {
        // Lengths run from 0 to 63 here and from 0 to 4 for the key, so empty ones can be drawn
        // too.
        std::string text(engine() % 64, '\0');
        std::string key(engine() % 5, '\0');
        for (char& c : text)
            c = static_cast<char>(engine());
        for (char& c : key)
            c = static_cast<char>(engine());
        // UnscrambleText takes the key first, RotateText the text first.
        ASSERT_EQ(UnscrambleText(key, RotateText(text, key, true)), text);
        ASSERT_EQ(RotateText(RotateText(text, key, false), key, true), text);
    }
}

TEST(WindowCaption, UnscramblesTheStoredCaption) {
    EXPECT_EQ(WindowCaption(), "Vexalor Feuilles d'exercices sur les puissances");
}

} // namespace
} // namespace vx
