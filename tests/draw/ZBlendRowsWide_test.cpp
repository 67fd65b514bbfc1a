// The AlphaBlend, Add and Subtract rows (the AVX2 bodies and the colour row every shape run
// takes) against the per-pixel operations they stand for, for every alpha.

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "draw/blend/ZBlendPixel.h"
#include "draw/blend/ZBlendRowVectors.h"
#include "draw/blend/ZBlendRowsWide.h"
#include "tests/draw/ZBlendReference.h"

namespace {

namespace M = ZBlendModes;

// Rows of every length up to 37 from a few offsets: the wide body must do whole steps of 8 only.
struct WideRowCase {
  std::vector<uint32_t> destination;
  std::vector<uint32_t> source;
  int32_t offset;
  int32_t count;
};

std::vector<WideRowCase> WideRowCases(std::mt19937& rng) {
  std::vector<WideRowCase> cases;
  for (int32_t count = 0; count <= 37; ++count)
    for (int32_t offset : {0, 1, 3}) {
      WideRowCase c{{}, {}, offset, count};
      for (int32_t i = 0; i < offset + count; ++i) {
        c.destination.push_back(blendtest::RandomPixel(rng));
        c.source.push_back(blendtest::RandomPixel(rng));
      }
      cases.push_back(std::move(c));
    }
  return cases;
}

// The source rows of the wide level, each beside the pixel operation it stands for.
struct SourceRowCase {
  const char* name;
  int32_t (*wide)(uint32_t*, const uint32_t*, int32_t, uint32_t) noexcept;
  void (*pixel)(uint32_t opacity, uint32_t& pixel, uint32_t source);
};

template <ZBlendMode Mode>
void SourcePixel(uint32_t opacity, uint32_t& pixel, uint32_t source) {
  ZBlend::ZSourceBlend<Mode>{opacity}(pixel, source);
}

const SourceRowCase kSourceRows[] = {
    {"AlphaBlend", &ZBlend::wide::AlphaBlendRow, &SourcePixel<M::AlphaBlend>},
    {"Add", &ZBlend::wide::AddRow, &SourcePixel<M::Add>},
    {"Subtract", &ZBlend::wide::SubtractRow, &SourcePixel<M::Subtract>},
};

TEST(ZBlendRowsWide, EveryAlphaGivesTheBytesOfThePixelOperation) {
  if (!ZBlend::wide::Usable()) GTEST_SKIP() << "this processor does not run the AVX2 level";
  std::mt19937 rng(20261220);
  const std::vector<WideRowCase> cases = WideRowCases(rng);
  for (uint32_t alpha = 0; alpha <= 255; ++alpha) {
    for (const WideRowCase& c : cases) {
      // The colour row, with this colour alpha; the source row at this opacity, its own
      // alphas random (and the ends 0 and 255 among them for some pixels).
      const uint32_t color = (alpha << 24) | (blendtest::RandomPixel(rng) & 0x00FFFFFFu);
      std::vector<uint32_t> wide = c.destination;
      std::vector<uint32_t> plain = c.destination;
      std::vector<uint32_t> source = c.source;
      if (!source.empty()) source[0] &= 0x00FFFFFFu;
      if (source.size() > 1) source[1] |= 0xFF000000u;
      const int32_t done = ZBlend::ZColorRowBlend(color).Wide(wide.data() + c.offset, c.count);
      ASSERT_EQ(done, c.count / 8 * 8);
      for (int32_t i = 0; i < done; ++i)
        ZBlend::ZColorBlend<M::AlphaBlend>{color}(plain[size_t(c.offset + i)], 255);
      ASSERT_EQ(wide, plain) << "colour row, alpha " << alpha << " count " << c.count;

      for (const SourceRowCase& row : kSourceRows) {
        wide = c.destination;
        plain = c.destination;
        const int32_t blended =
            row.wide(wide.data() + c.offset, source.data() + c.offset, c.count, alpha);
        ASSERT_EQ(blended, c.count / 8 * 8);
        for (int32_t i = 0; i < blended; ++i) {
          const auto k = size_t(c.offset + i);
          row.pixel(alpha, plain[k], source[k]);
        }
        ASSERT_EQ(wide, plain) << row.name << " source row, opacity " << alpha << " count "
                               << c.count;
      }
    }
  }
}

// Whole rows, their last 1 to 3 pixels included, at either level; the pixels beside the row
// (the offset's) stay.
TEST(ZBlendRowsWide, ColorRowOfAnyLengthGivesTheBytesOfThePixelOperation) {
  std::mt19937 rng(20261221);
  const std::vector<WideRowCase> cases = WideRowCases(rng);
  for (uint32_t alpha = 0; alpha <= 255; ++alpha) {
    for (const WideRowCase& c : cases) {
      const uint32_t color = (alpha << 24) | (blendtest::RandomPixel(rng) & 0x00FFFFFFu);
      std::vector<uint32_t> row = c.destination;
      std::vector<uint32_t> plain = c.destination;
      const ZBlend::ZColorRowBlend blend(color);
      const int32_t done = blend.Row(row.data() + c.offset, c.count);
      for (int32_t i = done; i < c.count; ++i)
        ZBlend::ZColorBlend<M::AlphaBlend>{color}(row[size_t(c.offset + i)], 255);
      for (int32_t i = 0; i < c.count; ++i)
        ZBlend::ZColorBlend<M::AlphaBlend>{color}(plain[size_t(c.offset + i)], 255);
      ASSERT_EQ(row, plain) << "alpha " << alpha << " count " << c.count;
    }
  }
}

// Coverage rows (a glyph's or a mask's) of every length, the pixels the vector steps leave done
// as the mask loop does them, against the pixel operation; the pixels beside the row stay, and
// a buffer that ends with the row shows any read past it (AddressSanitizer).
TEST(ZBlendRowsWide, CoverageRowOfAnyLengthGivesTheBytesOfThePixelOperation) {
  std::mt19937 rng(20261222);
  const std::vector<WideRowCase> cases = WideRowCases(rng);
  for (uint32_t alpha = 0; alpha <= 255; ++alpha) {
    for (const WideRowCase& c : cases) {
      const uint32_t color = (alpha << 24) | (blendtest::RandomPixel(rng) & 0x00FFFFFFu);
      std::vector<uint8_t> coverage(c.destination.size());
      for (uint8_t& m : coverage) m = static_cast<uint8_t>(rng());
      if (c.count > 0) coverage[size_t(c.offset)] = 0;
      if (c.count > 1) coverage.back() = 255;
      std::vector<uint32_t> row = c.destination;
      std::vector<uint32_t> plain = c.destination;
      const ZBlend::ZColorBlend<M::AlphaBlend> op{color};
      const int32_t done = ZBlend::AlphaBlendCoverageRowVector(
          row.data() + c.offset, coverage.data() + c.offset, c.count, color);
      for (int32_t i = 0; i < c.count; ++i) {
        const auto k = size_t(c.offset + i);
        if (i >= done) op(row[k], coverage[k]);
        op(plain[k], coverage[k]);
      }
      ASSERT_EQ(row, plain) << "alpha " << alpha << " count " << c.count;
    }
  }
}

}  // namespace

