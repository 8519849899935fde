// th_jpeg_fixtures FOLDER
// Writes, with libjpeg, the JPEG files of tests/data/images that the image tests decode and the
// image fuzz corpora start from. Every file is a 64 × 48 picture whose left half is red
// (255, 0, 0) and whose right half is (0, 64, 128):
//   stray-bytes.jpg        baseline RGB, two stray bytes before its quantisation tables
//   jfif-2.jpg             baseline RGB whose JFIF segment names revision 2.01
//   adobe-transform.jpg    baseline RGB (YCbCr) whose Adobe segment names the unknown transform 7
//   adobe-cmyk.jpg         CMYK with an Adobe segment: inks stored inverted (255: no ink)
//   adobe-ycck.jpg         the same inks stored as YCCK
//   plain-cmyk.jpg         CMYK without an Adobe segment: the inks themselves
//   progressive.jpg        progressive RGB
//   stray-bytes-between-scans.jpg  progressive.jpg with 16 stray bytes after its first scan (more
//                          than libjpeg reads ahead into its bit buffer, so it skips some)
// Exit code 1 when a file cannot be written.
#include <cstddef>
#include <cstdio>

#include <jpeglib.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr unsigned kWidth = 64;
constexpr unsigned kHeight = 48;

enum class Form { Rgb, Progressive, AdobeCmyk, AdobeYcck, PlainCmyk };

// The picture's pixels in the form the file stores: RGB, or CMYK inks (inverted for Adobe).
std::vector<uint8_t> picture(Form form) {
  const bool cmyk = form == Form::AdobeCmyk || form == Form::AdobeYcck || form == Form::PlainCmyk;
  const bool inverted = form != Form::PlainCmyk;
  // Red: no cyan, full magenta and yellow, no black. (0, 64, 128): full cyan, half magenta, no
  // yellow, half black (255 − 128 of black light leaves 128 of 255 for blue, 64 for green).
  const uint8_t red_rgb[] = {255, 0, 0};
  const uint8_t teal_rgb[] = {0, 64, 128};
  const uint8_t red_ink[] = {0, 255, 255, 0};
  const uint8_t teal_ink[] = {255, 128, 0, 127};
  const unsigned channels = cmyk ? 4 : 3;
  std::vector<uint8_t> pixels;
  for (unsigned y = 0; y < kHeight; ++y) {
    for (unsigned x = 0; x < kWidth; ++x) {
      const bool left = x < kWidth / 2;
      for (unsigned c = 0; c < channels; ++c) {
        if (!cmyk) {
          pixels.push_back(left ? red_rgb[c] : teal_rgb[c]);
        } else {
          const uint8_t ink = left ? red_ink[c] : teal_ink[c];
          pixels.push_back(inverted ? static_cast<uint8_t>(255 - ink) : ink);
        }
      }
    }
  }
  return pixels;
}

// Encodes the picture; `jfif_major` is the JFIF revision written in an RGB file.
std::string encode(Form form, int jfif_major = 1) {
  jpeg_compress_struct info{};
  jpeg_error_mgr errors{};
  info.err = jpeg_std_error(&errors);  // errors end the program: this is a tool
  jpeg_create_compress(&info);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = kWidth;
  info.image_height = kHeight;
  const bool cmyk = form == Form::AdobeCmyk || form == Form::AdobeYcck || form == Form::PlainCmyk;
  info.input_components = cmyk ? 4 : 3;
  info.in_color_space = cmyk ? JCS_CMYK : JCS_RGB;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, 95, TRUE);
  if (form == Form::AdobeYcck) jpeg_set_colorspace(&info, JCS_YCCK);
  if (form == Form::PlainCmyk) info.write_Adobe_marker = FALSE;
  if (form == Form::Progressive) jpeg_simple_progression(&info);
  if (!cmyk) info.JFIF_major_version = static_cast<UINT8>(jfif_major);
  jpeg_start_compress(&info, TRUE);
  std::vector<uint8_t> pixels = picture(form);
  const size_t stride = static_cast<size_t>(kWidth) * info.input_components;
  while (info.next_scanline < info.image_height) {
    JSAMPROW row = pixels.data() + info.next_scanline * stride;
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  std::string out(reinterpret_cast<const char*>(buffer), size);
  jpeg_destroy_compress(&info);
  std::free(buffer);
  return out;
}

// The Adobe segment of a baseline RGB file, its transform code set to `code`.
std::string with_adobe_transform(uint8_t code) {
  jpeg_compress_struct info{};
  jpeg_error_mgr errors{};
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = kWidth;
  info.image_height = kHeight;
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, 95, TRUE);
  info.write_JFIF_header = FALSE;
  info.write_Adobe_marker = TRUE;
  jpeg_start_compress(&info, TRUE);
  std::vector<uint8_t> pixels = picture(Form::Rgb);
  while (info.next_scanline < info.image_height) {
    JSAMPROW row = pixels.data() + info.next_scanline * kWidth * 3;
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  std::string out(reinterpret_cast<const char*>(buffer), size);
  jpeg_destroy_compress(&info);
  std::free(buffer);
  // "Adobe", version (2 bytes), two flag words (2 bytes each), then the transform code.
  const size_t at = out.find("Adobe");
  if (at == std::string::npos || at + 11 >= out.size()) std::abort();
  out[at + 11] = static_cast<char>(code);
  return out;
}

// The position of the first marker other than a restart marker after the first scan's header.
size_t after_first_scan(const std::string& file) {
  const size_t sos = file.find("\xFF\xDA");
  if (sos == std::string::npos) std::abort();
  const size_t length =
      (static_cast<uint8_t>(file[sos + 2]) << 8) | static_cast<uint8_t>(file[sos + 3]);
  for (size_t i = sos + 2 + length; i + 1 < file.size(); ++i) {
    const auto next = static_cast<uint8_t>(file[i + 1]);
    if (static_cast<uint8_t>(file[i]) == 0xFF && next != 0 && (next < 0xD0 || next > 0xD7))
      return i;
  }
  std::abort();
}

bool write(const std::string& folder, const char* name, const std::string& bytes) {
  std::ofstream out(folder + "/" + name, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) std::fprintf(stderr, "cannot write %s/%s\n", folder.c_str(), name);
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: th_jpeg_fixtures FOLDER\n");
    return 2;
  }
  const std::string folder = argv[1];
  const std::string stray = "\x12\x34";

  std::string stray_bytes = encode(Form::Rgb);
  stray_bytes.insert(stray_bytes.find("\xFF\xDB"), stray);
  std::string between_scans = encode(Form::Progressive);
  std::string sixteen;
  for (int i = 0; i < 8; ++i) sixteen += stray;
  between_scans.insert(after_first_scan(between_scans), sixteen);

  bool ok = true;
  ok &= write(folder, "stray-bytes.jpg", stray_bytes);
  ok &= write(folder, "jfif-2.jpg", encode(Form::Rgb, 2));
  ok &= write(folder, "adobe-transform.jpg", with_adobe_transform(7));
  ok &= write(folder, "adobe-cmyk.jpg", encode(Form::AdobeCmyk));
  ok &= write(folder, "adobe-ycck.jpg", encode(Form::AdobeYcck));
  ok &= write(folder, "plain-cmyk.jpg", encode(Form::PlainCmyk));
  ok &= write(folder, "progressive.jpg", encode(Form::Progressive));
  ok &= write(folder, "stray-bytes-between-scans.jpg", between_scans);
  return ok ? 0 : 1;
}
