#include "hosts/headless/screen_files.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include "pc/codepage437.h"
#include "pc/machine.h"
#include "pc/screen_picture.h"

namespace {

std::string mode_name(uint8_t mode) {
    char text[8];
    std::snprintf(text, sizeof text, "%02Xh", static_cast<unsigned>(mode));
    return text;
}

// Writes `count` bytes to a new file at `path`; on any failure the file is
// removed and the reason is in `error`.
bool write_whole_file(const std::string& path, const void* data, size_t count, std::string& error) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        error = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    bool ok = std::fwrite(data, 1, count, file) == count;
    int saved_errno = errno;
    if (std::fflush(file) != 0) ok = false, saved_errno = errno;
    if (std::fclose(file) != 0 && ok) ok = false, saved_errno = errno;
    if (!ok) {
        std::remove(path.c_str());
        error = "cannot write " + path + ": " + std::strerror(saved_errno);
    }
    return ok;
}

const SegmentMemory* dump_memory(uint8_t mode) {
    switch (mode) {
    case BIOS_MODE_VGA_256: return &vga_memory;
    case BIOS_MODE_CGA_320: return &cga_memory;
    case BIOS_MODE_MDA_TEXT: return &mda_memory;
    case BIOS_MODE_TEXT_COLOUR: return &cga_memory;
    default: return nullptr;
    }
}

}  // namespace

uint32_t dump_size(uint8_t bios_mode) {
    switch (bios_mode) {
    case BIOS_MODE_VGA_256: return 64000;
    case BIOS_MODE_CGA_320: return 16384;
    case BIOS_MODE_MDA_TEXT: return 4000;
    case BIOS_MODE_TEXT_COLOUR: return 4000;
    default: return 0;
    }
}

std::string screen_text(const SegmentMemory& memory) {
    std::string text;
    text.reserve(25 * (80 * 3 + 1));
    for (uint32_t row = 0; row < 25; ++row) {
        for (uint32_t column = 0; column < 80; ++column) {
            uint16_t offset = static_cast<uint16_t>((row * 80 + column) * 2);
            append_utf8(text, cp437_to_unicode(memory[offset]));
        }
        text.push_back('\n');
    }
    return text;
}

bool write_screenshot(const std::string& path, std::string& error) {
    static ScreenPicture picture;
    render_screen_rgb(picture);

    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = SCREEN_PICTURE_WIDTH;
    image.height = SCREEN_PICTURE_HEIGHT;
    image.format = PNG_FORMAT_RGB;
    // libpng writes through a stream of its own, flushes and closes it, and
    // removes the file when any of that fails.
    errno = 0;
    if (png_image_write_to_file(&image, path.c_str(), 0, picture.data(),
                                static_cast<png_int_32>(SCREEN_PICTURE_WIDTH * 3), nullptr) == 0) {
        int saved_errno = errno;
        error = "cannot write " + path + ": " +
                (saved_errno != 0 ? std::string(std::strerror(saved_errno))
                                  : std::string(image.message));
        png_image_free(&image);
        return false;
    }
    return true;
}

bool write_dump(const std::string& path, std::string& error) {
    uint8_t mode = machine.video.mode;
    const SegmentMemory* memory = dump_memory(mode);
    if (memory == nullptr) {
        error = "dump: mode " + mode_name(mode) + " has no framebuffer";
        return false;
    }
    return write_whole_file(path, memory->data(), dump_size(mode), error);
}

bool write_text(const std::string& path, std::string& error) {
    uint8_t mode = machine.video.mode;
    if (mode != BIOS_MODE_MDA_TEXT) {
        error = "text needs the monochrome text mode 07h, but the screen is in mode " +
                mode_name(mode);
        return false;
    }
    std::string text = screen_text(mda_memory);
    return write_whole_file(path, text.data(), text.size(), error);
}
