// libpng reports errors by longjmp. The functions that call setjmp keep
// only trivially destructible locals after it, and the callbacks never let
// a C++ exception pass through libpng's C frames.
#include "exchange/png_file.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <new>

namespace {

struct PngErrors {
    char message[160] = "";
};

[[noreturn]] void on_png_error(png_structp png, png_const_charp message) {
    auto* errors = static_cast<PngErrors*>(png_get_error_ptr(png));
    if (errors) std::snprintf(errors->message, sizeof errors->message, "%s", message);
    png_longjmp(png, 1);
}

void on_png_warning(png_structp, png_const_charp) {}

void append_to_vector(png_structp png, png_bytep data, png_size_t length) {
    auto* file = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    try {
        file->insert(file->end(), data, data + length);
    } catch (const std::bad_alloc&) {
        png_error(png, "out of memory");
    }
}

void flush_nothing(png_structp) {}

struct MemoryReader {
    const std::vector<uint8_t>* file;
    size_t at;
};

void read_from_memory(png_structp png, png_bytep data, png_size_t length) {
    auto* reader = static_cast<MemoryReader*>(png_get_io_ptr(png));
    if (length > reader->file->size() - reader->at) png_error(png, "the file ends too early");
    std::memcpy(data, reader->file->data() + reader->at, length);
    reader->at += length;
}

int bit_depth_for(size_t colours) {
    if (colours <= 2) return 1;
    if (colours <= 4) return 2;
    if (colours <= 16) return 4;
    return 8;
}

// Packs one row of indices at `depth` bits, leftmost pixel in the high bits.
void pack_row(const uint8_t* indices, uint32_t width, int depth, uint8_t* packed) {
    const uint32_t bytes = (width * static_cast<uint32_t>(depth) + 7) / 8;
    std::memset(packed, 0, bytes);
    const int per_byte = 8 / depth;
    for (uint32_t x = 0; x < width; ++x) {
        const int shift = 8 - depth * (static_cast<int>(x % static_cast<uint32_t>(per_byte)) + 1);
        packed[x / static_cast<uint32_t>(per_byte)] |= static_cast<uint8_t>(indices[x] << shift);
    }
}

bool encode_with_libpng(png_structp png, png_infop info, const IndexedPicture& picture,
                        png_colorp palette, int depth, uint8_t* packed) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_IHDR(png, info, picture.width, picture.height, depth, PNG_COLOR_TYPE_PALETTE,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_PLTE(png, info, palette, static_cast<int>(picture.palette.size()));
    // Flat colour areas compress best unfiltered, and it is the fastest.
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_compression_level(png, 6);
    png_write_info(png, info);
    for (uint32_t y = 0; y < picture.height; ++y) {
        pack_row(&picture.pixels[static_cast<size_t>(y) * picture.width], picture.width, depth,
                 packed);
        png_write_row(png, packed);
    }
    png_write_end(png, info);
    return true;
}

bool decode_with_libpng(png_structp png, png_infop info, uint32_t want_width, uint32_t want_height,
                        GreyPicture& picture, PngReadResult& result, std::vector<uint8_t>& rgba) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_read_info(png, info);
    picture.width = png_get_image_width(png, info);
    picture.height = png_get_image_height(png, info);
    if (picture.width != want_width || picture.height != want_height) {
        result = PngReadResult::WRONG_SIZE;
        return true;
    }
    // Everything becomes 8-bit RGBA: palettes and low-depth grey expanded,
    // a transparent colour turned into alpha, 16 bits cut to 8.
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != static_cast<size_t>(want_width) * 4)
        png_error(png, "unexpected row layout");
    // rgba was sized by the caller for exactly this picture.
    for (int pass = 0; pass < passes; ++pass)
        for (uint32_t y = 0; y < want_height; ++y)
            png_read_row(png, &rgba[static_cast<size_t>(y) * want_width * 4], nullptr);
    png_read_end(png, nullptr);
    result = PngReadResult::OK;
    return true;
}

}  // namespace

bool encode_png(const IndexedPicture& picture, std::vector<uint8_t>& file, std::string& error) {
    const size_t colours = picture.palette.size();
    if (colours == 0 || colours > 256 || picture.width == 0 || picture.height == 0 ||
        picture.pixels.size() != static_cast<size_t>(picture.width) * picture.height) {
        error = "no picture to write";
        return false;
    }
    png_color palette[256];
    for (size_t i = 0; i < colours; ++i)
        palette[i] = {picture.palette[i].red, picture.palette[i].green, picture.palette[i].blue};
    const int depth = bit_depth_for(colours);
    std::vector<uint8_t> packed(picture.width);  // at most a byte a pixel
    PngErrors errors;
    png_structp png =
        png_create_write_struct(PNG_LIBPNG_VER_STRING, &errors, on_png_error, on_png_warning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        error = "libpng could not start";
        return false;
    }
    file.clear();
    png_set_write_fn(png, &file, append_to_vector, flush_nothing);
    const bool written = encode_with_libpng(png, info, picture, palette, depth, packed.data());
    png_destroy_write_struct(&png, &info);
    if (!written) error = errors.message[0] ? errors.message : "libpng failed";
    return written;
}

PngReadResult decode_png_grey(const std::vector<uint8_t>& file, uint32_t want_width,
                              uint32_t want_height, GreyPicture& picture, std::string& error) {
    picture = GreyPicture{};
    if (file.size() < 8 || png_sig_cmp(file.data(), 0, 8) != 0) {
        error = "not a PNG file";
        return PngReadResult::FAILED;
    }
    PngErrors errors;
    png_structp png =
        png_create_read_struct(PNG_LIBPNG_VER_STRING, &errors, on_png_error, on_png_warning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        error = "libpng could not start";
        return PngReadResult::FAILED;
    }
    // No chunk may make libpng allocate much: text and other ancillary
    // chunks are bounded, and the picture itself is checked against the
    // expected size before a row is read.
    png_set_chunk_malloc_max(png, 1 << 20);
    png_set_user_limits(png, 1 << 16, 1 << 16);
    MemoryReader reader{&file, 0};
    png_set_read_fn(png, &reader, read_from_memory);
    std::vector<uint8_t> rgba(static_cast<size_t>(want_width) * want_height * 4);
    PngReadResult result = PngReadResult::FAILED;
    const bool read = decode_with_libpng(png, info, want_width, want_height, picture, result, rgba);
    png_destroy_read_struct(&png, &info, nullptr);
    if (!read) {
        error =
            std::string("damaged PNG: ") + (errors.message[0] ? errors.message : "libpng failed");
        return PngReadResult::FAILED;
    }
    if (result != PngReadResult::OK) return result;
    picture.pixels.resize(static_cast<size_t>(want_width) * want_height);
    for (size_t i = 0; i < picture.pixels.size(); ++i) {
        const uint8_t* p = &rgba[i * 4];
        const unsigned luma = (299u * p[0] + 587u * p[1] + 114u * p[2] + 500u) / 1000u;
        // Over white: a transparent pixel is paper.
        const unsigned alpha = p[3];
        picture.pixels[i] =
            static_cast<uint8_t>((luma * alpha + 255u * (255u - alpha) + 127u) / 255u);
    }
    return PngReadResult::OK;
}
