// The page has no command line: the export and import jobs, and the PNG
// code they need, are left out of the browser build. The program asks for
// them in every build, so here no job is ever found.
#include "exchange/exchange_command.h"

int run_exchange_command(const CommandLine& /*line*/) {
    return -1;
}

const char* exchange_usage() {
    return "";
}
