// Helpers for the sheet tests: reading rows and numbers back from markup.
#pragma once

#include "sheets/kinds.h"
#include "sheets/rng.h"
#include "sheets/sheet.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace vx::test_support {

// The kinds with questions and a correction, as the kind table lists them.
inline std::vector<Kind> ExerciseKinds() {
    std::vector<Kind> kinds;
    for (const KindInfo& info : Kinds()) {
        if (IsExercise(info.kind))
            kinds.push_back(info.kind);
    }
    return kinds;
}

// A code of the first form at a level, its digits drawn from the session's
// engine as a click drew them before the second form: the drawers of the
// codes printed then are tested through these.
inline std::string FirstFormReference(Kind kind, int level, Rng& session) {
    std::string ref = ReferencePrefix(kind, level);
    for (int i = 0; i < 3; ++i) {
        const int pair = session.Between(0, 99);
        ref += static_cast<char>('0' + pair / 10);
        ref += static_cast<char>('0' + pair % 10);
    }
    return ref;
}

// The sheet of such a code.
inline Sheet FirstFormSheet(Kind kind, const SheetSettings& settings, Rng& session) {
    return GenerateSheet(kind, settings, FirstFormReference(kind, settings.level, session));
}

// Canonical text of the exact decimal number `number` x 10^shift, where
// `number` may hold one ".": no leading zeros before the point, no trailing
// zeros after it, no trailing point.
inline std::string ShiftDecimal(const std::string& number, int shift) {
    std::string digits;
    int point = -1;
    for (const char c : number) {
        if (c == '.')
            point = static_cast<int>(digits.size());
        else
            digits += c;
    }
    if (point < 0)
        point = static_cast<int>(digits.size());
    point += shift;
    if (point <= 0) {
        digits.insert(0, static_cast<std::size_t>(1 - point), '0');
        point = 1;
    }
    if (point > static_cast<int>(digits.size()))
        digits.append(static_cast<std::size_t>(point) - digits.size(), '0');
    std::string whole = digits.substr(0, static_cast<std::size_t>(point));
    std::string frac = digits.substr(static_cast<std::size_t>(point));
    whole.erase(0, std::min(whole.find_first_not_of('0'), whole.size() - 1));
    while (!frac.empty() && frac.back() == '0')
        frac.pop_back();
    return frac.empty() ? whole : whole + "." + frac;
}

// Reads a power-of-ten form ("3.5 x 10<sup>6</sup>", "4.7 x 10",
// "10<sup>-4</sup>") back as the canonical text of its exact value; an
// unreadable form gives a text that starts with "unreadable".
inline std::string PowerOfTenAsDecimal(const std::string& text) {
    std::string mantissa = "1";
    std::string rest = text;
    if (const std::size_t x = text.find(" x "); x != std::string::npos) {
        mantissa = text.substr(0, x);
        rest = text.substr(x + 3);
    }
    if (mantissa.empty() || mantissa.find_first_not_of("0123456789.") != std::string::npos)
        return "unreadable mantissa: " + text;
    if (rest == "10")
        return ShiftDecimal(mantissa, 1);
    if (!rest.starts_with("10<sup>") || !rest.ends_with("</sup>") || rest.size() < 14)
        return "unreadable power: " + text;
    const std::string exponent = rest.substr(7, rest.size() - 13);
    if (exponent.find_first_not_of("-0123456789") != std::string::npos)
        return "unreadable exponent: " + text;
    return ShiftDecimal(mantissa, std::stoi(exponent));
}

// The pieces of `text` between occurrences of `sep` (empty pieces kept).
inline std::vector<std::string> Split(std::string_view text, std::string_view sep) {
    std::vector<std::string> out;
    std::size_t from = 0;
    for (;;) {
        const std::size_t at = text.find(sep, from);
        if (at == std::string_view::npos) {
            out.emplace_back(text.substr(from));
            return out;
        }
        out.emplace_back(text.substr(from, at - from));
        from = at + sep.size();
    }
}

inline std::size_t Count(std::string_view text, std::string_view what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string_view::npos;
         at = text.find(what, at + what.size()))
        ++n;
    return n;
}

inline std::string WithoutBlanks(std::string_view text) {
    std::string out(text);
    std::erase(out, ' ');
    return out;
}

inline std::string Blanks(int n) {
    return std::string(static_cast<std::size_t>(n), ' ');
}

} // namespace vx::test_support
