#include "core/splash/image.h"

// jpeglib.h needs size_t and FILE declared before it.
#include <csetjmp>
#include <cstddef>
#include <cstdio>

#include <jpeglib.h>
// jerror.h after jpeglib.h: its message codes.
#include <jerror.h>
#include <stb_image.h>
#include <stb_image_write.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>

namespace th {

namespace {

bool is_png(std::string_view b) {
  static constexpr char kSignature[] = "\x89PNG\r\n\x1a\n";
  return b.size() >= 8 && std::memcmp(b.data(), kSignature, 8) == 0;
}

bool is_jpeg(std::string_view b) {
  return b.size() >= 3 && static_cast<uint8_t>(b[0]) == 0xFF &&
         static_cast<uint8_t>(b[1]) == 0xD8 && static_cast<uint8_t>(b[2]) == 0xFF;
}

std::string stb_reason() {
  const char* reason = stbi_failure_reason();
  return reason != nullptr ? std::string(reason) : std::string("decoding failed");
}

void append_bytes(void* context, void* data, int size) {
  if (size > 0) static_cast<std::string*>(context)->append(static_cast<const char*>(data), size);
}

bool encodable(const Image& image) {
  return !image.empty() && image.channels >= 1 && image.channels <= 4 &&
         image.width <= static_cast<uint32_t>(INT_MAX) / image.channels &&
         image.height <= static_cast<uint32_t>(INT_MAX) &&
         image.pixels.size() == static_cast<size_t>(image.width) * image.height * image.channels;
}

bool within_limits(uint64_t w, uint64_t h) {
  return w <= kMaxImageSide && h <= kMaxImageSide && w * h <= kMaxImagePixels;
}

// JPEG goes to libjpeg rather than to stb's decoder: stb reads a damaged file's undefined Huffman
// tables from unwritten memory (one download decoding on one try and failing on the next) and
// writes past its tables for a table segment that counts more than 256 codes.

// A progressive file can hold thousands of tiny scans, each a pass over the whole image.
constexpr int kMaxJpegScans = 256;

struct JpegDecoder {
  jpeg_decompress_struct info{};
  jpeg_error_mgr errors{};
  jpeg_progress_mgr progress{};
  std::jmp_buf jump{};
  char message[JMSG_LENGTH_MAX] = {};
};

[[noreturn]] void jpeg_fail(j_common_ptr info) {
  auto* decoder = static_cast<JpegDecoder*>(info->client_data);
  (*info->err->format_message)(info, decoder->message);
  std::longjmp(decoder->jump, 1);
}

// Whether a warning means image data that is missing or damaged. libjpeg goes on after such a
// warning with made-up data (a cut file ends with a fake end marker and grey rows); the other
// warnings (an unknown JFIF revision or Adobe transform code, stray bytes between two header
// segments, a bad ICC segment) leave the image whole.
bool warning_damages_image(const JpegDecoder& decoder) {
  switch (decoder.errors.msg_code) {
    case JWRN_JPEG_EOF:
    case JWRN_HIT_MARKER:
    case JWRN_MUST_RESYNC:
    case JWRN_HUFF_BAD_CODE:
#if JPEG_LIB_VERSION >= 70 || defined(D_ARITH_CODING_SUPPORTED)
    case JWRN_ARITH_BAD_CODE:
#endif
    case JWRN_BOGUS_PROGRESSION:
      return true;
    case JWRN_EXTRANEOUS_DATA:
      // From the first scan on, bytes skipped before a marker were part of the image data.
      return decoder.info.input_scan_number > 0;
    default:
      return false;
  }
}

// A warning that the image data is damaged fails the decode at once, as an error does: a cut
// download is not shown half grey, and a few hundred bytes that announce a huge image stop at
// their end instead of costing the decode of every missing row. Other warnings and trace
// messages (level 0 and above) are dropped.
void jpeg_message(j_common_ptr info, int level) {
  if (level < 0 && warning_damages_image(*static_cast<JpegDecoder*>(info->client_data))) {
    jpeg_fail(info);
  }
}

// Four-channel CMYK rows, decoded in place into RGB (the image keeps its first three quarters).
// Adobe's files store the inks inverted (255: no ink), the values a channel of light has; other
// files store the inks themselves.
void cmyk_to_rgb(Image& image, bool inverted) {
  const size_t n = static_cast<size_t>(image.width) * image.height;
  uint8_t* p = image.pixels.data();
  for (size_t i = 0; i < n; ++i) {
    const uint8_t* in = p + i * 4;
    unsigned light[4];
    for (int c = 0; c < 4; ++c) light[c] = inverted ? in[c] : 255u - in[c];
    uint8_t* rgb = p + i * 3;  // never past `in`: written after it is read
    for (int c = 0; c < 3; ++c) rgb[c] = static_cast<uint8_t>((light[c] * light[3] + 127) / 255);
  }
  image.pixels.resize(n * 3);
  image.channels = 3;
}

void jpeg_watch_scans(j_common_ptr info) {
  auto* decoder = static_cast<JpegDecoder*>(info->client_data);
  if (decoder->info.input_scan_number > kMaxJpegScans) {
    std::snprintf(decoder->message, sizeof decoder->message, "too many JPEG scans");
    std::longjmp(decoder->jump, 1);
  }
}

// Decodes into out (owned by the caller: the error exit jumps back into this frame, where no
// object with a destructor lives). False with decoder.message set on failure.
bool run_jpeg_decode(JpegDecoder& decoder, std::string_view bytes, Image& out) {
  decoder.info.err = jpeg_std_error(&decoder.errors);
  decoder.errors.error_exit = jpeg_fail;
  decoder.errors.emit_message = jpeg_message;
  decoder.info.client_data = &decoder;
  if (setjmp(decoder.jump) != 0) {
    jpeg_destroy_decompress(&decoder.info);
    return false;
  }
  jpeg_create_decompress(&decoder.info);
  decoder.progress.progress_monitor = jpeg_watch_scans;
  decoder.info.progress = &decoder.progress;
  jpeg_mem_src(&decoder.info, reinterpret_cast<const unsigned char*>(bytes.data()),
               static_cast<unsigned long>(bytes.size()));
  jpeg_read_header(&decoder.info, TRUE);
  if (!within_limits(decoder.info.image_width, decoder.info.image_height)) {
    std::snprintf(decoder.message, sizeof decoder.message, "image dimensions too large");
    jpeg_destroy_decompress(&decoder.info);
    return false;
  }
  // Grey stays one channel; CMYK and YCCK come out as CMYK, turned into RGB at the end; every
  // other colour space comes out as RGB.
  const bool cmyk =
      decoder.info.jpeg_color_space == JCS_CMYK || decoder.info.jpeg_color_space == JCS_YCCK;
  const bool inverted = decoder.info.saw_Adobe_marker != FALSE;
  decoder.info.out_color_space = decoder.info.num_components == 1 ? JCS_GRAYSCALE
                                 : cmyk                           ? JCS_CMYK
                                                                  : JCS_RGB;
  jpeg_start_decompress(&decoder.info);
  const uint32_t width = decoder.info.output_width;
  const uint32_t height = decoder.info.output_height;
  const uint32_t channels = static_cast<uint32_t>(decoder.info.output_components);
  try {
    out = blank_image(width, height, channels);
  } catch (...) {
    jpeg_destroy_decompress(&decoder.info);
    throw;
  }
  const size_t stride = static_cast<size_t>(width) * channels;
  while (decoder.info.output_scanline < height) {
    JSAMPROW row = out.pixels.data() + decoder.info.output_scanline * stride;
    if (jpeg_read_scanlines(&decoder.info, &row, 1) != 1) break;
  }
  const bool whole = decoder.info.output_scanline == height;
  if (!whole) std::snprintf(decoder.message, sizeof decoder.message, "JPEG data ends early");
  // What follows the last row (up to the end marker) is not read: bytes after a whole image do
  // not make it fail.
  jpeg_destroy_decompress(&decoder.info);
  if (whole && cmyk && out.channels == 4) cmyk_to_rgb(out, inverted);
  return whole;
}

Result<Image, std::string> decode_jpeg(std::string_view bytes) {
  // The decoder's tables (several kilobytes) and the jump buffer stay off the caller's stack.
  auto decoder = std::make_unique<JpegDecoder>();
  Image image;
  if (!run_jpeg_decode(*decoder, bytes, image)) return err(std::string(decoder->message));
  return image;
}

}  // namespace

Image blank_image(uint32_t width, uint32_t height, uint32_t channels) {
  Image image{width, height, channels, {}};
  image.pixels.assign(static_cast<size_t>(width) * height * channels, 0);
  return image;
}

Result<Image, std::string> decode_image(std::string_view bytes) {
  // Only the formats the data services serve are decoded: the other decoders of the library see
  // no downloaded bytes.
  if (!is_png(bytes) && !is_jpeg(bytes)) return err(std::string("unsupported image format"));
  if (bytes.size() > static_cast<size_t>(INT_MAX)) return err(std::string("image too large"));
  if (is_jpeg(bytes)) return decode_jpeg(bytes);
  const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
  const int length = static_cast<int>(bytes.size());
  int w = 0, h = 0, channels = 0;
  if (stbi_info_from_memory(data, length, &w, &h, &channels) == 0) return err(stb_reason());
  if (w <= 0 || h <= 0 || channels < 1 || channels > 4) return err(std::string("bad image header"));
  if (!within_limits(static_cast<uint64_t>(w), static_cast<uint64_t>(h)))
    return err(std::string("image dimensions too large"));
  int dw = 0, dh = 0, dc = 0;
  stbi_uc* pixels = stbi_load_from_memory(data, length, &dw, &dh, &dc, 0);
  if (pixels == nullptr) return err(stb_reason());
  if (dw != w || dh != h || dc != channels) {
    stbi_image_free(pixels);
    return err(std::string("inconsistent image header"));
  }
  Image image{
      static_cast<uint32_t>(w), static_cast<uint32_t>(h), static_cast<uint32_t>(channels), {}};
  image.pixels.assign(pixels, pixels + static_cast<size_t>(w) * h * channels);
  stbi_image_free(pixels);
  return image;
}

Image crop_image(const Image& image, uint32_t x, uint32_t y, uint32_t width, uint32_t height) {
  x = std::min(x, image.width);
  y = std::min(y, image.height);
  width = std::min(width, image.width - x);
  height = std::min(height, image.height - y);
  Image out = blank_image(width, height, image.channels);
  const size_t row = static_cast<size_t>(width) * image.channels;
  for (uint32_t r = 0; r < height; ++r) {
    const size_t from = (static_cast<size_t>(y + r) * image.width + x) * image.channels;
    std::copy_n(image.pixels.begin() + from, row, out.pixels.begin() + r * row);
  }
  return out;
}

Image to_grey(const Image& image) {
  Image out = blank_image(image.width, image.height, 1);
  const size_t n = static_cast<size_t>(image.width) * image.height;
  const uint8_t* p = image.pixels.data();
  for (size_t i = 0; i < n; ++i, p += image.channels) {
    if (image.channels >= 3)
      out.pixels[i] = static_cast<uint8_t>((p[0] * 77 + p[1] * 150 + p[2] * 29) >> 8);
    else
      out.pixels[i] = p[0];
  }
  return out;
}

Image to_rgb(const Image& image) {
  Image out = blank_image(image.width, image.height, 3);
  const size_t n = static_cast<size_t>(image.width) * image.height;
  const uint8_t* p = image.pixels.data();
  for (size_t i = 0; i < n; ++i, p += image.channels) {
    for (int c = 0; c < 3; ++c) out.pixels[i * 3 + c] = image.channels >= 3 ? p[c] : p[0];
  }
  return out;
}

Result<std::string, std::string> encode_jpeg(const Image& image, int quality) {
  if (!encodable(image)) return err(std::string("image not encodable"));
  std::string out;
  if (stbi_write_jpg_to_func(append_bytes, &out, static_cast<int>(image.width),
                             static_cast<int>(image.height), static_cast<int>(image.channels),
                             image.pixels.data(), std::clamp(quality, 1, 100)) == 0)
    return err(std::string("JPEG encoding failed"));
  return out;
}

Result<std::string, std::string> encode_png(const Image& image) {
  if (!encodable(image)) return err(std::string("image not encodable"));
  std::string out;
  const int stride = static_cast<int>(image.width * image.channels);
  if (stbi_write_png_to_func(append_bytes, &out, static_cast<int>(image.width),
                             static_cast<int>(image.height), static_cast<int>(image.channels),
                             image.pixels.data(), stride) == 0)
    return err(std::string("PNG encoding failed"));
  return out;
}

}  // namespace th
