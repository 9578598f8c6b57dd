// libpng reports errors by longjmp. The functions that call setjmp keep
// only trivially destructible locals after it, and the callbacks never let
// a C++ exception pass through libpng's C frames.
#include "exchange/png_file.h"

#include <png.h>
#include <zlib.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <new>

namespace {

// Ancillary chunks a picture may carry before its data; libpng refuses
// the file past this many.
constexpr png_uint_32 PNG_CHUNK_LIMIT = 1000;
// Chunks of any kind a file may have in all (a picture of the sizes the
// imports take needs a handful).
constexpr size_t PNG_FILE_CHUNK_LIMIT = 10000;

uint32_t read_be32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 |
           static_cast<uint32_t>(p[2]) << 8 | static_cast<uint32_t>(p[3]);
}

// The bytes the image data inflates to: each row (of each interlace pass)
// a filter byte and its packed pixels. 0 for a header that makes no sense.
size_t inflated_size(uint32_t width, uint32_t height, int depth, int colour_type, bool interlaced) {
    const int channels = colour_type == PNG_COLOR_TYPE_RGB          ? 3
                         : colour_type == PNG_COLOR_TYPE_GRAY_ALPHA ? 2
                         : colour_type == PNG_COLOR_TYPE_RGB_ALPHA  ? 4
                                                                    : 1;
    const uint64_t bits = static_cast<uint64_t>(channels) * static_cast<uint64_t>(depth);
    auto rows = [bits](uint64_t w, uint64_t h) -> uint64_t {
        return w == 0 || h == 0 ? 0 : h * (1 + (w * bits + 7) / 8);
    };
    if (!interlaced) return static_cast<size_t>(rows(width, height));
    // Adam7: the start and step of each pass, across and down.
    static constexpr int START_X[7] = {0, 4, 0, 2, 0, 1, 0};
    static constexpr int START_Y[7] = {0, 0, 4, 0, 2, 0, 1};
    static constexpr int STEP_X[7] = {8, 8, 4, 4, 2, 2, 1};
    static constexpr int STEP_Y[7] = {8, 8, 8, 4, 4, 2, 2};
    uint64_t total = 0;
    for (int pass = 0; pass < 7; ++pass) {
        const uint64_t w = width > static_cast<uint32_t>(START_X[pass])
                               ? (width - static_cast<uint32_t>(START_X[pass]) +
                                  static_cast<uint32_t>(STEP_X[pass]) - 1) /
                                     static_cast<uint32_t>(STEP_X[pass])
                               : 0;
        const uint64_t h = height > static_cast<uint32_t>(START_Y[pass])
                               ? (height - static_cast<uint32_t>(START_Y[pass]) +
                                  static_cast<uint32_t>(STEP_Y[pass]) - 1) /
                                     static_cast<uint32_t>(STEP_Y[pass])
                               : 0;
        total += rows(w, h);
    }
    return static_cast<size_t>(total);
}

// Walks the chunks and inflates the image data no further than the picture
// needs: a file whose compressed data would give more than that (a
// decompression bomb, or data trailing the image), or that has a great many
// chunks, is refused before libpng sees it. The sizes the imports take are
// small, so this costs little.
bool image_data_fits(const std::vector<uint8_t>& file, uint32_t want_width, uint32_t want_height,
                     std::string& error) {
    size_t at = 8;
    size_t chunks = 0;
    size_t expected = 0;
    std::vector<uint8_t> data;
    while (file.size() - at >= 12) {
        if (++chunks > PNG_FILE_CHUNK_LIMIT) {
            error = "damaged PNG: more than " + std::to_string(PNG_FILE_CHUNK_LIMIT) + " chunks";
            return false;
        }
        const size_t length = read_be32(&file[at]);
        const uint8_t* type = &file[at + 4];
        if (length > file.size() - at - 12) break;  // libpng says what is wrong
        const uint8_t* body = &file[at + 8];
        if (std::memcmp(type, "IHDR", 4) == 0 && length == 13) {
            // A picture of another size is refused before its data is read.
            if (read_be32(body) != want_width || read_be32(body + 4) != want_height) return true;
            expected = inflated_size(want_width, want_height, body[8], body[9], body[12] != 0);
        }
        if (std::memcmp(type, "IDAT", 4) == 0) data.insert(data.end(), body, body + length);
        if (std::memcmp(type, "IEND", 4) == 0) break;
        at += 12 + length;
    }
    if (expected == 0 || data.empty()) return true;  // libpng refuses these itself
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK) return true;
    std::vector<uint8_t> out(expected + 1);
    stream.next_in = data.data();
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    int status = Z_OK;
    while (status == Z_OK && stream.avail_out > 0) status = inflate(&stream, Z_NO_FLUSH);
    const bool too_much = stream.total_out > expected;
    inflateEnd(&stream);
    if (too_much) {
        error = "damaged PNG: its compressed data holds more than the picture";
        return false;
    }
    return true;
}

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
    // Nothing after the last row is read: whatever follows the picture
    // (more compressed data, further chunks) is not needed, and inflating
    // it could cost without bound.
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
    if (!image_data_fits(file, want_width, want_height, error)) return PngReadResult::FAILED;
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
    png_set_chunk_cache_max(png, PNG_CHUNK_LIMIT);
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