// The runs of a row, of every length up to 40 (the wide body's overlapping last steps and its
// short forms), side by side or a pixel or two apart, at each level: every pixel of a run
// blended once, every pixel between them kept.
TEST(ZBlendRowsWide, ColorRunsOfAnyLengthGiveTheBytesOfThePixelOperationAtEachLevel) {
  std::mt19937 rng(20261222);
  std::vector<ZBlend::ZRowRun> runs;
  int32_t width = 1;
  for (int32_t count = 1; count <= 40; ++count) {
    runs.push_back({width, count});
    width += count + int32_t(rng() % 3);
  }
  width += 1;
  for (const bool wide : {false, true}) {
    if (wide && !ZBlend::wide::Usable())
      GTEST_SKIP() << "this processor does not run the AVX2 level";
    if (wide) {
      ASSERT_EQ(ZBlend::wide::ColorRowBodies().runs, &ZBlend::wide::avx2::AlphaBlendColorRuns);
    }
    for (uint32_t alpha = 0; alpha <= 255; ++alpha) {
      const uint32_t color = (alpha << 24) | (blendtest::RandomPixel(rng) & 0x00FFFFFFu);
      std::vector<uint32_t> row(static_cast<size_t>(width));
      for (uint32_t& pixel : row) pixel = blendtest::RandomPixel(rng);
      std::vector<uint32_t> plain = row;
      ZBlend::ZColorRowBlend(color, wide).Runs(row.data(), runs.data(), runs.size());
      for (const ZBlend::ZRowRun& run : runs)
        for (int32_t i = run.first; i < run.first + run.count; ++i)
          ZBlend::ZColorBlend<M::AlphaBlend>{color}(plain[size_t(i)], 255);
      ASSERT_EQ(row, plain) << (wide ? "wide" : "baseline") << ", alpha " << alpha;
    }
  }
}
