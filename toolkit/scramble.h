// The window caption is kept in the program only in scrambled form: a
// reversible per-byte bit rotation whose amount comes from a key and whose
// direction alternates between odd and even positions.
//
// Texts are byte strings with an explicit length; any byte, 0 included, may
// occur in them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vx {

// The 8 bits of b rotated right by n modulo 8 (left for negative n).
std::uint8_t RotateByte(std::uint8_t b, int n);

// Rotates every byte of text by (k + S) modulo 8, k the key byte at that
// position (the key repeats; with an empty key k is the position itself) and
// S the sum of the key's bytes. flag false turns odd positions left and even
// ones right; flag true the other way round, so the two undo each other.
std::string RotateText(std::string_view text, std::string_view key, bool flag);

// RotateText(scrambled, key, false).
std::string UnscrambleText(std::string_view key, std::string_view scrambled);

// The window caption, unscrambled from its stored form.
std::string WindowCaption();

} // namespace vx
