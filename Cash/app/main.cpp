// cashier: the Cashier as a process of its own. The main client starts it in the module's
// directory; it binds to the main client and moves money until the player leaves.
// It shows a desktop window; --headless runs it without a screen.
#include "Cash/module/Registration.h"
#include "launch/ModuleMain.h"

int main(int argc, char** argv) {
    return launch::RunModuleProgram(argc, argv, cash::Registration());
}
