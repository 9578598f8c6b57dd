/*
 * Writes the current screen to a file as a PNG picture, raw framebuffer bytes or UTF-8 text. Each
 * writer prepares its data first and then goes through OutputFile, whose constructor opens the
 * path and whose finish decides whether the whole file arrived. Dump and text share
 * write_whole_file, while the screenshot gives the stream to libpng. Errors land in the caller's
 * string at the point of failure, so the writers just return false.
 */
#include "hosts/headless/screen_files.h"

#include <png.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include "pc/codepage437.h"
#include "pc/pc.h"
#include "pc/screen_picture.h"
#include "session/printable_text.h"

namespace {

std::string mode_name(uint8_t mode) {
    char text[8];
    std::snprintf(text, sizeof text, "%02Xh", static_cast<unsigned>(mode));
    return text;
}

// A file being written. When writing fails the file is removed, but only
// when it is a regular file: a device or a pipe named in a script is left be.
class OutputFile {
public:
    // A failed open shows as a null stream() with the error already set. The error string is held
    // by reference and must outlive this object.
    OutputFile(const std::string& path, std::string& error) : path_(path), error_(error) {
        file_ = std::fopen(path.c_str(), "wb");
        if (file_ == nullptr) {
            fail(errno);
            return;
        }
        struct stat status;
        // Asks the open descriptor rather than the path, so the answer is about the file really
        // being written.
        regular_ = ::fstat(::fileno(file_), &status) == 0 && S_ISREG(status.st_mode);
    }
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    // Closes only when finish was not reached, as finish sets file_ to null.
    ~OutputFile() {
        if (file_ != nullptr) std::fclose(file_);
    }

    std::FILE* stream() const { return file_; }

    // Flushes and closes; true when every byte reached the file.
    bool finish(bool written) {
        if (file_ == nullptr) return false;
        // Keeps the cause of a failed write before the flush, close and remove below can overwrite
        // errno.
        int saved_errno = errno;
        if (written && std::fflush(file_) != 0) written = false, saved_errno = errno;
        if (written && std::ferror(file_) != 0) written = false;
        // Closed even after a failure. Closing can itself be the first step to report a write
        // error, so its result counts too.
        int closed = std::fclose(file_);
        file_ = nullptr;
        if (written && closed != 0) written = false, saved_errno = errno;
        if (!written) {
            if (regular_) std::remove(path_.c_str());
            fail(saved_errno);
        }
        return written;
    }

private:
    void fail(int error_number) {
        // An error number of 0 means that the system gave no cause; the callers reset errno before
        // writing so that an old value is not blamed.
        error_ = "cannot write " + printable_text(path_) + ": " +
                 (error_number != 0 ? std::strerror(error_number) : "write failed");
    }

    std::string path_;
    std::string& error_;
    std::FILE* file_ = nullptr;
    bool regular_ = false;
};

bool write_whole_file(const std::string& path, const void* data, size_t count, std::string& error) {
    OutputFile file(path, error);
    if (file.stream() == nullptr) return false;
    errno = 0;
    return file.finish(std::fwrite(data, 1, count, file.stream()) == count);
}

const SegmentMemory* dump_memory(Pc& pc, uint8_t mode) {
    const BiosModeInfo* info = bios_mode_info(mode);
    // Null for a mode that bios_mode_info does not know; write_dump tests for it.
    return info ? pc.segment_memory(info->segment) : nullptr;
}

}  // namespace

uint32_t dump_size(uint8_t bios_mode) {
    const BiosModeInfo* info = bios_mode_info(bios_mode);
    return info ? info->visible_bytes : 0;
}

std::string screen_text(const SegmentMemory& memory) {
    std::string text;
    // Room for three UTF-8 bytes a character and a newline a row: 25 * 241 = 6,025 bytes.
    text.reserve(25 * (80 * 3 + 1));
    for (uint32_t row = 0; row < 25; ++row) {
        for (uint32_t column = 0; column < 80; ++column) {
            // A cell is two bytes, the character and then its attribute, which is skipped: row 1,
            // column 2 is at offset 164.
            uint16_t offset = static_cast<uint16_t>((row * 80 + column) * 2);
            append_utf8(text, cp437_to_unicode(memory[offset]));
        }
        text.push_back('\n');
    }
    return text;
}

bool write_screenshot(const Pc& pc, const std::string& path, std::string& error) {
    // One buffer serves every call, so two screenshots must not be made at the same time.
    static ScreenPicture picture;
    render_screen_rgb(pc, picture);

    OutputFile file(path, error);
    if (file.stream() == nullptr) return false;
    png_image image;
    // libpng requires the structure zeroed, with the version set, before use.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = SCREEN_PICTURE_WIDTH;
    image.height = SCREEN_PICTURE_HEIGHT;
    image.format = PNG_FORMAT_RGB;
    errno = 0;
    bool written =
        png_image_write_to_stdio(&image, file.stream(), 0, picture.data(),
                                 static_cast<png_int_32>(SCREEN_PICTURE_WIDTH * 3), nullptr) != 0;
    png_image_free(&image);
    return file.finish(written);
}

bool write_dump(Pc& pc, const std::string& path, std::string& error) {
    uint8_t mode = pc.bios_mode();
    const SegmentMemory* memory = dump_memory(pc, mode);
    // Tested before the file is opened, so a refused dump leaves an existing file as it was.
    if (memory == nullptr) {
        error = "dump: mode " + mode_name(mode) + " has no framebuffer";
        return false;
    }
    // Writes the visible bytes from the start of the segment, not the whole segment.
    return write_whole_file(path, memory->data(), dump_size(mode), error);
}

bool write_text(const Pc& pc, const std::string& path, std::string& error) {
    uint8_t mode = pc.bios_mode();
    if (mode != BIOS_MODE_MDA_TEXT) {
        error =
            "text needs the monochrome text mode 07h, but the screen is in mode " + mode_name(mode);
        return false;
    }
    std::string text = screen_text(pc.mda_memory);
    return write_whole_file(path, text.data(), text.size(), error);
}
