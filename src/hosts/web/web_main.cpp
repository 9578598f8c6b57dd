// The editor in a web page: the page passes the editor's command line (the
// display mode's option and the snapshot's name in the current folder),
// and this powers the stand-in PC on with the browser host and runs the
// editor. Its exit status reaches the page, which shows the closed state.
#include <cstdlib>
#include <memory>

#include "hosts/web/web_host.h"
#include "pc/machine.h"
#include "shell/program_entry.h"

namespace {

// Lives until after the exit handlers have run: restoring the video mode at
// exit still talks to the host.
std::unique_ptr<Host> the_host;

}  // namespace

int main(int argc, char** argv) {
    // The page runs the editor in the folder where it put the snapshot.
    the_host = std::make_unique<WebHost>(".");
    power_on(the_host.get());
    // Ended through exit() so that the page hears of it even though the
    // editor's waits have unwound and rewound this call many times.
    std::exit(mmedit_main(argc, argv));
}
