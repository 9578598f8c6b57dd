/*
 * Prints a two-line message to the caller's stream: the path that failed, then why.
 */
#include "shell/load_failure.h"

#include <string>

#include "image/snapshot_image.h"
#include "text/printable_text.h"

void report_load_failure(std::FILE* stream, const char* path) {
    const std::string name = printable_text(path);
    const char* reason = snapshot_load_error();
    // The reason must be non-null; an empty one gets the general wording.
    std::fprintf(stream, "Could not load %s\n%s\n", name.c_str(),
                 *reason ? reason : "the file could not be read");
}
