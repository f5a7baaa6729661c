// casino-test-table: the test table as a module program.
#include "gamekit/module/ModuleInfo.h"
#include "launch/ModuleMain.h"

const gk::ModuleInfo& CasinoModule_TM();

int main(int argc, char** argv) {
    return launch::RunModuleProgram(argc, argv, CasinoModule_TM());
}
