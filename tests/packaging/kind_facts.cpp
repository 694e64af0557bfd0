// Prints the kinds as the program's table holds them, one a line:
// NAME TAB exercise|table TAB the description of the command line's help.
// What the package's descriptions are checked against.
#include "sheets/kinds.h"

#include <iostream>

int main() {
    for (const vx::KindInfo& info : vx::Kinds())
        std::cout << info.name << '\t' << (vx::IsExercise(info.kind) ? "exercise" : "table") << '\t'
                  << info.description << '\n';
    return 0;
}
