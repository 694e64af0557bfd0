# Writes OUT, a C++ file defining `std::string_view NAME()` as the bytes of
# IN, so that the page's script and style go into the program, the one file
# each is edited in. A byte array, not a string literal: the text may hold
# any character.
file(READ "${IN}" _hex HEX)
string(LENGTH "${_hex}" _len)
math(EXPR _size "${_len} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," _bytes "${_hex}")
string(REGEX REPLACE "((0x..,){16})" "\\1\n" _bytes "${_bytes}")
file(WRITE "${OUT}.tmp" "// Made by embed.cmake from ${FILE}: edit that file.
#include <string_view>
namespace vx {
namespace {
constexpr unsigned char kBytes[] = {
${_bytes}0};
} // namespace
std::string_view ${NAME}() {
    return {reinterpret_cast<const char*>(kBytes), ${_size}};
}
} // namespace vx
")
file(COPY_FILE "${OUT}.tmp" "${OUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUT}.tmp")
