// Compiled with the editor layer's include root only: the hosts' headers
// are not there, so this must fail to build.
#include "shell/editor_state.h"
#include "hosts/host_table.h"
