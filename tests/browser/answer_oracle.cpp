// The core's answer-reading rule on standard input, one question a line, for
// the browser tests to hold the page's script against it:
//
//   answer_oracle read       FORM TAB QUESTION TAB PRINTED TAB TYPED
//                         -> VERDICT TAB WHY
//   answer_oracle spellings  KIND TAB QUESTION TAB PRINTED
//                         -> FORM TAB SPELLING TAB SPELLING …
//
// FORM and VERDICT are named as in tests/data/answer_cases.tsv, KIND as on
// the command line; a line it cannot take gets "error TAB why" and status 1
// at the end.
#include "sheets/answers.h"
#include "sheets/kinds.h"
#include "tests/support/tab_fields.h"

#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

std::optional<vx::Kind> KindNamed(std::string_view name) {
    for (const vx::KindInfo& info : vx::Kinds())
        if (info.name == name)
            return info.kind;
    return std::nullopt;
}

// The answer of one line, or nothing for a line it cannot take.
std::optional<std::string> Read(const std::vector<std::string>& f) {
    vx::AnswerForm form;
    if (f.size() != 4 || !vx::FormNamed(f[0], form))
        return std::nullopt;
    const vx::AnswerReading r = vx::ReadAnswer(f[3], {f[1], f[2]}, form);
    return std::string(vx::VerdictName(r.verdict)) + '\t' + r.why;
}

std::optional<std::string> Spellings(const std::vector<std::string>& f) {
    const std::optional<vx::Kind> kind = f.size() == 3 ? KindNamed(f[0]) : std::nullopt;
    if (!kind)
        return std::nullopt;
    const vx::Item item{f[1], f[2]};
    const vx::AnswerForm form = vx::FormOf(*kind, item);
    std::string out(vx::FormName(form));
    for (const std::string& s : vx::RightSpellings(item, form))
        out += '\t' + s;
    return out;
}

} // namespace

int main(int argc, char** argv) {
    const std::string_view mode = argc == 2 ? argv[1] : "";
    if (mode != "read" && mode != "spellings") {
        std::cerr << "usage: answer_oracle read|spellings < lines\n";
        return 2;
    }
    int status = 0;
    for (std::string line; std::getline(std::cin, line);) {
        const std::vector<std::string> f = vx::test_support::TabFields(line);
        const std::optional<std::string> out = mode == "read" ? Read(f) : Spellings(f);
        if (!out)
            status = 1;
        std::cout << (out ? *out : "error\tline not taken: " + line) << '\n';
    }
    return status;
}
