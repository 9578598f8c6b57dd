// Compiled with the PC layer's include root only: the editor's headers are
// not there, so this must fail to build.
#include "pc/pc.h"
#include "session/edit_session.h"
