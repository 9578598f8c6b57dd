/*
 * Prints the escaped path and the image's own load error, or a general reason when that error is
 * empty.
 */
#include "session/load_failure.h"

#include <string>

#include "session/printable_text.h"

void report_load_failure(std::FILE* stream, const SnapshotImage& image) {
    const std::string name = printable_text(image.path());
    const std::string& reason = image.load_error();
    std::fprintf(stream, "Could not load %s\n%s\n", name.c_str(),
                 reason.empty() ? "the file could not be read" : reason.c_str());
}
