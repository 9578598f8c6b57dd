// Giving up the time slice while nothing happens.
#pragma once
#include <cstdint>

#include "session/edit_session.h"

void probe_idle_service(EditSession& s);
void release_time_slice(EditSession& s);
