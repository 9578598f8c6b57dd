// Giving up the time slice while nothing happens.
#pragma once
#include <cstdint>

extern int16_t have_idle_service;

void probe_idle_service();
void release_time_slice();
