// Vexalor: exercise sheets on powers for mathematics teachers.
#include "app/program.h"

int main(int argc, char** argv) {
    return RunVexalor(argc, argv);
}
