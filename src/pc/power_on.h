// Powering a PC on with the host that presents it: memory cleared, vectors
// set for the services the host provides, the adapter in the host's
// power-on mode.
#pragma once
#include "pc/pc.h"

void power_on(Pc& pc, Host* host);
