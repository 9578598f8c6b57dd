// The report of a snapshot that did not load: "Could not load FILE", the
// name escaped for the terminal, and the reason on the line after.
#pragma once
#include <cstdio>

#include "image/snapshot_image.h"

void report_load_failure(std::FILE* stream, const SnapshotImage& image);
