// Compiled with the editor layer's include root only: the hosts' headers
// are not there, so this must fail to build.
#include "session/edit_session.h"
#include "hosts/host_table.h"
