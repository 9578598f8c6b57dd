// Compiled with the editor layer's include root: the layers below are
// there, so this builds (and shows the two failing probes fail for the
// include alone).
#include "pc/pc.h"
#include "session/edit_session.h"
