// Writes the demo snapshot to the file named on the command line.
#include <cstdio>

#include "fixtures/snapshot_builder.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_demo_snapshot FILE.sna\n");
        return 2;
    }
    if (!demo_snapshot().write(argv[1])) {
        std::fprintf(stderr, "make_demo_snapshot: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
