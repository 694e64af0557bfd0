// UTF-8 decoding and the Windows-1252 code page, shared by the markup
// conversion, the RTF writer (and the tests' reader) and the settings file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vx {

struct Utf8Char {
    char32_t cp;     // the code point, or the byte itself when !valid
    std::size_t len; // bytes taken, at least 1
    bool valid;      // false for a byte that does not start a well-formed sequence
};

// Decodes the character at byte offset pos (pos < s.size()). Overlong forms,
// surrogates and values above U+10FFFF are not well-formed: such a lead byte
// is returned alone with valid == false.
Utf8Char DecodeUtf8(std::string_view s, std::size_t pos);

// Byte offset of the first byte that is not part of well-formed UTF-8.
std::optional<std::size_t> FirstInvalidUtf8(std::string_view s);

void AppendUtf8(std::string& out, char32_t cp);

// The character that a Windows-1252 byte stands for. The five bytes the code
// page leaves undefined map to the C1 control of the same value, as Windows does.
char32_t Cp1252ToUnicode(std::uint8_t byte);

// The Windows-1252 byte of a character, or -1 when the code page lacks it.
int UnicodeToCp1252(char32_t cp);

// A Windows-1252 text as UTF-8.
std::string Cp1252ToUtf8(std::string_view bytes);

// A text typed or pasted into a one-line field on one line: each run of
// line ends (CR, LF) one blank, so that the words on either side stay apart.
std::string OnOneLine(std::string_view text);

} // namespace vx
