// The editor in a web page: the page passes the editor's command line (the
// display mode's option and the snapshot's path in the page's file system),
// and this powers the stand-in PC on with the browser host and runs the
// editor. Its exit status reaches the page, which shows the closed state.
#include <cstdlib>
#include <memory>
#include <string>

#include "hosts/web/web_host.h"
#include "pc/machine.h"
#include "shell/program_entry.h"

namespace {

// Lives until after the exit handlers have run: restoring the video mode at
// exit still talks to the host.
std::unique_ptr<Host> the_host;

// The snapshot the editor opens: the last argument that is not an option,
// as the editor's own scan of the command line takes it.
std::string document_of(int argc, char** argv) {
    std::string document;
    for (int i = 1; i < argc; ++i)
        if (argv[i][0] != '-') document = argv[i];
    return document;
}

}  // namespace

int main(int argc, char** argv) {
    the_host = std::make_unique<WebHost>(document_of(argc, argv));
    power_on(the_host.get());
    // Ended through exit() so that the page hears of it even though the
    // editor's waits have unwound and rewound this call many times.
    std::exit(mmedit_main(argc, argv));
}
