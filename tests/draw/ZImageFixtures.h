#pragma once
// Image files the tests make themselves: through the project's writers, through libpng for the
// sample forms the writer does not produce, and TGA bytes laid out by hand.

#include <gtest/gtest.h>
#include <png.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/ZException.h"
#include "core/ZMemoryStream.h"
#include "draw/ZBitmap.h"
#include "draw/ZJPEGEncoder.h"
#include "draw/ZZIMGWriter.h"

inline std::string BytesOf(ZMemoryStream& stream) {
  return std::string(reinterpret_cast<const char*>(stream.GetData()), size_t(stream.GetSize()));
}

inline std::string ZimgBytes(const ZBitmap& bitmap, int32_t type, int32_t period = 0) {
  ZMemoryStream out;
  ZZIMGWriter::Write(bitmap, out, type, period, 95);
  return BytesOf(out);
}

inline std::string PngBytes(const ZBitmap& bitmap) {
  ZMemoryStream out;
  bitmap.WritePNG(out);
  return BytesOf(out);
}

inline std::string JpegBytes(const ZBitmap& bitmap, bool greyscale, int32_t quality = 100) {
  ZMemoryStream out;
  ZJPEGEncoder::Encode(bitmap, quality, greyscale, out);
  return BytesOf(out);
}

// A PNG of any sample form: rows holds the packed rows as the format stores them.
struct PngSpec {
  int32_t width = 1;
  int32_t height = 1;
  int32_t depth = 8;
  int32_t colorType = PNG_COLOR_TYPE_RGB;
  std::vector<std::vector<uint8_t>> rows{};
  std::vector<png_color> palette{};
  std::vector<uint8_t> transparency{};
  bool interlaced = false;
};

inline std::string RawPng(const PngSpec& spec) {
  std::string bytes;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_set_write_fn(
      png, &bytes,
      [](png_structp p, png_bytep data, size_t n) {
        static_cast<std::string*>(png_get_io_ptr(p))->append(reinterpret_cast<char*>(data), n);
      },
      nullptr);
  png_set_IHDR(png, info, png_uint_32(spec.width), png_uint_32(spec.height), spec.depth,
               spec.colorType, spec.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (!spec.palette.empty()) png_set_PLTE(png, info, spec.palette.data(), int(spec.palette.size()));
  if (!spec.transparency.empty())
    png_set_tRNS(png, info, spec.transparency.data(), int(spec.transparency.size()), nullptr);
  png_write_info(png, info);
  std::vector<png_bytep> rows;
  for (const auto& row : spec.rows) rows.push_back(const_cast<png_bytep>(row.data()));
  png_write_image(png, rows.data());
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return bytes;
}

// An 18-byte TGA header followed by body.
struct TgaSpec {
  uint8_t idLength = 0;
  uint8_t mapType = 0;
  uint8_t imageType = 2;
  uint16_t mapLength = 0;
  uint8_t entrySize = 0;
  uint16_t width = 1;
  uint16_t height = 1;
  uint8_t depth = 32;
  uint8_t descriptor = 0x28;  // top-down, 8 alpha bits
};

inline std::string Tga(const TgaSpec& s, const std::vector<uint8_t>& body) {
  const uint8_t h[18] = {s.idLength, s.mapType, s.imageType, 0, 0,
                         uint8_t(s.mapLength), uint8_t(s.mapLength >> 8), s.entrySize, 0, 0, 0, 0,
                         uint8_t(s.width), uint8_t(s.width >> 8), uint8_t(s.height),
                         uint8_t(s.height >> 8), s.depth, s.descriptor};
  std::string bytes(reinterpret_cast<const char*>(h), sizeof h);
  bytes.append(body.begin(), body.end());
  return bytes;
}

// Reads bytes into bitmap with one of its readers.
inline void ReadInto(ZBitmap& bitmap, void (ZBitmap::*reader)(ZStream&), const std::string& bytes) {
  ZMemoryStream in;
  in.Write(bytes.data(), int64_t(bytes.size()));
  in.Seek(0, 0);
  (bitmap.*reader)(in);
}

// The message of the ZException the action throws; "" (and a failure) when it throws none.
inline std::string ThrownMessage(const std::function<void()>& action) {
  try {
    action();
  } catch (const ZException& e) {
    return e.GetMessage().ToUtf8();
  }
  ADD_FAILURE() << "no exception";
  return {};
}

inline std::vector<uint32_t> AllPixels(const ZBitmap& bitmap) {
  if (bitmap.Pixels() == nullptr) return {};
  return {bitmap.Pixels(), bitmap.Pixels() + int64_t{bitmap.Width()} * bitmap.Height()};
}

// Each case's bytes are refused by the reader with the case's message, and the bitmap read
// into stays as it was.
using RefusedFile = std::pair<std::string, const char*>;
template <size_t N>
void ExpectRefused(void (ZBitmap::*reader)(ZStream&), const RefusedFile (&cases)[N]) {
  for (size_t i = 0; i < N; ++i) {
    SCOPED_TRACE(testing::Message() << "case " << i << ": " << cases[i].second);
    ZBitmap bitmap(ZSize{2, 2});
    bitmap.Fill(0xFF00FF00u);
    EXPECT_EQ(ThrownMessage([&] { ReadInto(bitmap, reader, cases[i].first); }), cases[i].second);
    EXPECT_EQ(AllPixels(bitmap), std::vector<uint32_t>(4, 0xFF00FF00u));
  }
}
